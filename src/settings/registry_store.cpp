// The registry primitives: the settings key, one value read, one value written.
#include "settings/registry_store.h"

#include "common/message_box.h"

#include <stdio.h>
#include <string.h>


// Large enough for the largest live variable, the screenshot path.
enum { LIVE_COPY_SIZE = SCREENSHOT_PATH_SIZE };

static LONG create_key(const char *path, HKEY *key)
{
    return RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, NULL, key, NULL);
}

HKEY open_reg_key()
{
    HKEY maker;
    LONG result = create_key(SETTINGS_MAKER_KEY, &maker);
    if (result != ERROR_SUCCESS) {
        registry_error_box(result);
        return NULL;
    }
    // The maker key is only made to exist; the settings live in its subkey.
    RegCloseKey(maker);
    HKEY key;
    result = create_key(SETTINGS_MAKER_KEY "\\" SETTINGS_SUBKEY, &key);
    if (result != ERROR_SUCCESS) {
        registry_error_box(result);
        return NULL;
    }
    return key;
}

DWORD setting_read_size(const SettingEntry *entry)
{
    switch (entry->type) {
    case REG_DWORD:
        return sizeof(int32_t);
    case REG_BINARY:
        return sizeof(double);
    case REG_SZ:
        if (entry->live == g_settings.screenshot_path)
            return SCREENSHOT_PATH_SIZE;
        if (entry->live == g_settings.font_face)
            return FONT_FACE_SIZE;
        return 0;
    default:
        return 0;
    }
}

DWORD setting_write_size(const SettingEntry *entry)
{
    if (entry->type == REG_SZ) {
        const char *text = (const char *)entry->live;
        DWORD capacity = setting_read_size(entry);
        const void *end = memchr(text, 0, capacity);
        return end ? (DWORD)((const char *)end - text) : capacity;
    }
    return setting_read_size(entry);
}

// Integer settings are atomic words: they go through a plain copy, so that a value
// of fewer bytes replaces only its bytes and the word is stored in one piece.
static void copy_from_live(const SettingEntry *entry, unsigned char *copy, DWORD size)
{
    if (entry->type == REG_DWORD) {
        int32_t word = ((const SettingWord *)entry->live)->load();
        memcpy(copy, &word, sizeof word);
    } else {
        memcpy(copy, entry->live, size);
    }
}

static void copy_to_live(const SettingEntry *entry, const unsigned char *copy, DWORD size)
{
    if (entry->type == REG_DWORD) {
        int32_t word;
        memcpy(&word, copy, sizeof word);
        ((SettingWord *)entry->live)->store(word);
    } else {
        memcpy(entry->live, copy, size);
    }
}

// A byte count that does not fit the entry's live variable would read or write past it.
static int size_fits(const SettingEntry *entry, DWORD bytes, UINT style)
{
    DWORD capacity = setting_read_size(entry);
    if (capacity != 0 && bytes <= capacity)
        return 1;
    char text[160];
    snprintf(text, sizeof text, "Registry value \"%.80s\": %lu bytes do not fit the setting",
             entry->value_name, (unsigned long)bytes);
    registry_problem_box(text, style);
    return 0;
}

int get_reg_value(HKEY key, const SettingEntry *entry, DWORD bytes)
{
    if (!size_fits(entry, bytes, REGISTRY_READ_ERROR_STYLE))
        return 0;
    DWORD capacity = setting_read_size(entry);
    // Read into a copy of the live value: a failed query leaves the live value as it
    // was, and a short value replaces only its own bytes.
    unsigned char copy[LIVE_COPY_SIZE];
    copy_from_live(entry, copy, capacity);
    DWORD size = bytes;
    LONG result = RegQueryValueExA(key, entry->value_name, NULL, NULL, copy, &size);
    if (result == ERROR_SUCCESS) {
        if (entry->type == REG_SZ) {
            // Saves store texts without their zero. Ending the text after the stored
            // bytes keeps the tail of a longer old text from showing behind it.
            if (size < capacity) {
                copy[size] = 0;
            } else if (!memchr(copy, 0, capacity)) {
                // No room for the zero: refused like a text that is too long, so
                // the live text stays terminated.
                registry_error_box(ERROR_MORE_DATA);
                return 0;
            }
        }
        copy_to_live(entry, copy, capacity);
        return 1;
    }
    if (result != ERROR_FILE_NOT_FOUND) {
        registry_error_box(result);
        return 0;
    }
    if (!entry->default_value) {
        // Resolution list entries have no default: the list is broken, not new.
        char text[160];
        snprintf(text, sizeof text, "Registry value \"%.80s\" not found", entry->value_name);
        registry_problem_box(text, REGISTRY_READ_ERROR_STYLE);
        return 0;
    }
    result = RegSetValueExA(key, entry->value_name, 0, entry->type,
                            (const BYTE *)entry->default_value, bytes);
    if (result != ERROR_SUCCESS) {
        registry_error_box(result);
        return 0;
    }
    memcpy(copy, entry->default_value, bytes);
    copy_to_live(entry, copy, capacity);
    return 1;
}

int put_reg_value(HKEY key, const SettingEntry *entry, DWORD bytes)
{
    if (!size_fits(entry, bytes, REGISTRY_WRITE_ERROR_STYLE)) {
        RegCloseKey(key);
        return 0;
    }
    unsigned char copy[LIVE_COPY_SIZE + 1];
    copy_from_live(entry, copy, setting_read_size(entry));
    // The system counts the zero after a text in when the count leaves it out and the
    // byte after the counted ones is zero. A save stores exactly the characters, so
    // that byte is made non-zero in the copy handed over.
    if (entry->type == REG_SZ && bytes < sizeof copy)
        copy[bytes] = 0xFF;
    LONG result = RegSetValueExA(key, entry->value_name, 0, entry->type, copy, bytes);
    if (result != ERROR_SUCCESS) {
        registry_write_error_box(result);
        RegCloseKey(key);
        return 0;
    }
    return 1;
}

int SettingsKey::put(const SettingEntry *entry, DWORD bytes)
{
    if (!key_)
        return 0;
    if (put_reg_value(key_, entry, bytes))
        return 1;
    key_ = NULL;
    return 0;
}

int SettingsKey::put_rows(const int *rows, int count)
{
    for (int i = 0; i < count; ++i) {
        const SettingEntry *entry = setting_row(rows[i]);
        if (!put(entry, setting_write_size(entry)))
            return 0;
    }
    return 1;
}

int put_named_dword(SettingsKey &key, const char *name, uint32_t value)
{
    SettingWord word(static_cast<int32_t>(value));
    SettingEntry entry = {name, NULL, &word, REG_DWORD};
    return key.put(&entry, sizeof(int32_t));
}

void resolution_value_name(char *name, size_t size, int index, char axis)
{
    snprintf(name, size, "Camera Resolution%d%c", index, axis);
}

static int report_unknown_row(int row)
{
    char text[80];
    snprintf(text, sizeof text, "There is no setting number %d", row);
    registry_problem_box(text, REGISTRY_WRITE_ERROR_STYLE);
    return 0;
}

int store_setting(int row)
{
    return store_settings(&row, 1);
}

int store_settings(const int *rows, int count)
{
    // Every row is checked before the first write, so a bad one writes nothing.
    for (int i = 0; i < count; ++i)
        if (!setting_row(rows[i]))
            return report_unknown_row(rows[i]);
    SettingsKey key;
    return key.put_rows(rows, count);
}
