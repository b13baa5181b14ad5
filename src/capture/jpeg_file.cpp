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

int failed(JpegFailure *failure, const char *step, DWORD code)
{
    if (failure)
        *failure = JpegFailure{step, code};
    return 0;
}

// The JPEG in memory, so that the file is written by the system's own calls and a
// failure comes with the system's error code.
bool encode(const CameraFrame *frame, std::vector<unsigned char> *jpeg)
{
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
        return cv::imencode(".jpg", upright, *jpeg, parameters) && !jpeg->empty();
    } catch (...) {  // cv::Exception and allocation failures alike
    }
    return false;
}

}  // namespace

int camera_save_jpeg(const char *path, const CameraFrame *frame, JpegFailure *failure)
{
    if (!path || !path[0])
        return failed(failure, "CreateFile", ERROR_INVALID_NAME);
    std::vector<unsigned char> jpeg;
    if (!frame_writable(frame) || !encode(frame, &jpeg))
        return failed(failure, "cv::imencode", ERROR_INVALID_DATA);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return failed(failure, "CreateFile", GetLastError());
    DWORD written = 0;
    BOOL wrote = WriteFile(file, jpeg.data(), (DWORD)jpeg.size(), &written, NULL);
    // A short write without an error code is a full disk.
    DWORD code = !wrote ? GetLastError() : written != jpeg.size() ? ERROR_DISK_FULL : ERROR_SUCCESS;
    CloseHandle(file);
    if (code != ERROR_SUCCESS) {
        // A cut-off picture is no screenshot.
        DeleteFileA(path);
        return failed(failure, "WriteFile", code);
    }
    return 1;
}
