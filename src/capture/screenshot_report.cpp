#include "capture/screenshot_report.h"

#include "common/message_box.h"

#include <stdio.h>

#include <atomic>

// 0 free, 1 being written by the noting thread, 2 waiting to be reported.
static std::atomic<int> g_slot;
static char g_caption[MAX_PATH + 64];
static DWORD g_code;

void note_screenshot_failure(const char *file, const JpegFailure &failure)
{
    int free_slot = 0;
    if (!g_slot.compare_exchange_strong(free_slot, 1))
        return;
    snprintf(g_caption, sizeof g_caption, "Screenshot: %s %s", failure.step, file);
    g_code = failure.code;
    g_slot = 2;
}

void report_screenshot_failure()
{
    if (g_slot != 2)
        return;
    system_error_box(g_code, g_caption, MB_ICONERROR);
    g_slot = 0;
}
