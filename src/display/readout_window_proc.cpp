// The window procedure of the two readout windows. They never paint their rows: the
// frame cycle draws them.
#include "display/readout_windows.h"

#include "host/host_state.h"
#include "host/shared_state.h"
#include "settings/registry_store.h"

// Where the user drags a readout window is stored at once.
static void readout_moved(HWND window)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    if (window == g_crosshair_pos_window) {
        g_settings.crosshair_wnd_x = rect.left;
        g_settings.crosshair_wnd_y = rect.top;
        static const int rows[] = {ROW_CROSSHAIR_WND_X, ROW_CROSSHAIR_WND_Y};
        store_settings(rows, 2);
    } else if (window == g_positions_window) {
        g_settings.positions_wnd_x = rect.left;
        g_settings.positions_wnd_y = rect.top;
        static const int rows[] = {ROW_POSITIONS_WND_X, ROW_POSITIONS_WND_Y};
        store_settings(rows, 2);
    }
}

LRESULT CALLBACK readout_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        get_reg_prog();
        if (g_windows_open)
            place_positions_window();
        return 0;
    case WM_MOVE:
        // A window still being created is not stored yet and stores nothing.
        readout_moved(window);
        return_focus();
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
