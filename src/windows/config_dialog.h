// The configuration dialog (dialog 101): the modal dialog in which the operator sets
// up the offset move, the readouts, the font, the program switches, macro control,
// the camera and its resolution, the screenshot folder and the language. Most fields
// are taken by OK; the controls that act at once store their setting when clicked,
// so that it stays in force when the dialog is cancelled.
#pragma once

#include <windows.h>

// Runs the dialog modally over `owner` (the host's main window); it closes the camera.
void run_config_dialog(HWND owner);
// Ends the open dialog (and a resolution choice open over it) as Cancel does, for
// StopPlug; nothing when none is open.
void end_config_dialog();
INT_PTR CALLBACK config_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The initialiser: fills every control from the settings; the reset runs it again.
void fill_config_dialog(HWND dialog);
