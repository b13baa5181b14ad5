// The synthetic camera's own settings: held in memory for the life of the library,
// with the ranges of a typical webcam (those of the virtual camera), so that the
// plug-in's use of them can be driven without a device. They do not change the
// drawn picture, and the synthetic camera has no property page.
#include "capture/camera_device.h"

#include <string.h>

namespace {

const CameraSettingRange RANGES[CAMERA_SETTING_COUNT] = {
    {true, 0, 255, 1, 128, true},        // focus
    {true, -11, -2, 1, -6, true},        // exposure
    {true, 0, 100, 1, 0, false},         // gain
    {true, -64, 64, 1, 0, false},        // brightness
    {true, 0, 100, 1, 50, false},        // contrast
    {true, 2800, 6500, 10, 4600, true},  // white balance
    {false, 0, 0, 0, 0, false},          // zoom: none
};

bool g_started = false;
CameraSettingsState g_state;

CameraSettingsState &state()
{
    if (!g_started) {
        for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
            g_state.range[setting] = RANGES[setting];
            g_state.value[setting] = RANGES[setting].default_value;
            g_state.automatic[setting] = RANGES[setting].has_auto;
        }
        g_started = true;
    }
    return g_state;
}

bool known(const char *identity)
{
    return identity && camera_device_number(identity) >= 0;
}

} // namespace

int camera_device_read_settings(const char *identity, CameraSettingsState *settings)
{
    *settings = CameraSettingsState();
    if (!known(identity))
        return 0;
    *settings = state();
    return 1;
}

int camera_device_write_setting(const char *identity, int setting, long value, bool automatic)
{
    if (!known(identity) || setting < 0 || setting >= CAMERA_SETTING_COUNT)
        return 0;
    CameraSettingsState &now = state();
    const CameraSettingRange &range = now.range[setting];
    if (!range.available || (automatic && !range.has_auto))
        return 0;
    now.automatic[setting] = automatic;
    now.value[setting] = automatic ? range.default_value : camera_setting_in_range(range, value);
    return 1;
}

int camera_device_show_settings_page(const char *, HWND)
{
    return 0;
}
