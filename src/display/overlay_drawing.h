// The measuring aids drawn over each frame: the crosshair (centred and rotated, or
// at the scroll position, whole or broken), the circle and rectangle about its
// centre, and the start-point marker. Drawing creates no GDI object and puts back
// the pen it found; it runs on the worker thread, and on the host's thread when the
// control panel asks for a frame at once.
#pragma once

#include <windows.h>

#include <atomic>
#include <stdint.h>

// Crosshair angle in degrees, set by the camera control panel.
extern std::atomic<float> g_crosshair_angle;
// The centre of the centred crosshair: the middle of the image, half its size in
// image-window pixels. Set by whoever gives the image its size (the camera's opening
// and size changes, a resized image window, the move-crosshair dialog's centre
// buttons); read by the worker too.
void set_image_middle(unsigned x, unsigned y);
void set_image_middle_x(unsigned x);
void set_image_middle_y(unsigned y);
unsigned image_middle_x();
unsigned image_middle_y();

// The crosshair's centre in picture pixels, where paint_overlays draws it: true for
// the centred crosshair (the image's middle), false for the one at the scroll
// position, which wins when scrolling is on.
bool crosshair_centre(int64_t *x, int64_t *y);
// The largest circle drawn, by radius in pixels; a larger one is left out.
enum { LARGEST_CIRCLE_RADIUS = 32767 };

// Crosshair, circle and rectangle into `dc` (the frame cycle's composed picture).
void paint_overlays(HDC dc);
// The start-point marker into `dc`.
void paint_start_point(HDC dc);
// "No camera signal" in the current language, in the middle of a picture of
// `width` x `height` in `dc`.
void paint_no_signal(HDC dc, int width, int height);

// The settings behind the overlay coordinates may hold any 32-bit value, so every
// coordinate is worked out in 64 bits and brought into GDI's int range only when it
// is drawn: nothing wraps around, however absurd a setting is.
// `value` limited to the range of an int.
int gdi_coordinate(int64_t value);
// `value` cut towards zero and limited to the range of an int (NaN gives 0).
int64_t whole_part(double value);
