#include "capture/frame_cycle.h"

#include "host/shared_state.h"
#include "host/system_error.h"
#include "settings/message_catalogue.h"
#include "settings/settings_table.h"

#include <stdio.h>
#include <string.h>

int screenshot_file_name(char *name, size_t size)
{
    int length = snprintf(name, size, "%s\\PluginScreenshot.jpg", g_settings.screenshot_path);
    return length >= 0 && (size_t)length < size;
}

// Formed on the host's thread when the screenshot is asked for, so that the worker
// never reads the folder setting, which a full read may be rewriting meanwhile. It
// is written only while no request is pending.
static char g_pending_screenshot_file[MAX_PATH];

void request_screenshot()
{
    if (g_screenshot_request)
        return;
    char name[MAX_PATH];
    if (!screenshot_file_name(name, sizeof name)) {
        // A cut-short name would write the picture somewhere else.
        report_system_error(ERROR_FILENAME_EXCED_RANGE, catalogue_text(MSG_LORVANE_ERROR), MB_ICONERROR);
        return;
    }
    memcpy(g_pending_screenshot_file, name, sizeof name);
    g_screenshot_request = 1;
}

const char *pending_screenshot_file()
{
    return g_pending_screenshot_file;
}
