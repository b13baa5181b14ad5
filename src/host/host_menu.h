#pragma once

// Hooks the plug-in's submenu into the host's "PlugIn Control" menu and registers the
// window classes. 0 when start-up must end here (a menu text that cannot be read,
// or this library's module not found); 1 otherwise, also when the host has no
// "PlugIn Control" item.
int install_host_menu();
