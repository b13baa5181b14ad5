// The move-crosshair dialog (dialog 103): two scroll bars move the crosshair off the
// image centre, two buttons put it back on a centre line, two radio buttons choose
// whether its position reads from the centre or from the top left corner. Modeless,
// topmost, owned by the camera frame window; every change takes effect at once.
#pragma once

#include <windows.h>

// Creates the dialog over the frame unless it is open already, and shows it topmost.
void open_move_crosshair_dialog(HWND frame);
// Destroys the dialog if it is open.
void close_move_crosshair_dialog();
INT_PTR CALLBACK move_crosshair_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
