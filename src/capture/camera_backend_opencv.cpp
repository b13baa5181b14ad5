// The camera device over OpenCV's capture (on Windows, DirectShow). OpenCV reports
// some failures by throwing (cv::Exception, or std::bad_alloc for a frame buffer);
// every entry catches them here and reports the failure like any other, so that no
// exception reaches the host.
#include "capture/camera_device.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace {

cv::VideoCapture g_capture;
cv::Mat g_frame;    // the last frame read; CameraFrame::pixels points into it

void clear_frame(CameraFrame *frame)
{
    *frame = CameraFrame();
}

double get_property(int property)
{
    try {
        return g_capture.get(property);
    } catch (...) {
        return 0;
    }
}

void set_property(int property, double value)
{
    try {
        g_capture.set(property, value);
    } catch (...) {
    }
}

} // namespace

int camera_device_open(int index)
{
    try {
        if (g_capture.open(index) && g_capture.isOpened())
            return 1;
    } catch (...) {
    }
    camera_device_release();
    return 0;
}

int camera_device_is_open()
{
    try {
        return g_capture.isOpened() ? 1 : 0;
    } catch (...) {
    }
    return 0;
}

int camera_device_grab(CameraFrame *frame)
{
    if (!frame)
        return 0;
    // A failed read releases the last frame, so no pointer into it may survive.
    clear_frame(frame);
    try {
        // Not read(): with DirectShow it reports success when no frame came within its
        // wait, and leaves the last picture (or an unfilled one) in place. retrieve()
        // says whether a new frame was copied.
        if (!g_capture.isOpened() || !g_capture.grab() || !g_capture.retrieve(g_frame) || g_frame.empty() ||
            g_frame.dims != 2)
            return 0;
    } catch (...) {
        return 0;
    }
    frame->width = g_frame.cols;
    frame->height = g_frame.rows;
    frame->channels = g_frame.channels();
    frame->depth_bits = (int)g_frame.elemSize1() * 8;
    frame->origin = 0;  // the C++ interface always delivers the first row at the top
    frame->step = (int)g_frame.step[0];
    frame->pixels = g_frame.data;
    return 1;
}

void camera_device_set_width(double width)
{
    set_property(cv::CAP_PROP_FRAME_WIDTH, width);
}

void camera_device_set_height(double height)
{
    set_property(cv::CAP_PROP_FRAME_HEIGHT, height);
}

double camera_device_width()
{
    return get_property(cv::CAP_PROP_FRAME_WIDTH);
}

double camera_device_height()
{
    return get_property(cv::CAP_PROP_FRAME_HEIGHT);
}

void camera_device_release()
{
    try {
        g_capture.release();
    } catch (...) {
    }
    g_frame.release();
}
