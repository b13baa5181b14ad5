// Registry primitives of the settings: the key, one value read, one value written,
// and the single and group stores built on them.
#pragma once

#include "settings/settings_table.h"

// The maker's key under HKEY_CURRENT_USER and the plug-in's key below it.
#define SETTINGS_MAKER_KEY "Software\\Quellbrin"
#define SETTINGS_SUBKEY "Mach3Lorvane"

// Creates or opens HKCU\Software\Quellbrin\Mach3Lorvane (the parent first). Reports a
// failure itself and returns NULL; the caller closes the key (common/scoped_pairs.h:
// whoever opens a key closes it, and no function handed a key closes it).
HKEY open_reg_key();

// Reads at most `bytes` of the entry's value into its live variable; a missing value
// is created from the default. 1 on success, 0 after reporting a failure. Never
// closes the key.
int get_reg_value(HKEY key, const SettingEntry *entry, DWORD bytes);

// Writes `bytes` of the entry's live value. On failure reports it and returns 0; the
// caller then writes nothing more with that key. Never closes the key.
int put_reg_value(HKEY key, const SettingEntry *entry, DWORD bytes);

// Bytes a read asks for: the size of the entry's live variable (4, 8, 260 or 129);
// 0 for an entry whose live variable is not known.
DWORD setting_read_size(const SettingEntry *entry);

// Bytes a save writes for the entry: 4, 8, or a string's length without its zero.
DWORD setting_write_size(const SettingEntry *entry);

// Writes the settings of the given table numbers with the open key, each with its
// save size, stopping at the first failed write. Never closes the key.
int put_reg_rows(HKEY key, const int *rows, int count);

// Opens the key, writes the one setting of table number `row`, closes the key.
// 1 on success, 0 after a reported failure.
int store_setting(int row);

// Opens the key once and writes the settings of the given table numbers in order,
// stopping at the first failed write. 1 when all were written.
int store_settings(const int *rows, int count);

// The value name of a resolution list entry's width (`axis` 'X') or height ('Y').
void resolution_value_name(char *name, size_t size, int index, char axis);
