#pragma once

#include <windows.h>

// Closes the camera, asks the user, deletes the settings key and restores every
// setting to its default (the language and a few placement values are kept).
void reset_to_defaults(HWND owner);
