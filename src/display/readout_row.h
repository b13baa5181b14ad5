// Drawing one text row into a readout window's kept device context. Only GDI calls:
// this runs on the worker thread, which must never send a window message.
#pragma once

#include <windows.h>

#include <atomic>

// Draws `text` at (x, y) on the background and clears whatever a longer text drawn
// there before left to its right; `drawn_width` carries that width from call to call.
void draw_readout_row(HDC dc, int x, int y, const char *text, int length, std::atomic<int> &drawn_width);
