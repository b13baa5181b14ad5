// The camera filter's settings interfaces: IAMCameraControl and IAMVideoProcAmp over
// the device's settings (camera_controls.h), and ISpecifyPropertyPages naming the
// camera's property page (property_page.h). The two settings interfaces have methods
// of the same signatures, so each is an object of its own inside the filter, sharing
// the filter's reference count.
#pragma once

#include <windows.h>

#include <dshow.h>
#include <ocidl.h>

#include "camera_controls.h"

struct CaptureFilter;

// One of the two settings interfaces, `Interface` with the settings of `Kind`
// (VirtualControlInterface); filter_controls.cpp defines its methods for both.
template <typename Interface, int Kind> struct FilterSettingsInterface final : Interface {
    CaptureFilter *filter;

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetRange(long property, long *minimum, long *maximum, long *step, long *default_value,
                          long *caps) override;
    STDMETHODIMP Set(long property, long value, long flags) override;
    STDMETHODIMP Get(long property, long *value, long *flags) override;
};

typedef FilterSettingsInterface<IAMCameraControl, VIRTUAL_CAMERA_CONTROL> FilterCameraControl;
typedef FilterSettingsInterface<IAMVideoProcAmp, VIRTUAL_VIDEO_PROC_AMP> FilterProcAmp;

struct FilterPropertyPages final : ISpecifyPropertyPages {
    CaptureFilter *filter;

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetPages(CAUUID *pages) override;
};

struct FilterControls {
    FilterCameraControl camera_control;
    FilterProcAmp proc_amp;
    FilterPropertyPages property_pages;
};

// Points the three at `filter`.
void attach_filter_controls(FilterControls *controls, CaptureFilter *filter);
// The interface of the three that `iid` asks for, with a reference, or NULL when it
// is none of them or the camera is scripted without settings.
void *filter_controls_interface(CaptureFilter *filter, REFIID iid);
