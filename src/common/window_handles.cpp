#include "common/window_handles.h"

std::atomic<HWND> hWndCameraFrameCV;
std::atomic<HWND> g_image_window;
HWND g_positions_window;
HWND g_crosshair_pos_window;
HWND g_control_panel;

void destroy_if_exists(HWND *window)
{
    if (*window && IsWindow(*window))
        DestroyWindow(*window);
    *window = NULL;
}

void destroy_if_exists(std::atomic<HWND> &window)
{
    HWND handle = window.exchange(NULL);
    if (handle && IsWindow(handle))
        DestroyWindow(handle);
}
