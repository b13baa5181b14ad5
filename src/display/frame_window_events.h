// The camera frame window's handlers that do more than a few lines.
#pragma once

#include <windows.h>

// WM_CREATE of the frame: settings, processor check, axis switches, buttons, title.
void frame_window_created(HWND frame);
// WM_COMMAND of the frame, by control id.
void frame_command(int id);
