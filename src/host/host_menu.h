#pragma once

enum { NAME_TEXT_SIZE = 128 };
// The plug-in's name and version as SetProName hands them to the host; they also
// caption the submenu.
extern char g_name_text[NAME_TEXT_SIZE];

// Hooks the plug-in's submenu into the host's "PlugIn Control" menu and registers the
// window classes. 0 when start-up must end here (a menu text that cannot be read,
// or this library's module not found); 1 otherwise, also when the host has no
// "PlugIn Control" item.
int install_host_menu();
