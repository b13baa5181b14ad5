// The moving test pattern of the synthetic camera and of the virtual DirectShow
// camera (src/synthetic/synthetic_camera.h describes its layout), drawn by one function
// so that the tests read the frame counter and the marker of both the same way.
#pragma once

#include <opencv2/core.hpp>

// Draws frame `frame_number` upright into `image`, 8-bit grey or BGR.
void draw_test_pattern(cv::Mat &image, unsigned frame_number);
