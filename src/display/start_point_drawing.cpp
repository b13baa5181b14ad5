// The start-point marker: a small upright cross at the image pixel where the last
// "Diff = 0" left the start point. Runs on the worker thread, like the overlays.
#include "display/overlay_drawing.h"

#include "capture/frame_cycle.h"
#include "display/overlay_coordinates.h"
#include "display/overlay_resources.h"
#include "settings/settings_table.h"

void draw_start_point()
{
    HDC dc = g_image_dc;
    if (!dc)
        return;
    int64_t x = g_settings.start_point_x.load();
    int64_t y = g_settings.start_point_y.load();
    double half = g_settings.start_point_length.load() * 0.5;

    HGDIOBJ previous = SelectObject(dc, g_start_point_pen);
    overlay_line(dc, whole_part((double)x - half), y, whole_part((double)x + half), y);
    overlay_line(dc, x, whole_part((double)y - half), x, whole_part((double)y + half));
    SelectObject(dc, previous);
}
