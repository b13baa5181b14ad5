// The moving test pattern the virtual camera draws: the layout of the synthetic
// camera's pattern (src/capture/synthetic_camera.h describes it, 3-channel colours),
// so that the tests read its frame counter and its marker the same way.
#pragma once

#include <opencv2/core.hpp>

// Draws frame `frame_number` upright into `image`, 8-bit BGR.
void draw_test_pattern(cv::Mat &image, unsigned frame_number);
