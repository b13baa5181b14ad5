// Reads the plug-in's message boxes as a user sees them. A CBT hook on the calling
// thread sees each box when it is activated, records its caption, text, icon, owner
// and buttons from the real dialog window, and answers it by pressing a button.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The id of the static that holds a system message box's text, as a resource
// script's IDC_STATIC would also give it.
enum { MESSAGE_BOX_TEXT_ID = 0xFFFF };

struct SeenMessageBox {
    std::string caption;
    std::string text;
    UINT icon;                 // MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION or 0
    bool topmost;              // WS_EX_TOPMOST on the box; Wine 8 sets it for MB_SYSTEMMODAL, not MB_TOPMOST
    HWND owner;
    std::vector<std::string> buttons;  // button texts as drawn ("OK", "&Yes"), in tab order
};

// A message box made by the system, as opposed to a dialog of the plug-in or of a
// common dialog.
bool is_message_box(HWND window);

// Installs the hook on this thread. Every box is answered with the next queued
// answer (IDOK, IDYES, IDNO, ...), or with its default button when none is queued.
void message_box_hook_install();
void message_box_hook_remove();
void message_box_queue_answer(int button_id);
const std::vector<SeenMessageBox> &message_boxes_seen();
// Adds a box seen some other way (message_box_recorder.h) to the list.
void message_box_record(const SeenMessageBox &box);
void message_boxes_clear();
