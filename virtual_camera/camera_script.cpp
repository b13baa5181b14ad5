#include "camera_script.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

// The nine common sizes, then sizes of today's webcams beyond them (one of them of an
// uncommon shape).
const CameraSize DEFAULT_SIZES[] = {
    {640, 480}, {320, 240}, {720, 540}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 720},
    {1280, 960}, {1600, 1200}, {1280, 1024}, {1920, 1080}, {2560, 1440}, {3840, 2160},
};

// Long enough for CAMERA_MAX_SIZES sizes of "4096x4096 ".
enum { TEXT_VALUE_CAPACITY = CAMERA_MAX_SIZES * 10 + 1 };

void default_script(CameraScript *script)
{
    CameraScript defaults = {};
    defaults.size_count = (int)(sizeof DEFAULT_SIZES / sizeof DEFAULT_SIZES[0]);
    for (int i = 0; i < defaults.size_count; ++i)
        defaults.sizes[i] = DEFAULT_SIZES[i];
    defaults.size_answer = CAMERA_ACCEPT_OFFERED;
    defaults.frame_rate = CAMERA_DEFAULT_FRAME_RATE;
    *script = defaults;
}

void say(char *error, size_t size, const char *format, const char *name)
{
    snprintf(error, size, format, name);
}

HKEY open_script_key(int device)
{
    char name[128];
    if (!camera_script_key(device, name, sizeof name))
        return NULL;
    char path[192];
    int length = snprintf(path, sizeof path, "%s\\%s", VIRTUAL_CAMERA_KEY, name);
    if (length < 0 || (size_t)length >= sizeof path)
        return NULL;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return NULL;
    return key;
}

// 1 read, 0 missing, -1 unreadable (the reason in `error`).
int read_text(HKEY key, const char *name, char *text, DWORD capacity, char *error, size_t error_size)
{
    DWORD type = 0, size = capacity - 1;
    LONG status = RegQueryValueExA(key, name, NULL, &type, (BYTE *)text, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return 0;
    if (status == ERROR_MORE_DATA) {
        say(error, error_size, "\"%s\" is too long", name);
        return -1;
    }
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        say(error, error_size, "\"%s\" is not a readable REG_SZ value", name);
        return -1;
    }
    text[size < capacity ? size : capacity - 1] = '\0';
    return 1;
}

int read_number(HKEY key, const char *name, DWORD *number, char *error, size_t error_size)
{
    DWORD type = 0, size = sizeof *number;
    LONG status = RegQueryValueExA(key, name, NULL, &type, (BYTE *)number, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return 0;
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof *number) {
        say(error, error_size, "\"%s\" is not a readable REG_DWORD value", name);
        return -1;
    }
    return 1;
}

bool parse_side(const char *text, const char *end, int *side)
{
    if (text == end || end - text > 4)
        return false;
    int value = 0;
    for (const char *c = text; c < end; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
    }
    if (value < 1 || value > CAMERA_MAX_SIDE)
        return false;
    *side = value;
    return true;
}

bool parse_sizes(const char *text, CameraScript *script)
{
    int count = 0;
    const char *at = text;
    while (*at) {
        while (*at == ' ')
            ++at;
        if (!*at)
            break;
        const char *end = at;
        while (*end && *end != ' ')
            ++end;
        if (count == CAMERA_MAX_SIZES || !parse_camera_size(at, end, &script->sizes[count]))
            return false;
        ++count;
        at = end;
    }
    script->size_count = count;
    return count > 0;
}

bool parse_answer(const char *text, int *answer)
{
    static const struct {
        const char *word;
        int answer;
    } answers[] = {
        {"accept", CAMERA_ACCEPT_OFFERED},
        {"fixed", CAMERA_FIXED_FIRST},
        {"substitute", CAMERA_SUBSTITUTE},
    };
    for (const auto &known : answers) {
        if (strcmp(text, known.word) == 0) {
            *answer = known.answer;
            return true;
        }
    }
    return false;
}

bool parse_substitute(const char *text, CameraScript *script)
{
    const char *equals = strchr(text, '=');
    return equals && parse_camera_size(text, equals, &script->substitute_from) &&
           parse_camera_size(equals + 1, equals + strlen(equals), &script->substitute_to);
}

bool read_values(HKEY key, CameraScript *script, char *error, size_t error_size)
{
    char text[TEXT_VALUE_CAPACITY];
    int found = read_text(key, "Sizes", text, sizeof text, error, error_size);
    if (found < 0)
        return false;
    if (found > 0 && !parse_sizes(text, script)) {
        say(error, error_size, "\"%s\" is not a list of up to 16 sizes such as \"640x480 320x240\"", "Sizes");
        return false;
    }
    found = read_text(key, "Size Answer", text, sizeof text, error, error_size);
    if (found < 0)
        return false;
    if (found > 0 && !parse_answer(text, &script->size_answer)) {
        say(error, error_size, "\"%s\" is none of \"accept\", \"fixed\", \"substitute\"", "Size Answer");
        return false;
    }
    found = read_text(key, "Substitute", text, sizeof text, error, error_size);
    if (found < 0)
        return false;
    if (found > 0 && !parse_substitute(text, script)) {
        say(error, error_size, "\"%s\" is not a pair of sizes such as \"1280x720=1280x960\"", "Substitute");
        return false;
    }
    if (script->size_answer == CAMERA_SUBSTITUTE && found == 0) {
        say(error, error_size, "\"Size Answer\" is \"substitute\" but \"%s\" is missing", "Substitute");
        return false;
    }
    DWORD number;
    found = read_number(key, "Frame Rate", &number, error, error_size);
    if (found < 0)
        return false;
    if (found > 0 && (number < 1 || number > CAMERA_MAX_FRAME_RATE)) {
        say(error, error_size, "\"%s\" is not from 1 to 60", "Frame Rate");
        return false;
    }
    if (found > 0)
        script->frame_rate = (int)number;
    return true;
}

} // namespace

bool camera_script_key(int device, char *key, size_t size)
{
    if (device < 0 || device >= CAMERA_DEVICE_COUNT)
        return false;
    int length = snprintf(key, size, "Camera %d", device + 1);
    return length > 0 && (size_t)length < size;
}

bool parse_camera_size(const char *text, const char *end, CameraSize *size)
{
    const char *cross = text;
    while (cross < end && *cross != 'x')
        ++cross;
    CameraSize parsed;
    if (cross == end || !parse_side(text, cross, &parsed.width) || !parse_side(cross + 1, end, &parsed.height))
        return false;
    *size = parsed;
    return true;
}

bool read_camera_script(int device, CameraScript *script, char *error, size_t error_size)
{
    if (device < 0 || device >= CAMERA_DEVICE_COUNT) {
        snprintf(error, error_size, "there is no virtual camera %d", device + 1);
        return false;
    }
    CameraScript read;
    default_script(&read);
    HKEY key = open_script_key(device);
    if (key) {
        bool ok = read_values(key, &read, error, error_size);
        RegCloseKey(key);
        if (!ok)
            return false;
    }
    *script = read;
    return true;
}

bool camera_delivery_stopped(int device)
{
    HKEY key = open_script_key(device);
    if (!key)
        return false;
    DWORD number = 0, type = 0, size = sizeof number;
    bool stopped = RegQueryValueExA(key, "Stop Delivering", NULL, &type, (BYTE *)&number, &size) == ERROR_SUCCESS &&
                   type == REG_DWORD && number != 0;
    RegCloseKey(key);
    return stopped;
}
