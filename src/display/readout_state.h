// What the readout windows remember between frames. The rows are drawn on the worker
// thread and refreshed from the host's thread, so every value is an atomic word.
#pragma once

#include <atomic>

enum { READOUT_AXES = 6 };

// Values each row showed last; a row is drawn again only when its value changes.
extern std::atomic<double> g_last_shown_position[READOUT_AXES];
extern std::atomic<double> g_last_shown_distance[READOUT_AXES];
// The unit the distance rows showed last, -1 before the first drawing.
extern std::atomic<int> g_last_display_unit;
// The unit of the distance rows, chosen when the positions window is created.
extern std::atomic<int> g_display_unit;
// Pixel widths of the texts standing in each row, so that a shorter text can clear
// what is left of a longer one.
extern std::atomic<int> g_position_row_width[READOUT_AXES];
extern std::atomic<int> g_distance_row_width[READOUT_AXES];
extern std::atomic<int> g_crosshair_row_width[2];
