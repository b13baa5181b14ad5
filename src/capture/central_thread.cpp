#include "capture/central_thread.h"

#include "capture/frame_cycle.h"
#include "host/shared_state.h"
#include "host/system_error.h"

// How long the host's thread waits for the worker to end at shut-down.
static const DWORD WORKER_STOP_TIMEOUT_MS = 5000;

DWORD WINAPI Centralthread(LPVOID unused)
{
    WaitForSingleObject(g_frame_event, INFINITE);
    for (;;) {
        frame_cycle();
        ResetEvent(g_frame_event);
        g_cycle_busy = 0;
        if (g_stop) {
            g_camera_open = 0;
            return 0;
        }
        WaitForSingleObject(g_frame_event, INFINITE);
        g_cycle_busy = 1;
    }
}

int start_worker_thread()
{
    g_worker_thread = CreateThread(NULL, 0, Centralthread, NULL, 0, &g_worker_thread_id);
    if (!g_worker_thread) {
        report_last_error("CreateThread", MB_ICONINFORMATION);
        return 0;
    }
    if (!SetThreadPriority(g_worker_thread, THREAD_PRIORITY_TIME_CRITICAL)) {
        report_last_error("SetThreadPriority Centralthread", MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

// Waits for `handle` while dispatching this thread's messages, so that nothing the
// worker might be waiting for on this thread is held up.
static void wait_pumping_messages(HANDLE handle, DWORD timeout_ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeout_ms)
            return;
        DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeout_ms - elapsed, QS_ALLINPUT);
        if (result != WAIT_OBJECT_0 + 1)
            return;
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void stop_worker_thread()
{
    if (g_worker_thread) {
        g_stop = 1;
        SetEvent(g_frame_event);
        wait_pumping_messages(g_worker_thread, WORKER_STOP_TIMEOUT_MS);
        CloseHandle(g_worker_thread);
    }
    if (g_frame_event)
        CloseHandle(g_frame_event);
    g_worker_thread = NULL;
    g_worker_thread_id = 0;
    g_frame_event = NULL;
}
