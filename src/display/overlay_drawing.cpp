// Crosshair, circle and rectangle over each frame. Runs on the worker thread: it uses
// the image device context only and creates nothing; the pens are made in advance.
#include "display/overlay_drawing.h"

#include "capture/frame_cycle.h"
#include "display/camera_windows.h"
#include "display/crosshair_drawing.h"
#include "display/overlay_resources.h"
#include "settings/settings_table.h"

std::atomic<float> g_crosshair_angle{0.0f};

// The full circle: start and end point are the same, so Arc closes it.
static void draw_circle(HDC dc, OverlayPoint centre)
{
    int64_t radius = g_working_circle_diameter.load() / 2;
    int left = gdi_coordinate(centre.x - radius);
    int top = gdi_coordinate(centre.y - radius);
    int right = gdi_coordinate(centre.x + radius);
    int bottom = gdi_coordinate(centre.y + radius);
    HGDIOBJ previous = SelectObject(dc, g_circle_pen);
    Arc(dc, left, top, right, bottom, left, top, left, top);
    SelectObject(dc, previous);
}

// The upright outline: one move and four lines, back to the first corner.
static void draw_rectangle(HDC dc, OverlayPoint centre)
{
    int64_t half_width = (uint32_t)g_settings.rectangle_width.load() / 2;
    int64_t half_height = (uint32_t)g_settings.rectangle_height.load() / 2;
    int64_t left = centre.x - half_width, right = centre.x + half_width;
    int64_t top = centre.y - half_height, bottom = centre.y + half_height;
    HGDIOBJ previous = SelectObject(dc, g_rectangle_pen);
    overlay_move(dc, left, top);
    overlay_line_to(dc, right, top);
    overlay_line_to(dc, right, bottom);
    overlay_line_to(dc, left, bottom);
    overlay_line_to(dc, left, top);
    SelectObject(dc, previous);
}

void draw_overlays()
{
    HDC dc = g_image_dc;
    if (!dc)
        return;
    HGDIOBJ original = SelectObject(dc, g_crosshair_pen);

    // Scrolling wins over centring; circle and rectangle follow the crosshair.
    OverlayPoint centre;
    if (g_settings.crosshair_scrolling.load() == 0 && g_settings.crosshair_centered.load() != 0) {
        centre.x = g_crosshair_center_x.load();
        centre.y = g_crosshair_center_y.load();
        draw_centred_crosshair(dc, centre);
    } else {
        centre.x = g_settings.crosshair_scroll_x.load();
        centre.y = g_settings.crosshair_scroll_y.load();
        draw_scroll_crosshair(dc, centre);
    }
    if (g_settings.circle_on.load())
        draw_circle(dc, centre);
    if (g_settings.rectangle_on.load())
        draw_rectangle(dc, centre);

    // No overlay pen is left selected, so the camera close or the control panel can
    // delete it while the image device context lives on.
    SelectObject(dc, original);
}
