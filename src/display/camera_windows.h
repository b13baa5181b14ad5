// The camera frame window, its image window and button row: handles and the state
// kept with them. Handles are written on the host's thread and read by the worker,
// so they are atomic words.
#pragma once

#include <windows.h>

#include <atomic>

enum {
    ID_CROSSHAIR_INTERRUPTED = 1001,
    ID_DIALOG_SETTINGS = 1002,
    ID_TERMINATE = 1003,
    ID_MOVE_CROSSHAIR = 1079,
    ID_DIFF_ZERO = 1082,
    ID_MOVE_OFFSET = 1118,
    BUTTON_HEIGHT = 25
};

extern std::atomic<HWND> hWndCameraFrameCV;     // camera frame window
extern std::atomic<HWND> g_image_window;        // image window inside the frame
extern HWND g_crosshair_interrupted_button, g_dialog_settings_button, g_terminate_button,
    g_move_crosshair_button, g_diff_zero_button, g_move_offset_button;
extern HWND g_control_panel;                    // modeless dialog 102, owned by the frame
extern std::atomic<HWND> g_move_crosshair_dialog; // modeless dialog 103, owned by the frame
extern LONG g_frame_style;                      // style word after creation, caption applied

// Half the image size, in image-window pixels.
extern std::atomic<unsigned> g_crosshair_center_x, g_crosshair_center_y;
// Axis positions X..C captured by "Diff = 0"; the distance readout subtracts them on
// the worker thread.
extern std::atomic<double> g_distance_start[6];
// Missing processor features: bit 0 SSE, bit 1 SSE2, bit 2 MMX.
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
