// The resolution list: "Camera Resolution Cnt" and one pair of values per entry.
#include "settings/group_writes.h"

#include "settings/registry_store.h"

// One list value, written through a row of its own: the list entries are not
// settings. A failed write is reported and closes the key; the caller stops writing.
static int put_resolution_value(HKEY key, int index, char axis, uint32_t value)
{
    char name[40];
    resolution_value_name(name, sizeof name, index, axis);
    SettingWord word(static_cast<int32_t>(value));
    SettingEntry entry = {name, NULL, &word, REG_DWORD};
    return put_reg_value(key, &entry, sizeof(int32_t));
}

void put_reg_resolutions(int count)
{
    // The list holds no more entries than its capacity.
    if (count < 0)
        count = 0;
    if (count > RESOLUTION_CAPACITY)
        count = RESOLUTION_CAPACITY;
    HKEY key = open_reg_key();
    if (!key)
        return;
    const SettingEntry *count_entry = setting_row(ROW_RESOLUTION_COUNT);
    if (!put_reg_value(key, count_entry, setting_write_size(count_entry)))
        return;
    for (int i = 0; i < count; ++i) {
        if (!put_resolution_value(key, i, 'X', g_resolutions[i].width) ||
            !put_resolution_value(key, i, 'Y', g_resolutions[i].height))
            return;
    }
    RegCloseKey(key);
}
