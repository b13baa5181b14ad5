// Coordinates of the overlay drawing. The settings behind them may hold any 32-bit
// value, so every coordinate is worked out in 64 bits and brought into GDI's int range
// only when it is drawn: nothing wraps around, however absurd a setting is.
#pragma once

#include <windows.h>

#include <stdint.h>

struct OverlayPoint {
    int64_t x;
    int64_t y;
};

// `value` limited to the range of an int.
int gdi_coordinate(int64_t value);
// `value` cut towards zero and limited to the range of an int (NaN gives 0).
int64_t whole_part(double value);
// Starts a line at (x, y).
void overlay_move(HDC dc, int64_t x, int64_t y);
// Draws on to (x, y), the end point left out as GDI draws lines.
void overlay_line_to(HDC dc, int64_t x, int64_t y);
// A line from (x1, y1) to (x2, y2): a move and a line.
void overlay_line(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
