// The camera's own settings as the plug-in keeps them for each camera: focus,
// exposure, gain, brightness, contrast, white balance and zoom, each with its
// automatic switch, and the lock that holds focus, exposure and white balance where
// they are for measuring. They are stored per camera identity (its device path, or
// its name where it has none) under the plug-in's key, in the subkey "Camera
// Settings": one REG_SZ value per camera, named by the identity, holding words
// "Name=number" separated by blanks ("Lock=1 Focus=120 FocusAuto=0 ..."). A setting
// not stored is left to the camera; a word this version does not know is skipped, so
// that a later version's additions do not spoil the rest.
#pragma once

#include "common/message_catalogue.h"

#include <stddef.h>

// The settings, in the order of the window's rows: the stored word of the value, that
// of its automatic switch, and the catalogue text of its row.
#define CAMERA_SETTINGS_LIST(X) \
    X(CAMERA_FOCUS, "Focus", "FocusAuto", MSG_CAMERA_FOCUS) \
    X(CAMERA_EXPOSURE, "Exposure", "ExposureAuto", MSG_CAMERA_EXPOSURE) \
    X(CAMERA_GAIN, "Gain", "GainAuto", MSG_CAMERA_GAIN) \
    X(CAMERA_BRIGHTNESS, "Brightness", "BrightnessAuto", MSG_CAMERA_BRIGHTNESS) \
    X(CAMERA_CONTRAST, "Contrast", "ContrastAuto", MSG_CAMERA_CONTRAST) \
    X(CAMERA_WHITE_BALANCE, "WhiteBalance", "WhiteBalanceAuto", MSG_CAMERA_WHITE_BALANCE) \
    X(CAMERA_ZOOM, "Zoom", "ZoomAuto", MSG_CAMERA_ZOOM)

enum CameraSetting {
#define CAMERA_SETTING_ID(id, value_word, auto_word, text) id,
    CAMERA_SETTINGS_LIST(CAMERA_SETTING_ID)
#undef CAMERA_SETTING_ID
    CAMERA_SETTING_COUNT
};

#define CAMERA_SETTINGS_SUBKEY "Camera Settings"

// Focus, exposure and white balance: what the lock holds.
bool camera_setting_is_locked_by_lock(int setting);
// The catalogue text of the setting's row.
int camera_setting_text(int setting);

struct StoredCameraSettings {
    bool lock;
    bool stored[CAMERA_SETTING_COUNT];      // a value was stored for the setting
    long value[CAMERA_SETTING_COUNT];
    bool automatic[CAMERA_SETTING_COUNT];
};

enum CameraSettingsRead { CAMERA_SETTINGS_NONE = 0, CAMERA_SETTINGS_READ = 1, CAMERA_SETTINGS_UNREADABLE = -1 };

// The stored settings of the camera `identity`: CAMERA_SETTINGS_READ, NONE (nothing
// stored: `settings` is all clear) or UNREADABLE (a value that is no list of such
// words, or too long: `settings` is all clear too).
int read_camera_settings(const char *identity, StoredCameraSettings *settings);
// Stores them; 1, or 0 after reporting the failure.
int write_camera_settings(const char *identity, const StoredCameraSettings *settings);

// The text of `settings` and back, as stored; false when the text is not readable
// or does not fit.
bool format_camera_settings(const StoredCameraSettings *settings, char *text, size_t size);
bool parse_camera_settings(const char *text, StoredCameraSettings *settings);
