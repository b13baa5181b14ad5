#include "display/readout_row.h"

#include <algorithm>

void draw_readout_row(HDC dc, int x, int y, const char *text, int length, std::atomic<int> &drawn_width)
{
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, length, &extent);
    // A number that got shorter ("9.5000" after "10.5000") would otherwise keep the
    // old digits beyond its end and read as another value.
    RECT row = {x, y, x + std::max((int)extent.cx, drawn_width.load()), y + extent.cy};
    ExtTextOutA(dc, x, y, ETO_OPAQUE, &row, text, (UINT)length, NULL);
    drawn_width = extent.cx;
}
