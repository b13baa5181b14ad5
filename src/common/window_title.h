// The title every window and dialog of the plug-in carries: name, version, the
// window's own catalogue text and the author credit.
#pragma once

#include <windows.h>

enum { WINDOW_TITLE_SIZE = 128 };

// Sets "%s %s %s %s" of the name, the version, catalogue text `text_id` and the
// credit as the title of `window`, cut at 127 characters if a text is ever too long.
void set_window_title(HWND window, int text_id);
