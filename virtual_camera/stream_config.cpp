// How the pin describes and changes its format (IAMStreamConfig) and which kind of
// pin it is (IKsPropertySet, the pin category): the camera's answers to a size
// request follow its script.
#include "capture_pin.h"

#include <string.h>

#include <uuids.h>

#include "capture_filter.h"

namespace {

bool same_size(const FrameFormat &format, CameraSize size)
{
    return format.width == size.width && format.height == size.height;
}

bool offered_size(const CameraScript &script, const FrameFormat &format)
{
    for (int i = 0; i < script.size_count; ++i)
        if (same_size(format, script.sizes[i]))
            return true;
    return false;
}

// The format the camera takes on when asked for `asked`; false when it refuses.
bool answer_format_request(const CameraScript &script, FrameFormat asked, FrameFormat *answer)
{
    const REFERENCE_TIME shortest = default_frame_time(script);
    if (asked.frame_time == 0)
        asked.frame_time = shortest;
    if (asked.frame_time < shortest || asked.frame_time > UNITS_PER_SECOND)
        return false;
    switch (script.size_answer) {
    case CAMERA_FIXED_FIRST:
        if (!same_size(asked, script.sizes[0]))
            return false;
        break;
    case CAMERA_SUBSTITUTE:
        if (same_size(asked, script.substitute_from)) {
            asked.width = script.substitute_to.width;
            asked.height = script.substitute_to.height;
            break;
        }
        if (!offered_size(script, asked))
            return false;
        break;
    default:
        if (!offered_size(script, asked))
            return false;
        break;
    }
    *answer = asked;
    return true;
}

void fill_stream_caps(VIDEO_STREAM_CONFIG_CAPS *caps, const FrameFormat &format, const CameraScript &script)
{
    memset(caps, 0, sizeof *caps);
    const SIZE size = {format.width, format.height};
    caps->guid = FORMAT_VideoInfo;
    caps->InputSize = size;
    caps->MinCroppingSize = size;
    caps->MaxCroppingSize = size;
    caps->CropGranularityX = 1;
    caps->CropGranularityY = 1;
    caps->CropAlignX = 1;
    caps->CropAlignY = 1;
    // One size per entry: the smallest and largest output size are the same.
    caps->MinOutputSize = size;
    caps->MaxOutputSize = size;
    caps->OutputGranularityX = 1;
    caps->OutputGranularityY = 1;
    caps->MinFrameInterval = default_frame_time(script);
    caps->MaxFrameInterval = UNITS_PER_SECOND;
    caps->MinBitsPerSecond = bits_per_second(format, 1);
    caps->MaxBitsPerSecond = bits_per_second(format, script.frame_rate);
}

} // namespace

STDMETHODIMP CapturePin::SetFormat(AM_MEDIA_TYPE *type)
{
    if (!type)
        return E_POINTER;
    FrameFormat asked, answer;
    if (!read_frame_format(type, &asked))
        return VFW_E_INVALIDMEDIATYPE;
    EnterCriticalSection(&filter->lock);
    HRESULT hr = S_OK;
    if (filter->state != State_Stopped)
        hr = VFW_E_NOT_STOPPED;
    else if (!answer_format_request(filter->script, asked, &answer))
        hr = VFW_E_INVALIDMEDIATYPE;
    if (SUCCEEDED(hr) && peer) {
        // Connected: the peer must take the new format, then the graph reconnects.
        AM_MEDIA_TYPE proposed;
        if (!fill_media_type(&proposed, answer))
            hr = E_OUTOFMEMORY;
        else {
            if (peer->QueryAccept(&proposed) != S_OK)
                hr = VFW_E_INVALIDMEDIATYPE;
            free_media_type(&proposed);
        }
    }
    if (SUCCEEDED(hr)) {
        format = answer;
        format_set = true;
        ++types_version;
        if (peer && filter->graph)
            hr = filter->graph->Reconnect(static_cast<IPin *>(this));
    }
    LeaveCriticalSection(&filter->lock);
    return hr;
}

STDMETHODIMP CapturePin::GetFormat(AM_MEDIA_TYPE **type)
{
    if (!type)
        return E_POINTER;
    EnterCriticalSection(&filter->lock);
    if (peer) {
        *type = (AM_MEDIA_TYPE *)CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE));
        if (*type && !copy_media_type(*type, &connection_type)) {
            CoTaskMemFree(*type);
            *type = NULL;
        }
    } else {
        *type = new_media_type(format);
    }
    LeaveCriticalSection(&filter->lock);
    return *type ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CapturePin::GetNumberOfCapabilities(int *count, int *size)
{
    if (!count || !size)
        return E_POINTER;
    *count = filter->script.size_count;
    *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
}

STDMETHODIMP CapturePin::GetStreamCaps(int index, AM_MEDIA_TYPE **type, BYTE *caps)
{
    if (!type || !caps)
        return E_POINTER;
    const CameraScript &script = filter->script;
    if (index < 0)
        return E_INVALIDARG;
    if (index >= script.size_count)
        return S_FALSE;
    FrameFormat listed;
    listed.width = script.sizes[index].width;
    listed.height = script.sizes[index].height;
    listed.frame_time = default_frame_time(script);
    *type = new_media_type(listed);
    if (!*type)
        return E_OUTOFMEMORY;
    fill_stream_caps((VIDEO_STREAM_CONFIG_CAPS *)caps, listed, script);
    return S_OK;
}

STDMETHODIMP CapturePin::Set(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data,
                             DWORD data_size)
{
    // The pin category is the only property, and it is read-only.
    return set == AMPROPSETID_Pin ? E_PROP_ID_UNSUPPORTED : E_PROP_SET_UNSUPPORTED;
}

STDMETHODIMP CapturePin::Get(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data,
                             DWORD data_size, DWORD *returned)
{
    if (set != AMPROPSETID_Pin)
        return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY)
        return E_PROP_ID_UNSUPPORTED;
    if (!data && !returned)
        return E_POINTER;
    if (data) {
        if (data_size < sizeof(GUID))
            return E_UNEXPECTED;
        memcpy(data, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
    }
    if (returned)
        *returned = sizeof(GUID);
    return S_OK;
}

STDMETHODIMP CapturePin::QuerySupported(REFGUID set, DWORD id, DWORD *support)
{
    if (set != AMPROPSETID_Pin)
        return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY)
        return E_PROP_ID_UNSUPPORTED;
    if (support)
        *support = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}
