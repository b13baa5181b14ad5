#include "capture/jpeg_file.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace {

const int SCREENSHOT_JPEG_QUALITY = 95;

// Only what the camera delivers is written: 8-bit grey or BGR rows that fit their step.
bool frame_writable(const CameraFrame *frame)
{
    return frame && frame->pixels && frame->width > 0 && frame->height > 0 && frame->depth_bits == 8 &&
           (frame->channels == 1 || frame->channels == 3) && frame->step / frame->channels >= frame->width;
}

} // namespace

int camera_save_jpeg(const char *path, const CameraFrame *frame)
{
    if (!path || !path[0] || !frame_writable(frame))
        return 0;
    try {
        // A header over the camera's buffer; the pixels are not copied.
        const cv::Mat grabbed(frame->height, frame->width, CV_8UC(frame->channels),
                              const_cast<unsigned char *>(frame->pixels), (size_t)frame->step);
        // A bottom-up frame is flipped into a copy: the camera's buffer stays as it is.
        cv::Mat upright;
        if (frame->origin != 0)
            cv::flip(grabbed, upright, 0);
        else
            upright = grabbed;
        const std::vector<int> parameters = {cv::IMWRITE_JPEG_QUALITY, SCREENSHOT_JPEG_QUALITY};
        return cv::imwrite(path, upright, parameters) ? 1 : 0;
    } catch (...) {  // cv::Exception and allocation failures alike
    }
    return 0;
}
