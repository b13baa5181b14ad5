// The camera's own sizes: the frame sizes the camera reports itself, beyond the nine
// common ones the probe tries, and the one of them chosen. They are kept under value
// names of their own, so that the resolution list ("Camera Resolution Cnt" and its
// pairs, at most nine) and "Camera Resolution Index" keep the form every version of
// the plug-in reads into nine slots:
//
//   "Camera Resolution Own Cnt"        REG_DWORD  number of own sizes, 0 to OWN_SIZE_CAPACITY
//   "Camera Resolution Own%dX", "...Y" REG_DWORD  width and height of own size i
//   "Camera Resolution Own%dRate"      REG_DWORD  its highest frame rate in hundredths of
//                                                 a frame per second, 0 when not reported
//   "Camera Resolution Own Chosen X", "... Chosen Y"
//                                      REG_DWORD  the chosen own size; 0, 0 while the
//                                                 chosen size is the list entry at
//                                                 "Camera Resolution Index"
//
// None of them has a default: a key without them (written by an older version, or
// reset) has no own sizes, and the list entry at the index is the chosen size.
#pragma once

#include "settings/settings_table.h"

#include <stdint.h>

enum {
    OWN_SIZE_CAPACITY = 24,
    // A smaller image side is raised to 200 by the full read, which would move the
    // crosshair off the frame's centre.
    OWN_SIZE_MIN_SIDE = 200,
    OWN_SIZE_MAX_SIDE = 8192,   // as large as a picture may be
};

struct OwnSize {
    uint32_t width;
    uint32_t height;
    uint32_t rate_hundredths;   // frames per 100 seconds; 0: not reported
};

// Host's thread only, like the resolution list.
extern OwnSize g_own_sizes[OWN_SIZE_CAPACITY];
extern int g_own_size_count;
// 0 x 0 while the chosen size is the resolution list entry at the index.
extern Resolution g_chosen_own_size;

// The size the camera is asked for when it opens: the chosen own size, or else the
// list entry at "Camera Resolution Index" (indexed_resolution).
Resolution selected_resolution();

// Whether both sides lie from OWN_SIZE_MIN_SIDE to OWN_SIZE_MAX_SIDE.
bool own_size_valid(uint32_t width, uint32_t height);

// Reads the own sizes and the chosen one with the open key (full read; after the
// reset has deleted the key it finds none). Missing values mean none. A value of the wrong type or out of range is reported and the own sizes
// (or the choice) are dropped; the resolution list is not touched. 1 when nothing was
// wrong.
int read_own_sizes(HKEY key);
// Stores the first `count` own sizes and their number (the probe). 1 when all were written.
int put_reg_own_sizes(int count);
// Stores g_chosen_own_size (the resolution dialog). 1 when written.
int put_reg_chosen_own_size();
