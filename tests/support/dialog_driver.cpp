/*
 * Runs queued scripts against modal dialogs while the code that opened them is still blocked in
 * its call. The CBT hook notes each activated window and, for a dialog box not seen before, starts
 * a timer; the dialog's own message loop delivers that timer, which takes the front script from
 * the queue and runs it. The queue, the list of dialogs already served and the activation notes
 * are shared by the whole file and cleared together on removal. The remaining helpers send
 * messages to controls or read them, and keep no state.
 */
#include "dialog_driver.h"

#include "message_box_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

enum { SCRIPT_TIMER_ID = 0x4444 };

static HHOOK g_hook;
static std::deque<DialogScript> g_scripts;
static std::vector<HWND> g_scripted;          // dialogs that got their script
static std::vector<SeenWindow> g_activated;

std::string window_title(HWND window)
{
    if (!window)
        return std::string();
    char text[512];
    int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

static std::string class_of(HWND window)
{
    char name[64];
    int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

static void CALLBACK run_script(HWND dialog, UINT, UINT_PTR timer, DWORD)
{
    // A dialog can be activated while it initialises, before its modal loop shows it
    // when the queue first runs empty, and a busy initialisation lets the timer expire
    // before that. The script acts on the dialog as a user sees it, so it waits.
    if (IsWindow(dialog) && !IsWindowVisible(dialog))
        return;
    // The timer repeats until killed. It has to stop before the script runs, because a nested
    // modal loop inside the script would deliver it again and use up the next script on this
    // dialog.
    KillTimer(dialog, timer);
    // The queue may have been emptied between the activation and the timer.
    if (g_scripts.empty())
        return;
    // Taken off the queue before it runs, so a dialog opened from within the script gets the next
    // one.
    DialogScript script = g_scripts.front();
    g_scripts.pop_front();
    script(dialog);
    // EndDialog hides a dialog at once, so one still visible was never ended. Ending it here lets
    // the blocked call return instead of hanging the test.
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the script left the dialog \"" << window_title(dialog) << "\" open";
        EndDialog(dialog, 0);
    }
}

// Copies everything at the moment of activation, as the window may be destroyed before a test
// looks at the notes.
static void note_activation(HWND window)
{
    SeenWindow seen = {};
    seen.window = window;
    seen.class_name = class_of(window);
    seen.title = window_title(window);
    GetWindowRect(window, &seen.rect);
    seen.owner = GetWindow(window, GW_OWNER);
    seen.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    g_activated.push_back(seen);
}

static void on_activated(HWND window)
{
    note_activation(window);
    // Message boxes have the dialog class too, and must not use up a script.
    if (g_scripts.empty() || class_of(window) != "#32770" || is_message_box(window))
        return;
    // Windows can reuse the handle of a destroyed window, so dead entries are dropped; otherwise a
    // new dialog with an old handle would count as served.
    g_scripted.erase(std::remove_if(g_scripted.begin(), g_scripted.end(), [](HWND w) { return !IsWindow(w); }),
                     g_scripted.end());
    if (std::find(g_scripted.begin(), g_scripted.end(), window) != g_scripted.end())
        return;  // active again, after a box or a nested dialog
    g_scripted.push_back(window);
    // The script cannot run here, inside the hook, as the dialog is still being activated. The
    // shortest timer puts it off until messages are dispatched.
    if (!SetTimer(window, SCRIPT_TIMER_ID, USER_TIMER_MINIMUM, run_script))
        ADD_FAILURE() << "cannot start the timer that runs a dialog script, error " << GetLastError();
}

static LRESULT CALLBACK cbt_proc(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE)
        on_activated((HWND)wparam);
    // A nonzero result from a CBT hook would prevent the activation, so the next hook's answer is
    // passed on.
    return CallNextHookEx(g_hook, code, wparam, lparam);
}

void dialog_driver_install()
{
    if (g_hook)
        return;
    g_hook = SetWindowsHookExA(WH_CBT, cbt_proc, NULL, GetCurrentThreadId());
    if (!g_hook)
        ADD_FAILURE() << "SetWindowsHookEx(WH_CBT) failed, error " << GetLastError();
}

void dialog_driver_remove()
{
    if (g_hook)
        UnhookWindowsHookEx(g_hook);
    g_hook = NULL;
    g_scripts.clear();
    g_scripted.clear();
    g_activated.clear();
}

void when_dialog_opens(DialogScript script)
{
    g_scripts.push_back(script);
}

int dialog_scripts_left()
{
    return (int)g_scripts.size();
}

const std::vector<SeenWindow> &windows_activated()
{
    return g_activated;
}

// The pointer leads into the growing list of notes, so a later activation or the driver's removal
// can invalidate it. Copy what is needed before opening more windows.
const SeenWindow *window_activated(const char *class_name)
{
    for (const SeenWindow &seen : g_activated)
        if (seen.class_name == class_name)
            return &seen;
    return NULL;
}

void click(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, (HWND)NULL) << "no control " << id;
    // Returns only when the button's action is done, including any modal dialog it opens. A script
    // for such a dialog must be queued before the click.
    SendMessageA(control, BM_CLICK, 0, 0);
}

void notify(HWND dialog, int id, int code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
}

std::string item_text(HWND dialog, int id)
{
    return window_title(GetDlgItem(dialog, id));
}

void set_item_text(HWND dialog, int id, const std::string &text)
{
    SetDlgItemTextA(dialog, id, text.c_str());
}

bool is_checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

bool is_enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool is_shown(HWND dialog, int id)
{
    // IsWindowVisible would also require the parent dialog to be visible; the style bit speaks for
    // the control alone.
    return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

int pixels_cut_off(HWND control)
{
    char text[1024] = "";
    GetWindowTextA(control, text, sizeof text);
    RECT client;
    GetClientRect(control, &client);
    // With DT_CALCRECT nothing is drawn: the width stays and the bottom grows to fit the wrapped
    // lines. Text needing 39 pixels in a control 26 high gives 13.
    RECT needed = {0, 0, client.right, 0};
    HDC dc = GetDC(control);
    // A fresh device context holds the system font, which would measure differently from the
    // control's own.
    HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
    DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return needed.bottom - client.bottom;
}

static std::string combo_item(HWND combo, LRESULT index)
{
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0);
    if (length == CB_ERR)
        return std::string();
    // The reported length leaves out the terminating null.
    std::vector<char> text(length + 1);
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text.data());
    return std::string(text.data());
}

std::vector<std::string> combo_items(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        items.push_back(combo_item(combo, i));
    return items;
}

std::string combo_selection(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? std::string() : combo_item(combo, index);
}

bool select_combo_item(HWND dialog, int id, const std::string &text)
{
    HWND combo = GetDlgItem(dialog, id);
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (combo_item(combo, i) == text) {
            SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
            // CB_SETCURSEL sends no CBN_SELCHANGE itself, so the dialog would not learn of the
            // choice. With duplicate texts the first one is picked.
            notify(dialog, id, CBN_SELCHANGE);
            return true;
        }
    }
    return false;
}

std::vector<std::string> list_items(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0);
        std::vector<char> text(length + 1);
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text.data());
        items.push_back(std::string(text.data()));
    }
    return items;
}

void select_list_item(HWND dialog, int id, int index)
{
    SendMessageA(GetDlgItem(dialog, id), LB_SETCURSEL, (WPARAM)index, 0);
    // As with combo boxes, setting the selection by message does not notify the dialog.
    notify(dialog, id, LBN_SELCHANGE);
}

bool dialog_shown(HWND dialog)
{
    return IsWindow(dialog) && IsWindowVisible(dialog);
}

void forget_dialog_scripts()
{
    g_scripts.clear();
}

void pump_dialog(HWND dialog)
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        // Messages that IsDialogMessage has handled, such as Tab or Escape, must not be dispatched
        // a second time.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
