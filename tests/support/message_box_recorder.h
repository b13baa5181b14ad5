// Records a loaded module's message boxes at the call instead of showing them: its
// import of MessageBoxA goes to a recorder that notes caption, text, style and owner
// and answers with the box's default button at once. For runs that show thousands
// of boxes, where each real one (tests/support/message_box_hook.h) costs a window;
// the boxes are recorded as the hook would have seen them, so tests can compare the
// two.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "message_box_hook.h"

// Starts recording `module`'s boxes (false when it does not import MessageBoxA).
// Recorded boxes are added to those message_boxes_seen() lists.
bool message_box_recorder_install(HMODULE module);
// Shows `module`'s boxes for real again (the hook then reads them).
void message_box_recorder_remove(HMODULE module);
// The button a box of `style` answers with when nobody presses one: its default.
int message_box_default_answer(UINT style);
