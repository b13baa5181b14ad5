// The measuring tool window (dialog 120): a modeless, topmost tool window owned by
// the camera frame window. It shows the last edge or centre found (pixels and machine
// units) or why none was, lets the operator step through a calibration, a tilt
// measurement or a bore through points, move the spindle to what was found, and set
// the macro LEDs and result DROs and the measuring limits. The worker's results
// arrive as WM_MEASURE_RESULT.
#pragma once

#include <windows.h>

// Creates the window unless it is open and shows it; `mode` (MeasureMode) selects the
// steps shown, -1 keeps them.
void open_measure_window(int mode);
// Fills the window's texts, list and buttons from the measurements again; nothing
// without a window.
void refresh_measure_window();
// The camera closes.
void destroy_measure_window();
INT_PTR CALLBACK measure_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
