#include "capture/frame_cycle.h"

#include "host/shared_state.h"
#include "host/system_error.h"
#include "settings/message_catalogue.h"
#include "settings/settings_table.h"

#include <stdio.h>

int screenshot_file_name(char *name, size_t size)
{
    int length = snprintf(name, size, "%s\\PluginScreenshot.jpg", g_settings.screenshot_path);
    return length >= 0 && (size_t)length < size;
}

void request_screenshot()
{
    char name[MAX_PATH];
    if (!screenshot_file_name(name, sizeof name)) {
        // A cut-short name would write the picture somewhere else.
        report_system_error(ERROR_FILENAME_EXCED_RANGE, catalogue_text(MSG_LORVANE_ERROR), MB_ICONERROR);
        return;
    }
    g_screenshot_request = 1;
}
