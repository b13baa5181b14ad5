#include "host/host_menu.h"

#include "display/window_classes.h"
#include "host/host_state.h"
#include "settings/message_catalogue.h"

#include <string.h>

enum { MENU_TEXT_SIZE = 128 };

static const int SUBMENU_MESSAGES[MENU_COMMAND_COUNT] = {
    MSG_START_CAMERA, MSG_MOVE_POSITION_WINDOWS_INSIGHT, MSG_RESET_SETTINGS_TO_DEFAULT, MSG_HELP_FOR_LORVANE};

static void add_plugin_submenu(HMENU host_drop_down)
{
    HMENU popup = CreatePopupMenu();
    InsertMenuA(host_drop_down, (UINT)GetMenuItemCount(host_drop_down), MF_BYPOSITION | MF_POPUP | MF_STRING,
                (UINT_PTR)popup, g_name_text);
    for (int i = 0; i < MENU_COMMAND_COUNT; ++i)
        AppendMenuA(popup, MF_STRING, (UINT_PTR)(g_first_command + i), catalogue_text(SUBMENU_MESSAGES[i]));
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
        g_module = GetModuleHandleA("LorvaneV3");
        if (!g_module) {
            MessageBoxA(NULL, "", catalogue_text(MSG_PLUGIN_FILE_NOT_FOUND), MB_ICONINFORMATION);
            return 0;
        }
        register_window_classes();
        break;
    }
    return 1;
}
