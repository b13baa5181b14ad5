// The worker thread that runs one frame cycle per signal of the frame event.
#pragma once

#include <windows.h>

DWORD WINAPI Centralthread(LPVOID unused);

// Creates the worker at time-critical priority; reports a failure and returns 0.
int start_worker_thread();
// Raises the stop flag, wakes the worker and waits a bounded time for its end while
// still answering window messages; then forgets the thread and the frame event.
void stop_worker_thread();
