// The words both threads share, and which thread owns what.
//
// Thread ownership, for the whole plug-in:
//  - The host's thread runs every export, every window procedure and every dialog;
//    it owns the windows, all settings and everything else, except as noted here.
//  - The worker thread (Centralthread, capture/central_thread.h) runs frame cycles.
//    It is created by PostInitControl and ended by StopPlug (and by a second
//    PostInitControl before it starts a new one), which raises the stop flag, wakes
//    it and waits for it. It reads settings, window handles, device contexts, pens
//    and the words below, and writes only the longest cycle time, the two
//    camera-size settings after a resolution change (the host's thread stores them
//    in the registry) and the readouts' last-shown values. Everything it shares with
//    the host's thread is a std::atomic word. It never shows a message box and never
//    sends a window message (it posts).
//  - Frame cycles are serialised by g_cycle_lock: every frame_cycle runs under it,
//    whichever thread runs it (the worker, or the host's thread for the control
//    panel's changes), and the capture and the device contexts are released and the
//    overlay pens replaced under it, so two cycles never overlap and none uses what
//    is being released. Nothing calls the host while holding it (a cycle reads the
//    host's DROs before it takes the lock), so the host's thread may wait for it.
#pragma once

#include <windows.h>

#include <atomic>

extern SRWLOCK g_cycle_lock;

extern std::atomic<int> g_windows_open;        // camera windows up, frames shown
extern std::atomic<int> g_camera_open;         // capture open
extern std::atomic<int> g_cycle_busy;          // worker inside a frame cycle
extern std::atomic<int> g_stop;                // worker ends after its next cycle
extern std::atomic<int> g_screenshot_request;  // served by the next frame cycle
extern std::atomic<int> g_size_changed;        // capture size to be re-read
extern std::atomic<int> g_config_dialog_open;  // no frame is requested meanwhile
extern std::atomic<int> g_move_state;          // 0 none, 1 lines handed over, 2 moving
extern std::atomic<unsigned> g_frame_ticks;    // Update calls since the last frame request
// The unit the distance rows showed last; -1 makes every distance row draw again.
extern std::atomic<int> g_last_display_unit;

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
// What counter_now reads, NULL (the default) for the performance counter: a program that
// runs the plug-in's own code on a simulated machine's clock (the settled-frames
// benchmark) sets its own, in units of g_counter_frequency, so that the dwell, the
// settle time limit and the "as long as it moved" rule count that clock's seconds.
extern LONGLONG (*g_counter_source)();
