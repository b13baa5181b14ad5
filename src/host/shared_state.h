// Words shared between the host's thread and the worker thread. Each is one atomic
// machine word; see host_state.h for which thread owns what.
#pragma once

#include <windows.h>

#include <atomic>

extern std::atomic<int> g_windows_open;        // camera windows up, frames shown
extern std::atomic<int> g_camera_open;         // capture open
extern std::atomic<int> g_cycle_busy;          // worker inside a frame cycle
extern std::atomic<int> g_stop;                // worker ends after its next cycle
extern std::atomic<int> g_screenshot_request;  // served by the next frame cycle
extern std::atomic<int> g_size_changed;        // capture size to be re-read
extern std::atomic<int> g_config_dialog_open;  // no frame is requested meanwhile
extern std::atomic<int> g_move_state;          // 0 none, 1 lines handed over, 2 moving
extern std::atomic<unsigned> g_frame_ticks;    // Update calls since the last frame request

extern std::atomic<HANDLE> g_frame_event;      // manual-reset, wakes the worker
extern HANDLE g_worker_thread;
extern DWORD g_worker_thread_id;

// Timing maxima in seconds: longest host interval and update time (host's thread),
// longest cycle time (whichever thread ran the cycle).
extern std::atomic<double> g_max_host_interval;
extern std::atomic<double> g_max_update_time;
extern std::atomic<double> g_max_cycle_time;
extern LARGE_INTEGER g_counter_frequency;

// Replaces `maximum` by `value` when larger.
void raise_maximum(std::atomic<double> &maximum, double value);
// Seconds between two performance-counter readings.
double counter_seconds(LONGLONG from, LONGLONG to);
LONGLONG counter_now();
