// The camera control panel (dialog 102): a modeless tool window owned by the camera
// frame window, in which the operator tunes the overlays while the live image runs.
#pragma once

#include <windows.h>

#include <atomic>

// The crosshair angle in tenths of a degree: 1800 at every load, never saved. The
// overlays draw the angle in degrees (g_crosshair_angle, overlay_drawing.h).
extern std::atomic<int> g_angle_tenths;

// Creates the panel when none is open; the frame window's "Dialog settings".
void open_control_panel();
INT_PTR CALLBACK control_panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);
