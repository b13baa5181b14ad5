// The title every window and dialog of the plug-in carries: name, version, the
// window's own catalogue text and the author credit.
#pragma once

#include <windows.h>

enum { WINDOW_TITLE_SIZE = 128 };

// Sets "%s %s %s %s" of the name, the version, catalogue text `text_id` and the
// credit as the title of `window`, cut at 127 characters if a text is ever too long.
void set_window_title(HWND window, int text_id);

// A control of a dialog and the catalogue text it shows in the current language.
struct ControlText {
    int id;
    int text;
};

// Sets each listed control's text from the catalogue.
void set_control_texts(HWND dialog, const ControlText *texts, int count);
