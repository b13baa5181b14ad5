// One frame: grab, optional screenshot, the frame and its overlays composed off the
// screen and blitted into the image window at once, readouts, timing.
#pragma once

#include <windows.h>

// One cycle under the cycle lock (common/shared_state.h), on whichever thread calls it.
void frame_cycle();
// A new opening of the camera: its frames' size and picture start afresh.
void frame_cycle_camera_opened();

