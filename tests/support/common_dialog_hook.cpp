/*
 * Watches window activations on the calling thread through a CBT hook and passes the common
 * dialogs among them to the installed callback, which runs inside the hook, before the activation
 * completes.
 */
#include "common_dialog_hook.h"

namespace {

HHOOK g_hook;
std::function<void(HWND)> g_on_dialog;
int g_seen;

bool is_common_dialog(HWND window)
{
    char name[16];
    if (GetClassNameA(window, name, sizeof name) == 0 || lstrcmpA(name, "#32770") != 0)
        return false;
    // All dialog boxes share the class, so the module that created the window decides.
    HINSTANCE module = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
    return module != NULL && (module == GetModuleHandleA("comdlg32.dll") || module == GetModuleHandleA("shell32.dll"));
}

LRESULT CALLBACK watch_activation(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE && is_common_dialog((HWND)wparam)) {
        ++g_seen;
        if (g_on_dialog)
            g_on_dialog((HWND)wparam);
    }
    return CallNextHookEx(g_hook, code, wparam, lparam);
}

}  // namespace

void common_dialog_hook_install(const std::function<void(HWND)> &on_dialog)
{
    common_dialog_hook_remove();
    g_on_dialog = on_dialog;
    // Reset here and not on removal, so the count can still be read after the hook is gone.
    g_seen = 0;
    g_hook = SetWindowsHookExA(WH_CBT, watch_activation, NULL, GetCurrentThreadId());
}

void common_dialog_hook_remove()
{
    if (g_hook)
        UnhookWindowsHookEx(g_hook);
    g_hook = NULL;
    g_on_dialog = nullptr;
}

int common_dialogs_seen()
{
    return g_seen;
}
