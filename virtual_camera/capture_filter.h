// The virtual camera's DirectShow filter: a live video source with one output pin,
// written from the documented contracts of IBaseFilter, IPin, IAMStreamConfig and
// IKsPropertySet. The pin lives inside the filter and shares its reference count;
// one lock guards the filter's state, the pin's connection and its format.
#pragma once

#include <windows.h>

#include <dshow.h>

#include "camera_script.h"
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

enum { FILTER_NAME_CAPACITY = MAX_FILTER_NAME };

struct CaptureFilter final : IBaseFilter, IAMFilterMiscFlags {
    LONG references;
    int device;
    CameraScript script;
    CRITICAL_SECTION lock;
    FILTER_STATE state;
    REFERENCE_TIME start_time;
    IReferenceClock *clock;
    IFilterGraph *graph;        // not counted: the graph holds the filter, not the reverse
    WCHAR name[FILTER_NAME_CAPACITY];
    CapturePin pin;
    FrameStream stream;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IPersist
    STDMETHODIMP GetClassID(CLSID *clsid) override;
    // IMediaFilter
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME start) override;
    STDMETHODIMP GetState(DWORD timeout, FILTER_STATE *state) override;
    STDMETHODIMP SetSyncSource(IReferenceClock *clock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock **clock) override;
    // IBaseFilter
    STDMETHODIMP EnumPins(IEnumPins **pins) override;
    STDMETHODIMP FindPin(LPCWSTR id, IPin **pin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO *info) override;
    STDMETHODIMP JoinFilterGraph(IFilterGraph *graph, LPCWSTR name) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR *info) override;
    // IAMFilterMiscFlags
    STDMETHODIMP_(ULONG) GetMiscFlags() override;
};

// The pin's name and id.
extern const WCHAR CAPTURE_PIN_NAME[];

// A new filter for `device` running by `script`, with one reference; NULL when out of
// memory.
CaptureFilter *create_capture_filter(int device, const CameraScript &script);

// Objects alive in this module (filters and enumerators), for DllCanUnloadNow.
extern volatile LONG g_live_objects;

// The pin's media types: what it offers in EnumMediaTypes and connects with.
int offered_type_count(const CapturePin *pin);
FrameFormat offered_format(const CapturePin *pin, int index);
// The frame time of the script's frame rate, the shortest the camera offers.
REFERENCE_TIME default_frame_time(const CameraScript &script);

// New enumerators with one reference, positioned at the start; NULL when out of memory.
IEnumPins *create_pin_enumerator(CaptureFilter *filter);
IEnumMediaTypes *create_type_enumerator(CapturePin *pin);

// The streaming thread (frame_stream.cpp). Started when the filter leaves the stopped
// state with its pin connected, ended when it is stopped again. The caller holds the
// filter's lock for start, and must not hold it for stop.
HRESULT start_frame_stream(CaptureFilter *filter);
void stop_frame_stream(CaptureFilter *filter);
// Tells the thread that the filter's state changed.
void wake_frame_stream(CaptureFilter *filter);
