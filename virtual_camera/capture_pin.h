// The camera filter's one output pin, a capture pin: its connection and its format
// (capture_pin.cpp), IAMStreamConfig and the pin category (stream_config.cpp). It
// lives inside the filter and shares the filter's reference count and lock.
#pragma once

#include <windows.h>

#include <dshow.h>

#include "camera_script.h"
#include "media_types.h"

struct CaptureFilter;

struct CapturePin final : IPin, IAMStreamConfig, IKsPropertySet {
    CaptureFilter *filter;
    IPin *peer;
    IMemInputPin *peer_input;
    IMemAllocator *allocator;
    AM_MEDIA_TYPE connection_type;  // valid while peer is set
    bool format_set;                // IAMStreamConfig::SetFormat chose `format`
    FrameFormat format;
    LONG types_version;             // raised whenever the offered media types change

    // IUnknown, shared by the three interfaces and forwarded to the filter's count
    STDMETHODIMP QueryInterface(REFIID iid, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IPin
    STDMETHODIMP Connect(IPin *receiver, const AM_MEDIA_TYPE *type) override;
    STDMETHODIMP ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *type) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP ConnectedTo(IPin **pin) override;
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE *type) override;
    STDMETHODIMP QueryPinInfo(PIN_INFO *info) override;
    STDMETHODIMP QueryDirection(PIN_DIRECTION *direction) override;
    STDMETHODIMP QueryId(LPWSTR *id) override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE *type) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes **types) override;
    STDMETHODIMP QueryInternalConnections(IPin **pins, ULONG *count) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    // IAMStreamConfig
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE *type) override;
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE **type) override;
    STDMETHODIMP GetNumberOfCapabilities(int *count, int *size) override;
    STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE **type, BYTE *caps) override;
    // IKsPropertySet
    STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data,
                     DWORD data_size) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD data_size,
                     DWORD *returned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD *support) override;
};

// The pin's name and id.
extern const WCHAR CAPTURE_PIN_NAME[];

// The pin's media types: what it offers in EnumMediaTypes and connects with.
int offered_type_count(const CapturePin *pin);
FrameFormat offered_format(const CapturePin *pin, int index);
// The frame time of the script's frame rate, the shortest the camera offers.
REFERENCE_TIME default_frame_time(const CameraScript &script);

