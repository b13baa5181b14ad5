// The filter object: its identity, its state changes and its place in a graph.
#include "capture_filter.h"

#include <new>

#include "camera_devices.h"
#include "enumerators.h"

volatile LONG g_live_objects;

namespace {

void destroy_capture_filter(CaptureFilter *filter)
{
    // A graph releases its filters stopped; this covers a caller that does not.
    if (filter->state != State_Stopped)
        filter->Stop();
    filter->pin.Disconnect();
    if (filter->clock)
        filter->clock->Release();
    if (filter->stream.wake)
        CloseHandle(filter->stream.wake);
    DeleteCriticalSection(&filter->lock);
    delete filter;
    InterlockedDecrement(&g_live_objects);
}

// Stopped -> paused: the allocator is committed and the thread started before the
// state says paused, so that a running filter always has both.
HRESULT leave_stopped_state(CaptureFilter *filter)
{
    CapturePin &pin = filter->pin;
    if (!pin.peer)
        return S_OK;
    HRESULT hr = pin.allocator->Commit();
    if (FAILED(hr))
        return hr;
    hr = start_frame_stream(filter);
    if (FAILED(hr))
        pin.allocator->Decommit();
    return hr;
}

} // namespace

CaptureFilter *create_capture_filter(int device, const CameraScript &script)
{
    CaptureFilter *filter = new (std::nothrow) CaptureFilter();
    if (!filter)
        return NULL;
    filter->stream.wake = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!filter->stream.wake) {
        delete filter;
        return NULL;
    }
    InitializeCriticalSection(&filter->lock);
    filter->references = 1;
    filter->device = device;
    filter->script = script;
    filter->state = State_Stopped;
    filter->pin.filter = filter;
    attach_filter_controls(&filter->controls, filter);
    filter->pin.format.width = script.sizes[0].width;
    filter->pin.format.height = script.sizes[0].height;
    filter->pin.format.frame_time = default_frame_time(script);
    InterlockedIncrement(&g_live_objects);
    return filter;
}

STDMETHODIMP CaptureFilter::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter)
        *object = static_cast<IBaseFilter *>(this);
    else if (iid == IID_IAMFilterMiscFlags)
        *object = static_cast<IAMFilterMiscFlags *>(this);
    else if (void *control = filter_controls_interface(this, iid)) {
        *object = control;
        return S_OK;
    } else {
        *object = NULL;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CaptureFilter::AddRef()
{
    return (ULONG)InterlockedIncrement(&references);
}

STDMETHODIMP_(ULONG) CaptureFilter::Release()
{
    LONG left = InterlockedDecrement(&references);
    if (left == 0)
        destroy_capture_filter(this);
    return (ULONG)left;
}

STDMETHODIMP CaptureFilter::GetClassID(CLSID *clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = *camera_device_clsid(device);
    return S_OK;
}

STDMETHODIMP CaptureFilter::Stop()
{
    EnterCriticalSection(&lock);
    bool was_stopped = state == State_Stopped;
    state = State_Stopped;
    LeaveCriticalSection(&lock);
    // The thread may be waiting for a buffer or inside the peer's Receive, where it
    // may need the peer's locks: it is ended without this filter's lock held.
    if (!was_stopped)
        stop_frame_stream(this);
    return S_OK;
}

STDMETHODIMP CaptureFilter::Pause()
{
    EnterCriticalSection(&lock);
    HRESULT hr = state == State_Stopped ? leave_stopped_state(this) : S_OK;
    if (SUCCEEDED(hr))
        state = State_Paused;
    LeaveCriticalSection(&lock);
    wake_frame_stream(this);
    return hr;
}

STDMETHODIMP CaptureFilter::Run(REFERENCE_TIME start)
{
    EnterCriticalSection(&lock);
    HRESULT hr = state == State_Stopped ? leave_stopped_state(this) : S_OK;
    if (SUCCEEDED(hr)) {
        start_time = start;
        state = State_Running;
    }
    LeaveCriticalSection(&lock);
    wake_frame_stream(this);
    return hr;
}

STDMETHODIMP CaptureFilter::GetState(DWORD timeout, FILTER_STATE *current)
{
    if (!current)
        return E_POINTER;
    EnterCriticalSection(&lock);
    *current = state;
    LeaveCriticalSection(&lock);
    // A live source delivers nothing while paused, so a graph must not wait for it to
    // cue data.
    return *current == State_Paused ? VFW_S_CANT_CUE : S_OK;
}

STDMETHODIMP CaptureFilter::SetSyncSource(IReferenceClock *new_clock)
{
    EnterCriticalSection(&lock);
    if (new_clock)
        new_clock->AddRef();
    if (clock)
        clock->Release();
    clock = new_clock;
    LeaveCriticalSection(&lock);
    return S_OK;
}

STDMETHODIMP CaptureFilter::GetSyncSource(IReferenceClock **current)
{
    if (!current)
        return E_POINTER;
    EnterCriticalSection(&lock);
    *current = clock;
    if (clock)
        clock->AddRef();
    LeaveCriticalSection(&lock);
    return S_OK;
}

STDMETHODIMP CaptureFilter::EnumPins(IEnumPins **pins)
{
    if (!pins)
        return E_POINTER;
    *pins = create_pin_enumerator(this);
    return *pins ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CaptureFilter::FindPin(LPCWSTR id, IPin **found)
{
    if (!id || !found)
        return E_POINTER;
    if (lstrcmpW(id, CAPTURE_PIN_NAME) != 0) {
        *found = NULL;
        return VFW_E_NOT_FOUND;
    }
    *found = &pin;
    pin.AddRef();
    return S_OK;
}

STDMETHODIMP CaptureFilter::QueryFilterInfo(FILTER_INFO *info)
{
    if (!info)
        return E_POINTER;
    EnterCriticalSection(&lock);
    lstrcpynW(info->achName, name, MAX_FILTER_NAME);
    info->pGraph = graph;
    if (graph)
        graph->AddRef();
    LeaveCriticalSection(&lock);
    return S_OK;
}

STDMETHODIMP CaptureFilter::JoinFilterGraph(IFilterGraph *new_graph, LPCWSTR new_name)
{
    EnterCriticalSection(&lock);
    graph = new_graph;
    lstrcpynW(name, new_graph && new_name ? new_name : L"", MAX_FILTER_NAME);
    LeaveCriticalSection(&lock);
    return S_OK;
}

STDMETHODIMP CaptureFilter::QueryVendorInfo(LPWSTR *info)
{
    return E_NOTIMPL;
}

STDMETHODIMP_(ULONG) CaptureFilter::GetMiscFlags()
{
    return AM_FILTER_MISC_FLAGS_IS_SOURCE;
}
