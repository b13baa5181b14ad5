#include "capture/camera_settings.h"

#include "capture/camera_signal.h"
#include "common/shared_state.h"

namespace {

bool held_by_lock(const StoredCameraSettings &stored, const CameraSettingsState &state, int setting)
{
    return stored.lock && camera_setting_is_locked_by_lock(setting) && state.range[setting].has_auto;
}

const char *open_identity()
{
    return g_camera_open ? watched_camera_identity() : "";
}

} // namespace

void apply_stored_camera_settings(const char *identity)
{
    StoredCameraSettings stored;
    CameraSettingsState state;
    if (read_camera_settings(identity, &stored) != CAMERA_SETTINGS_READ || !camera_device_read_settings(identity, &state))
        return;
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
        const CameraSettingRange &range = state.range[setting];
        if (!range.available)
            continue;
        if (held_by_lock(stored, state, setting))
            camera_device_write_setting(identity, setting, stored.stored[setting] ? stored.value[setting] : state.value[setting],
                                        false);
        else if (stored.stored[setting])
            camera_device_write_setting(identity, setting, stored.value[setting],
                                        stored.automatic[setting] && range.has_auto);
    }
}

int read_open_camera_settings(CameraSettingsState *state, StoredCameraSettings *stored)
{
    const char *identity = open_identity();
    int found = read_camera_settings(identity, stored);
    camera_device_read_settings(identity, state);
    return found;
}

int change_camera_setting(int setting, long value, bool automatic)
{
    const char *identity = open_identity();
    if (setting < 0 || setting >= CAMERA_SETTING_COUNT)
        return 0;
    StoredCameraSettings stored;
    read_camera_settings(identity, &stored);
    CameraSettingsState state;
    if (!camera_device_read_settings(identity, &state) || !state.range[setting].available)
        return 0;
    if (held_by_lock(stored, state, setting))
        automatic = false;
    if (!camera_device_write_setting(identity, setting, value, automatic) || !camera_device_read_settings(identity, &state))
        return 0;
    stored.stored[setting] = true;
    stored.value[setting] = state.value[setting];
    stored.automatic[setting] = state.automatic[setting];
    write_camera_settings(identity, &stored);
    return 1;
}

int lock_camera_settings(bool lock)
{
    const char *identity = open_identity();
    if (!identity[0])
        return 0;
    StoredCameraSettings stored;
    read_camera_settings(identity, &stored);
    stored.lock = lock;
    CameraSettingsState state;
    if (lock && camera_device_read_settings(identity, &state)) {
        for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
            if (!state.range[setting].available || !camera_setting_is_locked_by_lock(setting))
                continue;
            // What the automatic switch has settled on is what is held.
            camera_device_write_setting(identity, setting, state.value[setting], false);
            stored.stored[setting] = true;
            stored.value[setting] = state.value[setting];
            stored.automatic[setting] = false;
        }
    }
    return write_camera_settings(identity, &stored);
}

int show_camera_settings_page(HWND owner)
{
    const char *identity = open_identity();
    return identity[0] && camera_device_show_settings_page(identity, owner);
}

void open_camera_lens(CameraLens *lens)
{
    *lens = CameraLens();
    CameraSettingsState state;
    if (!camera_device_read_settings(open_identity(), &state))
        return;
    if (state.range[CAMERA_FOCUS].available) {
        lens->known |= LENS_FOCUS_KNOWN;
        lens->focus = state.value[CAMERA_FOCUS];
    }
    if (state.range[CAMERA_ZOOM].available) {
        lens->known |= LENS_ZOOM_KNOWN;
        lens->zoom = state.value[CAMERA_ZOOM];
    }
}
