// What the camera's settings (camera_controls.h) do to its picture.
#pragma once

#include <opencv2/core.hpp>

#include "camera_controls.h"

// Changes the upright BGR frame `image` as the settings show it; at the defaults it
// stays as drawn. Frame `frame_number` gets noise of its own.
void apply_picture_controls(cv::Mat &image, const VirtualControlValues &controls, unsigned frame_number);
