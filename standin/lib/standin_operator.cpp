// What an operator does with the mouse and keyboard, done by the host program in
// unattended runs (the help's pictures): opening the plug-in's submenu, pressing a
// button of a plug-in window, choosing an item of a plug-in window's right-click
// menu, and listing where the windows are on the screen.
#include "standin_host.h"

#include <stdio.h>

struct ControlSearch {
    int id;
    HWND found;
};

static BOOL CALLBACK find_control_in(HWND window, LPARAM data)
{
    ControlSearch *search = (ControlSearch *)data;
    if (!IsWindowVisible(window))
        return TRUE;
    HWND control = GetDlgItem(window, search->id);
    if (control && IsWindowVisible(control) && IsWindowEnabled(control)) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

bool standin_press_control(int id)
{
    ControlSearch search = {id, NULL};
    EnumThreadWindows(GetCurrentThreadId(), find_control_in, (LPARAM)&search);
    if (!search.found)
        return false;
    PostMessageA(search.found, BM_CLICK, 0, 0);
    return true;
}

bool standin_choose_context_menu_item(POINT at, int command)
{
    HWND window = WindowFromPoint(at);
    if (!window || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
        GetWindowThreadProcessId(window, NULL) != GetCurrentThreadId())
        return false;
    HWND main = standin_main_window();
    if (main && GetAncestor(window, GA_ROOT) == main)
        return false;
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return true;
}

// Position of the drop-down `popup` on `menu`, or -1.
static int position_of_popup(HMENU menu, HMENU popup)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (GetSubMenu(menu, i) == popup)
            return i;
    return -1;
}

// Position of the last item of `menu` that opens a submenu, or -1.
static int position_of_last_submenu(HMENU menu)
{
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
        if (GetSubMenu(menu, i))
            return i;
    return -1;
}

static void post_key(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 0);
}

// The menu bar's keyboard interface (what Alt or F10 starts, then the arrow keys) walks to the
// "PlugIn Control" drop-down and opens the submenu the plug-in added at its end.
// The keys are posted behind the command that starts menu tracking, whose loop
// reads them in order.
bool standin_open_plugin_menu()
{
    HWND main = standin_main_window();
    HMENU bar = main ? GetMenu(main) : NULL;
    HMENU control = standin_plugin_control_menu();
    int bar_position = bar && control ? position_of_popup(bar, control) : -1;
    int item_position = control ? position_of_last_submenu(control) : -1;
    if (bar_position < 0 || item_position < 0)
        return false;
    PostMessageA(main, WM_SYSCOMMAND, SC_KEYMENU, 0);  // selects the first bar item
    for (int i = 0; i < bar_position; ++i)
        post_key(main, VK_RIGHT);
    post_key(main, VK_DOWN);                            // opens it, first item selected
    for (int i = 0; i < item_position; ++i)
        post_key(main, VK_DOWN);
    post_key(main, VK_RIGHT);                           // opens the plug-in's submenu
    return true;
}

static bool write_window_line(FILE *file, const char *window_class, const char *title, const RECT &rect)
{
    return fprintf(file, "%s\t%s\t%ld\t%ld\t%ld\t%ld\n", window_class, title, (long)rect.left, (long)rect.top,
                   (long)rect.right, (long)rect.bottom) > 0;
}

struct WindowListing {
    FILE *file;
    bool ok;
};

static BOOL CALLBACK list_window(HWND window, LPARAM data)
{
    WindowListing *listing = (WindowListing *)data;
    RECT rect;
    if (!IsWindowVisible(window) || !GetWindowRect(window, &rect))
        return TRUE;
    char window_class[256] = "", title[256] = "";
    GetClassNameA(window, window_class, sizeof window_class);
    GetWindowTextA(window, title, sizeof title);
    listing->ok = write_window_line(listing->file, window_class, title, rect) && listing->ok;
    return TRUE;
}

// The items of the host's menu bar, as one rectangle named "menubar".
static bool list_menu_bar_items(FILE *file)
{
    HWND main = standin_main_window();
    HMENU bar = main ? GetMenu(main) : NULL;
    int count = bar ? GetMenuItemCount(bar) : 0;
    RECT items = {};
    for (int i = 0; i < count; ++i) {
        RECT item;
        if (GetMenuItemRect(main, bar, i, &item))
            UnionRect(&items, &items, &item);
    }
    return IsRectEmpty(&items) || write_window_line(file, "menubar", "", items);
}

bool standin_write_window_list(const char *path, std::string *error)
{
    FILE *file = fopen(path, "w");
    if (!file) {
        *error = std::string("cannot create ") + path;
        return false;
    }
    WindowListing listing = {file, true};
    EnumThreadWindows(GetCurrentThreadId(), list_window, (LPARAM)&listing);
    bool written = list_menu_bar_items(file) && listing.ok;
    if (fclose(file) != 0 || !written) {
        *error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}
