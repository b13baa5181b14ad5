// The camera's own settings as the plug-in holds them: the stored ones applied to the
// camera at every opening and every reconnection, the changes the camera settings
// window makes (on the camera at once, and stored for this camera), the lock for
// measuring, and the focus and zoom a calibration is taken at.
#pragma once

#include "capture/camera_device.h"
#include "settings/camera_settings_store.h"

// Applies what is stored for the camera `identity` to it: each stored value by hand or
// its automatic switch on, and with the lock on, focus, exposure and white balance by
// hand at their stored values. Any thread; shows nothing.
void apply_stored_camera_settings(const char *identity);

// The open camera's settings now, and what is stored for it (host's thread). Returns
// what read_camera_settings returned for the store; `state` says none is available
// when the camera has no settings or is not open.
int read_open_camera_settings(CameraSettingsState *state, StoredCameraSettings *stored);
// Sets one setting of the open camera by hand to `value` (or its automatic switch on)
// and stores what the camera took. With the lock on, focus, exposure and white balance
// stay by hand. 1 when the camera took it.
int change_camera_setting(int setting, long value, bool automatic);
// The lock on: focus, exposure and white balance of the open camera by hand at their
// values now, and stored so; off: their switches stay as they are until changed. 1
// when stored.
int lock_camera_settings(bool lock);
// The driver's property page of the open camera, owned by `owner`; 1 when shown.
int show_camera_settings_page(HWND owner);

// Focus and zoom of the open camera now: `known` bit 1 for focus, bit 2 for zoom.
enum { LENS_FOCUS_KNOWN = 1, LENS_ZOOM_KNOWN = 2 };
struct CameraLens {
    int known;
    long focus;
    long zoom;
};
void open_camera_lens(CameraLens *lens);
