#include "display/readout_windows.h"

#include "display/readout_switches.h"
#include "host/host_state.h"
#include "settings/settings_table.h"

enum { PLACED_ROW_HEIGHT = 15, PLACED_EXTRA_HEIGHT = 10 };

void place_positions_window()
{
    int rows = shown_position_rows() + shown_distance_rows();
    if (rows == 0)
        return;
    g_settings.positions_wnd_height = PLACED_ROW_HEIGHT * rows + g_caption_height + PLACED_EXTRA_HEIGHT;
    refresh_readouts();
    if (g_positions_window)
        SetWindowPos(g_positions_window, HWND_TOPMOST, g_settings.positions_wnd_x, g_settings.positions_wnd_y, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
}
