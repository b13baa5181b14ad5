// The positions window and the crosshair-position window.
#pragma once

#include <windows.h>

#include <atomic>

extern HWND g_positions_window;
extern HWND g_crosshair_pos_window;
// Kept for the life of each window; the worker draws through them.
extern std::atomic<HDC> g_positions_dc;
extern std::atomic<HDC> g_crosshair_pos_dc;

int create_display_pos_diff();
int create_display_crosshair_pos();
LRESULT CALLBACK readout_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void draw_positions();
void draw_distances();
void draw_crosshair_pos();
void refresh_readouts();
void place_positions_window();
// Last-shown distances, set to 0.0 when the frame window is created.
void clear_last_shown_distances();
// Forces every distance row to be redrawn with the current unit.
void reset_last_display_unit();
