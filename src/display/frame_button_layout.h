// Placing the button row along the bottom of the camera frame window's client area.
#pragma once

#include <windows.h>

// Puts "Crosshair interrupted", "Dialog settings" and "Terminate" at their places
// and lines up the shown ones of "Move crosshair", "Diff = 0" and "Move offset"
// after them.
void layout_frame_buttons(HWND frame);
