// The camera's own settings in the shipped library, through the device filter's
// IAMCameraControl and IAMVideoProcAmp. OpenCV's DirectShow capture maps some of them
// to its properties, but reports no ranges, has no automatic switch but focus's, sets
// every value with flags that say neither automatic nor manual, and shows the property
// page on a thread of its own without owner: the plug-in asks the device itself, on a
// filter object bound for the call (a camera's settings belong to the device, so the
// capture's own filter sees them).
#include "capture/camera_device.h"
#include "capture/camera_dshow.h"
#include "capture/property_frame.h"

#include <ocidl.h>
#include <olectl.h>

namespace {

enum SettingInterface { CAMERA_CONTROL, VIDEO_PROC_AMP };

const struct {
    SettingInterface interface_kind;
    long property;
} DEVICE_PROPERTIES[CAMERA_SETTING_COUNT] = {
    {CAMERA_CONTROL, CameraControl_Focus},       {CAMERA_CONTROL, CameraControl_Exposure},
    {VIDEO_PROC_AMP, VideoProcAmp_Gain},         {VIDEO_PROC_AMP, VideoProcAmp_Brightness},
    {VIDEO_PROC_AMP, VideoProcAmp_Contrast},     {VIDEO_PROC_AMP, VideoProcAmp_WhiteBalance},
    {CAMERA_CONTROL, CameraControl_Zoom},
};

// The two interfaces of one bound filter; either may be missing.
struct DeviceSettings {
    char name[CAMERA_IDENTITY_SIZE];   // the camera's friendly name
    IBaseFilter *filter;
    IAMCameraControl *camera_control;
    IAMVideoProcAmp *proc_amp;
};

// COM for the call: the thread may have it already, in either model, and keeps it then.
struct ComForCall {
    HRESULT initialised;
    explicit ComForCall(DWORD model) : initialised(CoInitializeEx(NULL, model)) {}
    ~ComForCall()
    {
        if (initialised == S_OK || initialised == S_FALSE)
            CoUninitialize();
    }
};

bool open_device(const char *identity, DeviceSettings *device)
{
    *device = DeviceSettings();
    device->filter = bind_camera_filter(identity, device->name, sizeof device->name);
    if (!device->filter)
        return false;
    if (FAILED(device->filter->QueryInterface(IID_IAMCameraControl, (void **)&device->camera_control)))
        device->camera_control = NULL;
    if (FAILED(device->filter->QueryInterface(IID_IAMVideoProcAmp, (void **)&device->proc_amp)))
        device->proc_amp = NULL;
    return true;
}

void close_device(DeviceSettings *device)
{
    if (device->camera_control)
        device->camera_control->Release();
    if (device->proc_amp)
        device->proc_amp->Release();
    if (device->filter)
        device->filter->Release();
    *device = DeviceSettings();
}

HRESULT get_range(const DeviceSettings &device, int setting, long *minimum, long *maximum, long *step,
                  long *default_value, long *caps)
{
    long property = DEVICE_PROPERTIES[setting].property;
    if (DEVICE_PROPERTIES[setting].interface_kind == CAMERA_CONTROL)
        return device.camera_control
                   ? device.camera_control->GetRange(property, minimum, maximum, step, default_value, caps)
                   : E_NOINTERFACE;
    return device.proc_amp ? device.proc_amp->GetRange(property, minimum, maximum, step, default_value, caps)
                           : E_NOINTERFACE;
}

HRESULT get_value(const DeviceSettings &device, int setting, long *value, long *flags)
{
    long property = DEVICE_PROPERTIES[setting].property;
    if (DEVICE_PROPERTIES[setting].interface_kind == CAMERA_CONTROL)
        return device.camera_control ? device.camera_control->Get(property, value, flags) : E_NOINTERFACE;
    return device.proc_amp ? device.proc_amp->Get(property, value, flags) : E_NOINTERFACE;
}

HRESULT set_value(const DeviceSettings &device, int setting, long value, long flags)
{
    long property = DEVICE_PROPERTIES[setting].property;
    if (DEVICE_PROPERTIES[setting].interface_kind == CAMERA_CONTROL)
        return device.camera_control ? device.camera_control->Set(property, value, flags) : E_NOINTERFACE;
    return device.proc_amp ? device.proc_amp->Set(property, value, flags) : E_NOINTERFACE;
}

// One setting's range and value; false when the camera does not have it. The flag
// values of the two interfaces are the same (1 automatic, 2 manual).
bool read_setting(const DeviceSettings &device, int setting, CameraSettingRange *range, long *value, bool *automatic)
{
    *range = CameraSettingRange();
    long minimum = 0, maximum = 0, step = 0, default_value = 0, caps = 0, flags = 0;
    if (FAILED(get_range(device, setting, &minimum, &maximum, &step, &default_value, &caps)) ||
        FAILED(get_value(device, setting, value, &flags)) || maximum < minimum)
        return false;
    range->available = true;
    range->minimum = minimum;
    range->maximum = maximum;
    // A step of 0 or less would never reach the next value.
    range->step = step > 0 ? step : 1;
    range->default_value = default_value;
    range->has_auto = (caps & CameraControl_Flags_Auto) != 0;
    *automatic = (flags & CameraControl_Flags_Auto) != 0;
    return true;
}

} // namespace

int camera_device_read_settings(const char *identity, CameraSettingsState *state)
{
    *state = CameraSettingsState();
    ComForCall com(COINIT_MULTITHREADED);
    DeviceSettings device;
    if (!open_device(identity, &device))
        return 0;
    int available = 0;
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting)
        if (read_setting(device, setting, &state->range[setting], &state->value[setting], &state->automatic[setting]))
            ++available;
    ISpecifyPropertyPages *pages = NULL;
    if (SUCCEEDED(device.filter->QueryInterface(IID_ISpecifyPropertyPages, (void **)&pages))) {
        state->has_page = true;
        pages->Release();
    }
    close_device(&device);
    return available > 0;
}

int camera_device_write_setting(const char *identity, int setting, long value, bool automatic)
{
    if (setting < 0 || setting >= CAMERA_SETTING_COUNT)
        return 0;
    ComForCall com(COINIT_MULTITHREADED);
    DeviceSettings device;
    if (!open_device(identity, &device))
        return 0;
    CameraSettingRange range;
    long current = 0;
    bool was_automatic = false;
    int written = 0;
    if (read_setting(device, setting, &range, &current, &was_automatic) && (!automatic || range.has_auto)) {
        // Switched to automatic, the camera is handed the value it has now.
        long wanted = automatic ? current : camera_setting_in_range(range, value);
        written = SUCCEEDED(set_value(device, setting, wanted,
                                      automatic ? CameraControl_Flags_Auto : CameraControl_Flags_Manual));
    }
    close_device(&device);
    return written;
}

int camera_device_show_settings_page(const char *identity, HWND owner)
{
    // The property frame is a dialog of OLE's: it needs a single-threaded apartment.
    ComForCall com(COINIT_APARTMENTTHREADED);
    DeviceSettings device;
    if (!open_device(identity, &device))
        return 0;
    int shown = 0;
    ISpecifyPropertyPages *pages = NULL;
    if (SUCCEEDED(device.filter->QueryInterface(IID_ISpecifyPropertyPages, (void **)&pages))) {
        CAUUID page_ids = {0, NULL};
        if (SUCCEEDED(pages->GetPages(&page_ids)) && page_ids.cElems > 0) {
            WCHAR caption[CAMERA_IDENTITY_SIZE];
            if (!MultiByteToWideChar(CP_UTF8, 0, device.name, -1, caption, CAMERA_IDENTITY_SIZE))
                caption[0] = L'\0';
            shown = SUCCEEDED(show_property_frame(owner, caption, device.filter, page_ids));
        }
        CoTaskMemFree(page_ids.pElems);
        pages->Release();
    }
    close_device(&device);
    return shown;
}
