// The shipped library, with OpenCV's real capture, started in the stand-in host and
// opening the virtual camera; each test scripts the camera and the resolution list.
#pragma once

#include <initializer_list>

#include "camera_fixture.h"
#include "camera_script.h"
#include "virtual_camera_control.h"

class VirtualCameraTest : public CameraTest {
protected:
    void SetUp() override;
    // Also registers the devices again when the test removed one.
    void TearDown() override;
    // Starts the shipped library with the first-start warning marked as shown, the
    // resolution list `sizes` and "Camera Resolution Index" `selected`.
    void start_shipped(std::initializer_list<CameraSize> sizes, int selected);
    // "Start camera", expecting frames of `frame_height` rows (show_frames waits for them).
    void start_camera_expecting(int frame_height);
    // Frames of `height` rows are shown (the counter bars in row height - 12, the red
    // marker at the top left), and the counter moves on over the next three frames.
    void expect_live_frames(int height);
    // Takes `device` out of the video input category for this test.
    void remove_device(int device);
    // Runs updates until the picture shows the signal lost (8 s at most), or until
    // frames of `height` rows are shown again (10 s at most); false when they are not.
    bool wait_for_lost_signal();
    bool wait_for_frames_again(int height);

    bool device_removed_ = false;
};
