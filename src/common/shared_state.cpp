#include "common/shared_state.h"

SRWLOCK g_cycle_lock = SRWLOCK_INIT;

std::atomic<int> g_windows_open;
std::atomic<int> g_camera_open;
std::atomic<int> g_cycle_busy;
std::atomic<int> g_stop;
std::atomic<int> g_screenshot_request;
std::atomic<int> g_size_changed;
std::atomic<int> g_config_dialog_open;
std::atomic<int> g_move_state;
std::atomic<unsigned> g_frame_ticks;
std::atomic<int> g_last_display_unit{-1};

std::atomic<HANDLE> g_frame_event;
HANDLE g_worker_thread;
DWORD g_worker_thread_id;

std::atomic<double> g_max_host_interval;
std::atomic<double> g_max_update_time;
std::atomic<double> g_max_cycle_time;
LARGE_INTEGER g_counter_frequency;

void raise_maximum(std::atomic<double> &maximum, double value)
{
    double current = maximum.load();
    while (value > current && !maximum.compare_exchange_weak(current, value)) {
    }
}

double counter_seconds(LONGLONG from, LONGLONG to)
{
    if (g_counter_frequency.QuadPart <= 0)
        return 0.0;
    return (double)(to - from) / (double)g_counter_frequency.QuadPart;
}

LONGLONG (*g_counter_source)();

LONGLONG counter_now()
{
    if (g_counter_source)
        return g_counter_source();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}
