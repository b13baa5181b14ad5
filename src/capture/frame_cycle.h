// One frame: grab, optional screenshot, the frame and its overlays composed off the
// screen and blitted into the image window at once, readouts, timing.
#pragma once

#include <windows.h>

// One cycle under the cycle lock (common/shared_state.h), on whichever thread calls it.
void frame_cycle();
// A new opening of the camera: its frames' size and picture start afresh.
void frame_cycle_camera_opened();

// The window told of each change of the camera's frame size (the new size is in the
// settings' camera width and height by then): WM_CAMERA_SIZE_CHANGED is posted to it,
// never sent, since the cycle may run on the worker. NULL for none. Host's thread.
enum { WM_CAMERA_SIZE_CHANGED = WM_APP + 0x141 };
void set_camera_size_listener(HWND window);
// Clears the listener if it is still `window`.
void clear_camera_size_listener(HWND window);

