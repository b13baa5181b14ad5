// The virtual camera's DirectShow filter: a live video source with one output pin,
// written from the documented contracts of IBaseFilter, IPin, IAMStreamConfig and
// IKsPropertySet, with a camera's settings interfaces (filter_controls.h). One lock
// guards the filter's state, the pin's connection and its format.
#pragma once

#include <windows.h>

#include <dshow.h>

#include "camera_script.h"
#include "capture_pin.h"
#include "filter_controls.h"
#include "frame_stream.h"

struct CaptureFilter final : IBaseFilter, IAMFilterMiscFlags {
    LONG references;
    int device;
    CameraScript script;
    CRITICAL_SECTION lock;
    FILTER_STATE state;
    REFERENCE_TIME start_time;
    IReferenceClock *clock;
    IFilterGraph *graph;        // not counted: the graph holds the filter, not the reverse
    WCHAR name[MAX_FILTER_NAME];
    CapturePin pin;
    FrameStream stream;
    FilterControls controls;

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

// A new filter for `device` running by `script`, with one reference; NULL when out of
// memory.
CaptureFilter *create_capture_filter(int device, const CameraScript &script);

// Objects alive in this module (filters and enumerators), for DllCanUnloadNow.
extern volatile LONG g_live_objects;
