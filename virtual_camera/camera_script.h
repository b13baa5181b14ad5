// The script of a virtual camera: what it offers and how it answers, read from its own
// registry key, HKEY_CURRENT_USER\Software\LorvaneVirtualCamera\Camera <n>. Shared by the
// camera and by the programs that script it (the tests), so that both use one set of
// value names. A missing key or value means the default.
//
//   "Sizes"            REG_SZ    the frame sizes offered, "640x480 320x240 ...", at most
//                                CAMERA_MAX_SIZES; the first is the format the camera
//                                starts in. Default: the nine common sizes, 640x480 first,
//                                then 1280x1024 1920x1080 2560x1440 3840x2160.
//   "Size Answer"      REG_SZ    how IAMStreamConfig::SetFormat answers a size request:
//                       "accept"      an offered size is taken, any other refused;
//                       "fixed"       every size but the first is refused, although all
//                                     are listed by GetStreamCaps (a camera that works at
//                                     one size only);
//                       "substitute"  as "accept", but a request for the first size of
//                                     "Substitute" is answered S_OK and the camera runs at
//                                     the second (a driver that hands out another size
//                                     than the one it agreed to).
//                      "accept" is the IAMStreamConfig contract; the other two answer
//                      like cameras met in the field.
//   "Substitute"       REG_SZ    "1280x720=1280x960" (for "substitute" only)
//   "Frame Rate"       REG_DWORD frames per second, 1 to 60 (default 15); a format may ask
//                                for any rate from 1 per second up to it
//   "Stop Delivering"  REG_DWORD non-zero: a running camera delivers no more frames until
//                                it is cleared again (read before every frame)
//
// Everything except "Stop Delivering" is read when the camera filter is created, that
// is each time a program binds the device.
#pragma once

#include <stddef.h>

#define VIRTUAL_CAMERA_KEY "Software\\LorvaneVirtualCamera"

enum {
    CAMERA_DEVICE_COUNT = 2,
    CAMERA_MAX_SIZES = 16,
    CAMERA_MAX_SIDE = 4096,
    CAMERA_MAX_FRAME_RATE = 60,
    CAMERA_DEFAULT_FRAME_RATE = 15,
};

enum CameraSizeAnswer {
    CAMERA_ACCEPT_OFFERED = 0,
    CAMERA_FIXED_FIRST = 1,
    CAMERA_SUBSTITUTE = 2,
};

struct CameraSize {
    int width;
    int height;
};

struct CameraScript {
    int size_count;
    CameraSize sizes[CAMERA_MAX_SIZES];
    int size_answer;             // CameraSizeAnswer
    CameraSize substitute_from;  // CAMERA_SUBSTITUTE only
    CameraSize substitute_to;
    int frame_rate;
};

// "Camera 1" for device 0, "Camera 2" for device 1: the key below VIRTUAL_CAMERA_KEY.
// False when the name does not fit.
bool camera_script_key(int device, char *key, size_t size);

// The script of `device` (0 or 1). False with the reason in `error` when a value is
// not of its type, not readable or out of range; `script` is then unchanged.
bool read_camera_script(int device, CameraScript *script, char *error, size_t error_size);
// The "Stop Delivering" switch of `device`, read now.
bool camera_delivery_stopped(int device);

// Parses "WxH" from `text` up to `end` (exclusive); false unless both sides are whole
// numbers from 1 to CAMERA_MAX_SIDE.
bool parse_camera_size(const char *text, const char *end, CameraSize *size);
