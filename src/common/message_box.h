// Every message box the plug-in can show goes through these functions, so that one
// search lists them all. Catalogue texts are looked up in the current language when
// the box is shown; owner and style are given per box, since they differ by design
// (see the callers).
#pragma once

#include <windows.h>

// The catalogue's text `text_id` under the catalogue's caption `caption_id`.
// Returns what MessageBoxA returns (the button pressed).
int message_box(HWND owner, int text_id, int caption_id, UINT style);

// A text of the plug-in's own making (formatted, or not in the catalogue) under the
// catalogue's caption `caption_id`.
int message_box_text(HWND owner, const char *text, int caption_id, UINT style);

// The system's message text for `code` (user's default language) in a box without
// owner, with `caption` (the name of the failed operation, or a catalogue text the
// caller looked up) and `style`; the text buffer is freed after the box closes.
void system_error_box(DWORD code, const char *caption, UINT style);
// The same for GetLastError(), read before anything else can change it.
void last_error_box(const char *caption, UINT style);

// The registry store's reports, captioned with the catalogue's error title.
enum {
    REGISTRY_READ_ERROR_STYLE = MB_TASKMODAL | MB_ICONERROR,
    REGISTRY_WRITE_ERROR_STYLE = MB_TASKMODAL | MB_TOPMOST | MB_ICONERROR
};
// A failed key creation, read or default write: the system's text for `code`.
void registry_error_box(LONG code);
// A failed write: the same, topmost as well, so it is seen over the camera windows.
void registry_write_error_box(LONG code);
// A problem the system has no text for, in the plug-in's own words (`style` one of
// the two above).
void registry_problem_box(const char *text, UINT style);
