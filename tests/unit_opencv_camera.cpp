// OpenCV's capture as the plug-in uses it, on a machine without a camera: every call
// fails quietly and nothing is thrown.
#include "capture/camera_device.h"

#include <gtest/gtest.h>

#include <string.h>

#include "virtual_camera_control.h"

// The test command registers the two virtual cameras; this machine has none while
// the test runs.
class OpenCvCamera : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(virtual_camera_unregister_all()); }
    void TearDown() override { virtual_camera_register_all(); }
};

TEST_F(OpenCvCamera, WithoutACameraEveryCallFailsAndNothingIsThrown)
{
    CameraFrame frame;
    memset(&frame, 0x5A, sizeof frame);
    EXPECT_EQ(0, camera_device_grab(&frame));     // before any open
    EXPECT_EQ(NULL, frame.pixels);

    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(0, camera_device_open(index));
        EXPECT_EQ(0, camera_device_is_open());
        memset(&frame, 0x5A, sizeof frame);
        EXPECT_EQ(0, camera_device_grab(&frame));
        EXPECT_EQ(NULL, frame.pixels);
        EXPECT_EQ(0, frame.width);
        camera_device_set_width(640);
        camera_device_set_height(480);
        EXPECT_EQ(0, camera_device_width());
        EXPECT_EQ(0, camera_device_height());
        camera_device_release();
        camera_device_release();
    }
    EXPECT_EQ(0, camera_device_grab(NULL));
}
