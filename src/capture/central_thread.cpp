#include "capture/central_thread.h"

#include "capture/frame_cycle.h"
#include "capture/measure_job.h"
#include "common/message_box.h"
#include "common/shared_state.h"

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
        // With the lock released and the cycle no longer counted as busy, so that the
        // next frame may be asked for while it measures.
        measure_job_run();
        WaitForSingleObject(g_frame_event, INFINITE);
        g_cycle_busy = 1;
    }
}

int start_worker_thread()
{
    g_worker_thread = CreateThread(NULL, 0, Centralthread, NULL, 0, &g_worker_thread_id);
    if (!g_worker_thread) {
        last_error_box("CreateThread", MB_ICONINFORMATION);
        return 0;
    }
    if (!SetThreadPriority(g_worker_thread, THREAD_PRIORITY_TIME_CRITICAL)) {
        last_error_box("SetThreadPriority Centralthread", MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

// Waits for `handle` while answering the messages other threads send to this thread's
// windows, so that no thread waiting on this one is held up. Posted messages (input,
// timers, a quit request) stay queued for the host's own loop: nothing of the host
// runs from inside the wait.
static bool wait_answering_sent_messages(HANDLE handle, DWORD timeout_ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeout_ms)
            return false;
        DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeout_ms - elapsed, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            return false;
        MSG message;
        PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void stop_worker_thread()
{
    bool ended = true;
    if (g_worker_thread) {
        g_stop = 1;
        SetEvent(g_frame_event);
        ended = wait_answering_sent_messages(g_worker_thread, WORKER_STOP_TIMEOUT_MS);
        // A worker stuck in its cycle still ends after it and may touch the event
        // then: both handles are left to the system rather than closed under it.
        if (ended)
            CloseHandle(g_worker_thread);
    }
    if (g_frame_event && ended)
        CloseHandle(g_frame_event);
    g_worker_thread = NULL;
    g_worker_thread_id = 0;
    g_frame_event = NULL;
}
