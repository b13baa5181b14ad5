// The host's Update calls: frame pacing, macro control through LEDs, DRO selectors
// and the end of an offset move.
#include "camera_fixture.h"

static const int LED_CAMERA_ON = 1102, LED_CAMERA_OFF = 1103, LED_CAMERA_TOGGLE = 1104;

// Frame numbers are read from the synthetic camera's counter bars; each frame cycle
// grabs exactly one frame.
TEST_F(CameraTest, FramerateSetsHowManyUpdatesMakeOneFrame)
{
    for (int framerate : {1, 5}) {
        SCOPED_TRACE(framerate);
        registry_write_dword("Lorvane Framerate", (DWORD)framerate);
        if (!loaded_) {
            ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
        }
        ASSERT_NO_FATAL_FAILURE(start_camera());
        run_updates(framerate);
        int first = -1;
        ASSERT_TRUE(wait_for([&] { return (first = shown_frame_number(240)) > 0; }));
        run_updates(3 * framerate);
        EXPECT_EQ(shown_frame_number(240), first + 3);
        press_terminate();
    }
}

TEST_F(CameraTest, LedsSwitchTheCameraOnlyUnderMacroControl)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    standin_set_led(LED_CAMERA_ON, true);
    run_updates(2);
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
    EXPECT_TRUE(standin_led(LED_CAMERA_ON));
    standin_stop_plugin();
    started_ = false;
    standin_unload_plugin();
    loaded_ = false;
    standin_destroy_main_window();

    registry_write_dword("Lorvane Camera on / off macro controlled", 1);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(script_synthetic_camera(fixed_size_camera(320, 240)));
    standin_set_led(LED_CAMERA_ON, true);
    run_updates(1);
    EXPECT_NE(camera_frame_window(), (HWND)NULL);
    EXPECT_FALSE(standin_led(LED_CAMERA_ON));

    standin_set_led(LED_CAMERA_OFF, true);
    run_updates(1);
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
    EXPECT_FALSE(standin_led(LED_CAMERA_ON));
    EXPECT_TRUE(standin_led(LED_CAMERA_OFF));
    EXPECT_FALSE(standin_led(LED_CAMERA_TOGGLE));
}

struct SelectorCase {
    double dro;
    DWORD stored;  // "Lorvane Crosshair Scroll X" after the camera closed
};

// The crosshair follows whole DRO values; anything else leaves it where it is.
TEST_F(CameraTest, DroSelectorsMoveTheCrosshairToWholeValues)
{
    static const SelectorCase cases[] = {
        {12.0, 12}, {12.5, 12}, {-1.0, 12}, {-2.0, (DWORD)-2},
    };
    registry_write_dword("Lorvane DRO X Crosshair Screenshot", 1000);
    registry_write_dword("Lorvane DRO Y Crosshair Screenshot", 1001);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (const SelectorCase &c : cases) {
        SCOPED_TRACE(c.dro);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        HWND move_crosshair = GetDlgItem(camera_frame_window(), 1079);
        standin_set_dro(1000, c.dro);
        standin_set_dro(1001, 7.0);
        run_updates(1, 0);
        EXPECT_FALSE(IsWindowEnabled(move_crosshair));
        press_terminate();
        EXPECT_EQ(registry_dword("Lorvane Crosshair Scroll X"), c.stored);
        EXPECT_EQ(registry_dword("Lorvane Crosshair Scroll Y"), 7u);
    }
}

TEST_F(CameraTest, OneSelectorAloneIsNotReadAndMoveCrosshairStaysEnabled)
{
    registry_write_dword("Lorvane DRO X Crosshair Screenshot", 1000);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    standin_set_dro(1000, 33.0);
    run_updates(1, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(camera_frame_window(), 1079)));
    press_terminate();
    EXPECT_EQ(registry_dword("Lorvane Crosshair Scroll X"), 640u);
}

class OffsetMoveTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        registry_write_dword("Show button Move Offset on main window", 1);
        registry_write_dword("Lorvane Show warning", 0);
        registry_write_dword("Lorvane Offset X add", 1);
        registry_write_dword("Lorvane Offset Y add", 1);
        double x = 25.5, y = 10.0;
        registry_write_raw("Lorvane Offset X", REG_BINARY, &x, sizeof x);
        registry_write_raw("Lorvane Offset Y", REG_BINARY, &y, sizeof y);
        ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
        ASSERT_NO_FATAL_FAILURE(start_camera());
        standin_set_dro(800, 10.0);
        standin_set_dro(801, 1.0);
        standin_set_dro(818, 100.0);
    }
};

TEST_F(OffsetMoveTest, UpdateHoldsTheFeedUntilMotionEndsThenRestoresIt)
{
    press(1118);
    ASSERT_EQ(standin_gcode_log().size(), 2u);
    EXPECT_EQ(standin_gcode_log()[0], "F10 G1 X35.5000");
    EXPECT_EQ(standin_gcode_log()[1], "F10 G1 Y11.0000");
    // Motion not yet started: DRO 818 is held at the feed on every call.
    run_updates(2, 0);
    EXPECT_EQ(standin_dro(818), 10.0);
    standin_set_dro(818, 55.0);
    run_updates(1, 0);
    EXPECT_EQ(standin_dro(818), 10.0);
    // Closing is refused while the move is under way.
    message_boxes_clear();
    press_terminate();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane warning");
    EXPECT_NE(camera_frame_window(), (HWND)NULL);

    standin_motion_start();
    run_updates(2, 0);
    EXPECT_EQ(standin_dro(818), 10.0);
    standin_motion_finish();
    run_updates(1, 0);
    EXPECT_EQ(standin_dro(818), 100.0);
    // Without "LPT interface used" the positions are not zeroed.
    EXPECT_EQ(standin_dro(800), 10.0);
    press_terminate();
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}

TEST_F(OffsetMoveTest, EmergencyStopEndsAWaitingMoveWithoutRestoringTheFeed)
{
    press(1118);
    run_updates(1, 0);
    standin_set_estop(true);
    run_updates(1, 0);
    EXPECT_EQ(standin_dro(818), 10.0);
    standin_set_estop(false);
    press_terminate();
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}

TEST_F(OffsetMoveTest, LptAndZeroAfterOffsetZeroTheAxesAndTerminateCloses)
{
    press_terminate();
    registry_write_dword("LPT interface used", 1);
    registry_write_dword("Set DRO to 0 after offsetting", 1);
    registry_write_dword("Terminate after offsetting", 1);
    ASSERT_NO_FATAL_FAILURE(start_camera());
    press(1118);
    standin_motion_start();
    run_updates(1, 0);
    standin_motion_finish();
    run_updates(1, 0);
    EXPECT_EQ(standin_dro(800), 0.0);
    EXPECT_EQ(standin_dro(801), 0.0);
    EXPECT_EQ(standin_dro(818), 100.0);
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}
