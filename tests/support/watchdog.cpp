#include "watchdog.h"

#include <windows.h>

#include <stdio.h>

static HANDLE g_finished;
static HANDLE g_thread;
static char g_what[128];
static DWORD g_timeout_ms;

static DWORD WINAPI watch(LPVOID)
{
    if (WaitForSingleObject(g_finished, g_timeout_ms) == WAIT_TIMEOUT) {
        fprintf(stderr, "watchdog: %s did not finish in time\n", g_what);
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

void watchdog_start(int seconds, const char *what)
{
    watchdog_stop();
    snprintf(g_what, sizeof g_what, "%s", what);
    g_timeout_ms = (DWORD)seconds * 1000;
    g_finished = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_thread = CreateThread(NULL, 0, watch, NULL, 0, NULL);
}

void watchdog_stop()
{
    if (!g_thread)
        return;
    SetEvent(g_finished);
    WaitForSingleObject(g_thread, INFINITE);
    CloseHandle(g_thread);
    CloseHandle(g_finished);
    g_thread = g_finished = NULL;
}
