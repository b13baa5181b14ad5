// The picture a frame cycle composes off the screen: the frame and its overlays go
// into a bitmap selected into a memory device context, and one blit then puts the
// finished picture into the image window, so that no frame is ever shown without
// its overlays. The device context lives from the camera's opening to its close;
// its bitmap is made anew only when the image size changes.
#pragma once

#include "capture/camera_device.h"

#include <windows.h>

#include <stdint.h>

// The bitmap has 32 bits a pixel: the window's own format, which a blit copies as it
// is, where a frame's 24 would be converted at every blit.
struct Composition {
    HDC dc;                  // memory device context with the bitmap selected
    unsigned char *bits;     // the bitmap's rows, top row first, BGRX
    int width;
    int height;
    int stride;              // bytes from one row to the next
};

// Makes the memory device context, compatible with the image window's, and a bitmap
// of `width` x `height`. 1 when ready; 0 after reporting the failure.
int composition_create(HDC window_dc, int width, int height);
// The composition with a bitmap of `width` x `height`; the bitmap is replaced only
// when the size differs. NULL when there is none (no camera, or no memory for it).
const Composition *composition_fit(int width, int height);
// Frees the bitmap and the memory device context.
void composition_destroy();

// The size of the picture that shows an image of `image_width` x `image_height` in
// `window`: the image, cut to what the window's client area shows (and to the largest
// bitmap side), at least 1 x 1. A picture larger than the window would be composed
// in vain, and one of an image size from corrupt settings could not be made at all.
void shown_picture_size(HWND window, uint32_t image_width, uint32_t image_height, int *width, int *height);
// Puts an 8-bit `frame` (grey or BGR, either row order) into the picture, which is the
// top left part of an image of `image_width` x `image_height`: 1:1 at the top left with
// the rest in the window's background colour, or `scaled` over the whole image. 0 when
// there was no memory for it.
bool composition_put_frame(const Composition &picture, const CameraFrame &frame, bool scaled, uint32_t image_width,
                           uint32_t image_height);
// Greys the picture as it stands, a third of its brightness kept, so that a picture
// that is no longer live cannot be taken for one.
void composition_grey(const Composition &picture);
