// The picture a frame cycle composes: a frame put in 1:1 or scaled, and a scaled one
// against what GDI's own HALFTONE stretch makes of the same frame.
#include <gtest/gtest.h>

#include "capture/camera_device.h"
#include "capture/frame_composition.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>


namespace {

class FrameComposition : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen_ = GetDC(NULL);
        ASSERT_TRUE(composition_create(screen_, 640, 480));
    }
    void TearDown() override
    {
        composition_destroy();
        ReleaseDC(NULL, screen_);
    }
    HDC screen_ = NULL;
};

CameraFrame frame_of(const cv::Mat &image)
{
    CameraFrame frame = {};
    frame.width = image.cols;
    frame.height = image.rows;
    frame.channels = image.channels();
    frame.depth_bits = 8;
    frame.step = (int)image.step[0];
    frame.pixels = image.data;
    return frame;
}

// The synthetic camera's test pattern at the given size.
cv::Mat pattern(int width, int height)
{
    EXPECT_TRUE(camera_device_open(0));
    camera_device_set_width(width);
    camera_device_set_height(height);
    CameraFrame frame;
    EXPECT_TRUE(camera_device_grab(&frame));
    cv::Mat copy = cv::Mat(frame.height, frame.width, CV_8UC3, (void *)frame.pixels, (size_t)frame.step).clone();
    camera_device_release();
    return copy;
}

// A frame like a photograph: smooth light, fine texture and a few sharp edges.
cv::Mat photograph_like(int width, int height)
{
    cv::Mat texture(height, width, CV_8UC3);
    cv::RNG random(12345);
    random.fill(texture, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(texture, texture, cv::Size(0, 0), 3.0);
    cv::Mat light(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            light.at<cv::Vec3b>(y, x) = cv::Vec3b((uchar)(255 * x / width), (uchar)(255 * y / height), 128);
    cv::Mat image;
    cv::addWeighted(texture, 0.5, light, 0.5, 0, image);
    cv::rectangle(image, cv::Rect(width / 5, height / 4, width / 3, height / 3), cv::Scalar(20, 200, 240), 8);
    cv::circle(image, cv::Point(width * 2 / 3, height / 2), height / 6, cv::Scalar(250, 250, 250), cv::FILLED);
    return image;
}

// What GDI's HALFTONE stretch makes of the frame over 640 x 480.
cv::Mat halftone(const cv::Mat &image)
{
    BITMAPINFO target_info = {};
    target_info.bmiHeader.biSize = sizeof target_info.bmiHeader;
    target_info.bmiHeader.biWidth = 640;
    target_info.bmiHeader.biHeight = -480;
    target_info.bmiHeader.biPlanes = 1;
    target_info.bmiHeader.biBitCount = 24;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &target_info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    BITMAPINFO source_info = {};
    source_info.bmiHeader.biSize = sizeof source_info.bmiHeader;
    source_info.bmiHeader.biWidth = image.cols;
    source_info.bmiHeader.biHeight = -image.rows;
    source_info.bmiHeader.biPlanes = 1;
    source_info.bmiHeader.biBitCount = 24;
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, 0, 0, 640, 480, 0, 0, image.cols, image.rows, image.data, &source_info, DIB_RGB_COLORS,
                  SRCCOPY);
    GdiFlush();
    cv::Mat result = cv::Mat(480, 640, CV_8UC3, bits).clone();
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return result;
}

double mean_absolute_difference(const cv::Mat &a, const cv::Mat &b)
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

}  // namespace

// Shrinking the test pattern is left out: Wine's HALFTONE samples the source at single
// points, so its one-pixel grid lines appear or vanish by phase, where the documented
// HALFTONE and the area average here spread them over their block. The benchmark
// prints that figure.
TEST_F(FrameComposition, AScaledFrameLooksLikeTheHalftoneStretch)
{
    struct Case {
        const char *name;
        cv::Mat image;
    } const cases[] = {
        {"test pattern enlarged", pattern(320, 240)},
        {"photograph shrunk", photograph_like(1600, 1200)},
        {"photograph enlarged", photograph_like(320, 240)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Composition *picture = composition_fit(640, 480);
        ASSERT_NE(nullptr, picture);
        ASSERT_TRUE(composition_put_frame(*picture, frame_of(c.image), true, 640, 480));
        GdiFlush();
        cv::Mat composed;
        cv::cvtColor(cv::Mat(480, 640, CV_8UC4, picture->bits, (size_t)picture->stride), composed,
                     cv::COLOR_BGRA2BGR);
        double difference = mean_absolute_difference(composed, halftone(c.image));
        EXPECT_LE(difference, 2.0);
        RecordProperty(c.name, std::to_string(difference));
    }
}

TEST_F(FrameComposition, AFrameSmallerThanThePictureHasTheWindowsBackgroundAroundIt)
{
    cv::Mat grey(240, 320, CV_8UC1, cv::Scalar(90));
    const Composition *picture = composition_fit(640, 480);
    ASSERT_NE(nullptr, picture);
    ASSERT_TRUE(composition_put_frame(*picture, frame_of(grey), false, 640, 480));
    GdiFlush();
    COLORREF background = GetSysColor(COLOR_WINDOW);
    struct Pixel {
        int x, y;
        COLORREF colour;
    } const pixels[] = {{0, 0, RGB(90, 90, 90)},      {319, 239, RGB(90, 90, 90)}, {320, 0, background},
                        {639, 239, background},       {0, 240, background},        {639, 479, background}};
    for (const Pixel &p : pixels) {
        const unsigned char *bgr = picture->bits + p.y * picture->stride + 4 * p.x;
        EXPECT_EQ(p.colour, RGB(bgr[2], bgr[1], bgr[0])) << p.x << ", " << p.y;
    }
}

// An image larger than the window (an image size from corrupt settings, or one the
// window was never resized to): the picture is the top left part the window shows, of
// the frame stretched over the whole image, whichever way up the frame comes.
TEST_F(FrameComposition, AScaledImageLargerThanThePictureShowsItsTopLeftPart)
{
    cv::Mat upright = photograph_like(320, 240);
    cv::Mat stretched;
    cv::resize(upright, stretched, cv::Size(1280, 960), 0, 0, cv::INTER_LINEAR);
    cv::Mat expected = stretched(cv::Rect(0, 0, 640, 480));
    cv::Mat bottom_up;
    cv::flip(upright, bottom_up, 0);
    for (int origin : {0, 1}) {
        SCOPED_TRACE(origin);
        CameraFrame frame = frame_of(origin ? bottom_up : upright);
        frame.origin = origin;
        const Composition *picture = composition_fit(640, 480);
        ASSERT_NE(nullptr, picture);
        ASSERT_TRUE(composition_put_frame(*picture, frame, true, 1280, 960));
        GdiFlush();
        cv::Mat composed;
        cv::cvtColor(cv::Mat(480, 640, CV_8UC4, picture->bits, (size_t)picture->stride), composed,
                     cv::COLOR_BGRA2BGR);
        EXPECT_LE(mean_absolute_difference(composed, expected), 1.0);
    }
}

TEST(ShownPictureSize, TheImageIsCutToTheWindowAndToTheLargestBitmap)
{
    HWND window = CreateWindowExA(0, "STATIC", NULL, WS_POPUP, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, window);
    static const struct {
        uint32_t image_width, image_height;
        HWND window;
        int width, height;
    } cases[] = {
        {640, 480, NULL, 640, 480},
        {200, 100, window, 200, 100},
        {640, 480, window, 300, 200},
        {0x0C6B6A41u, 0xFFFFFFFFu, window, 300, 200},   // corrupt sizes, a negative one
        {0x0C6B6A41u, 0u, NULL, 8192, 1},
    };
    for (const auto &c : cases) {
        int width = 0, height = 0;
        shown_picture_size(c.window, c.image_width, c.image_height, &width, &height);
        EXPECT_EQ(c.width, width) << c.image_width;
        EXPECT_EQ(c.height, height) << c.image_height;
    }
    DestroyWindow(window);
}
