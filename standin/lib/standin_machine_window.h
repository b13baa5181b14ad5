// The "Machine" menu's settings window: one line per setting of the machine and its
// workshop (the list the command line's --machine also uses), each with its value in
// an edit box; OK takes them all or, when one is not a number in its range, names it
// and takes none.
#pragma once

#include <windows.h>

// Opens the window owned by `owner`, or brings the open one to the front.
void standin_machine_window_open(HWND owner);
HWND standin_machine_window();
