#include "filter_controls.h"

#include "camera_controls.h"
#include "capture_filter.h"
#include "property_page.h"

namespace {

IUnknown *filter_unknown(CaptureFilter *filter)
{
    return static_cast<IBaseFilter *>(filter);
}

HRESULT get_range(int kind, long property, long *minimum, long *maximum, long *step,
                  long *default_value, long *caps)
{
    if (!minimum || !maximum || !step || !default_value || !caps)
        return E_POINTER;
    int control = virtual_control_of(kind, property);
    if (control < 0)
        return E_PROP_ID_UNSUPPORTED;
    const VirtualControlRange &range = VIRTUAL_CONTROLS[control];
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = range.step;
    *default_value = range.default_value;
    // The two interfaces' flag values are the same: 1 automatic, 2 manual.
    *caps = CameraControl_Flags_Manual | (range.has_auto ? CameraControl_Flags_Auto : 0);
    return S_OK;
}

HRESULT set_value(CaptureFilter *filter, int kind, long property, long value, long flags)
{
    int control = virtual_control_of(kind, property);
    if (control < 0)
        return E_PROP_ID_UNSUPPORTED;
    const VirtualControlRange &range = VIRTUAL_CONTROLS[control];
    bool automatic = (flags & CameraControl_Flags_Auto) != 0;
    if (automatic && !range.has_auto)
        return E_INVALIDARG;
    // Switched to automatic, the camera finds its own value; a manual one must be one
    // it can take.
    if (automatic)
        value = range.default_value;
    else if (!virtual_control_accepts(control, value))
        return E_INVALIDARG;
    return write_virtual_control(filter->device, control, value, automatic) ? S_OK : E_FAIL;
}

HRESULT get_value(CaptureFilter *filter, int kind, long property, long *value, long *flags)
{
    if (!value || !flags)
        return E_POINTER;
    int control = virtual_control_of(kind, property);
    if (control < 0)
        return E_PROP_ID_UNSUPPORTED;
    VirtualControlValues values;
    read_virtual_controls(filter->device, &values);
    *value = values.value[control];
    *flags = values.automatic[control] ? CameraControl_Flags_Auto : CameraControl_Flags_Manual;
    return S_OK;
}

} // namespace

void attach_filter_controls(FilterControls *controls, CaptureFilter *filter)
{
    controls->camera_control.filter = filter;
    controls->proc_amp.filter = filter;
    controls->property_pages.filter = filter;
}

void *filter_controls_interface(CaptureFilter *filter, REFIID iid)
{
    IUnknown *found = NULL;
    if (iid == IID_IAMCameraControl)
        found = &filter->controls.camera_control;
    else if (iid == IID_IAMVideoProcAmp)
        found = &filter->controls.proc_amp;
    else if (iid == IID_ISpecifyPropertyPages)
        found = &filter->controls.property_pages;
    if (!found || !camera_has_controls(filter->device))
        return NULL;
    found->AddRef();
    return found;
}

template <typename Interface, int Kind>
STDMETHODIMP FilterSettingsInterface<Interface, Kind>::QueryInterface(REFIID iid, void **object)
{
    return filter_unknown(filter)->QueryInterface(iid, object);
}

template <typename Interface, int Kind> STDMETHODIMP_(ULONG) FilterSettingsInterface<Interface, Kind>::AddRef()
{
    return filter_unknown(filter)->AddRef();
}

template <typename Interface, int Kind> STDMETHODIMP_(ULONG) FilterSettingsInterface<Interface, Kind>::Release()
{
    return filter_unknown(filter)->Release();
}

template <typename Interface, int Kind>
STDMETHODIMP FilterSettingsInterface<Interface, Kind>::GetRange(long property, long *minimum, long *maximum, long *step,
                                                                long *default_value, long *caps)
{
    return get_range(Kind, property, minimum, maximum, step, default_value, caps);
}

template <typename Interface, int Kind>
STDMETHODIMP FilterSettingsInterface<Interface, Kind>::Set(long property, long value, long flags)
{
    return set_value(filter, Kind, property, value, flags);
}

template <typename Interface, int Kind>
STDMETHODIMP FilterSettingsInterface<Interface, Kind>::Get(long property, long *value, long *flags)
{
    return get_value(filter, Kind, property, value, flags);
}

template struct FilterSettingsInterface<IAMCameraControl, VIRTUAL_CAMERA_CONTROL>;
template struct FilterSettingsInterface<IAMVideoProcAmp, VIRTUAL_VIDEO_PROC_AMP>;

STDMETHODIMP FilterPropertyPages::QueryInterface(REFIID iid, void **object)
{
    return filter_unknown(filter)->QueryInterface(iid, object);
}

STDMETHODIMP_(ULONG) FilterPropertyPages::AddRef()
{
    return filter_unknown(filter)->AddRef();
}

STDMETHODIMP_(ULONG) FilterPropertyPages::Release()
{
    return filter_unknown(filter)->Release();
}

STDMETHODIMP FilterPropertyPages::GetPages(CAUUID *pages)
{
    if (!pages)
        return E_POINTER;
    pages->pElems = (GUID *)CoTaskMemAlloc(sizeof(GUID));
    if (!pages->pElems) {
        pages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = CLSID_VIRTUAL_CAMERA_PAGE;
    return S_OK;
}
