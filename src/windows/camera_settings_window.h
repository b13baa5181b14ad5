// The camera settings window (dialog 121): a modeless, topmost tool window owned by
// the camera frame window, opened from the image window's menu. It shows the open
// camera's own settings (capture/camera_settings.h) with sliders in the camera's
// ranges and their automatic switches, the lock for measuring and the button to the
// driver's own property page. A setting the camera does not have is disabled.
#pragma once

#include <windows.h>

// Creates the window unless it is open, and shows it.
void open_camera_settings_window();
// The camera closes.
void destroy_camera_settings_window();
INT_PTR CALLBACK camera_settings_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
