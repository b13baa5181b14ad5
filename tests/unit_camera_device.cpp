// The synthetic camera's scripted behaviour and the JPEG screenshot writer.
#include "capture/camera_device.h"
#include "capture/jpeg_file.h"
#include "synthetic/synthetic_camera.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const SyntheticCameraSize common_sizes[] = {
    {320, 240}, {640, 480}, {720, 540}, {800, 600}, {1024, 768},
    {1152, 864}, {1280, 720}, {1280, 960}, {1600, 1200},
};

class CameraDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, SyntheticCameraSetup(NULL)); }
    void TearDown() override
    {
        camera_device_release();
        SyntheticCameraSetup(NULL);
    }
    static SyntheticCameraScript defaults()
    {
        SyntheticCameraScript script;
        synthetic_camera_default_script(&script);
        return script;
    }
};

void request_size(int width, int height)
{
    camera_device_set_width(width);
    camera_device_set_height(height);
}

// What the resolution probe does: ask for each common size, keep those read back exactly.
std::vector<std::pair<int, int>> probe_sizes()
{
    std::vector<std::pair<int, int>> accepted;
    for (const SyntheticCameraSize &size : common_sizes) {
        request_size(size.width, size.height);
        if (camera_device_width() == size.width && camera_device_height() == size.height)
            accepted.push_back({size.width, size.height});
    }
    return accepted;
}

// Pixel (x, y) of the upright image, whatever the frame's row order.
const unsigned char *pixel_at(const CameraFrame &frame, int x, int y)
{
    const int row = frame.origin ? frame.height - 1 - y : y;
    return frame.pixels + (size_t)row * frame.step + (size_t)x * frame.channels;
}

std::vector<int> colour_at(const CameraFrame &frame, int x, int y)
{
    const unsigned char *p = pixel_at(frame, x, y);
    return std::vector<int>(p, p + frame.channels);
}

// A colour of the pattern as the frame holds it: one grey byte or blue, green, red.
std::vector<int> pattern_colour(int channels, int grey, int blue, int green, int red)
{
    return channels == 1 ? std::vector<int>{grey} : std::vector<int>{blue, green, red};
}

// The frame number the counter bars carry.
unsigned counter_of(const CameraFrame &frame)
{
    unsigned number = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (pixel_at(frame, 12 + 12 * bit, frame.height - 12)[0] == 255)
            number |= 1u << bit;
    return number;
}

std::string temp_file(const char *name)
{
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, sizeof folder);
    return std::string(folder) + name;
}

} // namespace

TEST_F(CameraDeviceTest, DefaultCameraStartsAt640x480AndDeliversTheDocumentedPattern)
{
    ASSERT_EQ(1, camera_device_open(0));
    EXPECT_EQ(1, camera_device_is_open());
    EXPECT_EQ(640, camera_device_width());
    EXPECT_EQ(480, camera_device_height());

    CameraFrame frame;
    ASSERT_EQ(1, camera_device_grab(&frame));
    EXPECT_EQ(640, frame.width);
    EXPECT_EQ(480, frame.height);
    EXPECT_EQ(3, frame.channels);
    EXPECT_EQ(8, frame.depth_bits);
    EXPECT_EQ(0, frame.origin);
    EXPECT_EQ(640 * 3, frame.step);
    const std::vector<int> background = {40, 40, 40}, grid = {0, 160, 0}, hole = {255, 255, 255},
                           marker = {0, 0, 255}, black = {0, 0, 0};
    EXPECT_EQ(background, colour_at(frame, 50, 50));
    EXPECT_EQ(grid, colour_at(frame, 40, 50));     // frame 0: lines where x % 40 == 0
    EXPECT_EQ(grid, colour_at(frame, 50, 80));
    EXPECT_EQ(marker, colour_at(frame, 0, 0));
    EXPECT_EQ(marker, colour_at(frame, 31, 31));
    EXPECT_EQ(background, colour_at(frame, 33, 33));
    EXPECT_EQ(hole, colour_at(frame, 320, 240));   // radius min(640, 480) / 8 = 60
    EXPECT_EQ(hole, colour_at(frame, 320 + 59, 240));
    EXPECT_EQ(background, colour_at(frame, 320 + 62, 243));
    EXPECT_EQ(black, colour_at(frame, 12, 468));   // counter bit 0 of frame 0

    // The grid moves one pixel a frame and the bars count.
    for (unsigned n = 1; n <= 5; ++n) {
        ASSERT_EQ(1, camera_device_grab(&frame));
        EXPECT_EQ(n, counter_of(frame));
        EXPECT_EQ(grid, colour_at(frame, 40 + (int)n, 50)) << "frame " << n;
        EXPECT_EQ(background, colour_at(frame, 40, 50)) << "frame " << n;
    }
}

TEST_F(CameraDeviceTest, ProbeReadsBackWhatTheScriptedCameraSettlesOn)
{
    struct Case {
        const char *name;
        int mode;
        int accepted_count;
        SyntheticCameraSize start;
        std::vector<std::pair<int, int>> expected;
    };
    const std::vector<std::pair<int, int>> all = {{320, 240}, {640, 480}, {720, 540}, {800, 600}, {1024, 768},
                                                  {1152, 864}, {1280, 720}, {1280, 960}, {1600, 1200}};
    std::vector<std::pair<int, int>> without_720 = all;
    without_720.erase(without_720.begin() + 6);
    const Case cases[] = {
        {"accepts every common size", SYNTHETIC_ACCEPT_LISTED, 9, {640, 480}, all},
        {"answers everything with 640 x 480", SYNTHETIC_ANSWER_FIXED, 9, {352, 288}, {{640, 480}}},
        {"answers 1280 x 960 for 1280 x 720", SYNTHETIC_SUBSTITUTE, 9, {640, 480}, without_720},
        // A camera that ignores every request still passes for the size it runs at.
        {"accepts nothing, runs at 640 x 480", SYNTHETIC_ACCEPT_LISTED, 0, {640, 480}, {{640, 480}}},
        {"accepts nothing, runs at 352 x 288", SYNTHETIC_ACCEPT_LISTED, 0, {352, 288}, {}},
    };
    for (const Case &c : cases) {
        SyntheticCameraScript script = defaults();
        script.size_mode = c.mode;
        script.accepted_count = c.accepted_count;
        script.fixed_size = {640, 480};
        script.substitute_from = {1280, 720};
        script.substitute_to = {1280, 960};
        script.start_size = c.start;
        ASSERT_EQ(1, SyntheticCameraSetup(&script)) << c.name;
        ASSERT_EQ(1, camera_device_open(0)) << c.name;
        EXPECT_EQ(c.expected, probe_sizes()) << c.name;
        camera_device_release();
    }
}

TEST_F(CameraDeviceTest, CameraSettlesWhenTheHeightIsAskedForAndDeliversTheNewSize)
{
    SyntheticCameraScript script = defaults();
    script.size_mode = SYNTHETIC_SUBSTITUTE;
    script.substitute_from = {1280, 720};
    script.substitute_to = {1280, 960};
    ASSERT_EQ(1, SyntheticCameraSetup(&script));
    ASSERT_EQ(1, camera_device_open(0));

    camera_device_set_width(1280);
    EXPECT_EQ(640, camera_device_width());         // the width alone changes nothing yet
    camera_device_set_height(720);
    EXPECT_EQ(1280, camera_device_width());
    EXPECT_EQ(960, camera_device_height());
    CameraFrame frame;
    ASSERT_EQ(1, camera_device_grab(&frame));
    EXPECT_EQ(1280, frame.width);
    EXPECT_EQ(960, frame.height);

    request_size(1000, 1000);                     // not accepted: the size stays
    EXPECT_EQ(1280, camera_device_width());
    EXPECT_EQ(960, camera_device_height());
    camera_device_set_height(240);                // 1280 x 240 is no pair either
    EXPECT_EQ(960, camera_device_height());
    request_size(320, 240);
    EXPECT_EQ(320, camera_device_width());

    camera_device_release();                      // a new open starts at the start size
    ASSERT_EQ(1, camera_device_open(0));
    EXPECT_EQ(640, camera_device_width());
    EXPECT_EQ(480, camera_device_height());
}

TEST_F(CameraDeviceTest, ClosedOrFailingCameraDeliversNothing)
{
    CameraFrame frame;
    memset(&frame, 0x5A, sizeof frame);
    EXPECT_EQ(0, camera_device_is_open());
    EXPECT_EQ(0, camera_device_grab(&frame));
    EXPECT_EQ(NULL, frame.pixels);
    request_size(320, 240);
    EXPECT_EQ(0, camera_device_width());
    EXPECT_EQ(0, camera_device_height());
    EXPECT_EQ(0, camera_device_grab(NULL));

    SyntheticCameraScript script = defaults();
    script.fail_open = 1;
    ASSERT_EQ(1, SyntheticCameraSetup(&script));
    EXPECT_EQ(0, camera_device_open(0));
    EXPECT_EQ(0, camera_device_is_open());
    EXPECT_EQ(0, camera_device_grab(&frame));
    camera_device_release();
    camera_device_release();

    ASSERT_EQ(1, SyntheticCameraSetup(NULL));     // back to the good camera
    EXPECT_EQ(1, camera_device_open(0));
    EXPECT_EQ(1, camera_device_grab(&frame));
}

TEST_F(CameraDeviceTest, CameraRunsOutAfterItsFrameLimitUntilReopened)
{
    SyntheticCameraScript script = defaults();
    script.frame_limit = 3;
    ASSERT_EQ(1, SyntheticCameraSetup(&script));
    ASSERT_EQ(1, camera_device_open(0));
    CameraFrame frame;
    for (unsigned n = 0; n < 3; ++n) {
        ASSERT_EQ(1, camera_device_grab(&frame));
        EXPECT_EQ(n, counter_of(frame));
    }
    EXPECT_EQ(0, camera_device_grab(&frame));
    EXPECT_EQ(NULL, frame.pixels);
    EXPECT_EQ(0, frame.width);
    EXPECT_EQ(0, camera_device_grab(&frame));
    EXPECT_EQ(1, camera_device_is_open());        // out of frames, still open

    ASSERT_EQ(1, camera_device_open(0));
    ASSERT_EQ(1, camera_device_grab(&frame));
    EXPECT_EQ(0u, counter_of(frame));

    script.frame_limit = 0;
    ASSERT_EQ(1, SyntheticCameraSetup(&script));
    ASSERT_EQ(1, camera_device_open(0));
    EXPECT_EQ(0, camera_device_grab(&frame));
}

TEST_F(CameraDeviceTest, GreyBottomUpAndPaddedRowsKeepTheUprightPatternAndAnHonestStep)
{
    struct Case {
        int channels;
        int origin;
        int padding;
        SyntheticCameraSize size;
        int expected_step;
    };
    const Case cases[] = {
        {1, 0, 0, {641, 481}, 641},
        {3, 0, 0, {641, 481}, 1923},
        {3, 1, 0, {320, 240}, 960},
        {1, 1, 3, {321, 241}, 324},
        {3, 0, 5, {641, 480}, 1928},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, origin " << c.origin << ", padding "
                                        << c.padding << ", " << c.size.width << " x " << c.size.height);
        SyntheticCameraScript script = defaults();
        script.channels = c.channels;
        script.origin = c.origin;
        script.row_padding = c.padding;
        script.start_size = c.size;
        script.accepted[0] = c.size;
        ASSERT_EQ(1, SyntheticCameraSetup(&script));
        ASSERT_EQ(1, camera_device_open(0));
        CameraFrame frame;
        ASSERT_EQ(1, camera_device_grab(&frame));
        EXPECT_EQ(c.size.width, frame.width);
        EXPECT_EQ(c.size.height, frame.height);
        EXPECT_EQ(c.channels, frame.channels);
        EXPECT_EQ(c.origin, frame.origin);
        EXPECT_EQ(c.expected_step, frame.step);

        const int w = c.size.width, h = c.size.height;
        EXPECT_EQ(pattern_colour(c.channels, 200, 0, 0, 255), colour_at(frame, 0, 0));
        EXPECT_EQ(pattern_colour(c.channels, 255, 255, 255, 255), colour_at(frame, w / 2, h / 2));
        EXPECT_EQ(pattern_colour(c.channels, 100, 0, 160, 0), colour_at(frame, w - 1, 40));
        EXPECT_EQ(pattern_colour(c.channels, 40, 40, 40, 40), colour_at(frame, w - 3, h - 3));
        // The hole's documented edge: all inside below the radius, nothing beyond radius + 1.
        const int cx = w / 2, cy = h / 2, r = (w < h ? w : h) / 8;
        int misplaced = 0;
        for (int y = cy - r - 3; y <= cy + r + 3; ++y)
            for (int x = cx - r - 3; x <= cx + r + 3; ++x) {
                const double distance = sqrt((double)(x - cx) * (x - cx) + (double)(y - cy) * (y - cy));
                const bool hole = pixel_at(frame, x, y)[0] == 255;
                misplaced += (distance < r && !hole) || (distance > r + 1 && hole);
            }
        EXPECT_EQ(0, misplaced);
        const unsigned char *last_row = frame.pixels + (size_t)(h - 1) * frame.step;
        for (int i = 0; i < c.padding; ++i) {
            EXPECT_EQ(0xCD, frame.pixels[w * c.channels + i]);
            EXPECT_EQ(0xCD, last_row[w * c.channels + i]);
        }
        camera_device_release();
    }
}

TEST_F(CameraDeviceTest, ScriptAppliesFromTheNextOpenAndBadScriptsChangeNothing)
{
    SyntheticCameraScript grey = defaults();
    grey.channels = 1;
    grey.start_size = {320, 240};
    ASSERT_EQ(1, camera_device_open(0));
    ASSERT_EQ(1, SyntheticCameraSetup(&grey));
    CameraFrame frame;
    ASSERT_EQ(1, camera_device_grab(&frame));
    EXPECT_EQ(3, frame.channels);                 // the open camera keeps its script

    struct Bad {
        const char *name;
        void (*spoil)(SyntheticCameraScript &);
    };
    const Bad bad[] = {
        {"two channels", [](SyntheticCameraScript &s) { s.channels = 2; }},
        {"origin 2", [](SyntheticCameraScript &s) { s.origin = 2; }},
        {"ten accepted sizes", [](SyntheticCameraScript &s) { s.accepted_count = 10; }},
        {"negative count", [](SyntheticCameraScript &s) { s.accepted_count = -1; }},
        {"accepted size of zero width", [](SyntheticCameraScript &s) { s.accepted[8].width = 0; }},
        {"start size too tall", [](SyntheticCameraScript &s) { s.start_size.height = SYNTHETIC_MAX_SIDE + 1; }},
        {"unknown size mode", [](SyntheticCameraScript &s) { s.size_mode = 3; }},
        {"fixed mode without a size", [](SyntheticCameraScript &s) { s.size_mode = SYNTHETIC_ANSWER_FIXED; }},
        {"substitute to nothing",
         [](SyntheticCameraScript &s) {
             s.size_mode = SYNTHETIC_SUBSTITUTE;
             s.substitute_from = {1280, 720};
         }},
        {"frame limit -2", [](SyntheticCameraScript &s) { s.frame_limit = -2; }},
        {"padding 65", [](SyntheticCameraScript &s) { s.row_padding = SYNTHETIC_MAX_ROW_PADDING + 1; }},
        {"frozen after -2", [](SyntheticCameraScript &s) { s.frozen_after = -2; }},
        {"resized to nothing", [](SyntheticCameraScript &s) { s.resize_after = 5; }},
    };
    for (const Bad &b : bad) {
        SyntheticCameraScript script = defaults();
        b.spoil(script);
        EXPECT_EQ(0, SyntheticCameraSetup(&script)) << b.name;
    }

    ASSERT_EQ(1, camera_device_open(0));          // the grey script is still the one set
    ASSERT_EQ(1, camera_device_grab(&frame));
    EXPECT_EQ(1, frame.channels);
    EXPECT_EQ(320, frame.width);
}

namespace {

struct ReadBack {
    cv::Mat image;
    bool starts_as_jpeg;
};

ReadBack read_back(const std::string &path)
{
    ReadBack result = {cv::imread(path, cv::IMREAD_UNCHANGED), false};
    FILE *file = fopen(path.c_str(), "rb");
    unsigned char head[2] = {0, 0};
    if (file) {
        result.starts_as_jpeg = fread(head, 1, 2, file) == 2 && head[0] == 0xFF && head[1] == 0xD8;
        fclose(file);
    }
    return result;
}

// Within JPEG's rounding of a flat area.
void expect_near_colour(const cv::Mat &image, int x, int y, const std::vector<int> &expected, const char *what)
{
    for (int c = 0; c < image.channels(); ++c)
        EXPECT_NEAR(expected[c], image.ptr<unsigned char>(y)[x * image.channels() + c], 12)
            << what << " channel " << c;
}

} // namespace

TEST_F(CameraDeviceTest, ScreenshotIsAnUprightJpegOfTheFrame)
{
    struct Case {
        int channels;
        int origin;
        int padding;
        SyntheticCameraSize size;
    };
    const Case cases[] = {
        {3, 0, 0, {640, 480}},
        {3, 1, 0, {640, 480}},
        {1, 0, 0, {320, 240}},
        {1, 1, 3, {641, 481}},
        {3, 1, 5, {321, 241}},
    };
    const std::string path = temp_file("lorvane_unit_screenshot.jpg");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, origin " << c.origin << ", padding "
                                        << c.padding << ", " << c.size.width << " x " << c.size.height);
        SyntheticCameraScript script = defaults();
        script.channels = c.channels;
        script.origin = c.origin;
        script.row_padding = c.padding;
        script.start_size = c.size;
        ASSERT_EQ(1, SyntheticCameraSetup(&script));
        ASSERT_EQ(1, camera_device_open(0));
        CameraFrame frame;
        ASSERT_EQ(1, camera_device_grab(&frame));
        const std::vector<unsigned char> before(frame.pixels, frame.pixels + (size_t)frame.step * frame.height);

        EXPECT_EQ(1, camera_save_jpeg(path.c_str(), &frame));   // replaces the last case's file

        EXPECT_TRUE(std::equal(before.begin(), before.end(), frame.pixels)) << "the camera's buffer changed";
        const ReadBack back = read_back(path);
        ASSERT_FALSE(back.image.empty());
        EXPECT_TRUE(back.starts_as_jpeg);
        EXPECT_EQ(c.size.width, back.image.cols);
        EXPECT_EQ(c.size.height, back.image.rows);
        ASSERT_EQ(c.channels, back.image.channels());
        const int w = c.size.width, h = c.size.height;
        expect_near_colour(back.image, 8, 8, pattern_colour(c.channels, 200, 0, 0, 255), "top-left marker");
        expect_near_colour(back.image, w / 2, h / 2, pattern_colour(c.channels, 255, 255, 255, 255), "hole");
        expect_near_colour(back.image, w - 20, h - 4, pattern_colour(c.channels, 40, 40, 40, 40),
                           "bottom-right background");
        camera_device_release();
    }
    DeleteFileA(path.c_str());
}

TEST_F(CameraDeviceTest, ScreenshotRefusesWhatItCannotWrite)
{
    ASSERT_EQ(1, camera_device_open(0));
    CameraFrame good;
    ASSERT_EQ(1, camera_device_grab(&good));
    const std::string path = temp_file("lorvane_unit_refused.jpg");
    DeleteFileA(path.c_str());

    struct Case {
        const char *name;
        void (*spoil)(CameraFrame &);
    };
    const Case cases[] = {
        {"no pixels", [](CameraFrame &f) { f.pixels = NULL; }},
        {"16-bit depth", [](CameraFrame &f) { f.depth_bits = 16; }},
        {"two channels", [](CameraFrame &f) { f.channels = 2; }},
        {"zero width", [](CameraFrame &f) { f.width = 0; }},
        {"negative height", [](CameraFrame &f) { f.height = -1; }},
        {"step shorter than a row", [](CameraFrame &f) { f.step = f.width * 3 - 1; }},
        {"negative step", [](CameraFrame &f) { f.step = -f.step; }},
    };
    for (const Case &c : cases) {
        CameraFrame frame = good;
        c.spoil(frame);
        EXPECT_EQ(0, camera_save_jpeg(path.c_str(), &frame)) << c.name;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << c.name;
    }
    EXPECT_EQ(0, camera_save_jpeg(path.c_str(), NULL));
    EXPECT_EQ(0, camera_save_jpeg(NULL, &good));
    EXPECT_EQ(0, camera_save_jpeg("", &good));
    const std::string missing_folder = temp_file("lorvane_no_such_folder\\PluginScreenshot.jpg");
    EXPECT_EQ(0, camera_save_jpeg(missing_folder.c_str(), &good));
}
