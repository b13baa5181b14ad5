// The hook notices a message box when it is first activated. At that moment the box
// has not finished setting itself up (its default button is not marked yet), so the
// hook reads it a moment later, from a timer that the box's own modal loop delivers,
// records what it shows and posts the button press, which the loop handles like a click.
#include "message_box_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

enum { READ_TIMER_ID = 0x4D42 };

static HHOOK g_hook;
static std::deque<int> g_answers;
static std::vector<SeenMessageBox> g_seen;
static std::vector<HWND> g_answered;   // boxes already recorded and still open

static std::string window_text(HWND window)
{
    int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return std::string();
    std::vector<char> text(length + 1);
    int copied = GetWindowTextA(window, text.data(), length + 1);
    return std::string(text.data(), copied > 0 ? copied : 0);
}

static std::string class_name(HWND window)
{
    char name[64];
    int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

// A message box is a dialog made by the system itself, with its text in a static of
// id MESSAGE_BOX_TEXT_ID. The plug-in's dialogs and the common dialogs belong to other modules.
bool is_message_box(HWND window)
{
    if (class_name(window) != "#32770" || !GetDlgItem(window, MESSAGE_BOX_TEXT_ID))
        return false;
    HINSTANCE module = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
    return module == NULL || module == GetModuleHandleA("user32.dll");
}

static UINT icon_kind(HICON icon)
{
    if (!icon)
        return 0;
    if (icon == LoadIcon(NULL, IDI_HAND))
        return MB_ICONERROR;
    if (icon == LoadIcon(NULL, IDI_EXCLAMATION))
        return MB_ICONWARNING;
    if (icon == LoadIcon(NULL, IDI_ASTERISK))
        return MB_ICONINFORMATION;
    if (icon == LoadIcon(NULL, IDI_QUESTION))
        return MB_ICONQUESTION;
    return 0;
}

static bool has_style(HWND window, LONG style)
{
    return (GetWindowLongA(window, GWL_STYLE) & style) == style;
}

static SeenMessageBox read_box(HWND box)
{
    SeenMessageBox seen;
    seen.caption = window_text(box);
    seen.text = window_text(GetDlgItem(box, MESSAGE_BOX_TEXT_ID));
    seen.icon = 0;
    seen.topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    seen.owner = GetWindow(box, GW_OWNER);
    // Children come in creation order, which is the tab order of a dialog. The box
    // may keep unused buttons hidden, so only those meant to be shown count.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::string kind = class_name(child);
        if (kind == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            seen.icon = icon_kind((HICON)SendMessageA(child, STM_GETICON, 0, 0));
        else if (kind == "Button" && has_style(child, WS_VISIBLE))
            seen.buttons.push_back(window_text(child));
    }
    return seen;
}

// The button drawn as the default one; some boxes leave DM_GETDEFID at IDOK even
// when they have no OK button.
static int default_button(HWND box)
{
    HWND first = NULL;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (class_name(child) != "Button" || !has_style(child, WS_VISIBLE))
            continue;
        if ((GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
        if (!first)
            first = child;
    }
    LRESULT id = SendMessageA(box, DM_GETDEFID, 0, 0);
    if (HIWORD(id) == DC_HASDEFID && GetDlgItem(box, LOWORD(id)))
        return LOWORD(id);
    return first ? GetDlgCtrlID(first) : IDOK;
}

static void CALLBACK read_and_answer(HWND box, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(box, timer);
    g_seen.push_back(read_box(box));
    int answer = default_button(box);
    if (!g_answers.empty()) {
        answer = g_answers.front();
        g_answers.pop_front();
    }
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)GetDlgItem(box, answer));
}

static void on_message_box_activated(HWND box)
{
    g_answered.erase(std::remove_if(g_answered.begin(), g_answered.end(),
                                    [](HWND window) { return !IsWindow(window); }),
                     g_answered.end());
    if (std::find(g_answered.begin(), g_answered.end(), box) != g_answered.end())
        return;  // activated again before our answer arrived
    g_answered.push_back(box);
    if (SetTimer(box, READ_TIMER_ID, USER_TIMER_MINIMUM, read_and_answer))
        return;
    ADD_FAILURE() << "cannot start the timer that reads a message box, error " << GetLastError();
    read_and_answer(box, WM_TIMER, READ_TIMER_ID, 0);  // early, but the box does not wait forever
}

static LRESULT CALLBACK cbt_proc(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE && is_message_box((HWND)wparam))
        on_message_box_activated((HWND)wparam);
    return CallNextHookEx(g_hook, code, wparam, lparam);
}

void message_box_hook_install()
{
    if (g_hook)
        return;
    g_hook = SetWindowsHookExA(WH_CBT, cbt_proc, NULL, GetCurrentThreadId());
    if (!g_hook)  // every box would then wait for a user who never comes
        ADD_FAILURE() << "SetWindowsHookEx(WH_CBT) failed, error " << GetLastError();
}

void message_box_hook_remove()
{
    if (g_hook)
        UnhookWindowsHookEx(g_hook);
    g_hook = NULL;
}

void message_box_queue_answer(int button_id) { g_answers.push_back(button_id); }
const std::vector<SeenMessageBox> &message_boxes_seen() { return g_seen; }
void message_box_record(const SeenMessageBox &box) { g_seen.push_back(box); }

void message_boxes_clear()
{
    g_seen.clear();
    g_answers.clear();
}
