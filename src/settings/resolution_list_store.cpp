// The resolution list: "Camera Resolution Cnt" and one pair of values per entry.
#include "settings/group_writes.h"

#include "host/system_error.h"
#include "settings/message_catalogue.h"
#include "settings/registry_store.h"

#include <stdio.h>

// Closes the key after a failed write; the caller stops writing.
static int put_resolution_value(HKEY key, int index, char axis, uint32_t value)
{
    char name[40];
    snprintf(name, sizeof name, "Camera Resolution%d%c", index, axis);
    DWORD data = value;
    LONG result = RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&data, sizeof data);
    if (result == ERROR_SUCCESS)
        return 1;
    report_system_error((DWORD)result, catalogue_text(MSG_LORVANE_ERROR), MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
    RegCloseKey(key);
    return 0;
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
