// Message boxes with the system's own text for an error code.
#pragma once

#include <windows.h>

// Shows the system message text for `code` (user's default language) in a box
// without owner, with `caption` and `style`; the text buffer is freed afterwards.
void report_system_error(DWORD code, const char *caption, UINT style);

// The same for GetLastError(), read before anything else can change it.
void report_last_error(const char *caption, UINT style);
