#include "diagnostics/performance_file.h"

#include "common/shared_state.h"
#include "settings/settings_table.h"

#include <stdio.h>

void write_performance_file()
{
    char name[MAX_PATH];
    int length = snprintf(name, sizeof name, "%s\\Performance", g_settings.screenshot_path);
    // A cut-short name would put the file somewhere else.
    if (length < 0 || (size_t)length >= sizeof name)
        return;
    char text[256];
    int text_length = snprintf(text, sizeof text,
                               "Mach3 interval time MAX:%3.3fms\rPlugin exec time MAX:%3.3fms\rCamera exec time MAX:%3.3fms",
                               g_max_host_interval * 1000.0, g_max_update_time * 1000.0, g_max_cycle_time * 1000.0);
    if (text_length < 0 || (size_t)text_length >= sizeof text)
        return;
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, text, (DWORD)text_length, &written, NULL);
    CloseHandle(file);
}
