// The system's notices about capture devices coming and going, for the camera frame
// window: a camera unplugged counts as a lost signal at once, not only after the
// second without frames.
#pragma once

#include <windows.h>

// Asks for capture-device notices to `frame` (frame window's thread, once created).
void watch_capture_devices(HWND frame);
// Stops them when `window` is the one they go to (its WM_DESTROY).
void stop_watching_capture_devices(HWND window);
// WM_DEVICECHANGE of the frame window.
void capture_device_changed(WPARAM event, LPARAM data);
