// Ending the worker thread at shut-down, straight on the plug-in's code.
#include <gtest/gtest.h>

#include "capture/central_thread.h"
#include "common/shared_state.h"

#include <atomic>

static DWORD WINAPI hold_cycle_lock(LPVOID held)
{
    AcquireSRWLockExclusive(&g_cycle_lock);
    SetEvent((HANDLE)held);
    Sleep(300);
    ReleaseSRWLockExclusive(&g_cycle_lock);
    return 0;
}

// The host may already have asked its message loop to end when it stops the plug-in;
// waiting for the worker must not take that request away from it.
TEST(WorkerStop, TheHostsQuitRequestOutlastsTheWaitForTheWorker)
{
    g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
    ASSERT_EQ(start_worker_thread(), 1);
    // The worker's last cycle waits a while for the lock, and the host's thread for the worker.
    HANDLE held = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE holder = CreateThread(NULL, 0, hold_cycle_lock, held, 0, NULL);
    WaitForSingleObject(held, INFINITE);
    PostQuitMessage(7);
    stop_worker_thread();

    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(g_worker_thread, (HANDLE)NULL);
    WaitForSingleObject(holder, INFINITE);
    CloseHandle(holder);
    CloseHandle(held);
}

static HWND g_host_window;
static std::atomic<int> g_sent_answered, g_posted_dispatched;

static LRESULT CALLBACK host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_APP)
        ++g_sent_answered;
    if (message == WM_APP + 1)
        ++g_posted_dispatched;
    return DefWindowProcA(window, message, wparam, lparam);
}

// Holds the cycle lock until the host's thread has answered a message sent to it.
static DWORD WINAPI send_while_holding_cycle_lock(LPVOID held)
{
    AcquireSRWLockExclusive(&g_cycle_lock);
    SetEvent((HANDLE)held);
    SendMessageA(g_host_window, WM_APP, 0, 0);
    ReleaseSRWLockExclusive(&g_cycle_lock);
    return 0;
}

// A thread waiting on the host's thread while the worker waits for it must not
// deadlock the stop; the host's own posted messages are left for its loop.
TEST(WorkerStop, SentMessagesAreAnsweredAndPostedOnesKeptDuringTheWait)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = host_window_proc;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "WorkerStopHost";
    RegisterClassA(&window_class);
    g_host_window = CreateWindowExA(0, "WorkerStopHost", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    window_class.hInstance, NULL);
    g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
    ASSERT_EQ(start_worker_thread(), 1);
    HANDLE held = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE sender = CreateThread(NULL, 0, send_while_holding_cycle_lock, held, 0, NULL);
    WaitForSingleObject(held, INFINITE);
    PostMessageA(g_host_window, WM_APP + 1, 0, 0);

    DWORD start = GetTickCount();
    stop_worker_thread();
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_EQ(g_sent_answered.load(), 1);
    EXPECT_EQ(g_posted_dispatched.load(), 0);
    EXPECT_EQ(g_worker_thread, (HANDLE)NULL);
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, g_host_window, WM_APP + 1, WM_APP + 1, PM_REMOVE));
    WaitForSingleObject(sender, INFINITE);
    CloseHandle(sender);
    CloseHandle(held);
    DestroyWindow(g_host_window);
}
