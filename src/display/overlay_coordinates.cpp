#include "display/overlay_coordinates.h"

#include <limits.h>

int gdi_coordinate(int64_t value)
{
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return (int)value;
}

int64_t whole_part(double value)
{
    // Converting a double outside the int range is undefined, so the limits come first.
    if (value != value)
        return 0;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    if (value >= (double)INT_MAX)
        return INT_MAX;
    return (int64_t)value;
}

void overlay_move(HDC dc, int64_t x, int64_t y)
{
    MoveToEx(dc, gdi_coordinate(x), gdi_coordinate(y), NULL);
}

void overlay_line_to(HDC dc, int64_t x, int64_t y)
{
    LineTo(dc, gdi_coordinate(x), gdi_coordinate(y));
}

void overlay_line(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    overlay_move(dc, x1, y1);
    overlay_line_to(dc, x2, y2);
}
