#include "settings/camera_settings_store.h"

#include "common/message_box.h"
#include "settings/registry_store.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

namespace {

#define CAMERA_SETTING_WORDS(id, value_word, auto_word, text) {value_word, auto_word, text},
const struct {
    const char *value;
    const char *automatic;
    int text;
} WORDS[CAMERA_SETTING_COUNT] = {CAMERA_SETTINGS_LIST(CAMERA_SETTING_WORDS)};
#undef CAMERA_SETTING_WORDS

const char LOCK_WORD[] = "Lock";
// Words for every setting, each at most "WhiteBalanceAuto=-2147483648 ".
enum { STORED_TEXT_SIZE = 1024 };

const char SUBKEY_PATH[] = SETTINGS_MAKER_KEY "\\" SETTINGS_SUBKEY "\\" CAMERA_SETTINGS_SUBKEY;

bool parse_number(const char *text, long *number)
{
    if (!*text)
        return false;
    errno = 0;
    char *end = NULL;
    long value = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *number = value;
    return true;
}

// One "Name=number" word; false when it is none. A name this version does not know is
// taken and skipped.
bool take_word(const char *word, StoredCameraSettings *settings)
{
    const char *equals = strchr(word, '=');
    if (!equals || equals == word)
        return false;
    size_t name_length = (size_t)(equals - word);
    long number;
    if (!parse_number(equals + 1, &number))
        return false;
    auto is = [&](const char *name) { return strlen(name) == name_length && strncmp(word, name, name_length) == 0; };
    if (is(LOCK_WORD)) {
        if (number != 0 && number != 1)
            return false;
        settings->lock = number == 1;
        return true;
    }
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
        if (is(WORDS[setting].value)) {
            settings->stored[setting] = true;
            settings->value[setting] = number;
            return true;
        }
        if (is(WORDS[setting].automatic)) {
            if (number != 0 && number != 1)
                return false;
            settings->automatic[setting] = number == 1;
            return true;
        }
    }
    return true;
}

} // namespace

bool camera_setting_is_locked_by_lock(int setting)
{
    return setting == CAMERA_FOCUS || setting == CAMERA_EXPOSURE || setting == CAMERA_WHITE_BALANCE;
}

int camera_setting_text(int setting)
{
    return setting >= 0 && setting < CAMERA_SETTING_COUNT ? WORDS[setting].text : 0;
}

bool parse_camera_settings(const char *text, StoredCameraSettings *settings)
{
    StoredCameraSettings parsed = {};
    char copy[STORED_TEXT_SIZE];
    if (snprintf(copy, sizeof copy, "%s", text) >= (int)sizeof copy)
        return false;
    for (char *word = copy; *word;) {
        char *end = word + strcspn(word, " ");
        bool last = *end == '\0';
        *end = '\0';
        if (*word && !take_word(word, &parsed))
            return false;
        word = last ? end : end + 1;
    }
    *settings = parsed;
    return true;
}

bool format_camera_settings(const StoredCameraSettings *settings, char *text, size_t size)
{
    int length = snprintf(text, size, "%s=%d", LOCK_WORD, settings->lock ? 1 : 0);
    for (int setting = 0; setting < CAMERA_SETTING_COUNT && length >= 0 && (size_t)length < size; ++setting) {
        if (!settings->stored[setting])
            continue;
        length += snprintf(text + length, size - (size_t)length, " %s=%ld %s=%d", WORDS[setting].value,
                           settings->value[setting], WORDS[setting].automatic, settings->automatic[setting] ? 1 : 0);
    }
    return length >= 0 && (size_t)length < size;
}

int read_camera_settings(const char *identity, StoredCameraSettings *settings)
{
    *settings = StoredCameraSettings();
    HKEY key;
    if (!identity || !identity[0] || RegOpenKeyExA(HKEY_CURRENT_USER, SUBKEY_PATH, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CAMERA_SETTINGS_NONE;
    char text[STORED_TEXT_SIZE];
    DWORD type = 0, size = sizeof text - 1;
    LONG status = RegQueryValueExA(key, identity, NULL, &type, (BYTE *)text, &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND)
        return CAMERA_SETTINGS_NONE;
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return CAMERA_SETTINGS_UNREADABLE;
    text[size < sizeof text ? size : sizeof text - 1] = '\0';
    if (!parse_camera_settings(text, settings)) {
        *settings = StoredCameraSettings();
        return CAMERA_SETTINGS_UNREADABLE;
    }
    return CAMERA_SETTINGS_READ;
}

int write_camera_settings(const char *identity, const StoredCameraSettings *settings)
{
    char text[STORED_TEXT_SIZE];
    if (!identity || !identity[0] || !format_camera_settings(settings, text, sizeof text))
        return 0;
    HKEY key;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, SUBKEY_PATH, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExA(key, identity, 0, REG_SZ, (const BYTE *)text, (DWORD)strlen(text) + 1);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        registry_write_error_box(status);
        return 0;
    }
    return 1;
}
