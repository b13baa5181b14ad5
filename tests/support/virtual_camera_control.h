// The virtual camera as the tests script and register it: its two devices, "Lorvane
// Virtual Camera 1" and "2", are registered in the test prefix by the test command;
// each test sets what it needs in the camera's own registry key (camera_script.h).
#pragma once

#include <windows.h>

// Removes both devices' scripts: from the next binding on they are default cameras.
void virtual_camera_reset();
// One value of `device`'s (0 or 1) script; a failed write fails the test.
void virtual_camera_set_text(int device, const char *name, const char *text);
void virtual_camera_set_number(int device, const char *name, DWORD number);

// Registers both devices through the camera's own DllRegisterServer (the DLL is
// looked for beside the test); false with a test failure when that fails.
bool virtual_camera_register_all();
// Removes every device from the video input category, or only `device`; the COM
// classes stay registered. False with a test failure when that fails.
bool virtual_camera_unregister_all();
bool virtual_camera_unregister_device(int device);
