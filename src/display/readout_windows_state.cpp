#include "display/readout_windows.h"

#include "display/readout_state.h"
#include "display/readout_text.h"

HWND g_positions_window;
HWND g_crosshair_pos_window;
std::atomic<HDC> g_positions_dc;
std::atomic<HDC> g_crosshair_pos_dc;

std::atomic<double> g_last_shown_position[READOUT_AXES];
std::atomic<double> g_last_shown_distance[READOUT_AXES];
std::atomic<int> g_last_display_unit{-1};
std::atomic<int> g_display_unit{UNIT_MIL};
std::atomic<int> g_position_row_width[READOUT_AXES];
std::atomic<int> g_distance_row_width[READOUT_AXES];
std::atomic<int> g_crosshair_row_width[2];
