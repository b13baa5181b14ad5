// Calls the loaded plug-in makes to the system, watched through its import table:
// the beeps it sounds and the registry values it writes, in order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct SeenBeep {
    DWORD frequency;
    DWORD duration_ms;
};

// Starts recording `module`'s calls of Beep (which then makes no sound) and of
// RegSetValueExA (which still writes); false when it imports neither.
bool plugin_calls_install(HMODULE module);
const std::vector<SeenBeep> &beeps_heard();
const std::vector<std::string> &registry_values_written();
// From now on a write of the value `name` fails with ERROR_ACCESS_DENIED and is not
// recorded, as with a key the user may not write; "" lets every write through again.
void refuse_registry_value(const std::string &name);
void plugin_calls_clear();
