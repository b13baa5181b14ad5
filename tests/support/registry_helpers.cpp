// The tests' direct view of the settings key. A read of a missing key or value is
// an answer (missing); a write that fails fails the test.
#include "registry_helpers.h"

#include <gtest/gtest.h>

static const char VENDOR_KEY[] = "Software\\Quellbrin";

void registry_delete_all()
{
    LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, VENDOR_KEY);  // the key and all below it
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        ADD_FAILURE() << "cannot delete HKCU\\" << VENDOR_KEY << ", error " << status;
}

StoredValue registry_read(const char *name)
{
    StoredValue value = {false, REG_NONE, {}};
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, NULL, &value.type, NULL, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        LONG status = RegQueryValueExA(key, name, NULL, &value.type, size ? value.data.data() : NULL, &size);
        value.exists = status == ERROR_SUCCESS;
        value.data.resize(value.exists ? size : 0);
    }
    RegCloseKey(key);
    return value;
}

bool registry_value_exists(const char *name)
{
    return registry_read(name).exists;
}

DWORD registry_dword(const char *name)
{
    StoredValue value = registry_read(name);
    if (!value.exists || value.data.size() < sizeof(DWORD))
        return 0xDEADBEEF;
    DWORD number;
    memcpy(&number, value.data.data(), sizeof number);
    return number;
}

std::string registry_string(const char *name)
{
    StoredValue value = registry_read(name);
    std::string text(value.data.begin(), value.data.end());
    return text.substr(0, text.find('\0'));
}

void registry_write_raw(const char *name, DWORD type, const void *data, DWORD size)
{
    HKEY key;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL);
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot create HKCU\\" << LORVANE_KEY << ", error " << status;
        return;
    }
    status = RegSetValueExA(key, name, 0, type, static_cast<const BYTE *>(data), size);
    if (status != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot write \"" << name << "\", error " << status;
    RegCloseKey(key);
}

void registry_write_dword(const char *name, DWORD value)
{
    registry_write_raw(name, REG_DWORD, &value, sizeof value);
}

std::vector<std::string> registry_value_names()
{
    std::vector<std::string> names;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return names;
    DWORD count = 0, longest = 0;
    RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &count, &longest, NULL, NULL, NULL);
    std::vector<char> name(longest + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD length = (DWORD)name.size();
        if (RegEnumValueA(key, index, name.data(), &length, NULL, NULL, NULL, NULL) == ERROR_SUCCESS)
            names.push_back(std::string(name.data(), length));
    }
    RegCloseKey(key);
    return names;
}
