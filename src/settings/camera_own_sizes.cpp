#include "settings/camera_own_sizes.h"

#include "common/message_box.h"
#include "settings/registry_store.h"

#include <stdio.h>

OwnSize g_own_sizes[OWN_SIZE_CAPACITY];
int g_own_size_count;
Resolution g_chosen_own_size;

static const char OWN_COUNT_NAME[] = "Camera Resolution Own Cnt";
static const char CHOSEN_WIDTH_NAME[] = "Camera Resolution Own Chosen X";
static const char CHOSEN_HEIGHT_NAME[] = "Camera Resolution Own Chosen Y";

// The three values of each own size.
static const char *const OWN_PARTS[3] = {"X", "Y", "Rate"};

// The value name of own size `index`'s width ("X"), height ("Y") or rate ("Rate").
static void own_value_name(char *name, size_t size, int index, const char *what)
{
    snprintf(name, size, "Camera Resolution Own%d%s", index, what);
}

bool own_size_valid(uint32_t width, uint32_t height)
{
    return width >= OWN_SIZE_MIN_SIDE && width <= OWN_SIZE_MAX_SIDE && height >= OWN_SIZE_MIN_SIDE &&
           height <= OWN_SIZE_MAX_SIDE;
}

Resolution selected_resolution()
{
    if (own_size_valid(g_chosen_own_size.width, g_chosen_own_size.height))
        return g_chosen_own_size;
    return indexed_resolution();
}

enum ValueRead { VALUE_MISSING, VALUE_READ, VALUE_BROKEN };

// A REG_DWORD of 4 bytes; anything else stored under the name is broken.
static ValueRead read_dword(HKEY key, const char *name, uint32_t *value)
{
    DWORD type = 0, size = sizeof *value;
    uint32_t read = 0;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (BYTE *)&read, &size);
    if (result == ERROR_FILE_NOT_FOUND)
        return VALUE_MISSING;
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof read)
        return VALUE_BROKEN;
    *value = read;
    return VALUE_READ;
}

static void report_broken(const char *name)
{
    char text[160];
    snprintf(text, sizeof text, "Registry value \"%.80s\" is not usable; the camera's own sizes are not offered",
             name);
    registry_problem_box(text, REGISTRY_READ_ERROR_STYLE);
}

// The list as stored, or none: a broken entry makes the whole list untrustworthy.
static int read_own_list(HKEY key)
{
    g_own_size_count = 0;
    uint32_t count = 0;
    ValueRead counted = read_dword(key, OWN_COUNT_NAME, &count);
    if (counted == VALUE_MISSING)
        return 1;
    if (counted == VALUE_BROKEN || count > OWN_SIZE_CAPACITY) {
        report_broken(OWN_COUNT_NAME);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        OwnSize own = {};
        char name[48];
        uint32_t *fields[] = {&own.width, &own.height, &own.rate_hundredths};
        for (int part = 0; part < 3; ++part) {
            own_value_name(name, sizeof name, (int)i, OWN_PARTS[part]);
            if (read_dword(key, name, fields[part]) != VALUE_READ) {
                report_broken(name);
                return 0;
            }
        }
        if (!own_size_valid(own.width, own.height)) {
            own_value_name(name, sizeof name, (int)i, "X");
            report_broken(name);
            return 0;
        }
        g_own_sizes[i] = own;
    }
    g_own_size_count = (int)count;
    return 1;
}

static int read_chosen(HKEY key)
{
    g_chosen_own_size = Resolution();
    Resolution chosen = {};
    ValueRead width = read_dword(key, CHOSEN_WIDTH_NAME, &chosen.width);
    ValueRead height = read_dword(key, CHOSEN_HEIGHT_NAME, &chosen.height);
    if (width == VALUE_MISSING && height == VALUE_MISSING)
        return 1;
    if (width != VALUE_READ || height != VALUE_READ) {
        report_broken(width != VALUE_READ ? CHOSEN_WIDTH_NAME : CHOSEN_HEIGHT_NAME);
        return 0;
    }
    // 0, 0: the list entry at the index is the chosen size.
    if (chosen.width == 0 && chosen.height == 0)
        return 1;
    if (!own_size_valid(chosen.width, chosen.height)) {
        report_broken(CHOSEN_WIDTH_NAME);
        return 0;
    }
    g_chosen_own_size = chosen;
    return 1;
}

int read_own_sizes(HKEY key)
{
    int list_read = read_own_list(key);
    int chosen_read = read_chosen(key);
    return list_read && chosen_read;
}

int put_reg_own_sizes(int count)
{
    if (count < 0)
        count = 0;
    if (count > OWN_SIZE_CAPACITY)
        count = OWN_SIZE_CAPACITY;
    SettingsKey key;
    if (!put_named_dword(key, OWN_COUNT_NAME, (uint32_t)count))
        return 0;
    for (int i = 0; i < count; ++i) {
        char name[48];
        const uint32_t fields[] = {g_own_sizes[i].width, g_own_sizes[i].height, g_own_sizes[i].rate_hundredths};
        for (int part = 0; part < 3; ++part) {
            own_value_name(name, sizeof name, i, OWN_PARTS[part]);
            if (!put_named_dword(key, name, fields[part]))
                return 0;
        }
    }
    return 1;
}

int put_reg_chosen_own_size()
{
    SettingsKey key;
    return put_named_dword(key, CHOSEN_WIDTH_NAME, g_chosen_own_size.width) &&
           put_named_dword(key, CHOSEN_HEIGHT_NAME, g_chosen_own_size.height);
}
