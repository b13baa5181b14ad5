// The output pin: its identity, the media types it offers and the connection to a
// downstream input pin with the allocator the two agree on.
#include "capture_pin.h"

#include <string.h>

#include <uuids.h>

#include "capture_filter.h"
#include "enumerators.h"

const WCHAR CAPTURE_PIN_NAME[] = L"Capture";

namespace {

// The thread holds one buffer while the peer works on another; a peer that copies
// each sample into a buffer of the same allocator (as a tee may) needs a third.
const long MINIMUM_BUFFERS = 3;

void forget_connection(CapturePin *pin)
{
    if (pin->allocator)
        pin->allocator->Release();
    if (pin->peer_input)
        pin->peer_input->Release();
    if (pin->peer)
        pin->peer->Release();
    free_media_type(&pin->connection_type);
    memset(&pin->connection_type, 0, sizeof pin->connection_type);
    pin->allocator = NULL;
    pin->peer_input = NULL;
    pin->peer = NULL;
}

HRESULT try_allocator(IMemAllocator *allocator, IMemInputPin *input, const ALLOCATOR_PROPERTIES &wanted,
                      long needed_bytes)
{
    ALLOCATOR_PROPERTIES asked = wanted, actual = {};
    HRESULT hr = allocator->SetProperties(&asked, &actual);
    if (FAILED(hr))
        return hr;
    if (actual.cbBuffer - actual.cbPrefix < needed_bytes || actual.cBuffers < 1)
        return VFW_E_SIZENOTSET;
    return input->NotifyAllocator(allocator, FALSE);
}

// The output pin's side of allocator negotiation: the input pin's requirements and
// its own allocator first, a memory allocator of our own otherwise.
HRESULT decide_allocator(IMemInputPin *input, long needed_bytes, IMemAllocator **chosen)
{
    ALLOCATOR_PROPERTIES wanted = {};
    if (FAILED(input->GetAllocatorRequirements(&wanted)))
        memset(&wanted, 0, sizeof wanted);
    if (wanted.cBuffers < MINIMUM_BUFFERS)
        wanted.cBuffers = MINIMUM_BUFFERS;
    if (wanted.cbBuffer < needed_bytes)
        wanted.cbBuffer = needed_bytes;
    if (wanted.cbAlign < 1)
        wanted.cbAlign = 1;

    IMemAllocator *allocator = NULL;
    if (SUCCEEDED(input->GetAllocator(&allocator))) {
        if (SUCCEEDED(try_allocator(allocator, input, wanted, needed_bytes))) {
            *chosen = allocator;
            return S_OK;
        }
        allocator->Release();
    }
    HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, NULL, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                  (void **)&allocator);
    if (FAILED(hr))
        return hr;
    hr = try_allocator(allocator, input, wanted, needed_bytes);
    if (FAILED(hr)) {
        allocator->Release();
        return hr;
    }
    *chosen = allocator;
    return S_OK;
}

// Offers `type` to `receiver`; on success the pin is connected with it.
HRESULT attempt_connection(CapturePin *pin, IPin *receiver, const AM_MEDIA_TYPE *type)
{
    FrameFormat format;
    if (!read_frame_format(type, &format))
        return VFW_E_TYPE_NOT_ACCEPTED;
    HRESULT hr = receiver->ReceiveConnection(pin, type);
    if (FAILED(hr))
        return hr;
    IMemInputPin *input = NULL;
    IMemAllocator *allocator = NULL;
    hr = receiver->QueryInterface(IID_IMemInputPin, (void **)&input);
    if (SUCCEEDED(hr))
        hr = decide_allocator(input, frame_bytes(format), &allocator);
    AM_MEDIA_TYPE kept;
    if (SUCCEEDED(hr) && !copy_media_type(&kept, type))
        hr = E_OUTOFMEMORY;
    if (FAILED(hr)) {
        if (allocator)
            allocator->Release();
        if (input)
            input->Release();
        receiver->Disconnect();
        return hr;
    }
    pin->peer = receiver;
    receiver->AddRef();
    pin->peer_input = input;
    pin->allocator = allocator;
    pin->connection_type = kept;
    return S_OK;
}

bool fully_specified(const AM_MEDIA_TYPE *type)
{
    return type && type->majortype != GUID_NULL && type->subtype != GUID_NULL && type->formattype != GUID_NULL &&
           type->pbFormat;
}

} // namespace

REFERENCE_TIME default_frame_time(const CameraScript &script)
{
    return UNITS_PER_SECOND / script.frame_rate;
}

int offered_type_count(const CapturePin *pin)
{
    // A camera working at one size only offers that size for a connection.
    if (pin->format_set || pin->filter->script.size_answer == CAMERA_FIXED_FIRST)
        return 1;
    return pin->filter->script.size_count;
}

FrameFormat offered_format(const CapturePin *pin, int index)
{
    if (pin->format_set)
        return pin->format;
    const CameraScript &script = pin->filter->script;
    FrameFormat format;
    format.width = script.sizes[index].width;
    format.height = script.sizes[index].height;
    format.frame_time = default_frame_time(script);
    return format;
}

STDMETHODIMP CapturePin::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPin)
        *object = static_cast<IPin *>(this);
    else if (iid == IID_IAMStreamConfig)
        *object = static_cast<IAMStreamConfig *>(this);
    else if (iid == IID_IKsPropertySet)
        *object = static_cast<IKsPropertySet *>(this);
    else {
        *object = NULL;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CapturePin::AddRef()
{
    return filter->AddRef();
}

STDMETHODIMP_(ULONG) CapturePin::Release()
{
    return filter->Release();
}

STDMETHODIMP CapturePin::Connect(IPin *receiver, const AM_MEDIA_TYPE *type)
{
    if (!receiver)
        return E_POINTER;
    EnterCriticalSection(&filter->lock);
    HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
    if (peer)
        hr = VFW_E_ALREADY_CONNECTED;
    else if (filter->state != State_Stopped)
        hr = VFW_E_NOT_STOPPED;
    else if (fully_specified(type)) {
        hr = QueryAccept(type) == S_OK ? attempt_connection(this, receiver, type) : VFW_E_TYPE_NOT_ACCEPTED;
    } else {
        // Each offered type that fits the partial one, in the order they are offered.
        for (int i = 0, count = offered_type_count(this); i < count; ++i) {
            AM_MEDIA_TYPE offered;
            if (!fill_media_type(&offered, offered_format(this, i))) {
                hr = E_OUTOFMEMORY;
                break;
            }
            HRESULT attempt = matches_partial_type(&offered, type) ? attempt_connection(this, receiver, &offered)
                                                                   : VFW_E_NO_ACCEPTABLE_TYPES;
            free_media_type(&offered);
            if (SUCCEEDED(attempt)) {
                hr = S_OK;
                break;
            }
            if (attempt != VFW_E_NO_ACCEPTABLE_TYPES)
                hr = VFW_E_TYPE_NOT_ACCEPTED;
        }
    }
    LeaveCriticalSection(&filter->lock);
    return hr;
}

STDMETHODIMP CapturePin::ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *type)
{
    return E_UNEXPECTED;  // an output pin is never the receiving end
}

STDMETHODIMP CapturePin::Disconnect()
{
    EnterCriticalSection(&filter->lock);
    HRESULT hr = S_OK;
    if (filter->state != State_Stopped)
        hr = VFW_E_NOT_STOPPED;
    else if (!peer)
        hr = S_FALSE;
    else
        forget_connection(this);
    LeaveCriticalSection(&filter->lock);
    return hr;
}

STDMETHODIMP CapturePin::ConnectedTo(IPin **pin)
{
    if (!pin)
        return E_POINTER;
    EnterCriticalSection(&filter->lock);
    *pin = peer;
    if (peer)
        peer->AddRef();
    LeaveCriticalSection(&filter->lock);
    return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

STDMETHODIMP CapturePin::ConnectionMediaType(AM_MEDIA_TYPE *type)
{
    if (!type)
        return E_POINTER;
    EnterCriticalSection(&filter->lock);
    HRESULT hr = S_OK;
    if (!peer) {
        memset(type, 0, sizeof *type);
        hr = VFW_E_NOT_CONNECTED;
    } else if (!copy_media_type(type, &connection_type)) {
        hr = E_OUTOFMEMORY;
    }
    LeaveCriticalSection(&filter->lock);
    return hr;
}

STDMETHODIMP CapturePin::QueryPinInfo(PIN_INFO *info)
{
    if (!info)
        return E_POINTER;
    info->pFilter = filter;
    filter->AddRef();
    info->dir = PINDIR_OUTPUT;
    lstrcpynW(info->achName, CAPTURE_PIN_NAME, MAX_PIN_NAME);
    return S_OK;
}

STDMETHODIMP CapturePin::QueryDirection(PIN_DIRECTION *direction)
{
    if (!direction)
        return E_POINTER;
    *direction = PINDIR_OUTPUT;
    return S_OK;
}

STDMETHODIMP CapturePin::QueryId(LPWSTR *id)
{
    if (!id)
        return E_POINTER;
    const size_t bytes = (lstrlenW(CAPTURE_PIN_NAME) + 1) * sizeof(WCHAR);
    *id = (LPWSTR)CoTaskMemAlloc(bytes);
    if (!*id)
        return E_OUTOFMEMORY;
    memcpy(*id, CAPTURE_PIN_NAME, bytes);
    return S_OK;
}

STDMETHODIMP CapturePin::QueryAccept(const AM_MEDIA_TYPE *type)
{
    FrameFormat asked;
    if (!read_frame_format(type, &asked))
        return S_FALSE;
    EnterCriticalSection(&filter->lock);
    const REFERENCE_TIME shortest = default_frame_time(filter->script);
    bool accepted = false;
    for (int i = 0, count = offered_type_count(this); i < count && !accepted; ++i) {
        FrameFormat offered = offered_format(this, i);
        accepted = asked.width == offered.width && asked.height == offered.height &&
                   (asked.frame_time == 0 || (asked.frame_time >= shortest && asked.frame_time <= UNITS_PER_SECOND));
    }
    LeaveCriticalSection(&filter->lock);
    return accepted ? S_OK : S_FALSE;
}

STDMETHODIMP CapturePin::EnumMediaTypes(IEnumMediaTypes **types)
{
    if (!types)
        return E_POINTER;
    *types = create_type_enumerator(this);
    return *types ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CapturePin::QueryInternalConnections(IPin **pins, ULONG *count)
{
    return E_NOTIMPL;
}

// Stream control travels downstream from an output pin; none of it is sent to one.
STDMETHODIMP CapturePin::EndOfStream()
{
    return E_UNEXPECTED;
}

STDMETHODIMP CapturePin::BeginFlush()
{
    return E_UNEXPECTED;
}

STDMETHODIMP CapturePin::EndFlush()
{
    return E_UNEXPECTED;
}

STDMETHODIMP CapturePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    return E_UNEXPECTED;
}
