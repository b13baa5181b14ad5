// Registry primitives of the settings: the key, one value read, one value written,
// and the single and group stores built on them.
#pragma once

#include "settings/settings_table.h"

// The maker's key under HKEY_CURRENT_USER and the plug-in's key below it.
#define SETTINGS_MAKER_KEY "Software\\Quellbrin"
#define SETTINGS_SUBKEY "Mach3Lorvane"

// Creates or opens HKCU\Software\Quellbrin\Mach3Lorvane (the parent first). Reports a
// failure itself and returns NULL; the caller closes the key.
HKEY open_reg_key();

// Reads at most `bytes` of the entry's value into its live variable; a missing value
// is created from the default. 1 on success, 0 after reporting a failure. Never
// closes the key.
int get_reg_value(HKEY key, const SettingEntry *entry, DWORD bytes);

// Writes `bytes` of the entry's live value. On failure reports it, closes the key and
// returns 0; the caller then writes nothing more with that key.
int put_reg_value(HKEY key, const SettingEntry *entry, DWORD bytes);

// Bytes a read asks for: the size of the entry's live variable (4, 8, 260 or 129);
// 0 for an entry whose live variable is not known.
DWORD setting_read_size(const SettingEntry *entry);

// Bytes a save writes for the entry: 4, 8, or a string's length without its zero.
DWORD setting_write_size(const SettingEntry *entry);

// The settings key for one scope, the one way the plug-in holds it: opened by
// open_reg_key and closed when the scope ends, or at once by a failed write
// (put_reg_value's rule), after which it holds no key and writes nothing. So a key is
// closed exactly once and never by hand.
class SettingsKey {
public:
    SettingsKey() : key_(open_reg_key()) {}
    ~SettingsKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    SettingsKey(const SettingsKey &) = delete;
    SettingsKey &operator=(const SettingsKey &) = delete;
    // NULL when the key could not be opened (reported) or a write failed.
    HKEY get() const { return key_; }
    // put_reg_value through this key; 0 without a key.
    int put(const SettingEntry *entry, DWORD bytes);
    // The settings of the given table numbers, each with its save size, stopping at the
    // first failed write.
    int put_rows(const int *rows, int count);

private:
    HKEY key_;
};

// Writes `value` as a REG_DWORD under `name`, a value that is not a setting (the
// resolution list's entries, the camera's own sizes), as SettingsKey::put does: a
// failure is reported and closes the key.
int put_named_dword(SettingsKey &key, const char *name, uint32_t value);

// Opens the key, writes the one setting of table number `row`, closes the key.
// 1 on success, 0 after a reported failure.
int store_setting(int row);

// Opens the key once and writes the settings of the given table numbers in order,
// stopping at the first failed write. 1 when all were written.
int store_settings(const int *rows, int count);

// The value name of a resolution list entry's width (`axis` 'X') or height ('Y').
void resolution_value_name(char *name, size_t size, int index, char axis);
