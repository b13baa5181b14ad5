#include "windows/dialog_navigation.h"

#include <string.h>


// The modeless windows open at once: at most the panel, the move-crosshair dialog, the
// measuring window and the camera settings window.
static HWND g_navigated_windows[4];
static HHOOK g_navigation_hook;

static HWND navigated_window_of(HWND target)
{
    for (HWND window : g_navigated_windows)
        if (window && (target == window || IsChild(window, target)))
            return window;
    return NULL;
}

// A rich edit box wants Tab, Enter and Escape for itself and, besides moving the
// focus or closing the window, would put them into its text, where a number box takes
// them for an invalid character. For it they are what they are in any other box.
static bool rich_edit_key(HWND window, const MSG *message)
{
    char name[16] = "";
    GetClassNameA(message->hwnd, name, sizeof name);
    if (message->message != WM_KEYDOWN || strcmp(name, "RichEdit20A") != 0 || GetKeyState(VK_CONTROL) < 0)
        return false;
    switch (message->wParam) {
    case VK_TAB:
        SendMessageA(window, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        return true;
    case VK_RETURN:
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    case VK_ESCAPE:
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    default:
        return false;
    }
}

// A keyboard message taken by the dialog navigation reaches nobody else: the host
// gets it as WM_NULL.
static LRESULT CALLBACK navigation_hook(int code, WPARAM removed, LPARAM lparam)
{
    MSG *message = (MSG *)lparam;
    if (code == HC_ACTION && removed == PM_REMOVE && message->message >= WM_KEYFIRST &&
        message->message <= WM_KEYLAST) {
        HWND window = navigated_window_of(message->hwnd);
        if (window && (rich_edit_key(window, message) || IsDialogMessageA(window, message))) {
            message->message = WM_NULL;
            message->wParam = 0;
            message->lParam = 0;
        }
    }
    return CallNextHookEx(g_navigation_hook, code, removed, lparam);
}

void add_dialog_navigation(HWND window)
{
    for (HWND &slot : g_navigated_windows) {
        if (!slot || !IsWindow(slot)) {
            slot = window;
            break;
        }
    }
    if (!g_navigation_hook)
        g_navigation_hook = SetWindowsHookExA(WH_GETMESSAGE, navigation_hook, NULL, GetCurrentThreadId());
}

void remove_dialog_navigation(HWND window)
{
    bool any_left = false;
    for (HWND &slot : g_navigated_windows) {
        if (slot == window)
            slot = NULL;
        any_left = any_left || slot;
    }
    if (!any_left)
        stop_dialog_navigation();
}

void stop_dialog_navigation()
{
    for (HWND &slot : g_navigated_windows)
        slot = NULL;
    if (g_navigation_hook) {
        UnhookWindowsHookEx(g_navigation_hook);
        g_navigation_hook = NULL;
    }
}
