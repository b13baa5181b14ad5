// One frame: grab, optional screenshot, the frame and its overlays composed off the
// screen and blitted into the image window at once, readouts, timing.
#pragma once

#include <windows.h>

// One cycle under the cycle lock (common/shared_state.h), on whichever thread calls it.
void frame_cycle();
// Writes the capture size a cycle took over to the registry, if one did since the
// last call. Host's thread only: a failure is reported in a message box.
void store_camera_size();

