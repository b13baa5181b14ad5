// Renames the four items of the plug-in's submenu in the host's menu bar after the
// language has changed.
#include "settings/menu_texts.h"

#include "common/host_access.h"
#include "common/message_catalogue.h"

const int SUBMENU_TEXTS[MENU_COMMAND_COUNT] = {
    MSG_START_CAMERA, MSG_MOVE_POSITION_WINDOWS_INSIGHT, MSG_RESET_SETTINGS_TO_DEFAULT, MSG_HELP_FOR_LORVANE};

void set_menu_texts()
{
    HWND main_window = host_main_window();
    HMENU menu_bar = GetMenu(main_window);
    if (!menu_bar)
        return;
    for (int i = 0; i < MENU_COMMAND_COUNT; ++i) {
        // Addressed by command id: the search runs through the drop-downs down to the
        // plug-in's submenu, wherever the host has put it.
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STRING;
        item.fType = MFT_STRING;
        item.dwTypeData = const_cast<char *>(catalogue_text(SUBMENU_TEXTS[i]));
        SetMenuItemInfoA(menu_bar, (UINT)(g_first_command + i), FALSE, &item);
    }
    DrawMenuBar(main_window);
}
