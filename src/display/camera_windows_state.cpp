#include "display/camera_windows.h"

std::atomic<HWND> hWndCameraFrameCV;
std::atomic<HWND> g_image_window;
HWND g_crosshair_interrupted_button, g_dialog_settings_button, g_terminate_button,
    g_move_crosshair_button, g_diff_zero_button, g_move_offset_button;
HWND g_control_panel;
std::atomic<HWND> g_move_crosshair_dialog;
LONG g_frame_style;

std::atomic<unsigned> g_crosshair_center_x, g_crosshair_center_y;
std::atomic<double> g_distance_start[6];
unsigned g_processor_feature_mask;
