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
    // Opens every dialog of the plug-in the way an operator does (the configuration
    // dialog and from it the resolution dialog, then with the camera on the control
    // panel, the move-crosshair dialog, the measuring window and the camera settings
    // window) and hands each to `visit` while it is shown, named as the help names its
    // picture. Starts the synthetic camera at 640 x 480 itself, with the crosshair
    // movable so that the "Move crosshair" button is there; settings written before
    // (the language) hold.
    void visit_every_dialog(const std::function<void(HWND dialog, const char *name)> &visit);
};
