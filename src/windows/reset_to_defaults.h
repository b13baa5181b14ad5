#pragma once

#include <windows.h>

// Fills an open dialog's controls from the settings again.
typedef void (*DialogRefill)(HWND dialog);

// Closes the camera, asks the user, deletes the settings key and restores every
// setting to its default (the language and a few placement values are kept). When
// the owner is a dialog that shows the settings, `refill_owner` fills it again once
// the defaults are stored; NULL for an owner that shows none.
void reset_to_defaults(HWND owner, DialogRefill refill_owner);
