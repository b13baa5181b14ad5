// The frame size the camera really delivers after a resolution change. The worker
// takes it over into the two camera-size settings; the host's thread stores it. Until
// it is stored, the registry still holds the size before the change, so a full read
// in between would load that old size back: the full read stores a taken-over size
// first, and the store puts the taken-over size back into the settings in case a
// full read has run meanwhile.
#pragma once

#include <stdint.h>

// Worker thread: the camera now delivers width x height. Sets "Lorvane Wnd camera
// width" and "... height" and marks the size as not stored yet. Shows nothing.
void take_over_camera_size(int32_t width, int32_t height);

// Host's thread only: stores a size taken over since the last call, after putting it
// back into the two settings. A failed write is reported in a message box.
void store_camera_size();
