// The picture a frame cycle composes off the screen: the frame and its overlays go
// into a bitmap selected into a memory device context, and one blit then puts the
// finished picture into the image window, so that no frame is ever shown without
// its overlays. The device context lives from the camera's opening to its close;
// its bitmap is made anew only when the image size changes.
#pragma once

#include "capture/camera_device.h"

#include <windows.h>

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

// Puts an 8-bit `frame` (grey or BGR, either row order) into the picture: 1:1 at the
// top left with the rest of the picture in the window's background colour, or
// `scaled` over the whole picture. 0 when there was no memory for it.
bool composition_put_frame(const Composition &picture, const CameraFrame &frame, bool scaled);
// Greys the picture as it stands, a third of its brightness kept, so that a picture
// that is no longer live cannot be taken for one.
void composition_grey(const Composition &picture);
