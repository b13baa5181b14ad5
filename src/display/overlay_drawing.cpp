// Crosshair, circle, rectangle and start-point marker over each frame. The pens are
// made in advance (overlay_resources.h); nothing is created here.
#include "display/overlay_drawing.h"

#include "common/message_catalogue.h"
#include "common/scoped_pairs.h"
#include "display/overlay_resources.h"
#include "settings/settings_table.h"

#include <limits.h>
#include <math.h>

std::atomic<float> g_crosshair_angle{0.0f};
static std::atomic<unsigned> g_image_middle_x, g_image_middle_y;

void set_image_middle(unsigned x, unsigned y)
{
    g_image_middle_x = x;
    g_image_middle_y = y;
}

void set_image_middle_x(unsigned x)
{
    g_image_middle_x = x;
}

void set_image_middle_y(unsigned y)
{
    g_image_middle_y = y;
}

unsigned image_middle_x()
{
    return g_image_middle_x;
}

unsigned image_middle_y()
{
    return g_image_middle_y;
}

// pi/180 rounded to single precision. It is a little short of the true value, so at 90
// degrees the sine falls just below 1 and a half-length of 640 becomes 639: the upright
// crosshair's vertical line ends one pixel early, as it always has.
static const float RADIANS_PER_DEGREE = 0.01745329238474369f;

struct OverlayPoint {
    int64_t x;
    int64_t y;
};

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

static void overlay_move(HDC dc, int64_t x, int64_t y)
{
    MoveToEx(dc, gdi_coordinate(x), gdi_coordinate(y), NULL);
}

// Draws on to (x, y), the end point left out as GDI draws lines.
static void overlay_line_to(HDC dc, int64_t x, int64_t y)
{
    LineTo(dc, gdi_coordinate(x), gdi_coordinate(y));
}

static void overlay_line(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    overlay_move(dc, x1, y1);
    overlay_line_to(dc, x2, y2);
}

// Offset from the centre to one end of a line at `degrees`, `half_length` long.
static OverlayPoint line_end_offset(double degrees, double half_length)
{
    double radians = degrees * (double)RADIANS_PER_DEGREE;
    OverlayPoint offset = {whole_part(cos(radians) * half_length), whole_part(sin(radians) * half_length)};
    return offset;
}

// Rotated by the crosshair angle about `centre`, the crosshair centre of the image.
static void draw_centred_crosshair(HDC dc, OverlayPoint centre)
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

// Upright through the scroll position `at`, across the whole image.
static void draw_scroll_crosshair(HDC dc, OverlayPoint at)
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

// The full circle: start and end point are the same, so Arc closes it. A circle wider
// than the largest window coordinate (32767) cannot show as a circle on any screen,
// and arc rasterisers are not made for such sizes: Wine's overruns its point buffer
// from a radius of about 700,000 pixels. Such a diameter comes only from a corrupt
// setting or a DRO, and that circle is left out.
static void draw_circle(HDC dc, OverlayPoint centre)
{
    int64_t radius = g_working_circle_diameter.load() / 2;
    if (radius > LARGEST_CIRCLE_RADIUS || radius < -LARGEST_CIRCLE_RADIUS)
        return;
    int left = gdi_coordinate(centre.x - radius);
    int top = gdi_coordinate(centre.y - radius);
    int right = gdi_coordinate(centre.x + radius);
    int bottom = gdi_coordinate(centre.y + radius);
    ScopedSelect pen(dc, g_circle_pen);
    Arc(dc, left, top, right, bottom, left, top, left, top);
}

// The upright outline: one move and four lines, back to the first corner.
static void draw_rectangle(HDC dc, OverlayPoint centre)
{
    int64_t half_width = (uint32_t)g_settings.rectangle_width.load() / 2;
    int64_t half_height = (uint32_t)g_settings.rectangle_height.load() / 2;
    int64_t left = centre.x - half_width, right = centre.x + half_width;
    int64_t top = centre.y - half_height, bottom = centre.y + half_height;
    ScopedSelect pen(dc, g_rectangle_pen);
    overlay_move(dc, left, top);
    overlay_line_to(dc, right, top);
    overlay_line_to(dc, right, bottom);
    overlay_line_to(dc, left, bottom);
    overlay_line_to(dc, left, top);
}

bool crosshair_centre(int64_t *x, int64_t *y)
{
    // Scrolling wins over centring.
    if (g_settings.crosshair_scrolling.load() == 0 && g_settings.crosshair_centred.load() != 0) {
        *x = g_image_middle_x.load();
        *y = g_image_middle_y.load();
        return true;
    }
    *x = g_settings.crosshair_scroll_x.load();
    *y = g_settings.crosshair_scroll_y.load();
    return false;
}

void paint_overlays(HDC dc)
{
    // No overlay pen is left selected, so the camera close or the control panel can
    // delete it while the image device context lives on.
    ScopedSelect pen(dc, g_crosshair_pen);

    // Circle and rectangle follow the crosshair.
    OverlayPoint centre;
    if (crosshair_centre(&centre.x, &centre.y))
        draw_centred_crosshair(dc, centre);
    else
        draw_scroll_crosshair(dc, centre);
    if (g_settings.circle_on.load())
        draw_circle(dc, centre);
    if (g_settings.rectangle_on.load())
        draw_rectangle(dc, centre);
}

// A small upright cross at the image pixel where the last "Diff = 0" left the start
// point.
void paint_start_point(HDC dc)
{
    int64_t x = g_settings.start_point_x.load();
    int64_t y = g_settings.start_point_y.load();
    double half = g_settings.start_point_length.load() * 0.5;

    ScopedSelect pen(dc, g_start_point_pen);
    overlay_line(dc, whole_part((double)x - half), y, whole_part((double)x + half), y);
    overlay_line(dc, x, whole_part((double)y - half), x, whole_part((double)y + half));
}

void paint_no_signal(HDC dc, int width, int height)
{
    RECT area = {0, 0, width, height};
    ScopedSelect font(dc, g_signal_font);
    int previous_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF previous_colour = SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, catalogue_text(MSG_NO_CAMERA_SIGNAL), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, previous_colour);
    SetBkMode(dc, previous_mode);
}
