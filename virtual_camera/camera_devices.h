// The two devices this module registers: their class ids, the names the system
// device enumerator lists them by, and their script keys (camera_script.h).
#pragma once

#include <windows.h>

// Device 0 or 1 for a class id of this module, -1 for any other.
int camera_device_of(REFCLSID clsid);
const CLSID *camera_device_clsid(int device);
// "Lorvane Virtual Camera 1" and "... 2": the friendly name, also the instance name
// under the video input device category.
const WCHAR *camera_device_name(int device);
