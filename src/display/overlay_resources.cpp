// Pens, brushes and fonts of the plug-in's drawing, made in advance so that a frame
// cycle never creates a GDI object.
#include "display/overlay_resources.h"

#include "common/message_box.h"
#include "common/scoped_pairs.h"
#include "common/shared_state.h"
#include "settings/settings_table.h"

std::atomic<HPEN> g_crosshair_pen, g_circle_pen, g_rectangle_pen, g_start_point_pen;
std::atomic<HPEN> g_measure_pen;
HBRUSH g_circle_brush, g_crosshair_brush, g_rectangle_brush, g_start_point_brush;
HFONT g_settings_font, g_button_font, g_readout_font;
HFONT g_signal_font;

COLORREF setting_colour(int red_row, int green_row, int blue_row)
{
    return RGB(setting_word(red_row).load() & 0xFF, setting_word(green_row).load() & 0xFF,
               setting_word(blue_row).load() & 0xFF);
}

template <typename Handle> static void delete_object(Handle &object)
{
    if (object)
        DeleteObject(object);
    object = NULL;
}

template <typename Handle> static void delete_object(std::atomic<Handle> &object)
{
    Handle handle = object.exchange(NULL);
    if (handle)
        DeleteObject(handle);
}

void create_overlay_pens()
{
    // The camera is opened again and again in one run; whatever an earlier opening
    // or the start-up left behind goes first.
    delete_overlay_pens();
    delete_object(g_start_point_pen);

    COLORREF circle = setting_colour(ROW_CIRCLE_RED, ROW_CIRCLE_GREEN, ROW_CIRCLE_BLUE);
    COLORREF crosshair = setting_colour(ROW_CROSSHAIR_RED, ROW_CROSSHAIR_GREEN, ROW_CROSSHAIR_BLUE);
    COLORREF rectangle = setting_colour(ROW_RECTANGLE_RED, ROW_RECTANGLE_GREEN, ROW_RECTANGLE_BLUE);
    COLORREF start_point = setting_colour(ROW_START_POINT_RED, ROW_START_POINT_GREEN, ROW_START_POINT_BLUE);

    g_circle_pen = CreatePen(PS_SOLID, 1, circle);
    g_crosshair_pen = CreatePen(PS_SOLID, 1, crosshair);
    g_rectangle_pen = CreatePen(g_settings.rectangle_pen_style, 1, rectangle);
    g_start_point_pen = CreatePen(g_settings.start_point_pen_style, 1, start_point);
    g_measure_pen = CreatePen(PS_SOLID, 1, MEASURE_MARK_COLOUR);
    // Without its pen an overlay is drawn in whatever pen the device context holds
    // (a pen style from a corrupt setting can be refused): that is said, with the
    // system's reason.
    if (!g_circle_pen || !g_crosshair_pen || !g_rectangle_pen || !g_start_point_pen || !g_measure_pen)
        last_error_box("create_overlay_pens: CreatePen", MB_ICONINFORMATION);

    g_circle_brush = CreateSolidBrush(circle);
    g_crosshair_brush = CreateSolidBrush(crosshair);
    g_rectangle_brush = CreateSolidBrush(rectangle);
    g_start_point_brush = CreateSolidBrush(start_point);
    if (!g_circle_brush || !g_crosshair_brush || !g_rectangle_brush || !g_start_point_brush)
        last_error_box("create_overlay_pens: CreateSolidBrush", MB_ICONINFORMATION);
}

void delete_overlay_pens()
{
    delete_object(g_crosshair_pen);
    delete_object(g_circle_pen);
    delete_object(g_rectangle_pen);
    delete_object(g_measure_pen);
    delete_object(g_circle_brush);
    delete_object(g_crosshair_brush);
    delete_object(g_rectangle_brush);
    delete_object(g_start_point_brush);
}

void replace_overlay_pen(std::atomic<HPEN> &pen, int style, COLORREF colour)
{
    HPEN replacement = CreatePen(style, 1, colour);
    ScopedExclusiveLock cycle(g_cycle_lock);
    HPEN previous = pen.exchange(replacement);
    if (previous)
        DeleteObject(previous);
}

void replace_colour_brush(HBRUSH &brush, COLORREF colour)
{
    delete_object(brush);
    brush = CreateSolidBrush(colour);
}

void create_fonts()
{
    // A second start-up in the same process keeps the fonts it already has.
    if (!g_settings_font)
        g_settings_font = CreateFontA(g_settings.font_height, g_settings.font_width, 0, 0, g_settings.font_weight,
                                      0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, g_settings.font_face);
    if (!g_button_font)
        g_button_font = CreateFontA(20, 5, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    if (!g_readout_font)
        g_readout_font = CreateFontA(14, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    if (!g_signal_font)
        g_signal_font = CreateFontA(32, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    // Without them the texts come out in the system font.
    if (!g_settings_font || !g_button_font || !g_readout_font || !g_signal_font)
        last_error_box("create_fonts: CreateFont", MB_ICONINFORMATION);
}

void delete_drawing_objects()
{
    delete_overlay_pens();
    delete_object(g_start_point_pen);
    delete_object(g_settings_font);
    delete_object(g_button_font);
    delete_object(g_readout_font);
    delete_object(g_signal_font);
}

void rebuild_settings_font()
{
    delete_object(g_settings_font);
    g_settings_font = CreateFontA(g_settings.font_height, g_settings.font_width, g_settings.font_escapement,
                                  g_settings.font_orientation, g_settings.font_weight, (DWORD)g_settings.font_italic,
                                  (DWORD)g_settings.font_underline, (DWORD)g_settings.font_strikeout,
                                  (DWORD)g_settings.font_charset, (DWORD)g_settings.font_out_precision,
                                  (DWORD)g_settings.font_clip_precision, (DWORD)g_settings.font_quality,
                                  (DWORD)g_settings.font_pitch_family, g_settings.font_face);
}
