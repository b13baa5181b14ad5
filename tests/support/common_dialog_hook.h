// Handles the common dialogs (the colour chooser, the folder browser) that the
// plug-in opens modally on the calling thread: each one is handed to a callback as
// soon as it is active, and the callback reads it and closes it.
#pragma once

#include <windows.h>

#include <functional>

void common_dialog_hook_install(const std::function<void(HWND dialog)> &on_dialog);
void common_dialog_hook_remove();
// How many common dialogs were handed over since the installation.
int common_dialogs_seen();
