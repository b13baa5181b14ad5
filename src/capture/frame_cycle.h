// One frame: grab, optional screenshot, blit into the image window, readouts and
// overlays, timing.
#pragma once

#include <windows.h>

struct FrameBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// One cycle under the cycle lock (common/shared_state.h), on whichever thread calls it.
void frame_cycle();
// Writes the capture size a cycle took over to the registry, if one did since the
// last call. Host's thread only: a failure is reported in a message box.
void store_camera_size();
void fill_bitmap_info(FrameBitmapInfo *info, int bits_per_pixel, int width, int height, int origin);

