// Screenshots: a grabbed frame written as it was grabbed, upright, as a JPEG file.
#pragma once

#include "capture/camera_device.h"

#include <windows.h>

// Why a screenshot was not written: the step that failed ("cv::imencode",
// "CreateFile", "WriteFile") and the system's error code for it.
struct JpegFailure {
    const char *step;
    DWORD code;
};

// Encodes `frame` upright as a JPEG of quality 95 and writes it to `path`, replacing
// the file there; 1 on success. On failure no file is left there (a half-written one
// is deleted) and `failure`, when given, says why.
int camera_save_jpeg(const char *path, const CameraFrame *frame, JpegFailure *failure = nullptr);
