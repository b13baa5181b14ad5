#pragma once

// Loads "Riched20.dll", whose rich edit controls the dialogs use, once per process.
// 1 when it is loaded; otherwise shows "File RichEd20.dll not found" and returns 0.
int load_rich_edit_library();
