// The plug-in's synthetic-camera build started in the stand-in host, with helpers
// to switch the camera on through the plug-in's menu item and to let frames run.
#pragma once

#include "camera_view.h"
#include "plugin_fixture.h"

class CameraTest : public PluginTest {
protected:
    // Starts the plug-in with the synthetic camera answering every request with
    // width x height; the first-start warning is marked as already shown.
    void start_synthetic(int width = 320, int height = 240);
    void start_synthetic(const SyntheticCameraScript &script);
    // "Start camera" from the plug-in's submenu; asserts that the image window is up.
    void start_camera();
    // Lets `frames` frame cycles run (Framerate 1): one Update each, then, while the
    // synthetic camera's counter bars can be read, a wait until that call's frame is
    // shown, and a pause for the rest of its cycle (readouts and overlays).
    void show_frames(int frames = 3);
    // The "Terminate" button of the camera frame window.
    void press_terminate();
    void press(int button_id);
    // The height of the frames the scripted camera delivers; 0 when it is not fixed.
    int frame_height_ = 0;
};
