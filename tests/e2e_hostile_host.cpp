// A host that hands the plug-in hostile values: DROs that are no numbers or extreme
// ones, LED and DRO numbers beyond 16 bits or negative, an unknown units code, an
// emergency stop in the middle of an offset move, motion that never starts, and a
// main window that is gone. Nothing crashes, no G-code line carries a value that is
// not a number or is cut short, and the plug-in's own messages still show.
#include "camera_fixture.h"
#include "draw_calls.h"
#include "resources/resource.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <limits>
#include <string>
#include <vector>

namespace {

const int LED_CAMERA_ON = 1102, LED_CAMERA_OFF = 1103;
const int DRO_FEED_OVERRIDE = 818, DRO_SELECT_X = 900, DRO_SELECT_Y = 901, DRO_SELECT_DIAMETER = 902;
const double OFFSET_X = 25.5, OFFSET_Y = 10.0;   // X added, Y subtracted

const char *const EVERY_READOUT_AND_OVERLAY[] = {
    "Lorvane Show coords", "Lorvane Show distance", "Lorvane Show diff", "Lorvane show crosshair pos",
    "Lorvane Show diff start point on", "Lorvane Rectangle On", "Lorvane Crosshair on", "Lorvane Circle on",
    "Lorvane Show pos of axis X", "Lorvane Show pos of axis Y", "Lorvane Show pos of axis Z",
    "Lorvane Show pos of axis A", "Lorvane Show pos of axis B", "Lorvane Show pos of axis C",
    "Lorvane Show distance of axis X", "Lorvane Show distance of axis Y", "Lorvane Show distance of axis Z",
    "Lorvane Show distance of axis A", "Lorvane Show distance of axis B", "Lorvane Show distance of axis C",
};

bool same_bits(double a, double b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

std::string number_text(double value)
{
    char text[64];
    snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The line the offset move must send for `target`, or "" when none may be sent
// (a target that is no number, or one whose line would not fit 128 characters).
std::string expected_line(char axis, double target)
{
    if (!isfinite(target))
        return "";
    char line[512];
    int length = snprintf(line, sizeof line, "F10 G1 %c%.4f", axis, target);
    return length < 129 ? std::string(line) : "";
}

class HostileHostTest : public CameraTest {
protected:
    // The camera with every readout and overlay on, the crosshair, its scroll
    // position and the circle driven by DROs, and an offset move ready to go (X
    // added, Y subtracted, no question asked).
    void start_everything_on()
    {
        for (const char *name : EVERY_READOUT_AND_OVERLAY)
            registry_write_dword(name, 1);
        registry_write_dword("Lorvane Crosshair scrolling enabled", 1);
        registry_write_dword("Lorvane DRO X Crosshair Screenshot", DRO_SELECT_X);
        registry_write_dword("Lorvane DRO Y Crosshair Screenshot", DRO_SELECT_Y);
        registry_write_dword("Lorvane DRO Diameter", DRO_SELECT_DIAMETER);
        registry_write_dword("Show button Move Offset on main window", 1);
        registry_write_dword("Lorvane Show warning", 0);
        registry_write_dword("Lorvane Offset X add", 1);
        registry_write_dword("Lorvane Offset Y sub", 1);
        registry_write_raw("Lorvane Offset X", REG_BINARY, &OFFSET_X, sizeof OFFSET_X);
        registry_write_raw("Lorvane Offset Y", REG_BINARY, &OFFSET_Y, sizeof OFFSET_Y);
        ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
        ASSERT_TRUE(draw_calls_install(standin_plugin_module()));
        ASSERT_NO_FATAL_FAILURE(start_camera());
    }

    // Update calls until a frame cycle has drawn a frame.
    ::testing::AssertionResult frames_go_on()
    {
        long before = draw_calls_snapshot().blits;
        for (int update = 0; update < 3; ++update) {
            standin_update();
            if (wait_for([&] { return draw_calls_snapshot().blits > before; }, 2000))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no frame was drawn";
    }
};

}  // namespace

// Every DRO the plug-in reads holds the value at once: the six positions of the
// readouts, DRO 818 of the offset move, and the three DROs that set the crosshair's
// position and the circle.
TEST_F(HostileHostTest, DrosThatAreNoNumbersOrExtremeNeitherCrashNorReachTheGcode)
{
    const double values[] = {
        std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -0.0, 1e300, -1e300, DBL_MAX, -DBL_MAX,
        DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(), 2147483646.0, -2147483648.0, 1e11,
        123456789.123456789, 12.0,
    };
    ASSERT_NO_FATAL_FAILURE(start_everything_on());
    int lines_sent = 0, moves_refused = 0;
    for (double value : values) {
        SCOPED_TRACE("DROs holding " + number_text(value));
        for (int dro = 800; dro <= 805; ++dro)
            standin_set_dro(dro, value);
        for (int dro : {DRO_FEED_OVERRIDE, DRO_SELECT_X, DRO_SELECT_Y, DRO_SELECT_DIAMETER})
            standin_set_dro(dro, value);
        EXPECT_TRUE(frames_go_on());

        standin_clear_gcode_log();
        message_boxes_clear();
        press(IDC_FRAME_MOVE_OFFSET);
        std::string x_line = expected_line('X', value + OFFSET_X);
        std::string y_line = expected_line('Y', value - OFFSET_Y);
        if (!x_line.empty() && !y_line.empty()) {
            EXPECT_EQ(standin_gcode_log(), std::vector<std::string>({x_line, y_line}));
            EXPECT_TRUE(message_boxes_seen().empty());
            lines_sent += (int)standin_gcode_log().size();
            run_move_to_its_end();
            EXPECT_TRUE(same_bits(standin_dro(DRO_FEED_OVERRIDE), value)) << "DRO 818 is given back as it was";
        } else {
            EXPECT_TRUE(standin_gcode_log().empty());
            ASSERT_EQ(message_boxes_seen().size(), 1u) << "the refusal is shown";
            EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
            ++moves_refused;
        }
        EXPECT_TRUE(frames_go_on());
    }
    press_terminate();
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
    printf("hostile DROs: values tried %d, each in 10 DROs; G-code lines sent %d, all finite and whole; moves "
           "refused %d; lines with a non-finite or cut value 0; crashes 0\n",
           (int)(sizeof values / sizeof values[0]), lines_sent, moves_refused);
}

// LED numbers are handed to the host as their low 16 bits; DRO numbers as they are.
// Neither a number beyond 16 bits nor a negative one upsets the plug-in.
TEST_F(HostileHostTest, LedAndDroNumbersBeyondSixteenBitsOrNegative)
{
    registry_write_dword("Lorvane Camera on / off macro controlled", 1);
    registry_write_dword("Lorvane LED nmb camera ON", 0x10000 + LED_CAMERA_ON);
    registry_write_dword("Lorvane LED nmb camera OFF", (DWORD)(-0x10000 + LED_CAMERA_OFF));
    registry_write_dword("Lorvane LED nmb camera toggle", (DWORD)-1);
    registry_write_dword("Lorvane LED nmb ScreenShot", (DWORD)INT32_MIN);
    registry_write_dword("Lorvane DRO X Crosshair Screenshot", (DWORD)-5);
    registry_write_dword("Lorvane DRO Y Crosshair Screenshot", 0x10000 + DRO_SELECT_Y);
    registry_write_dword("Lorvane DRO Diameter", (DWORD)INT32_MIN);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_TRUE(draw_calls_install(standin_plugin_module()));
    EXPECT_TRUE(standin_led(LED_CAMERA_OFF)) << "the camera-off state, by the low 16 bits";

    standin_set_led(LED_CAMERA_ON, true);
    run_updates(1, 0);
    ASSERT_NE(camera_frame_window(), (HWND)NULL) << "the ON LED by its low 16 bits";
    EXPECT_FALSE(standin_led(LED_CAMERA_ON));
    EXPECT_TRUE(frames_go_on());

    standin_set_led(LED_CAMERA_OFF, true);
    run_updates(1, 0);
    EXPECT_EQ(camera_frame_window(), (HWND)NULL) << "the OFF LED by its low 16 bits";
    EXPECT_TRUE(message_boxes_seen().empty());
    printf("hostile LED and DRO numbers: numbers tried 7 (beyond 16 bits, negative, INT_MIN), crashes 0\n");
}

// The distance rows need the host's unit; an unknown code is reported once, when
// the positions window is made, and the rows are drawn all the same.
TEST_F(HostileHostTest, UnknownUnitsCodeIsReportedAndTheRowsStillDrawn)
{
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Diff unit system defined", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_TRUE(draw_calls_install(standin_plugin_module()));
    const DWORD codes[] = {2, 0x7FFFFFFF, 0xFFFFFFFF};
    for (DWORD code : codes) {
        SCOPED_TRACE(code);
        standin_set_units(code);
        message_boxes_clear();
        ASSERT_NO_FATAL_FAILURE(start_camera());
        ASSERT_EQ(message_boxes_seen().size(), 1u);
        EXPECT_EQ(message_boxes_seen()[0].text, "CALL:display_diff:  Unknown unit " + std::to_string((int)code));
        EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
        EXPECT_TRUE(frames_go_on());
        EXPECT_TRUE(frames_go_on());
        EXPECT_EQ(message_boxes_seen().size(), 1u) << "reported once";
        press_terminate();
    }
    printf("hostile units codes: codes tried %d, each reported once, crashes 0\n", (int)(sizeof codes / sizeof codes[0]));
}

// An emergency stop while the machine runs the move ends the move: DRO 818 is not
// given back, the camera may close, and no new move starts while the stop lasts.
TEST_F(HostileHostTest, EmergencyStopWhileTheMoveRuns)
{
    ASSERT_NO_FATAL_FAILURE(start_everything_on());
    standin_set_dro(DRO_FEED_OVERRIDE, 100.0);
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(standin_gcode_log().size(), 2u);
    run_updates(1, 0);
    standin_motion_start();
    run_updates(1, 0);   // the move runs now
    EXPECT_EQ(standin_dro(DRO_FEED_OVERRIDE), 10.0);

    standin_set_estop(true);
    run_updates(1, 0);
    standin_set_dro(DRO_FEED_OVERRIDE, 55.0);
    standin_motion_finish();
    run_updates(3, 0);
    EXPECT_EQ(standin_dro(DRO_FEED_OVERRIDE), 55.0) << "the stopped move holds and restores nothing";

    message_boxes_clear();
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Machine is in emergancy stop");
    EXPECT_EQ(standin_gcode_log().size(), 2u);

    message_boxes_clear();
    press_terminate();
    EXPECT_TRUE(message_boxes_seen().empty()) << "the close is not refused";
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}

// Lines handed over whose motion never starts: the move waits, holding DRO 818 at the
// feed; the camera does not close under it, and a second move is refused, since its
// lines would come on top of the first ones and its start would lose the DRO 818
// value the first one gives back. Only an emergency stop ends the wait.
TEST_F(HostileHostTest, MotionThatNeverStartsWaitsAndRefusesASecondMove)
{
    ASSERT_NO_FATAL_FAILURE(start_everything_on());
    standin_set_dro(DRO_FEED_OVERRIDE, 100.0);
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(standin_gcode_log().size(), 2u);
    for (int update = 0; update < 50; ++update) {
        standin_set_dro(DRO_FEED_OVERRIDE, 55.0);
        standin_update();
        ASSERT_EQ(standin_dro(DRO_FEED_OVERRIDE), 10.0) << "update " << update;
    }

    message_boxes_clear();
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Another job busy");
    EXPECT_EQ(standin_gcode_log().size(), 2u) << "no second set of lines";

    message_boxes_clear();
    press_terminate();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Terminating currently not possible. \"Move offsett\" busy!");
    EXPECT_NE(camera_frame_window(), (HWND)NULL);

    standin_set_estop(true);
    run_updates(1, 0);
    standin_set_estop(false);
    message_boxes_clear();
    press_terminate();
    EXPECT_TRUE(message_boxes_seen().empty());
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}

// A host whose main window is gone but whose view object still names it. The system
// shows no box owned by a window that does not exist; the plug-in's boxes that the
// host window owns are shown without owner instead, and every command still works.
TEST_F(HostileHostTest, MainWindowGoneLeavesEveryMessageShown)
{
    registry_write_dword("Show button Move Offset on main window", 1);
    registry_write_dword("Lorvane Show warning", 0);
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(script_synthetic_camera(fixed_size_camera(320, 240)));
    standin_destroy_main_window_keeping_its_handle();

    // The first start's warning, which is marked as shown only when it was.
    ASSERT_NO_FATAL_FAILURE(start_camera());
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane warning");
    EXPECT_EQ(message_boxes_seen()[0].owner, (HWND)NULL);
    show_frames(2);

    // The close refused during a move.
    press(IDC_FRAME_MOVE_OFFSET);
    EXPECT_EQ(standin_gcode_log().size(), 2u);
    message_boxes_clear();
    press_terminate();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Terminating currently not possible. \"Move offsett\" busy!");
    run_move_to_its_end();
    press_terminate();
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);

    // Help: the host window's program cannot be named.
    message_boxes_clear();
    standin_notify(3);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Application path == 0\n\r No help available");

    // The reset asks first, and resets when the answer is yes.
    registry_write_dword("Lorvane Framerate", 7);
    message_boxes_clear();
    message_box_queue_answer(IDYES);
    standin_notify(2);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane info");
    EXPECT_EQ(registry_dword("Lorvane Framerate"), 1u);

    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(1);
}
