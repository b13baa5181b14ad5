// The message boxes of the registry store. Captions are the error title in the
// current language, read when the box is shown.
#pragma once

#include <windows.h>

// A failed key creation, read or default write: the system's text for `code`,
// task-modal, error icon.
void report_registry_error(LONG code);

// A failed write: the same, topmost as well, so it is seen over the camera windows.
void report_registry_write_error(LONG code);

// A problem the system has no text for, in the plug-in's own words (`style` as above).
void report_registry_problem(const char *text, UINT style);

enum {
    REGISTRY_READ_ERROR_STYLE = MB_TASKMODAL | MB_ICONERROR,
    REGISTRY_WRITE_ERROR_STYLE = MB_TASKMODAL | MB_TOPMOST | MB_ICONERROR
};
