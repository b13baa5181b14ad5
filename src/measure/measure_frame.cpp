#include "measure/measure_frame.h"

#include <opencv2/imgproc.hpp>

bool measurable_frame(const cv::Mat &frame)
{
    return !frame.empty() && frame.dims == 2 && frame.depth() == CV_8U &&
           (frame.channels() == 1 || frame.channels() == 3);
}

cv::Mat grey_area(const cv::Mat &frame, cv::Rect area, cv::Mat &buffer)
{
    const cv::Mat part = frame(area);
    if (frame.channels() == 1)
        return part;
    // The buffer is made as large as the whole frame once, so that areas of other
    // sizes convert into a part of it instead of a new allocation each time.
    if (buffer.type() != CV_8UC1 || buffer.rows < frame.rows || buffer.cols < frame.cols)
        buffer.create(frame.rows, frame.cols, CV_8UC1);
    cv::Mat grey = buffer(cv::Rect(0, 0, area.width, area.height));
    cv::cvtColor(part, grey, cv::COLOR_BGR2GRAY);
    return grey;
}
