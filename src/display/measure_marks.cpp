#include "display/measure_marks.h"

#include "common/scoped_pairs.h"
#include "common/shared_state.h"
#include "display/overlay_drawing.h"
#include "display/overlay_resources.h"

#include <math.h>

// Half the length of the mark across the arm, picture pixels.
enum { EDGE_MARK_HALF_LENGTH = 8 };

namespace {

struct Marks {
    bool edge;
    int direction;
    double edge_x, edge_y;
    bool circle;
    double circle_x, circle_y, radius_x, radius_y;
};

// Written under the cycle lock by the host's thread only, read by the worker under the
// lock; the host's thread, the one writer, reads it without the lock.
Marks g_marks;

int64_t nearest(double value)
{
    return whole_part(floor(value + 0.5));
}

} // namespace

void show_edge_mark(double x, double y, int direction)
{
    ScopedExclusiveLock cycle(g_cycle_lock);
    g_marks = Marks();
    g_marks.edge = true;
    g_marks.direction = direction;
    g_marks.edge_x = x;
    g_marks.edge_y = y;
}

void show_circle_mark(double x, double y, double radius_x, double radius_y)
{
    ScopedExclusiveLock cycle(g_cycle_lock);
    g_marks = Marks();
    g_marks.circle = true;
    g_marks.circle_x = x;
    g_marks.circle_y = y;
    g_marks.radius_x = radius_x;
    g_marks.radius_y = radius_y;
}

void clear_measure_marks()
{
    ScopedExclusiveLock cycle(g_cycle_lock);
    g_marks = Marks();
}

// Asked at every Update: waiting for the lock would stall the host for as long as a
// cycle waits for its frame.
bool measure_marks_shown()
{
    return g_marks.edge || g_marks.circle;
}

void paint_measure_marks(HDC dc)
{
    if (!g_marks.edge && !g_marks.circle)
        return;
    ScopedSelect pen(dc, g_measure_pen);
    if (g_marks.edge) {
        const int64_t x = nearest(g_marks.edge_x), y = nearest(g_marks.edge_y);
        // Across the arm: upright on the left and right arms, level on the others. GDI
        // leaves a line's last pixel out, so each end reaches one pixel further.
        if (g_marks.direction == 0 || g_marks.direction == 1) {
            MoveToEx(dc, gdi_coordinate(x), gdi_coordinate(y - EDGE_MARK_HALF_LENGTH), NULL);
            LineTo(dc, gdi_coordinate(x), gdi_coordinate(y + EDGE_MARK_HALF_LENGTH + 1));
        } else {
            MoveToEx(dc, gdi_coordinate(x - EDGE_MARK_HALF_LENGTH), gdi_coordinate(y), NULL);
            LineTo(dc, gdi_coordinate(x + EDGE_MARK_HALF_LENGTH + 1), gdi_coordinate(y));
        }
    }
    if (g_marks.circle) {
        const int left = gdi_coordinate(nearest(g_marks.circle_x - g_marks.radius_x));
        const int top = gdi_coordinate(nearest(g_marks.circle_y - g_marks.radius_y));
        const int right = gdi_coordinate(nearest(g_marks.circle_x + g_marks.radius_x));
        const int bottom = gdi_coordinate(nearest(g_marks.circle_y + g_marks.radius_y));
        Arc(dc, left, top, right, bottom, left, top, left, top);
    }
}
