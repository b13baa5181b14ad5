// Which removal notices concern the open camera.
#include "capture/camera_signal.h"

#include <gtest/gtest.h>

TEST(CameraSignal, ARemovalConcernsTheCameraOfTheSameDeviceInstanceOrOneNotKnownByPath)
{
    // The camera list names a webcam under the video category, the notice under the
    // capture category, in capitals of its own.
    static const char CAMERA[] =
        "\\\\?\\usb#vid_046d&pid_0825&mi_00#6&2f3e5d8&0&0000#{6994ad05-93ef-11d0-a3cc-00a0c9223196}\\global";
    static const struct {
        const char *name;
        const char *device;
        const char *identity;
        int concerns;
    } cases[] = {
        {"same instance, other category and case",
         "\\\\?\\USB#VID_046D&PID_0825&MI_00#6&2F3E5D8&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", CAMERA,
         1},
        {"another camera of the same model",
         "\\\\?\\usb#vid_046d&pid_0825&mi_00#6&2f3e5d8&0&0001#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", CAMERA,
         0},
        {"an instance whose name begins like this one's",
         "\\\\?\\usb#vid_046d&pid_0825&mi_00#6&2f3e5d8&0&00001#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global",
         CAMERA, 0},
        {"another model", "\\\\?\\usb#vid_1234&pid_5678#7&1&0#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", CAMERA,
         0},
        {"the notice names no device", NULL, CAMERA, 1},
        {"the notice's name is no path", "camera", CAMERA, 1},
        {"the camera is known by its name only", "\\\\?\\usb#vid_1234&pid_5678#7&1&0#{x}\\global",
         "Webcam {860BB310-5D01-11D0-BD3B-00A0C911CE86}", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.concerns, removal_concerns_camera(c.device, c.identity)) << c.name;
}
