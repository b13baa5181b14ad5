// The plug-in's OpenCV camera device over the virtual camera: what a size request made
// while the camera is open reads back, and the size of the next frame. This is what
// the frame cycle takes over after a resolution change, and what a resolution probe
// compares with the size it asked for.
#include "capture/camera_device.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include "camera_script.h"
#include "process_counters.h"
#include "virtual_camera_control.h"

class OpenCvVirtualCamera : public ::testing::Test {
protected:
    void SetUp() override { virtual_camera_reset(); }
    void TearDown() override
    {
        camera_device_release();
        virtual_camera_reset();
    }
};

// The size of the next frame; 0 x 0 when none came.
static CameraSize grabbed_size()
{
    CameraFrame frame;
    if (!camera_device_grab(&frame))
        return CameraSize{0, 0};
    return CameraSize{frame.width, frame.height};
}

static void expect_size(CameraSize size, int width, int height)
{
    EXPECT_EQ(size.width, width);
    EXPECT_EQ(size.height, height);
}

TEST_F(OpenCvVirtualCamera, ASizeRequestReadsBackAsTheCameraAnswersIt)
{
    struct SizeCase {
        const char *name;
        const char *answer;
        const char *substitute;
        CameraSize asked;
        CameraSize read_back;
        CameraSize delivered;
    };
    static const SizeCase cases[] = {
        {"offered", "accept", NULL, {800, 600}, {800, 600}, {800, 600}},
        {"not offered: the nearest offered", "accept", NULL, {700, 520}, {640, 480}, {640, 480}},
        {"refused by a camera that works at its first size only", "fixed", NULL, {320, 240}, {640, 480}, {640, 480}},
        // A driver that agrees to a size and delivers another: the capture reads back
        // the size asked for, and no frame of it ever comes.
        {"agreed to, another delivered", "substitute", "320x240=800x600", {320, 240}, {320, 240}, {0, 0}},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        virtual_camera_set_text(0, "Sizes", "640x480 320x240 800x600");
        virtual_camera_set_text(0, "Size Answer", c.answer);
        if (c.substitute)
            virtual_camera_set_text(0, "Substitute", c.substitute);
        ASSERT_EQ(camera_device_open(0), 1);
        expect_size(grabbed_size(), 640, 480);
        camera_device_set_width(c.asked.width);
        camera_device_set_height(c.asked.height);
        EXPECT_EQ(camera_device_width(), c.read_back.width);
        EXPECT_EQ(camera_device_height(), c.read_back.height);
        expect_size(grabbed_size(), c.delivered.width, c.delivered.height);
        camera_device_release();
    }
}

// The sizes a camera reports itself, read from its capture pin's stream capabilities:
// each once, with its shortest frame interval, for the device numbered as the capture
// numbers it; none for a number without a device. Asking again and again holds on to
// no handle and no memory of its own.
TEST_F(OpenCvVirtualCamera, TheCameraReportsItsOwnSizesWithTheirFrameInterval)
{
    virtual_camera_set_text(0, "Sizes", "640x480 3840x2160 1280x1024 640x480");
    virtual_camera_set_number(0, "Frame Rate", 30);
    virtual_camera_set_text(1, "Sizes", "1920x1080");
    CameraReportedSize sizes[8] = {};
    ASSERT_EQ(camera_device_reported_sizes(0, sizes, 8), 3);
    const CameraReportedSize expected[] = {{640, 480, 333333}, {3840, 2160, 333333}, {1280, 1024, 333333}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sizes[i].width, expected[i].width) << i;
        EXPECT_EQ(sizes[i].height, expected[i].height) << i;
        EXPECT_EQ(sizes[i].frame_interval, expected[i].frame_interval) << i;
    }
    ASSERT_EQ(camera_device_reported_sizes(1, sizes, 8), 1);
    EXPECT_EQ(sizes[0].width, 1920);
    EXPECT_EQ(sizes[0].frame_interval, 10000000 / 15);
    // No more than there is room for.
    EXPECT_EQ(camera_device_reported_sizes(0, sizes, 2), 2);
    EXPECT_EQ(camera_device_reported_sizes(2, sizes, 8), 0);

    // COM stays initialised, as on a host's thread: Wine's apartment itself costs memory
    // each time it is made anew. Wine's device list holds on to two handles at every
    // walk through it (reading a device's identity does the same); reading the sizes
    // must hold on to nothing more.
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    char identity[CAMERA_IDENTITY_SIZE];
    camera_device_identity(0, identity, sizeof identity);
    camera_device_reported_sizes(0, sizes, 8);
    unsigned long before_walks = open_handles();
    for (int i = 0; i < 20; ++i)
        camera_device_identity(0, identity, sizeof identity);
    unsigned long walked = open_handles() - before_walks;
    unsigned long before_sizes = open_handles();
    size_t heap = heap_bytes_in_use();
    for (int i = 0; i < 20; ++i)
        camera_device_reported_sizes(0, sizes, 8);
    EXPECT_EQ(open_handles() - before_sizes, walked);
    EXPECT_LE(heap_bytes_in_use(), heap + 4096);
    CoUninitialize();
}
