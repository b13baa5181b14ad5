// The small camera device interface under the capture code. One back end is linked
// into each build of the library: camera_backend_opencv.cpp (OpenCV's capture, the
// shipped library) or src/synthetic/synthetic_camera.cpp (a scripted test pattern, for
// the demo, the tests and the benchmarks). No exception leaves these functions.
#pragma once

#include "settings/camera_settings_store.h"

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

enum { CAMERA_IDENTITY_SIZE = 512 };

struct CameraFrame {
    int width;
    int height;
    int channels;                 // 1 (grey) or 3 (BGR)
    int depth_bits;               // bits per channel; only 8 is drawn
    int origin;                   // 0: first row at the top, 1: at the bottom
    int step;                     // bytes from one row to the next
    const unsigned char *pixels;  // owned by the device, valid until the next grab or release
};

// Opens camera number `index`; 1 on success, 0 when there is no such camera.
int camera_device_open(int index);
int camera_device_is_open();
// Grabs the next frame into `frame`; 0 when none arrived.
int camera_device_grab(CameraFrame *frame);
// Frame width (property 3) and height (property 4): asked for and read back.
void camera_device_set_width(double width);
void camera_device_set_height(double height);
double camera_device_width();
double camera_device_height();
void camera_device_release();

// A frame size the camera reports itself (with DirectShow, a stream capability of its
// capture pin), whether or not it is one the probe tries.
struct CameraReportedSize {
    int width;
    int height;
    long long frame_interval;     // shortest frame interval for it, 100 ns units; 0: not reported
};
// The sizes camera number `index` reports, each once with its shortest frame interval,
// at most `capacity` of them: their number, 0 when there is no such camera or it
// reports none. Asks the device directly, not the capture: call it while the camera is
// not open.
int camera_device_reported_sizes(int index, CameraReportedSize *sizes, int capacity);

// What tells camera number `index` apart from the others the system lists: its device
// path, or its name and class where it has no path. 0 when there is no such camera.
int camera_device_identity(int index, char *identity, size_t size);
// The number the camera with `identity` is listed under now, or -1 when it is gone.
int camera_device_number(const char *identity);

// The camera's own settings (settings/camera_settings_store.h lists them) as the
// device reports them: which it has, their ranges, whether each has an automatic
// switch, and their values now.
struct CameraSettingRange {
    bool available;
    long minimum, maximum, step, default_value;
    bool has_auto;
};

struct CameraSettingsState {
    bool has_page;                          // the driver has a property page
    CameraSettingRange range[CAMERA_SETTING_COUNT];
    long value[CAMERA_SETTING_COUNT];
    bool automatic[CAMERA_SETTING_COUNT];
};

// The settings of the camera with `identity`; 1 when it has at least one, 0 when it
// has none or is not there (`state` then says none is available).
int camera_device_read_settings(const char *identity, CameraSettingsState *state);
// Sets one: `value` (put into the range and onto its steps) by hand, or the automatic
// switch on. 1 when the camera took it.
int camera_device_write_setting(const char *identity, int setting, long value, bool automatic);
// The driver's own property page of the camera, modal, owned by `owner`; 1 when it was
// shown, 0 when the camera has none.
int camera_device_show_settings_page(const char *identity, HWND owner);
// `value` put into `range` and onto its steps (inline: both back ends use it, and the
// synthetic one is linked apart from the capture code).
inline long camera_setting_in_range(const CameraSettingRange &range, long value)
{
    if (value <= range.minimum)
        return range.minimum;
    if (value >= range.maximum)
        return range.maximum;
    long step = range.step > 0 ? range.step : 1;
    long long steps = ((long long)value - range.minimum + step / 2) / step;
    long long snapped = (long long)range.minimum + steps * step;
    return snapped > range.maximum ? range.maximum : (long)snapped;
}
