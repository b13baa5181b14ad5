// The rows of the two readout windows, drawn by the frame cycle on every frame.
#include "display/readout_windows.h"

#include "display/camera_windows.h"
#include "display/readout_row.h"
#include "display/readout_state.h"
#include "display/readout_switches.h"
#include "display/readout_text.h"
#include "host/host_interface.h"
#include "host/host_state.h"
#include "host/shared_state.h"
#include "settings/settings_table.h"

#include <math.h>

enum { ROW_LEFT = 10, DISTANCE_LEFT = 100, ROW_TOP = 10, ROW_STEP = 15, AXIS_Y = 1 };

static int row_y(int axis)
{
    return ROW_TOP + ROW_STEP * axis;
}

// A value that is not a number never equals anything, so it is always drawn.
static bool unchanged(double value, const std::atomic<double> &last)
{
    return value == last.load();
}

void draw_positions()
{
    // The device context is taken before the windows count as open.
    if (!g_windows_open)
        return;
    HDC dc = g_positions_dc;
    if (!dc)
        return;
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        if (!position_switch(axis))
            continue;
        double position = host_get_dro(DRO_AXIS_X + axis);
        if (unchanged(position, g_last_shown_position[axis]))
            continue;
        char text[READOUT_TEXT_SIZE];
        int length = position_row_text(text, sizeof text, axis, position);
        draw_readout_row(dc, ROW_LEFT, row_y(axis), text, length, g_position_row_width[axis]);
        g_last_shown_position[axis] = position;
    }
}

void draw_distances()
{
    // The device context is taken before the windows count as open.
    if (!g_windows_open)
        return;
    HDC dc = g_positions_dc;
    if (!dc)
        return;
    int unit = g_display_unit;
    bool unit_changed = unit != g_last_display_unit;
    int diff_unit_system = g_settings.diff_unit_system;
    uint32_t host_units = host_units_code();
    bool x_shown = distance_switch(0);
    bool x_redrawn = false;
    double shown_x = 0.0;
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        if (!distance_switch(axis))
            continue;
        double distance = host_get_dro(DRO_AXIS_X + axis) - g_distance_start[axis];
        double shown = shown_distance(distance, diff_unit_system, host_units);
        if (axis == 0)
            shown_x = shown;
        bool with_length = axis == AXIS_Y && x_shown;
        bool redraw = !unchanged(distance, g_last_shown_distance[axis]) || unit_changed || (with_length && x_redrawn);
        if (!redraw)
            continue;
        char text[READOUT_TEXT_SIZE];
        int length = with_length ? distance_y_row_with_length_text(text, sizeof text, shown, unit,
                                                                   sqrt(shown_x * shown_x + shown * shown))
                                 : distance_row_text(text, sizeof text, axis, shown, unit);
        draw_readout_row(dc, DISTANCE_LEFT, row_y(axis), text, length, g_distance_row_width[axis]);
        g_last_shown_distance[axis] = distance;
        if (axis == 0)
            x_redrawn = true;
    }
    g_last_display_unit = unit;
}

void draw_crosshair_pos()
{
    if (!g_windows_open)
        return;
    HDC dc = g_crosshair_pos_dc;
    if (!dc)
        return;
    int64_t x, y;
    crosshair_readout(g_settings.crosshair_scroll_x, g_settings.crosshair_scroll_y, g_settings.crosshair_pos_centered,
                      g_crosshair_center_x, g_crosshair_center_y, &x, &y);
    char text[READOUT_TEXT_SIZE];
    int length = crosshair_row_text(text, sizeof text, 'X', x);
    draw_readout_row(dc, ROW_LEFT, row_y(0), text, length, g_crosshair_row_width[0]);
    length = crosshair_row_text(text, sizeof text, 'Y', y);
    draw_readout_row(dc, ROW_LEFT, row_y(1), text, length, g_crosshair_row_width[1]);
}
