// The keyboard in the plug-in's modeless windows (control panel, move-crosshair
// dialog, measuring window, camera settings window): Tab, Shift+Tab, Enter, Escape and the arrow keys work as
// in any dialog, whatever the host's message loop does. A message hook of the host's
// thread, which runs every window of the plug-in, hands their keyboard messages to
// IsDialogMessage; it is installed with the first such window and removed with the
// last one, and at StopPlug.
#pragma once

#include <windows.h>

// From the window's WM_INITDIALOG.
void add_dialog_navigation(HWND window);
// From the window's WM_DESTROY.
void remove_dialog_navigation(HWND window);
// Removes the hook, whatever windows are left (StopPlug: the library goes next).
void stop_dialog_navigation();
