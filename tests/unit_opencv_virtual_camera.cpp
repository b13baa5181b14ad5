// The plug-in's OpenCV camera device over the virtual camera: what a size request made
// while the camera is open reads back, and the size of the next frame. This is what
// the frame cycle takes over after a resolution change, and what a resolution probe
// compares with the size it asked for.
#include "capture/camera_device.h"

#include <gtest/gtest.h>

#include "camera_script.h"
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
