#include "host/host_menu.h"

#include "common/host_access.h"
#include "common/message_box.h"
#include "common/message_catalogue.h"
#include "resources/version.h"
#include "settings/menu_texts.h"
#include "windows/window_classes.h"

#include <string.h>

enum { MENU_TEXT_SIZE = 128 };

char g_name_text[NAME_TEXT_SIZE];

// Start-up goes on without the submenu (or with part of it) when the host's menu
// cannot take it; the operator is told why the commands are missing.
static void add_plugin_submenu(HMENU host_drop_down)
{
    HMENU popup = CreatePopupMenu();
    if (!popup) {
        last_error_box("PostInitControl: CreatePopupMenu", MB_ICONINFORMATION);
        return;
    }
    if (!InsertMenuA(host_drop_down, (UINT)GetMenuItemCount(host_drop_down), MF_BYPOSITION | MF_POPUP | MF_STRING,
                     (UINT_PTR)popup, g_name_text)) {
        last_error_box("PostInitControl: InsertMenu", MB_ICONINFORMATION);
        DestroyMenu(popup);
        return;
    }
    for (int i = 0; i < MENU_COMMAND_COUNT; ++i) {
        if (!AppendMenuA(popup, MF_STRING, (UINT_PTR)(g_first_command + i), catalogue_text(SUBMENU_TEXTS[i]))) {
            last_error_box("PostInitControl: AppendMenu", MB_ICONINFORMATION);
            return;
        }
    }
}

int install_host_menu()
{
    HWND host_window = host_main_window();
    HMENU menu_bar = GetMenu(host_window);
    int count = GetMenuItemCount(menu_bar);
    for (int position = 0; position < count; ++position) {
        char text[MENU_TEXT_SIZE];
        if (GetMenuStringA(menu_bar, (UINT)position, text, sizeof text, MF_BYPOSITION) == 0)
            return 0;
        if (strcmp(text, "PlugIn Control") != 0)
            continue;
        add_plugin_submenu(GetSubMenu(menu_bar, position));
        DrawMenuBar(host_window);
        g_module = GetModuleHandleA(LORVANE_PRODUCT_NAME);
        if (!g_module) {
            message_box_text(NULL, "", MSG_PLUGIN_FILE_NOT_FOUND, MB_ICONINFORMATION);
            return 0;
        }
        register_window_classes();
        break;
    }
    return 1;
}
