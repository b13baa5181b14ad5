// The frames the measurements read, and the grey values they work on.
#pragma once

#include <opencv2/core.hpp>

// True for a frame the measurements can read: 8 bits, 1 or 3 channels, not empty.
bool measurable_frame(const cv::Mat &frame);

// The grey values of `area` (inside `frame`): a view of the frame's own pixels for a
// grey frame, otherwise the area converted into `buffer`, which the caller keeps so
// that its memory is reused from call to call. Throws what OpenCV throws when the
// buffer cannot be had.
cv::Mat grey_area(const cv::Mat &frame, cv::Rect area, cv::Mat &buffer);
