// The camera frame window: a topmost tool window with the image window inside it and
// a row of buttons along its bottom edge. WndImage opens it with the camera and the
// readout windows; close_camera (windows/close_camera.h) takes it all down.
#pragma once

#include <windows.h>

// The six buttons of the row, children of the frame (their ids are in resource.h).
extern HWND g_crosshair_interrupted_button, g_dialog_settings_button, g_terminate_button,
    g_move_crosshair_button, g_diff_zero_button, g_move_offset_button;
// Missing processor features found when the frame was created (processor_check.h).
extern unsigned g_processor_feature_mask;

// Opens the camera windows and the camera; 1 when they are open (also already).
int WndImage();
// Frame and image window procedure ("LorvaneFrame" and "Lorvane").
LRESULT CALLBACK frame_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Creates the six buttons of the button row; 0 at the first one that fails.
int create_frame_buttons(HWND frame);
// Enables or disables the start-point controls of the control panel and shows or
// hides the "Diff = 0" button.
void show_distance_controls(int enable);
