// The choice of the camera resolution (dialog 107): the resolution list as the probe
// left it and after it the camera's own sizes, from which the operator picks the size
// the camera is to deliver.
#pragma once

#include <windows.h>

// Runs the dialog modally over `owner`: 1 after a size was chosen, -1 on Cancel.
// A dialog that cannot be created gives -1 as well, and then changes nothing either.
INT_PTR run_resolution_dialog(HWND owner);
// Ends the open dialog as Cancel does, without a word (StopPlug); nothing when none is open.
void end_resolution_dialog();
INT_PTR CALLBACK resolution_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
