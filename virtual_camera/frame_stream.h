// The streaming thread of the camera filter: while the filter runs, one frame of the
// test pattern per frame time, pushed into the downstream pin.
#pragma once

#include <windows.h>

#include <dshow.h>

#include "media_types.h"

struct CaptureFilter;

// The streaming thread and what it holds while the filter is paused or running.
struct FrameStream {
    HANDLE thread;
    HANDLE wake;                // auto-reset: the filter's state changed
    volatile LONG quit;
    IMemAllocator *allocator;   // counted references for the thread's lifetime
    IMemInputPin *input;
    FrameFormat format;
};

// The thread is started when the filter leaves the stopped state with its pin
// connected, and ended when it is stopped again. The caller holds the filter's lock
// for start, and must not hold it for stop.
HRESULT start_frame_stream(CaptureFilter *filter);
void stop_frame_stream(CaptureFilter *filter);
// Tells the thread that the filter's state changed.
void wake_frame_stream(CaptureFilter *filter);
