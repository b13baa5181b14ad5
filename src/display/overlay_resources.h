// GDI objects of the drawing: overlay pens, colour brushes and fonts.
#pragma once

#include <windows.h>

#include <atomic>

// The pens are read by the frame cycle on the worker thread.
extern std::atomic<HPEN> g_crosshair_pen, g_circle_pen, g_rectangle_pen, g_start_point_pen;
// The measurement marks' pen (measure_marks.h), made and deleted with the overlay pens.
extern std::atomic<HPEN> g_measure_pen;
// Its colour: cyan, which none of the overlays has by default.
static const COLORREF MEASURE_MARK_COLOUR = RGB(0, 255, 255);
extern HBRUSH g_circle_brush, g_crosshair_brush, g_rectangle_brush, g_start_point_brush;
extern HFONT g_settings_font, g_button_font, g_readout_font;
// The text over a picture whose camera has lost its signal.
extern HFONT g_signal_font;

// COLORREF of three colour settings, each cut to its low byte.
COLORREF setting_colour(int red_row, int green_row, int blue_row);

// Creates the four overlay pens, the measurement pen and the four colour brushes from
// the current settings (start-up and every camera start). Objects still held are
// deleted first.
void create_overlay_pens();
// Deletes the crosshair, circle, rectangle and measurement pens and the four brushes;
// the start-point pen lives on.
void delete_overlay_pens();
// Replaces an overlay pen by a new one of width 1, under the cycle lock, so that a
// frame cycle never selects the pen being deleted.
void replace_overlay_pen(std::atomic<HPEN> &pen, int style, COLORREF colour);
// Replaces a colour brush by a new solid one.
void replace_colour_brush(HBRUSH &brush, COLORREF colour);
// Creates the settings, button, readout and signal fonts once; they live until
// delete_drawing_objects.
void create_fonts();
// Deletes every pen, brush and font still held: StopPlug, once the windows that use
// them are gone, before the library is unloaded.
void delete_drawing_objects();
// Replaces the settings font by one made from all thirteen font settings and the
// face name, as the configuration dialog's OK leaves them.
void rebuild_settings_font();
