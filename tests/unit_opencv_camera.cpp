// OpenCV's capture as the plug-in uses it, on a machine without a camera: every call
// fails quietly and nothing is thrown.
#include "capture/camera_device.h"

#include <gtest/gtest.h>

#include <string.h>

TEST(OpenCvCamera, WithoutACameraEveryCallFailsAndNothingIsThrown)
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
