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
void fill_bitmap_info(FrameBitmapInfo *info, int bits_per_pixel, int width, int height, int origin);

