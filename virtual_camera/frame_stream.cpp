// The streaming thread: while the filter runs, one frame per frame time (frame_picture.h
// says what it shows), in a buffer of the negotiated allocator, pushed into the downstream pin.
// A live source delivers nothing while paused. A refused sample ends the delivery
// until the filter is stopped and started again.
#include "frame_stream.h"

#include "capture_filter.h"
#include "frame_picture.h"

namespace {

// Time on the performance counter in 100 ns units.
LONGLONG now_in_units()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart / frequency.QuadPart * UNITS_PER_SECOND +
           counter.QuadPart % frequency.QuadPart * UNITS_PER_SECOND / frequency.QuadPart;
}

// The sample's stream times: from the graph's clock when it has one, otherwise
// from the frame count.
void stamp_sample(CaptureFilter *filter, IMediaSample *sample, unsigned frame_number, REFERENCE_TIME frame_time)
{
    EnterCriticalSection(&filter->lock);
    IReferenceClock *clock = filter->clock;
    if (clock)
        clock->AddRef();
    REFERENCE_TIME stream_start = filter->start_time;
    LeaveCriticalSection(&filter->lock);
    REFERENCE_TIME start = (REFERENCE_TIME)frame_number * frame_time;
    REFERENCE_TIME now;
    if (clock && SUCCEEDED(clock->GetTime(&now)))
        start = now - stream_start;
    if (clock)
        clock->Release();
    REFERENCE_TIME end = start + frame_time;
    sample->SetTime(&start, &end);
    LONGLONG media_start = frame_number, media_end = frame_number + 1;
    sample->SetMediaTime(&media_start, &media_end);
    sample->SetSyncPoint(TRUE);
    sample->SetPreroll(FALSE);
    sample->SetDiscontinuity(frame_number == 0 ? TRUE : FALSE);
}

HRESULT deliver_frame(CaptureFilter *filter, FramePicture &picture, unsigned frame_number)
{
    FrameStream &stream = filter->stream;
    const FrameFormat &format = stream.format;
    IMediaSample *sample = NULL;
    HRESULT hr = stream.allocator->GetBuffer(&sample, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE *data = NULL;
    const long bytes = frame_bytes(format);
    hr = sample->GetPointer(&data);
    if (SUCCEEDED(hr) && sample->GetSize() < bytes)
        hr = VFW_E_BUFFER_OVERFLOW;
    read_virtual_controls(filter->device, &picture.controls);
    if (SUCCEEDED(hr) && !draw_frame_picture(picture, data, format, frame_number))
        hr = E_OUTOFMEMORY;
    if (SUCCEEDED(hr))
        hr = sample->SetActualDataLength(bytes);
    if (SUCCEEDED(hr)) {
        stamp_sample(filter, sample, frame_number, format.frame_time);
        hr = stream.input->Receive(sample);
    }
    sample->Release();
    return hr;
}

bool running(CaptureFilter *filter)
{
    EnterCriticalSection(&filter->lock);
    bool is_running = filter->state == State_Running;
    LeaveCriticalSection(&filter->lock);
    return is_running;
}

DWORD WINAPI stream_frames(void *parameter)
{
    CaptureFilter *filter = (CaptureFilter *)parameter;
    FrameStream &stream = filter->stream;
    FramePicture picture;
    unsigned frames_delivered = 0;
    bool refused = false;
    LONGLONG next_due = 0;
    while (!stream.quit) {
        if (refused || !running(filter)) {
            WaitForSingleObject(stream.wake, INFINITE);
            next_due = 0;  // the first frame of a run goes out at once
            continue;
        }
        LONGLONG now = now_in_units();
        if (next_due == 0)
            next_due = now;
        if (now < next_due) {
            WaitForSingleObject(stream.wake, (DWORD)((next_due - now) / 10000 + 1));
            continue;
        }
        // A late frame moves the schedule rather than being made up for in a burst.
        next_due = next_due + stream.format.frame_time > now ? next_due + stream.format.frame_time
                                                               : now + stream.format.frame_time;
        if (camera_delivery_stopped(filter->device))
            continue;
        HRESULT hr = deliver_frame(filter, picture, frames_delivered);
        if (hr == S_OK)
            ++frames_delivered;
        else if (!stream.quit)
            refused = true;
    }
    release_frame_picture(picture);
    return 0;
}

} // namespace

HRESULT start_frame_stream(CaptureFilter *filter)
{
    FrameStream &stream = filter->stream;
    CapturePin &pin = filter->pin;
    if (!read_frame_format(&pin.connection_type, &stream.format))
        return VFW_E_INVALIDMEDIATYPE;
    if (stream.format.frame_time == 0)
        stream.format.frame_time = default_frame_time(filter->script);
    stream.allocator = pin.allocator;
    stream.allocator->AddRef();
    stream.input = pin.peer_input;
    stream.input->AddRef();
    stream.quit = 0;
    ResetEvent(stream.wake);
    stream.thread = CreateThread(NULL, 0, stream_frames, filter, 0, NULL);
    if (stream.thread)
        return S_OK;
    stream.allocator->Release();
    stream.input->Release();
    stream.allocator = NULL;
    stream.input = NULL;
    return HRESULT_FROM_WIN32(GetLastError());
}

void stop_frame_stream(CaptureFilter *filter)
{
    FrameStream &stream = filter->stream;
    if (!stream.thread)
        return;
    InterlockedExchange(&stream.quit, 1);
    SetEvent(stream.wake);
    // A decommitted allocator fails the GetBuffer the thread may be waiting in.
    stream.allocator->Decommit();
    WaitForSingleObject(stream.thread, INFINITE);
    CloseHandle(stream.thread);
    stream.thread = NULL;
    stream.allocator->Release();
    stream.input->Release();
    stream.allocator = NULL;
    stream.input = NULL;
}

void wake_frame_stream(CaptureFilter *filter)
{
    if (filter->stream.wake)
        SetEvent(filter->stream.wake);
}
