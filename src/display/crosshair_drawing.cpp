#include "display/crosshair_drawing.h"

#include "display/overlay_drawing.h"
#include "settings/settings_table.h"

#include <math.h>

// pi/180 rounded to single precision. It is a little short of the true value, so at 90
// degrees the sine falls just below 1 and a half-length of 640 becomes 639: the upright
// crosshair's vertical line ends one pixel early, as it always has.
static const float RADIANS_PER_DEGREE = 0.01745329238474369f;

// Offset from the centre to one end of a line at `degrees`, `half_length` long.
static OverlayPoint line_end_offset(double degrees, double half_length)
{
    double radians = degrees * (double)RADIANS_PER_DEGREE;
    OverlayPoint offset = {whole_part(cos(radians) * half_length), whole_part(sin(radians) * half_length)};
    return offset;
}

void draw_centred_crosshair(HDC dc, OverlayPoint centre)
{
    uint32_t width = (uint32_t)g_settings.camera_width.load();
    uint32_t height = (uint32_t)g_settings.camera_height.load();
    // Half a line as long as the longer side reaches past every edge from the centre.
    double half_length = (double)(width > height ? width : height);
    int64_t gap = g_settings.crosshair_gap.load();
    bool broken = g_settings.crosshair_broken.load() != 0;
    double angle = (double)g_crosshair_angle.load();

    // Only the upright crosshair has a gap; a turned one is always drawn whole. In the
    // broken forms the outer ends are the offsets themselves, the far image edge.
    OverlayPoint d = line_end_offset(angle, half_length);
    if (broken && angle == 0.0) {
        overlay_line(dc, centre.x + gap, centre.y + d.y, d.x, centre.y + d.y);
        overlay_line(dc, 0, centre.y + d.y, centre.x - gap, centre.y + d.y);
    } else if (broken && angle == 180.0) {
        overlay_line(dc, centre.x + gap, centre.y + d.y, -d.x, centre.y - d.y);
        overlay_line(dc, 0, centre.y + d.y, centre.x - gap, centre.y + d.y);
    } else {
        overlay_line(dc, centre.x + d.x, centre.y + d.y, centre.x - d.x, centre.y - d.y);
    }

    double second_angle = angle < 90.0 ? angle + 90.0 : angle - 90.0;
    d = line_end_offset(second_angle, half_length);
    if (broken && second_angle == 90.0) {
        overlay_line(dc, centre.x + d.x, 0, centre.x + d.x, centre.y - gap);
        overlay_line(dc, centre.x + d.x, centre.y + gap, centre.x + d.x, d.y);
    } else {
        overlay_line(dc, centre.x + d.x, centre.y + d.y, centre.x - d.x, centre.y - d.y);
    }
}

void draw_scroll_crosshair(HDC dc, OverlayPoint at)
{
    int64_t width = (uint32_t)g_settings.camera_width.load();
    int64_t height = (uint32_t)g_settings.camera_height.load();
    int64_t gap = g_settings.crosshair_gap.load();
    if (g_settings.crosshair_broken.load() == 0) {
        overlay_line(dc, 0, at.y, width, at.y);
        overlay_line(dc, at.x, 0, at.x, height);
        return;
    }
    overlay_line(dc, 0, at.y, at.x - gap, at.y);
    overlay_line(dc, at.x + gap, at.y, width, at.y);
    overlay_line(dc, at.x, 0, at.x, at.y - gap);
    overlay_line(dc, at.x, at.y + gap, at.x, height);
}
