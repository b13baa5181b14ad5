// Calls the loaded plug-in makes to the system, watched through its import table:
// the beeps it sounds, the registry values it writes, and what it draws into one
// window, in order.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct SeenBeep {
    DWORD frequency;
    DWORD duration_ms;
};

// Starts recording `module`'s calls of Beep (which then makes no sound), of
// RegSetValueExA (which still writes) and of its drawing functions (BitBlt,
// SetDIBitsToDevice, StretchDIBits, MoveToEx, LineTo, Arc, FillRect, ExtTextOutA);
// false when it imports none of them.
bool plugin_calls_install(HMODULE module);
const std::vector<SeenBeep> &beeps_heard();
const std::vector<std::string> &registry_values_written();
// What the plug-in wrote last under each value name: its type and its bytes.
struct WrittenValue {
    DWORD type;
    std::vector<unsigned char> data;
};
std::map<std::string, WrittenValue> registry_last_written();
// From now on a write of the value `name` fails with ERROR_ACCESS_DENIED and is not
// recorded, as with a key the user may not write; "" lets every write through again.
void refuse_registry_value(const std::string &name);
// From now on the drawing calls into a device context of `window` are recorded, by
// the function's name, from whichever thread makes them.
void watch_window_drawing(HWND window);
std::vector<std::string> window_drawing_calls();
// Forgets everything recorded and gives back the memory the records took.
void plugin_calls_clear();
