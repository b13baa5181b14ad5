#pragma once

#include <windows.h>

// The full save: writes every setting that no group or single store writes, and the
// positions window's rectangle while that window is shown. Stops at the first failed
// write, which it has reported.
void put_reg_prog();

// The positions window, whose place and size the full save stores while it is shown;
// NULL while there is none. Set by the window's owner when it creates and destroys it.
void set_saved_positions_window(HWND window);
