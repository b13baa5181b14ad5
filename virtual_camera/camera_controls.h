// The virtual camera's own settings, as a webcam's driver offers them through
// IAMCameraControl (focus, exposure) and IAMVideoProcAmp (gain, brightness, contrast,
// white balance): their ranges, their automatic switches and their current values.
// Like a camera's, the values belong to the device, not to one filter object: they
// live in the device's registry key, in the subkey "Current", one REG_DWORD per
// setting ("Focus", "Exposure", ...; a negative value as its 32-bit two's complement)
// and one per automatic switch ("Focus Auto", ...; 1 on, 0 off), so that every filter
// bound to the device and every program that looks there sees what was set last. A
// missing value is the default: every automatic switch on, each value at its default.
//
// Script value in the device's key (camera_script.h):
//   "Controls"  REG_DWORD  0: the camera has none of these settings (no camera-control,
//                          video-processing or property-page interface); default 1.
//
// What the settings do to the picture (picture_controls.cpp): focus away from
// CAMERA_IN_FOCUS blurs it and scales it slightly about its centre, as a lens breathes;
// exposure and gain brighten or darken it, and gain adds noise; brightness and
// contrast shift and stretch the grey levels; white balance tints it (a higher
// temperature warmer). At the defaults the picture is the test pattern unchanged. An
// automatic switch holds its value at the default, where the camera finds the picture
// right.
#pragma once

#include <stddef.h>

enum VirtualControl {
    VIRTUAL_FOCUS = 0,
    VIRTUAL_EXPOSURE,
    VIRTUAL_GAIN,
    VIRTUAL_BRIGHTNESS,
    VIRTUAL_CONTRAST,
    VIRTUAL_WHITE_BALANCE,
    VIRTUAL_CONTROL_COUNT
};

enum VirtualControlInterface { VIRTUAL_CAMERA_CONTROL = 0, VIRTUAL_VIDEO_PROC_AMP = 1 };

struct VirtualControlRange {
    const char *name;     // the registry value name of its current value
    int interface_kind;   // VirtualControlInterface
    long property;        // CameraControlProperty or VideoProcAmpProperty
    long minimum, maximum, step, default_value;
    bool has_auto;
};

// The focus at which the picture is sharp and at its true scale.
enum { CAMERA_IN_FOCUS = 128 };

extern const VirtualControlRange VIRTUAL_CONTROLS[VIRTUAL_CONTROL_COUNT];

struct VirtualControlValues {
    long value[VIRTUAL_CONTROL_COUNT];
    bool automatic[VIRTUAL_CONTROL_COUNT];
};

// The control of `interface_kind` with `property`, or -1.
int virtual_control_of(int interface_kind, long property);
// Whether `value` is one the control takes: inside its range, on its steps.
bool virtual_control_accepts(int control, long value);
// The current values of `device` (0 or 1), defaults where none is stored.
void read_virtual_controls(int device, VirtualControlValues *values);
// Stores one control's value and switch; false when the registry refused.
bool write_virtual_control(int device, int control, long value, bool automatic);
// The "Controls" script switch of `device`.
bool camera_has_controls(int device);
