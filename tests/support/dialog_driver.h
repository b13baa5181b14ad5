// Drives modal dialogs from inside their own modal loops, as a user would: a CBT hook
// on the calling thread sees each dialog box when it becomes active, and a timer that
// the dialog's loop delivers then runs the next queued script with the dialog's
// handle. A script acts through the dialog's real controls (the helpers below) and
// ends with the dialog closed; a dialog a script opens in turn (a nested modal
// dialog, a message box) is driven by its own script or by the message-box hook
// while the script waits in that action. The hook also notes every window that
// becomes active, with its place, for windows that live only inside one call.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using DialogScript = std::function<void(HWND dialog)>;

void dialog_driver_install();
// Forgets the queued scripts and the noted windows as well.
void dialog_driver_remove();
// Queues `script` for the next dialog box (not a message box) that opens. Dialogs
// that open with no script queued are left alone. A dialog its script leaves open is
// ended with 0, and the test fails.
void when_dialog_opens(DialogScript script);
int dialog_scripts_left();

struct SeenWindow {
    HWND window;
    std::string class_name;
    std::string title;
    RECT rect;              // screen rectangle when it became active
    HWND owner;
    bool topmost;
};
const std::vector<SeenWindow> &windows_activated();
// The first noted window of the class, or NULL.
const SeenWindow *window_activated(const char *class_name);

// The controls, through the messages a user's actions send.
void click(HWND dialog, int id);                   // BM_CLICK: the button's own click
void notify(HWND dialog, int id, int code);        // WM_COMMAND from the control with `code`
std::string item_text(HWND dialog, int id);
void set_item_text(HWND dialog, int id, const std::string &text);
bool is_checked(HWND dialog, int id);
bool is_enabled(HWND dialog, int id);
bool is_shown(HWND dialog, int id);                // the control's own WS_VISIBLE
// How many pixels of a static control's text, broken into lines of its width in its
// font as the control draws it, fall below its bottom (0 or less: all of it shows).
int pixels_cut_off(HWND control);
std::vector<std::string> combo_items(HWND dialog, int id);
std::string combo_selection(HWND dialog, int id);  // "" when none
// Selects the item with exactly `text` and notifies the dialog as a user's pick does.
bool select_combo_item(HWND dialog, int id, const std::string &text);
std::vector<std::string> list_items(HWND dialog, int id);
void select_list_item(HWND dialog, int id, int index);
// A dialog that EndDialog has ended is hidden at once; it is destroyed only when its
// loop runs again, after the script.
bool dialog_shown(HWND dialog);
std::string window_title(HWND window);

// Drops the scripts still queued (for a dialog a test expects not to open).
void forget_dialog_scripts();
// Runs the dialog's loop from inside a script until no message is left: posted
// messages (keys, the close box's command) reach the dialog as they would there.
void pump_dialog(HWND dialog);
