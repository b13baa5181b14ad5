// Direct access to the plug-in's registry key for the tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#define LORVANE_KEY "Software\\Quellbrin\\Mach3Lorvane"

struct StoredValue {
    bool exists;
    DWORD type;
    std::vector<unsigned char> data;
};

void registry_delete_all();                          // removes HKCU\Software\Quellbrin
StoredValue registry_read(const char *name);
bool registry_value_exists(const char *name);
DWORD registry_dword(const char *name);              // 0xDEADBEEF when missing
std::string registry_string(const char *name);       // stored bytes up to the first zero
void registry_write_dword(const char *name, DWORD value);
void registry_write_raw(const char *name, DWORD type, const void *data, DWORD size);
std::vector<std::string> registry_value_names();     // every value under the key
