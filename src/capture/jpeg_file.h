// Screenshots: a grabbed frame written as it was grabbed, upright, as a JPEG file.
#pragma once

#include "capture/camera_device.h"

// Writes `frame` upright as a JPEG of quality 95 through cv::imwrite; 1 on success.
int camera_save_jpeg(const char *path, const CameraFrame *frame);
