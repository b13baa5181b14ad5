// The texts of the plug-in's submenu in the host's "PlugIn Control" menu.
#pragma once

#include "common/host_contract.h"

// Catalogue texts of the commands first .. first + 3, in command order.
extern const int SUBMENU_TEXTS[MENU_COMMAND_COUNT];

// Gives the four items of the submenu the texts of the current language.
void set_menu_texts();
