#include "common/window_handles.h"

std::atomic<HWND> hWndCameraFrameCV;
std::atomic<HWND> g_image_window;
HWND g_positions_window;
HWND g_crosshair_pos_window;
HWND g_control_panel;
std::atomic<HWND> g_move_crosshair_dialog;
