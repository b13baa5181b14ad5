// The synthetic-camera fixture with the dialog driver installed: tests open the
// plug-in's dialogs and act in them through their controls.
#pragma once

#include "camera_fixture.h"
#include "dialog_driver.h"

class DialogTest : public CameraTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Config from the host, with `script` driving the configuration dialog; fails
    // when no dialog opened for the script.
    void run_config(DialogScript script);
    // The open move-crosshair dialog (owned by the camera frame window), or NULL.
    HWND move_crosshair_dialog();
};
