// The image window's right-click menu: "Snap to edge" (left, right, up, down), "Find
// centre", "Calibrate...", "Measure tilt..." and "Camera...", in the current
// language. The menu's choice comes back to the image window as WM_COMMAND with the
// item's id.
#pragma once

#include <windows.h>

// WM_CONTEXTMENU of the image window: the menu at the mouse, or for the keyboard's
// menu key (position -1, -1) at the crosshair.
void show_image_menu(HWND image, LPARAM screen_position);
// WM_COMMAND of the image window: the measurement or the tool window the item names.
void image_menu_command(int id);
