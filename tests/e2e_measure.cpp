// The measurements as the operator and a macro use them, through the synthetic-camera
// build and the stand-in host: scenes with known truth (an edge, a hole, a mark on the
// table seen by a camera that follows the stand-in's DROs), the image window's menu,
// the tool window's controls, the macro LEDs and result DROs, and the move to what was
// found.
#include "camera_fixture.h"
#include "resources/resource.h"
#include "resources/version.h"
#include "watchdog.h"

#include <math.h>
#include <stdio.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

// The machine position the mark scene's camera sees from, set with the DROs.
std::atomic<double> g_position[3];

void __cdecl machine_position(double position[3])
{
    for (int axis = 0; axis < 3; ++axis)
        position[axis] = g_position[axis];
}

// The stand-in's DROs and the scene's camera at (x, y, z).
void jog(double x, double y, double z)
{
    const double to[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        standin_set_dro(800 + axis, to[axis]);
        g_position[axis] = to[axis];
    }
}

void write_double(const char *name, double value)
{
    registry_write_raw(name, REG_BINARY, &value, sizeof value);
}

double registry_double(const char *name)
{
    StoredValue stored = registry_read(name);
    double value = NAN;
    if (stored.exists && stored.data.size() == sizeof value)
        memcpy(&value, stored.data.data(), sizeof value);
    return value;
}

std::string item_text(HWND window, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// The number after `label` in `text`, NAN when there is none.
double number_after(const std::string &text, const std::string &label)
{
    size_t at = text.find(label);
    double value = NAN;
    if (at != std::string::npos)
        sscanf(text.c_str() + at + label.size(), "%lf", &value);
    return value;
}

// Three standard deviations of a result, in pixels, from the uncertainty the window
// shows with it ("+-" twice the standard deviation). Every frame carries noise of its
// own, as a camera's do, and which frames a measurement averages depends on when it
// was asked for (on the machine's load): the mean of three frames of the edge scenes
// scatters by about 0.02 px, so a fixed 0.03 px fails one run in ten. A result is held
// to the truth within three times its own stated uncertainty, and that uncertainty to
// a few hundredths of a pixel.
double three_sigma_px(const std::string &result)
{
    const double two_sigma = number_after(result, "+-");
    EXPECT_GT(two_sigma, 0.0) << result;
    EXPECT_LT(two_sigma, 0.1) << result;
    return 1.5 * two_sigma;
}

// 64 px per mm, image rows along +X, image y along -Y, turned by `rotation_deg`.
void camera_matrix(double rotation_deg, double scale, double *xx, double *xy, double *yx, double *yy)
{
    const double c = cos(rotation_deg * PI / 180), s = sin(rotation_deg * PI / 180);
    // Mirrored: the image's x axis along the rotation, its y axis 90 degrees back.
    *xx = scale * c;
    *yx = scale * s;
    *xy = scale * s;
    *yy = -scale * c;
}

SyntheticCameraScript scene_camera(int scene)
{
    SyntheticCameraScript script = fixed_size_camera(640, 480);
    script.channels = 3;
    script.scene = scene;
    script.look.noise_sigma = 5;
    script.look.blur_sigma = 1.0;
    script.look.jpeg_quality = 90;
    script.look.noise_seed = 7;
    return script;
}

// The calibration the edge and hole tests start with: 0.02 mm per pixel, image y
// along -Y, taken at Z 0 on the 640 x 480 image.
const double PIXEL_SIZE = 0.02;

void write_calibration(double xx, double xy, double yx, double yy, double z)
{
    registry_write_dword("Lorvane Measure calibration count", 1);
    registry_write_dword("Lorvane Measure calibration image width", 640);
    registry_write_dword("Lorvane Measure calibration image height", 480);
    registry_write_dword("Lorvane Measure calibration units", 0);
    write_double("Lorvane Measure calibration 1 XX", xx);
    write_double("Lorvane Measure calibration 1 XY", xy);
    write_double("Lorvane Measure calibration 1 YX", yx);
    write_double("Lorvane Measure calibration 1 YY", yy);
    write_double("Lorvane Measure calibration 1 Z", z);
}

// Offsets 25.5 and 10 added: the crosshair's point is the DROs plus (25.5, 10).
void write_offsets()
{
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    write_double("Lorvane Offset X", 25.5);
    write_double("Lorvane Offset Y", 10.0);
}

enum {
    DRO_RESULT_X = 1201,
    DRO_RESULT_Y = 1202,
    DRO_RESULT_DIAMETER = 1203,
    DRO_RESULT_STATUS = 1204,
    DRO_RESULT_UNCERTAINTY = 1205,
};

void write_result_dros()
{
    registry_write_dword("Lorvane Measure DRO result X", DRO_RESULT_X);
    registry_write_dword("Lorvane Measure DRO result Y", DRO_RESULT_Y);
    registry_write_dword("Lorvane Measure DRO result diameter", DRO_RESULT_DIAMETER);
    registry_write_dword("Lorvane Measure DRO result status", DRO_RESULT_STATUS);
    registry_write_dword("Lorvane Measure DRO result uncertainty", DRO_RESULT_UNCERTAINTY);
}

BOOL CALLBACK find_measure_window(HWND window, LPARAM found)
{
    if (GetWindow(window, GW_OWNER) == camera_frame_window() && GetDlgItem(window, IDC_MEASURE_RESULT)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

HWND measure_window()
{
    HWND window = NULL;
    if (camera_frame_window())
        EnumThreadWindows(GetCurrentThreadId(), find_measure_window, (LPARAM)&window);
    return window;
}

// The marks' colour at (x, y) or a pixel next to it.
bool cyan_near(int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image_pixel(x + dx, y + dy) == RGB(0, 255, 255))
                return true;
    return false;
}

class MeasureTest : public CameraTest {
protected:
    void start_scene(const SyntheticCameraScript &script)
    {
        // The scenes' edges lie up to 160 px from the crosshair, beyond the default search.
        registry_write_dword("Lorvane Measure snap search length px", 200);
        ASSERT_NO_FATAL_FAILURE(start_synthetic(script));
        ASSERT_NO_FATAL_FAILURE(start_camera());
        run_updates(2);
    }
    // A menu item of the image window, as the menu hands it back.
    void choose(int item)
    {
        SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(item, 0), 0);
        standin_pump_messages();
        window_ = measure_window();
        ASSERT_NE(window_, (HWND)NULL) << "no measuring window";
    }
    void click(int id)
    {
        SendMessageA(GetDlgItem(window_, id), BM_CLICK, 0, 0);
        standin_pump_messages();
    }
    void type(int id, const char *text)
    {
        SetDlgItemTextA(window_, id, text);
        standin_pump_messages();
    }
    std::string text(int id) { return item_text(window_, id); }
    bool checked(int id) { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
    int points() { return (int)SendDlgItemMessageA(window_, IDC_MEASURE_POINTS, LB_GETCOUNT, 0, 0); }
    // Frames run until `done` holds; false after 15 seconds.
    bool frames_until(const std::function<bool()> &done)
    {
        return wait_for(
            [&] {
                run_updates(1, 10);
                return done();
            },
            15000);
    }
    // Until the result or the message line shows something.
    bool answered()
    {
        return frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); });
    }
    // "Add point" and the frames until the list has one more point or a message says why not.
    bool add_point()
    {
        int before = points();
        click(IDC_MEASURE_ADD_POINT);
        return frames_until([&] { return points() > before || !text(IDC_MEASURE_MESSAGE).empty(); });
    }
    HWND window_ = NULL;
};

// A vertical edge 80.3 pixels right of the crosshair (at 320, 240), dark on its left.
SyntheticCameraScript edge_camera(double x)
{
    SyntheticCameraScript script = scene_camera(SYNTHETIC_SCENE_EDGE);
    script.edge = {x, 240, 0, 60, 180};
    return script;
}

} // namespace

TEST_F(MeasureTest, SnapFindsTheEdgeInPixelsAndMachineUnitsAndMarksIt)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_result_dros();
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    jog(10, 5, 0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());

    std::string result = text(IDC_MEASURE_RESULT);
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    // Pixels are shown with two decimals.
    const double three_sigma = three_sigma_px(result);
    EXPECT_NEAR(80.3, number_after(result, "Edge Right: "), three_sigma + 0.005) << result;
    EXPECT_NEAR(400.3, number_after(result, "(x "), three_sigma + 0.005) << result;
    EXPECT_NEAR(240.0, number_after(result, ", y "), 0.01) << result;
    // The spindle over the edge: the crosshair's point (35.5, 15) and 80.3 pixels of 0.02.
    const double expected_x = 35.5 + 80.3 * PIXEL_SIZE;
    EXPECT_NEAR(expected_x, number_after(result, "X "), three_sigma * PIXEL_SIZE) << result;
    EXPECT_NEAR(15.0, number_after(result, "Y "), 0.001) << result;
    EXPECT_NEAR(expected_x, standin_dro(DRO_RESULT_X), three_sigma * PIXEL_SIZE);
    EXPECT_NEAR(15.0, standin_dro(DRO_RESULT_Y), 1e-6);
    EXPECT_EQ(0.0, standin_dro(DRO_RESULT_STATUS));
    // Its uncertainty, twice the standard deviation: in pixels and millimetres in the
    // window, in millimetres in its DRO.
    const double two_sigma = number_after(result, "+-");
    EXPECT_NE(std::string::npos, result.find("(2 sigma)")) << result;
    EXPECT_NEAR(two_sigma * PIXEL_SIZE, standin_dro(DRO_RESULT_UNCERTAINTY), 1e-5);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_MOVE)));
    EXPECT_EQ("Move to edge", text(IDC_MEASURE_MOVE));

    // The mark across the arm, drawn into the live image: at the edge's column, above
    // and below the crosshair's row.
    ASSERT_TRUE(frames_until([] { return image_pixel(400, 234) == RGB(0, 255, 255); }));
    EXPECT_EQ(RGB(0, 255, 255), image_pixel(400, 246));
    EXPECT_NE(RGB(0, 255, 255), image_pixel(400, 230));

    // The machine moves: the mark no longer stands for anything and goes.
    jog(10.5, 5, 0);
    EXPECT_TRUE(frames_until([] { return image_pixel(400, 234) != RGB(0, 255, 255); }));
}

// The measurement works on the frame as the camera delivers it: a frame stretched into
// a smaller picture is measured in its own pixels (the crosshair and the mark mapped
// between the two), a frame that arrives bottom row first the right way up.
TEST_F(MeasureTest, StretchedAndBottomUpFramesAreMeasuredAsTheCameraSeesThem)
{
    struct Case {
        const char *name;
        int width, height, origin, scalable;
        SyntheticEdge edge;
        int item;
        double distance;       // frame pixels from the crosshair
        int mark_x, mark_y;    // where the mark shows in the picture
    };
    const Case cases[] = {
        // 1280 x 960 in the 640 x 480 picture: the crosshair at picture (320, 240) is
        // frame (640.5, 480.5); the edge at frame x 800.6 shows at picture x 400.05.
        {"stretched", 1280, 960, 0, 1, {800.6, 0, 0, 60, 180}, IDM_MEASURE_SNAP_RIGHT, 160.1, 400, 232},
        // A level edge 60.4 rows below the crosshair, delivered bottom row first.
        {"bottom up", 640, 480, 1, 0, {0, 300.4, 90, 60, 180}, IDM_MEASURE_SNAP_DOWN, 60.4, 312, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        registry_write_dword("Lorvane Iimage scalable", (DWORD)c.scalable);
        SyntheticCameraScript script = scene_camera(SYNTHETIC_SCENE_EDGE);
        script.size_mode = SYNTHETIC_ANSWER_FIXED;
        script.fixed_size = script.start_size = {c.width, c.height};
        script.origin = c.origin;
        script.edge = c.edge;
        if (!loaded_) {
            ASSERT_NO_FATAL_FAILURE(start_scene(script));
        } else {
            ASSERT_TRUE(script_synthetic_camera(script));
            ASSERT_NO_FATAL_FAILURE(start_camera());
        }
        ASSERT_NO_FATAL_FAILURE(choose(c.item));
        ASSERT_TRUE(answered());
        EXPECT_NEAR(c.distance, number_after(text(IDC_MEASURE_RESULT), ": "), 0.1) << text(IDC_MEASURE_RESULT);
        EXPECT_TRUE(frames_until([&] { return cyan_near(c.mark_x, c.mark_y); }));
        press_terminate();
    }
}

// The calibration was taken in millimetres; the machine now works in inches, and so
// do its DROs and offsets.
TEST_F(MeasureTest, AMillimetreCalibrationServesAnInchMachine)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_result_dros();
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    standin_set_units(1);
    jog(10, 5, 0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    const std::string result = text(IDC_MEASURE_RESULT);
    const double three_sigma = three_sigma_px(result);
    EXPECT_NEAR(35.5 + 80.3 * PIXEL_SIZE / 25.4, standin_dro(DRO_RESULT_X), three_sigma * PIXEL_SIZE / 25.4) << result;
    EXPECT_NEAR(15.0, standin_dro(DRO_RESULT_Y), 1e-6);
    // The uncertainty in inches too.
    EXPECT_NEAR(number_after(result, "+-") * PIXEL_SIZE / 25.4, standin_dro(DRO_RESULT_UNCERTAINTY), 1e-5 / 25.4);
    EXPECT_EQ(0.0, standin_dro(DRO_RESULT_STATUS));
}

// A hole of radius 40 round (331.7, 236.4), dark inside; the crosshair (320, 240) in it.
static SyntheticCameraScript hole_camera()
{
    SyntheticCameraScript script = scene_camera(SYNTHETIC_SCENE_CIRCLE);
    script.circle = {331.7, 236.4, 40, 40, 190};
    return script;
}

TEST_F(MeasureTest, FindCentreFitsTheHoleAndMoveToCentreGoesThroughTheOffsetMovesChecks)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_result_dros();
    registry_write_dword("Lorvane Show warning", 0);
    ASSERT_NO_FATAL_FAILURE(start_scene(hole_camera()));
    jog(10, 5, 0);
    standin_set_dro(818, 100.0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_FIND_CENTRE));
    ASSERT_TRUE(answered());

    std::string result = text(IDC_MEASURE_RESULT);
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    EXPECT_NEAR(331.7, number_after(result, "Centre x "), 0.05) << result;
    EXPECT_NEAR(236.4, number_after(result, ", y "), 0.05) << result;
    EXPECT_NEAR(80.0, number_after(result, "diameter "), 0.2) << result;
    // Image y runs along -Y: the centre 3.6 pixels up is 0.072 further in Y.
    EXPECT_NEAR(35.5 + 11.7 * PIXEL_SIZE, standin_dro(DRO_RESULT_X), 0.001);
    EXPECT_NEAR(15.0 + 3.6 * PIXEL_SIZE, standin_dro(DRO_RESULT_Y), 0.001);
    EXPECT_NEAR(80 * PIXEL_SIZE, standin_dro(DRO_RESULT_DIAMETER), 0.004);
    EXPECT_EQ(0.0, standin_dro(DRO_RESULT_STATUS));
    // The fitted circle over the live image, where its left and right edges are.
    ASSERT_TRUE(frames_until([] { return cyan_near(292, 236); }));
    EXPECT_TRUE(cyan_near(371, 236));
    EXPECT_TRUE(cyan_near(332, 196));
    EXPECT_FALSE(cyan_near(332, 236));
    EXPECT_EQ("Move to centre", text(IDC_MEASURE_MOVE));

    // In an emergency stop the move is refused as the offset move refuses it.
    standin_set_estop(true);
    message_boxes_clear();
    click(IDC_MEASURE_MOVE);
    ASSERT_EQ(1u, message_boxes_seen().size());
    EXPECT_EQ("Machine is in emergancy stop", message_boxes_seen()[0].text);
    EXPECT_EQ("Lorvane ERROR", message_boxes_seen()[0].caption);
    EXPECT_TRUE(standin_gcode_log().empty());
    standin_set_estop(false);

    // Otherwise the offset move's lines, X first then Y, to the centre found.
    message_boxes_clear();
    click(IDC_MEASURE_MOVE);
    EXPECT_TRUE(message_boxes_seen().empty());
    char x_line[64], y_line[64];
    snprintf(x_line, sizeof x_line, "F10 G1 X%.4f", standin_dro(DRO_RESULT_X));
    snprintf(y_line, sizeof y_line, "F10 G1 Y%.4f", standin_dro(DRO_RESULT_Y));
    EXPECT_EQ(std::vector<std::string>({x_line, y_line}), standin_gcode_log());
    // And the offset move's end: the feed held, then DRO 818 restored.
    run_updates(1, 0);
    EXPECT_EQ(10.0, standin_dro(818));
    run_move_to_its_end();
    EXPECT_EQ(100.0, standin_dro(818));
}

// A cross in a ring on the table at (50, 30); a camera of 64 px/mm turned 2 degrees,
// image y along -Y, 58.8 mm above the table at Z 0, following the stand-in's DROs.
static SyntheticCameraScript mark_camera(double tilt_y)
{
    SyntheticCameraScript script = scene_camera(SYNTHETIC_SCENE_MARK);
    script.look.noise_sigma = 4;
    SyntheticMark &m = script.mark;
    camera_matrix(2.0, 1.0 / 64, &m.xx, &m.xy, &m.yx, &m.yy);
    m.working_distance = 58.8;
    m.tilt_y = tilt_y;
    m.crosshair_x = 320;
    m.crosshair_y = 240;
    m.mark_x = 50;
    m.mark_y = 30;
    m.mark_size = 1.2;
    m.line_width = 0.08;
    m.edge_softness = 0.01;
    m.background = 170;
    m.ink = 40;
    script.machine_position = machine_position;
    return script;
}

class CalibrationTest : public MeasureTest {
protected:
    // Add point with the mark under the crosshair, then at eight positions of a star
    // round it, all at height z; then Solve.
    void calibrate_with_a_star(double z)
    {
        jog(50, 30, z);
        ASSERT_TRUE(add_point());
        for (int i = 1; i <= 8; ++i) {
            const double angle = 2 * PI * i / 8, reach = 2.0 + 0.1 * i;
            jog(50 + reach * cos(angle), 30 + reach * sin(angle), z);
            ASSERT_TRUE(add_point()) << "point " << i;
            ASSERT_EQ("", text(IDC_MEASURE_MESSAGE)) << "point " << i;
        }
        ASSERT_EQ(9, points());
        click(IDC_MEASURE_SOLVE);
        ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_SESSION_RESULT).empty(); }));
        EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    }
};

TEST_F(CalibrationTest, AStarOfJogsGivesTheScaleAndRotationAndASecondHeightItsChange)
{
    watchdog_start(100, "two calibrations");
    ASSERT_NO_FATAL_FAILURE(start_scene(mark_camera(0)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    EXPECT_TRUE(checked(IDC_MEASURE_MODE_CALIBRATION));
    ASSERT_NO_FATAL_FAILURE(calibrate_with_a_star(0));

    const double xx = registry_double("Lorvane Measure calibration 1 XX");
    const double yx = registry_double("Lorvane Measure calibration 1 YX");
    const double xy = registry_double("Lorvane Measure calibration 1 XY");
    const double yy = registry_double("Lorvane Measure calibration 1 YY");
    EXPECT_NEAR(1.0, hypot(xx, yx) * 64, 0.0005) << "scale along the image's x";
    EXPECT_NEAR(1.0, hypot(xy, yy) * 64, 0.0005) << "scale along the image's y";
    EXPECT_NEAR(2.0, atan2(yx, xx) * 180 / PI, 0.03) << "rotation";
    EXPECT_LT(xx * yy - xy * yx, 0) << "mirrored";
    EXPECT_EQ(1u, registry_dword("Lorvane Measure calibration count"));
    EXPECT_EQ(640u, registry_dword("Lorvane Measure calibration image width"));
    EXPECT_NEAR(0.0, registry_double("Lorvane Measure calibration 1 Z"), 1e-9);
    // Stored with the focus the camera had (the synthetic camera's, automatic: 128).
    EXPECT_EQ(1u, registry_dword("Lorvane Measure calibration lens"));
    EXPECT_EQ(128u, registry_dword("Lorvane Measure calibration focus"));
    EXPECT_NE(std::string::npos, text(IDC_MEASURE_SESSION_RESULT).find("rotation 2.0")) << text(IDC_MEASURE_SESSION_RESULT);

    // 5 mm higher the camera sees 63.8 / 58.8 as much per pixel.
    click(IDC_MEASURE_CLEAR);
    ASSERT_EQ(0, points());
    ASSERT_NO_FATAL_FAILURE(calibrate_with_a_star(5));
    EXPECT_EQ(2u, registry_dword("Lorvane Measure calibration count"));
    EXPECT_NEAR(5.0, registry_double("Lorvane Measure calibration 2 Z"), 1e-9);
    EXPECT_NEAR(63.8 / 58.8, registry_double("Lorvane Measure calibration 2 XX") / xx, 0.0005);
    EXPECT_EQ("Calibrations at Z 0.000, 5.000, Focus 128", text(IDC_MEASURE_CALIBRATIONS));
    watchdog_stop();
}

TEST_F(CalibrationTest, TiltFromAZJogWithTheMarkInView)
{
    double xx, xy, yx, yy;
    camera_matrix(2.0, 1.0 / 64, &xx, &xy, &yx, &yy);
    write_calibration(xx, xy, yx, yy, 0);
    ASSERT_NO_FATAL_FAILURE(start_scene(mark_camera(tan(0.4 * PI / 180))));
    jog(50, 30, 0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_TILT));
    EXPECT_TRUE(checked(IDC_MEASURE_MODE_TILT));
    ASSERT_TRUE(add_point());
    ASSERT_EQ(1, points());

    // Only Z may move, and by enough.
    jog(50.2, 30, 3);
    ASSERT_TRUE(add_point());
    EXPECT_EQ("Only Z may move between the two points", text(IDC_MEASURE_MESSAGE));
    jog(50, 30, 0.2);
    ASSERT_TRUE(add_point());
    EXPECT_EQ("Z step too small", text(IDC_MEASURE_MESSAGE));

    jog(50, 30, 3);
    click(IDC_MEASURE_ADD_POINT);
    ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_SESSION_RESULT).empty(); }));
    std::string tilt = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(0.4, number_after(tilt, "Tilt "), 0.1) << tilt;
    EXPECT_NEAR(90, number_after(tilt, "towards "), 5) << tilt;
    // The offset's change per unit of Z is kept for "Offset follows Z", which shows it.
    EXPECT_NEAR(0, registry_double("Lorvane Measure offset change X per Z"), 0.002);
    EXPECT_NEAR(tan(0.4 * PI / 180), registry_double("Lorvane Measure offset change Y per Z"), 0.002);
    const std::string follows = text(IDC_MEASURE_OFFSET_FOLLOWS_Z);
    EXPECT_NEAR(tan(0.4 * PI / 180), number_after(follows, ", Y "), 0.002) << follows;
    EXPECT_FALSE(checked(IDC_MEASURE_OFFSET_FOLLOWS_Z));
}

// "Offset follows Z": switched in the tool window, with the Z the offsets hold at (a Z
// that is no number is refused); the crosshair's point and the offset move follow Z.
TEST_F(MeasureTest, OffsetFollowsZIsSwitchedInTheToolWindowAndMovesTheCrosshairsPoint)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_double("Lorvane Measure offset change X per Z", 0.01);
    write_double("Lorvane Measure offset change Y per Z", -0.02);
    registry_write_dword("Lorvane Show warning", 0);
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    click(IDC_MEASURE_OFFSET_FOLLOWS_Z);
    EXPECT_EQ(1u, registry_dword("Lorvane Measure offset follows Z"));
    type(IDC_MEASURE_OFFSET_Z, "-2,5");
    EXPECT_EQ(-2.5, registry_double("Lorvane Measure offset Z"));
    type(IDC_MEASURE_OFFSET_Z, "-");
    EXPECT_EQ("Invalid entry", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ(-2.5, registry_double("Lorvane Measure offset Z"));

    // At Z 7.5, 10 above where the offsets hold: the crosshair's point moved by the
    // change times 10, and the offset move goes there.
    jog(10, 5, 7.5);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    const std::string edge = text(IDC_MEASURE_RESULT);
    EXPECT_NEAR(35.5 + 0.1 + 80.3 * PIXEL_SIZE, number_after(edge, "X "), three_sigma_px(edge) * PIXEL_SIZE) << edge;
    EXPECT_NEAR(15.0 - 0.2, number_after(edge, "  Y "), 0.001) << edge;
    press(IDC_FRAME_MOVE_OFFSET);
    EXPECT_EQ(std::vector<std::string>({"F10 G1 X35.6000", "F10 G1 Y14.8000"}), standin_gcode_log());
    run_move_to_its_end();
}

// A change per unit of Z that no camera has, left in the registry: the offset move and
// the measurements in machine units are refused, and nothing is sent.
TEST_F(MeasureTest, OffsetFollowsZWithAStoredChangeThatIsNoTiltIsRefused)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_result_dros();
    write_double("Lorvane Measure offset change X per Z", 5);
    registry_write_dword("Lorvane Measure offset follows Z", 1);
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    EXPECT_NE(std::string::npos, text(IDC_MEASURE_RESULT).find("Not in machine units: A measuring limit is not usable"))
        << text(IDC_MEASURE_RESULT);
    EXPECT_EQ(29.0, standin_dro(DRO_RESULT_STATUS));
    message_boxes_clear();
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(1u, message_boxes_seen().size());
    EXPECT_EQ("The stored values of \"Offset follows Z\" are not usable: measure the tilt again or set them in "
              "the tool window",
              message_boxes_seen()[0].text);
    EXPECT_TRUE(standin_gcode_log().empty());
}

TEST_F(CalibrationTest, TooFewAndCollinearPointsAreRefusedAndNothingIsStored)
{
    ASSERT_NO_FATAL_FAILURE(start_scene(mark_camera(0)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    click(IDC_MEASURE_SOLVE);
    ASSERT_TRUE(answered());
    EXPECT_EQ("Too few points (at least 3)", text(IDC_MEASURE_MESSAGE));
    for (double x : {50.0, 51.0}) {
        jog(x, 30, 0);
        ASSERT_TRUE(add_point());
    }
    click(IDC_MEASURE_SOLVE);
    ASSERT_TRUE(answered());
    EXPECT_EQ("Too few points (at least 3)", text(IDC_MEASURE_MESSAGE));
    // Two more along the same line of jogs.
    for (double x : {52.0, 49.0}) {
        jog(x, 30, 0);
        ASSERT_TRUE(add_point());
    }
    ASSERT_EQ(4, points());
    click(IDC_MEASURE_SOLVE);
    ASSERT_TRUE(answered());
    EXPECT_EQ("The points lie on one line", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ("", text(IDC_MEASURE_SESSION_RESULT));
    EXPECT_EQ(0u, registry_dword("Lorvane Measure calibration count"));
    EXPECT_EQ("No calibration stored", text(IDC_MEASURE_CALIBRATIONS));
}

// Every refusal shows in the message line; no position is shown, none can be moved to
// and the result DROs get the status alone.
TEST_F(MeasureTest, RefusalsAreMessagesNeverPositions)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_result_dros();
    SyntheticCameraScript flat = edge_camera(400.3);
    flat.edge.bright = flat.edge.dark;
    ASSERT_NO_FATAL_FAILURE(start_scene(flat));
    standin_set_dro(DRO_RESULT_X, -1.0);
    struct Case {
        int item;          // a menu item, or 0 for the button
        int mode_button;
        int button;
        const char *message;
    };
    const Case cases[] = {
        {IDM_MEASURE_SNAP_LEFT, 0, 0, "No clear edge"},
        {IDM_MEASURE_FIND_CENTRE, 0, 0, "Too few edge points found"},
        {IDM_MEASURE_CALIBRATE, IDC_MEASURE_MODE_CALIBRATION, IDC_MEASURE_ADD_POINT, "No mark at the crosshair"},
        {IDM_MEASURE_CALIBRATE, IDC_MEASURE_MODE_BORE, IDC_MEASURE_ADD_POINT, "Snap to an edge first, calibrated"},
        {IDM_MEASURE_CALIBRATE, IDC_MEASURE_MODE_BORE, IDC_MEASURE_SOLVE, "Too few points (at least 3)"},
        {IDM_MEASURE_TILT, IDC_MEASURE_MODE_TILT, IDC_MEASURE_ADD_POINT, "No mark at the crosshair"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_NO_FATAL_FAILURE(choose(c.item));
        if (c.mode_button)
            click(c.mode_button);
        if (c.button)
            click(c.button);
        ASSERT_TRUE(answered());
        EXPECT_EQ(0u, text(IDC_MEASURE_MESSAGE).find(c.message)) << text(IDC_MEASURE_MESSAGE);
        EXPECT_EQ("", text(IDC_MEASURE_RESULT));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_MOVE)));
    }
    // "No clear edge" is what the status DRO says for the flat snap; no position came.
    EXPECT_EQ(-1.0, standin_dro(DRO_RESULT_X));
    EXPECT_TRUE(standin_gcode_log().empty());
}

TEST_F(MeasureTest, ACameraWithoutFramesIsNeverMeasured)
{
    write_result_dros();
    SyntheticCameraScript dying = edge_camera(400.3);
    dying.frame_limit = 4;
    ASSERT_NO_FATAL_FAILURE(start_scene(dying));
    run_updates(4);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    EXPECT_EQ("No frame from the camera", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ("", text(IDC_MEASURE_RESULT));
    EXPECT_EQ(21.0, standin_dro(DRO_RESULT_STATUS)) << "the outcome after the core's 21 reasons";

    // Nothing asks for frames at all (no Update for longer than the wait): the next
    // Update answers the same.
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_FIND_CENTRE));
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    pump_for(2200);
    run_updates(1, 0);
    EXPECT_EQ("No frame from the camera", text(IDC_MEASURE_MESSAGE));
}

TEST_F(MeasureTest, ABoreLargerThanTheViewFromEdgesFoundAfterJogs)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    click(IDC_MEASURE_MODE_BORE);
    ASSERT_TRUE(checked(IDC_MEASURE_MODE_BORE));
    // The wall of a bore of diameter 20 round (100, 50), at four angles over 120
    // degrees; the edge is seen 80.3 pixels right of the crosshair's point, which is
    // the DROs plus the offsets.
    const double edge_offset = 80.3 * PIXEL_SIZE;
    for (int i = 0; i < 4; ++i) {
        const double angle = i * 40 * PI / 180;
        jog(100 + 10 * cos(angle) - 25.5 - edge_offset, 50 + 10 * sin(angle) - 10, 0);
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
        ASSERT_TRUE(answered());
        click(IDC_MEASURE_ADD_POINT);
        ASSERT_EQ(i + 1, points());
    }
    // The same edge counts once.
    click(IDC_MEASURE_ADD_POINT);
    EXPECT_EQ("Snap to an edge first, calibrated", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ(4, points());

    click(IDC_MEASURE_SOLVE);
    ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_SESSION_RESULT).empty(); }));
    std::string bore = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(100.0, number_after(bore, "Bore X "), 0.003) << bore;
    EXPECT_NEAR(50.0, number_after(bore, " Y "), 0.003) << bore;
    EXPECT_NEAR(20.0, number_after(bore, "diameter "), 0.003) << bore;
}

enum { LED_SNAP_RIGHT = 1300, LED_CENTRE = 1304 };

TEST_F(MeasureTest, MacroLedsTriggerMeasurementsAndTheResultDrosReceiveThem)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    write_result_dros();
    registry_write_dword("Lorvane Measure LED snap right", LED_SNAP_RIGHT);
    registry_write_dword("Lorvane Measure LED find centre", LED_CENTRE);
    ASSERT_NO_FATAL_FAILURE(start_scene(hole_camera()));
    jog(10, 5, 0);

    standin_set_led(LED_CENTRE, true);
    ASSERT_TRUE(frames_until([] { return !standin_led(LED_CENTRE); })) << "the LED goes out with the result";
    EXPECT_EQ(0.0, standin_dro(DRO_RESULT_STATUS));
    EXPECT_NEAR(35.5 + 11.7 * PIXEL_SIZE, standin_dro(DRO_RESULT_X), 0.001);
    EXPECT_NEAR(15.0 + 3.6 * PIXEL_SIZE, standin_dro(DRO_RESULT_Y), 0.001);
    EXPECT_NEAR(80 * PIXEL_SIZE, standin_dro(DRO_RESULT_DIAMETER), 0.004);
    EXPECT_EQ((HWND)NULL, measure_window()) << "a macro's measurement opens no window";

    // From inside the hole along the crosshair's row to the hole's right wall (the
    // band across a curved edge puts it a little nearer).
    standin_set_led(LED_SNAP_RIGHT, true);
    ASSERT_TRUE(frames_until([] { return !standin_led(LED_SNAP_RIGHT); }));
    EXPECT_EQ(0.0, standin_dro(DRO_RESULT_STATUS));
    const double wall = 331.7 + sqrt(40.0 * 40.0 - 3.6 * 3.6);
    EXPECT_NEAR(35.5 + (wall - 320) * PIXEL_SIZE, standin_dro(DRO_RESULT_X), 0.003);
    EXPECT_NEAR(15.0, standin_dro(DRO_RESULT_Y), 0.001);

    // With the camera off a lit LED waits for it.
    press_terminate();
    standin_set_led(LED_SNAP_RIGHT, true);
    run_updates(3);
    EXPECT_TRUE(standin_led(LED_SNAP_RIGHT));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_TRUE(frames_until([] { return !standin_led(LED_SNAP_RIGHT); }));
}

TEST_F(MeasureTest, SettingsAreReadStoredAndReset)
{
    registry_write_dword("Lorvane Measure LED snap left", 1234);
    registry_write_dword("Lorvane Measure edge min contrast", 30);
    write_double("Lorvane Measure tilt min Z step mm", 0.8);
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    EXPECT_EQ("1234", text(IDC_MEASURE_LED_LEFT));
    EXPECT_EQ("30", text(IDC_MEASURE_MIN_CONTRAST));
    EXPECT_EQ("0.8", text(IDC_MEASURE_MIN_Z_STEP));
    EXPECT_EQ("9", text(IDC_MEASURE_BAND_WIDTH));
    EXPECT_EQ("0.02", text(IDC_MEASURE_BORE_RESIDUAL));
    EXPECT_EQ("0", text(IDC_MEASURE_DRO_STATUS));

    type(IDC_MEASURE_LED_RIGHT, "77");
    EXPECT_EQ(77u, registry_dword("Lorvane Measure LED snap right"));
    type(IDC_MEASURE_BORE_RESIDUAL, "0,05");
    EXPECT_EQ(0.05, registry_double("Lorvane Measure bore max residual mm"));

    // What is no value of the field changes nothing and says so.
    struct Bad {
        int id;
        const char *text;
    };
    const Bad bad[] = {{IDC_MEASURE_MIN_CONTRAST, "0"}, {IDC_MEASURE_MIN_CONTRAST, "12a"},
                       {IDC_MEASURE_LED_LEFT, "65536"}, {IDC_MEASURE_MIN_Z_STEP, "1.2.3"},
                       {IDC_MEASURE_MIN_Z_STEP, ""},    {IDC_MEASURE_BAND_WIDTH, "-3"}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.text);
        type(b.id, b.text);
        EXPECT_EQ("Invalid entry", text(IDC_MEASURE_MESSAGE));
    }
    EXPECT_EQ(30u, registry_dword("Lorvane Measure edge min contrast"));
    EXPECT_EQ(1234u, registry_dword("Lorvane Measure LED snap left"));
    EXPECT_EQ(0.8, registry_double("Lorvane Measure tilt min Z step mm"));
    EXPECT_EQ(9u, registry_dword("Lorvane Measure edge band width"));
    type(IDC_MEASURE_MIN_CONTRAST, "25");
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ(25u, registry_dword("Lorvane Measure edge min contrast"));

    // The reset puts them back with the rest.
    message_box_queue_answer(IDYES);
    standin_notify(2);
    EXPECT_EQ((HWND)NULL, camera_frame_window());
    EXPECT_EQ(0u, registry_dword("Lorvane Measure LED snap left"));
    EXPECT_EQ(0u, registry_dword("Lorvane Measure LED snap right"));
    EXPECT_EQ(20u, registry_dword("Lorvane Measure edge min contrast"));
    EXPECT_EQ(0.5, registry_double("Lorvane Measure tilt min Z step mm"));
    EXPECT_EQ(0.02, registry_double("Lorvane Measure bore max residual mm"));
}

// A limit an edit of the registry left out of its range stops every measurement
// with a message, the macro's with its status, until it is set again.
TEST_F(MeasureTest, ALimitOutOfItsRangeInTheRegistryStopsMeasuring)
{
    write_result_dros();
    registry_write_dword("Lorvane Measure LED snap right", LED_SNAP_RIGHT);
    write_double("Lorvane Measure calibration max residual px", NAN);
    write_double("Lorvane Measure settle time limit s", -1);
    registry_write_dword("Lorvane Measure frames averaged", 0);
    write_double("Lorvane Measure rest DRO tolerance mm", NAN);
    // Within its range, but no shorter than the time limit once that is set again.
    write_double("Lorvane Measure settle dwell s", 5);
    ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    EXPECT_EQ("A measuring limit is not usable: set it again in the tool window", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ("", text(IDC_MEASURE_RESULT));
    standin_set_led(LED_SNAP_RIGHT, true);
    run_updates(1);
    EXPECT_FALSE(standin_led(LED_SNAP_RIGHT));
    EXPECT_EQ(29.0, standin_dro(DRO_RESULT_STATUS));

    // Each bad limit set again in the tool window; until the last one, nothing is measured.
    const struct {
        int field;
        const char *value;
    } fixes[] = {{IDC_MEASURE_MAX_RESIDUAL, "0.5"},
                 {IDC_MEASURE_SETTLE_LIMIT, "2"},
                 {IDC_MEASURE_FRAMES_AVERAGED, "3"},
                 {IDC_MEASURE_REST_TOLERANCE, "0.005"},
                 {IDC_MEASURE_SETTLE_DWELL, "0.4"}};
    for (const auto &fix : fixes) {
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
        EXPECT_EQ("A measuring limit is not usable: set it again in the tool window", text(IDC_MEASURE_MESSAGE))
            << fix.field;
        type(fix.field, fix.value);
    }
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    const std::string result = text(IDC_MEASURE_RESULT);
    EXPECT_NEAR(80.3, number_after(result, "Edge Right: "), three_sigma_px(result) + 0.005) << result;
}

// What the open menu shows, read while it is open, and the keys that then pick an item.
std::vector<std::string> g_menu_texts;
std::vector<WPARAM> g_menu_keys;

void CALLBACK read_open_menu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowA("#32768", NULL);
    HMENU menu = popup ? (HMENU)SendMessageA(popup, MN_GETHMENU, 0, 0) : NULL;
    if (!menu)
        return;
    KillTimer(NULL, timer);
    for (HMENU level : {menu, GetSubMenu(menu, 0)}) {
        for (int i = 0; i < GetMenuItemCount(level); ++i) {
            char text[128] = "";
            GetMenuStringA(level, (UINT)i, text, sizeof text, MF_BYPOSITION);
            g_menu_texts.push_back(text);
        }
    }
    for (WPARAM key : g_menu_keys)
        PostMessageA(popup, WM_KEYDOWN, key, 0);
}

TEST_F(MeasureTest, TheImageWindowsMenuInGermanStartsAMeasurementAndOpensTheToolWindow)
{
    registry_write_dword("Lorvane Language", 0);
    ASSERT_NO_FATAL_FAILURE(start_scene(hole_camera()));
    watchdog_start(30, "the image window's menu");
    // The first item, then the second ("Find centre"), chosen.
    g_menu_keys = {VK_DOWN, VK_DOWN, VK_RETURN};
    UINT_PTR timer = SetTimer(NULL, 0, 50, read_open_menu);
    ASSERT_NE(0u, timer);
    SendMessageA(camera_image_window(), WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    standin_pump_messages();
    watchdog_stop();
    EXPECT_EQ(std::vector<std::string>({"An Kante einrasten", "Mitte finden", "", "Kalibrieren...",
                                        "Neigung messen...", "", "Kamera...", "Links", "Rechts", "Oben",
                                        "Unten"}),
              g_menu_texts);
    window_ = measure_window();
    ASSERT_NE((HWND)NULL, window_) << "the chosen item opens the tool window";
    char title[256] = "";
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_EQ(std::string(LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Messen " LORVANE_AUTHOR_CREDIT), title);
    EXPECT_EQ("Punkt hinzuf\374gen", text(IDC_MEASURE_ADD_POINT));
    EXPECT_EQ("Kalibrierung", text(IDC_MEASURE_MODE_CALIBRATION));
    EXPECT_NE(0, GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_TRUE(answered());
    EXPECT_NEAR(331.7, number_after(text(IDC_MEASURE_RESULT), "Mitte x "), 0.05) << text(IDC_MEASURE_RESULT);
}

class EdgeLineTest : public MeasureTest {
protected:
    // Jogs so that the edge the camera sees 80.3 pixels right of the crosshair lies
    // at machine point (x, y), snaps to it and adds it as a point.
    void snap_at(double x, double y)
    {
        const double edge_offset = 80.3 * PIXEL_SIZE;
        jog(x - 25.5 - edge_offset, y - 10, 0);
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
        ASSERT_TRUE(answered());
        const int before = points();
        click(IDC_MEASURE_ADD_POINT);
        ASSERT_EQ(before + 1, points()) << text(IDC_MEASURE_MESSAGE);
    }
    void start_in_mode(int mode_button)
    {
        write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
        write_offsets();
        ASSERT_NO_FATAL_FAILURE(start_scene(edge_camera(400.3)));
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
        click(mode_button);
        ASSERT_TRUE(checked(mode_button));
    }
    // Solve, and the frames until the session's result or a message shows.
    void solve()
    {
        const std::string before = text(IDC_MEASURE_SESSION_RESULT);
        click(IDC_MEASURE_SOLVE);
        ASSERT_TRUE(frames_until(
            [&] { return text(IDC_MEASURE_SESSION_RESULT) != before || !text(IDC_MEASURE_MESSAGE).empty(); }));
    }
    // Set zero here, answered `answer`: the one question it asked.
    SeenMessageBox set_zero(int button, int answer)
    {
        message_boxes_clear();
        message_box_queue_answer(answer);
        click(button);
        EXPECT_EQ(1u, message_boxes_seen().size());
        return message_boxes_seen().empty() ? SeenMessageBox() : message_boxes_seen()[0];
    }
};

const double TURN_DEG = 0.3;

// A part's edge along Y, turned 0.3 degrees anticlockwise, sighted over 60 mm: its
// angle and its X, and the zero across it after the question.
TEST_F(EdgeLineTest, AnEdgeAlongYGivesItsAngleAndItsXBecomesTheZero)
{
    ASSERT_NO_FATAL_FAILURE(start_in_mode(IDC_MEASURE_MODE_EDGE_LINE));
    const double slope = tan(TURN_DEG * PI / 180);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_SESSION_ZERO)));
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(snap_at(120 - slope * (20 + 15 * i - 50), 20 + 15 * i));
    // The same edge counts once.
    click(IDC_MEASURE_ADD_POINT);
    EXPECT_EQ("Snap to an edge first, calibrated", text(IDC_MEASURE_MESSAGE));
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    std::string line = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(TURN_DEG, number_after(line, "Edge along Y: "), 0.002) << line;
    EXPECT_NEAR(120.0, number_after(line, "; X "), 0.002) << line;
    EXPECT_NEAR(50.0, number_after(line, " at Y "), 1e-4) << line;
    EXPECT_LT(number_after(line, "residual "), 0.002) << line;
    // Every point with its residual.
    char point[256] = "";
    SendDlgItemMessageA(window_, IDC_MEASURE_POINTS, LB_GETTEXT, 0, (LPARAM)point);
    EXPECT_NEAR(0, number_after(point, "residual "), 0.002) << point;

    // Refused while the DROs show machine coordinates, and nothing changes on No.
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_SESSION_ZERO)));
    const double dro_x = standin_dro(800), dro_y = standin_dro(801);
    standin_set_led(16, true);
    SeenMessageBox refusal = set_zero(IDC_MEASURE_SESSION_ZERO, IDOK);
    EXPECT_EQ("Setting the zero is not possible while machine coordinates are shown", refusal.text);
    standin_set_led(16, false);
    SeenMessageBox question = set_zero(IDC_MEASURE_SESSION_ZERO, IDNO);
    EXPECT_EQ(dro_x, standin_dro(800));
    EXPECT_NE(std::string::npos, question.text.find("Make this point the work zero?")) << question.text;
    EXPECT_NEAR(dro_x, number_after(question.text, "X now "), 1e-4) << question.text;
    EXPECT_NEAR(dro_x - 120.0, number_after(question.text, ", afterwards "), 0.002) << question.text;
    EXPECT_EQ(std::string::npos, question.text.find("Y now")) << question.text;
    EXPECT_EQ("Lorvane warning", question.caption);

    // Yes: X reads 0 over the edge, Y is untouched, the machine did not move, and the
    // line follows the new zero.
    set_zero(IDC_MEASURE_SESSION_ZERO, IDYES);
    EXPECT_NEAR(dro_x - 120.0, standin_dro(800), 0.002);
    EXPECT_EQ(dro_y, standin_dro(801));
    EXPECT_TRUE(standin_gcode_log().empty());
    line = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(0.0, number_after(line, "; X "), 1e-4) << line;
    EXPECT_NEAR(50.0, number_after(line, " at Y "), 1e-4) << line;
}

// Two edges of a plate turned 0.3 degrees, its corner at (120, 30): the corner with
// its uncertainty becomes the zero of X and Y.
TEST_F(EdgeLineTest, TheCornerOfTwoEdgesBecomesTheZeroOfBothAxes)
{
    ASSERT_NO_FATAL_FAILURE(start_in_mode(IDC_MEASURE_MODE_CORNER));
    const double slope = tan(TURN_DEG * PI / 180);
    for (double y = 35; y <= 95; y += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(120 - slope * (y - 30), y));
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    EXPECT_NE(std::string::npos, text(IDC_MEASURE_SESSION_RESULT).find("Now the points of the second edge"));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_SESSION_ZERO)));
    // A second edge parallel to the first gives no corner.
    for (double y = 40; y <= 100; y += 30)
        ASSERT_NO_FATAL_FAILURE(snap_at(140 - slope * (y - 30), y));
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_EQ("The two edges are too near parallel for a corner", text(IDC_MEASURE_MESSAGE));
    click(IDC_MEASURE_CLEAR);
    EXPECT_EQ(0, points());

    for (double y = 35; y <= 95; y += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(120 - slope * (y - 30), y));
    ASSERT_NO_FATAL_FAILURE(solve());
    for (double x = 50; x <= 110; x += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(x, 30 + slope * (x - 120)));
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_EQ("", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ(10, points());
    const std::string corner = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(120.0, number_after(corner, "Corner X "), 0.003) << corner;
    EXPECT_NEAR(30.0, number_after(corner, "  Y "), 0.003) << corner;
    EXPECT_NEAR(90.0, number_after(corner, "meet at "), 0.01) << corner;
    const double dro_x = standin_dro(800), dro_y = standin_dro(801);
    SeenMessageBox question = set_zero(IDC_MEASURE_SESSION_ZERO, IDYES);
    EXPECT_NE(std::string::npos, question.text.find("Y now")) << question.text;
    EXPECT_NEAR(dro_x - 120.0, standin_dro(800), 0.003);
    EXPECT_NEAR(dro_y - 30.0, standin_dro(801), 0.003);
    const std::string after = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(0.0, number_after(after, "Corner X "), 1e-4) << after;
    EXPECT_NEAR(0.0, number_after(after, "  Y "), 1e-4) << after;
}

// The centre of a hole found becomes the zero; in an emergency stop nothing is set.
TEST_F(MeasureTest, TheCentreFoundBecomesTheZeroOfBothAxes)
{
    write_calibration(PIXEL_SIZE, 0, 0, -PIXEL_SIZE, 0);
    write_offsets();
    ASSERT_NO_FATAL_FAILURE(start_scene(hole_camera()));
    jog(10, 5, 0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_FIND_CENTRE));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_SET_ZERO)));
    EXPECT_EQ("Set zero here", text(IDC_MEASURE_SET_ZERO));
    standin_set_estop(true);
    message_boxes_clear();
    click(IDC_MEASURE_SET_ZERO);
    ASSERT_EQ(1u, message_boxes_seen().size());
    EXPECT_EQ("Machine is in emergancy stop", message_boxes_seen()[0].text);
    EXPECT_EQ(10.0, standin_dro(800));
    standin_set_estop(false);

    message_boxes_clear();
    message_box_queue_answer(IDYES);
    click(IDC_MEASURE_SET_ZERO);
    ASSERT_EQ(1u, message_boxes_seen().size());
    // The centre lies 11.7 px right and 3.6 px up of the crosshair's point (35.5, 15).
    EXPECT_NEAR(10 - (35.5 + 11.7 * PIXEL_SIZE), standin_dro(800), 0.001);
    EXPECT_NEAR(5 - (15.0 + 3.6 * PIXEL_SIZE), standin_dro(801), 0.001);
    EXPECT_TRUE(standin_gcode_log().empty());
}

// The corner's first edge gives the part's turn: Align part puts it into effect as a
// rotation about the corner, after a question. The DROs then count in the turned
// frame, while the camera's offsets and calibration lie along the machine's axes:
// the crosshair's point, the points seen and the offset move are turned into the
// DROs' frame, what was measured before is forgotten; a second alignment adds the
// turn that remains; Cancel sends G69.
TEST_F(EdgeLineTest, AligningThePartTurnsTheFrameThatPositionsAndMovesAreWrittenIn)
{
    registry_write_dword("Lorvane Show warning", 0);
    ASSERT_NO_FATAL_FAILURE(start_in_mode(IDC_MEASURE_MODE_CORNER));
    const double slope = tan(TURN_DEG * PI / 180);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_ALIGN)));
    for (double y = 35; y <= 95; y += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(120 - slope * (y - 30), y));
    ASSERT_NO_FATAL_FAILURE(solve());
    for (double x = 50; x <= 110; x += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(x, 30 + slope * (x - 120)));
    ASSERT_NO_FATAL_FAILURE(solve());
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_ALIGN)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_CANCEL_ROTATION)));

    // No: nothing is sent.
    standin_clear_gcode_log();
    SeenMessageBox question = set_zero(IDC_MEASURE_ALIGN, IDNO);
    EXPECT_NEAR(TURN_DEG, number_after(question.text, "G68: "), 0.002) << question.text;
    EXPECT_TRUE(standin_gcode_log().empty());
    // Yes: Mach3's G68 with the corner as its centre and the edge's angle; the points
    // of the frame of before are gone.
    set_zero(IDC_MEASURE_ALIGN, IDYES);
    ASSERT_EQ(1u, standin_gcode_log().size());
    const std::string line = standin_gcode_log()[0];
    EXPECT_EQ(0u, line.find("G68 A")) << line;
    EXPECT_NEAR(120.0, number_after(line, "A"), 0.003) << line;
    EXPECT_NEAR(30.0, number_after(line, " B"), 0.003) << line;
    const double turn = number_after(line, " R");
    EXPECT_NEAR(TURN_DEG, turn, 0.002) << line;
    EXPECT_NEAR(turn, number_after(text(IDC_MEASURE_SESSION_RESULT), "Rotation in effect: "), 1e-4)
        << text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_EQ(0, points());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_ALIGN)));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_CANCEL_ROTATION)));

    // A snap: the crosshair's point and the edge's step from it, both along the
    // machine's axes, turned into the DROs' frame.
    double a = -turn * PI / 180;
    auto turned = [&](double x, double y, double *tx, double *ty) {
        *tx = cos(a) * x - sin(a) * y;
        *ty = sin(a) * x + cos(a) * y;
    };
    jog(60, 40, 0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    double dx, dy;
    turned(25.5 + 80.3 * PIXEL_SIZE, 10, &dx, &dy);
    const std::string edge = text(IDC_MEASURE_RESULT);
    EXPECT_NEAR(60 + dx, number_after(edge, "\nX "), 0.002) << edge;
    EXPECT_NEAR(40 + dy, number_after(edge, "  Y "), 0.002) << edge;

    // A corner measured in the turned frame gives the turn that remains: aligning adds
    // it to the rotation, about the same centre.
    click(IDC_MEASURE_MODE_CORNER);
    const double rest = 0.05, rest_slope = tan(rest * PI / 180);
    for (double y = 35; y <= 95; y += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(120 - rest_slope * (y - 30), y));
    ASSERT_NO_FATAL_FAILURE(solve());
    for (double x = 50; x <= 110; x += 15)
        ASSERT_NO_FATAL_FAILURE(snap_at(x, 30 + rest_slope * (x - 120)));
    ASSERT_NO_FATAL_FAILURE(solve());
    const std::string session = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(turn + rest, number_after(session, "the part's turn "), 0.002) << session;
    standin_clear_gcode_log();
    SeenMessageBox add = set_zero(IDC_MEASURE_ALIGN, IDYES);
    EXPECT_NE(std::string::npos, add.text.find("remaining turn")) << add.text;
    ASSERT_EQ(2u, standin_gcode_log().size());
    EXPECT_EQ("G69", standin_gcode_log()[0]);
    const std::string added = standin_gcode_log()[1];
    EXPECT_NEAR(120.0, number_after(added, "G68 A"), 0.003) << added;
    EXPECT_NEAR(30.0, number_after(added, " B"), 0.003) << added;
    EXPECT_NEAR(turn + rest, number_after(added, " R"), 0.002) << added;
    a = -number_after(added, " R") * PI / 180;
    jog(60, 40, 0);

    // The offset move goes along the machine's X, then its Y: in the turned frame each
    // line has both.
    standin_clear_gcode_log();
    message_boxes_clear();
    press(IDC_FRAME_MOVE_OFFSET);
    EXPECT_TRUE(message_boxes_seen().empty());
    ASSERT_EQ(2u, standin_gcode_log().size());
    double first_x, first_y, final_x, final_y;
    turned(25.5, 0, &first_x, &first_y);
    turned(25.5, 10, &final_x, &final_y);
    const std::vector<std::string> lines = standin_gcode_log();
    EXPECT_NEAR(60 + first_x, number_after(lines[0], "G1 X"), 1e-4) << lines[0];
    EXPECT_NEAR(40 + first_y, number_after(lines[0], " Y"), 1e-4) << lines[0];
    EXPECT_NEAR(60 + final_x, number_after(lines[1], "G1 X"), 1e-4) << lines[1];
    EXPECT_NEAR(40 + final_y, number_after(lines[1], " Y"), 1e-4) << lines[1];
    run_move_to_its_end();

    // Cancelled: G69, and the offset move's lines are along the DROs' axes again.
    standin_clear_gcode_log();
    click(IDC_MEASURE_CANCEL_ROTATION);
    EXPECT_EQ(std::vector<std::string>({"G69"}), standin_gcode_log());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_CANCEL_ROTATION)));
    EXPECT_EQ(std::string::npos, text(IDC_MEASURE_SESSION_RESULT).find("Rotation in effect"));
    standin_clear_gcode_log();
    press(IDC_FRAME_MOVE_OFFSET);
    EXPECT_EQ(std::vector<std::string>({"F10 G1 X85.5000", "F10 G1 Y50.0000"}), standin_gcode_log());
}

// The macro tools through their LEDs, as a macro drives them: an edge line and a
// corner from snaps (each LED takes the edge just snapped and fits), the zero set and
// the part aligned without a question, the rotation cancelled; in an emergency stop
// the zero is refused with its status. Their numbers are set in the tool window.
TEST_F(EdgeLineTest, MacroToolsFitEdgesSetTheZeroAndAlignThroughTheirLeds)
{
    enum {
        LED_LINE = 1310, LED_CORNER, LED_ZERO, LED_ALIGN, LED_CANCEL,
        DRO_ANGLE = 1220, DRO_POSITION, DRO_LINE_STATUS, DRO_LINE_SIGMA,
        DRO_CORNER_X, DRO_CORNER_Y, DRO_CORNER_STATUS, DRO_CORNER_SIGMA,
        DRO_ZERO_STATUS, DRO_ALIGN_STATUS, DRO_CANCEL_STATUS,
    };
    const struct {
        const char *name;
        int number;
    } numbers[] = {
        {"Lorvane Measure LED snap right", LED_SNAP_RIGHT},
        {"Lorvane Measure DRO result status", DRO_RESULT_STATUS},
        {"Lorvane Measure DRO edge line angle", DRO_ANGLE},
        {"Lorvane Measure DRO edge line position", DRO_POSITION},
        {"Lorvane Measure DRO edge line status", DRO_LINE_STATUS},
        {"Lorvane Measure DRO edge line uncertainty", DRO_LINE_SIGMA},
        {"Lorvane Measure LED corner", LED_CORNER},
        {"Lorvane Measure DRO corner X", DRO_CORNER_X},
        {"Lorvane Measure DRO corner Y", DRO_CORNER_Y},
        {"Lorvane Measure DRO corner status", DRO_CORNER_STATUS},
        {"Lorvane Measure DRO corner uncertainty", DRO_CORNER_SIGMA},
        {"Lorvane Measure LED set zero", LED_ZERO},
        {"Lorvane Measure DRO set zero status", DRO_ZERO_STATUS},
        {"Lorvane Measure LED align", LED_ALIGN},
        {"Lorvane Measure DRO align status", DRO_ALIGN_STATUS},
        {"Lorvane Measure LED cancel rotation", LED_CANCEL},
        {"Lorvane Measure DRO cancel rotation status", DRO_CANCEL_STATUS},
    };
    for (const auto &number : numbers)
        registry_write_dword(number.name, number.number);
    ASSERT_NO_FATAL_FAILURE(start_in_mode(IDC_MEASURE_MODE_CALIBRATION));

    // The edge line's LED is the table's first field: typed, it is stored; a number
    // out of range is refused and changes nothing.
    const int line_led_field = IDC_MEASURE_MACRO_TABLE;
    EXPECT_EQ("Edge line: angle, pos.", text(IDC_MEASURE_MACRO_TABLE + IDC_MEASURE_MACRO_TABLE_STRIDE - 1));
    EXPECT_EQ("0", text(line_led_field));
    EXPECT_EQ("1311", text(IDC_MEASURE_MACRO_TABLE + IDC_MEASURE_MACRO_TABLE_STRIDE));
    type(line_led_field, "70000");
    EXPECT_EQ("Invalid entry", text(IDC_MEASURE_MESSAGE));
    EXPECT_EQ(0u, registry_dword("Lorvane Measure LED edge line"));
    type(line_led_field, "1310");
    EXPECT_EQ((DWORD)LED_LINE, registry_dword("Lorvane Measure LED edge line"));

    auto light = [&](int led) {
        standin_set_led(led, true);
        return frames_until([&] { return !standin_led(led); });
    };
    // Jogs so that the edge lies at machine point (x, y), snaps, and lights `tool`.
    auto snap_and_light = [&](double x, double y, int tool) {
        jog(x - 25.5 - 80.3 * PIXEL_SIZE, y - 10, 0);
        return light(LED_SNAP_RIGHT) && standin_dro(DRO_RESULT_STATUS) == 0 && light(tool);
    };
    const double slope = tan(TURN_DEG * PI / 180);
    message_boxes_clear();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(snap_and_light(120 - slope * (20 + 15 * i - 50), 20 + 15 * i, LED_LINE)) << i;
        if (i < 2) {
            EXPECT_EQ(12.0, standin_dro(DRO_LINE_STATUS)) << "too few points after " << i + 1;
        }
    }
    EXPECT_EQ(0.0, standin_dro(DRO_LINE_STATUS));
    EXPECT_NEAR(TURN_DEG, standin_dro(DRO_ANGLE), 0.002);
    EXPECT_NEAR(120.0, standin_dro(DRO_POSITION), 0.002);
    EXPECT_GT(standin_dro(DRO_LINE_SIGMA), 0.0);
    EXPECT_LT(standin_dro(DRO_LINE_SIGMA), 0.002);

    // The corner: its first edge stands once three points give a line, then the second's.
    for (double y = 35; y <= 65; y += 15)
        ASSERT_TRUE(snap_and_light(120 - slope * (y - 30), y, LED_CORNER));
    EXPECT_EQ(12.0, standin_dro(DRO_CORNER_STATUS)) << "the second edge is still to come";
    for (double x = 50; x <= 110; x += 30)
        ASSERT_TRUE(snap_and_light(x, 30 + slope * (x - 120), LED_CORNER));
    EXPECT_EQ(0.0, standin_dro(DRO_CORNER_STATUS));
    EXPECT_NEAR(120.0, standin_dro(DRO_CORNER_X), 0.003);
    EXPECT_NEAR(30.0, standin_dro(DRO_CORNER_Y), 0.003);
    EXPECT_LT(standin_dro(DRO_CORNER_SIGMA), 0.003);

    // In an emergency stop the zero is refused with its status; nothing is set.
    const double dro_x = standin_dro(800), dro_y = standin_dro(801);
    standin_set_estop(true);
    ASSERT_TRUE(light(LED_ZERO));
    EXPECT_EQ(39.0, standin_dro(DRO_ZERO_STATUS));
    EXPECT_EQ(dro_x, standin_dro(800));
    standin_set_estop(false);
    // The latest result, the corner, becomes the zero without a question.
    ASSERT_TRUE(light(LED_ZERO));
    EXPECT_EQ(0.0, standin_dro(DRO_ZERO_STATUS));
    EXPECT_NEAR(dro_x - 120.0, standin_dro(800), 0.003);
    EXPECT_NEAR(dro_y - 30.0, standin_dro(801), 0.003);

    // Align: G68 about the corner, which the new zero has moved to 0, 0; a second finds
    // nothing to align on, since what was measured before the rotation is forgotten.
    standin_clear_gcode_log();
    ASSERT_TRUE(light(LED_ALIGN));
    EXPECT_EQ(0.0, standin_dro(DRO_ALIGN_STATUS));
    ASSERT_EQ(1u, standin_gcode_log().size());
    const std::string line = standin_gcode_log()[0];
    EXPECT_NEAR(0.0, number_after(line, "G68 A"), 0.003) << line;
    EXPECT_NEAR(0.0, number_after(line, " B"), 0.003) << line;
    EXPECT_NEAR(TURN_DEG, number_after(line, " R"), 0.005) << "the first edge's three points: " << line;
    ASSERT_TRUE(light(LED_ALIGN));
    EXPECT_EQ(38.0, standin_dro(DRO_ALIGN_STATUS));
    ASSERT_TRUE(light(LED_CANCEL));
    EXPECT_EQ(0.0, standin_dro(DRO_CANCEL_STATUS));
    EXPECT_EQ("G69", standin_gcode_log().back());
    ASSERT_TRUE(light(LED_CANCEL));
    EXPECT_EQ(38.0, standin_dro(DRO_CANCEL_STATUS)) << "nothing to cancel";
    EXPECT_TRUE(message_boxes_seen().empty()) << "a macro gets no message: " << message_boxes_seen()[0].text;
}

// Points along the arm: after a snap to the edge right of the crosshair, one command
// snaps at seven places along the vertical arm in the same picture and adds them, and
// they give the edge's line without a jog. Offered only with a snap shown, in the
// Edge line and Corner modes.
TEST_F(EdgeLineTest, PointsAlongTheArmAreSnappedInOnePictureAndGiveTheLine)
{
    ASSERT_NO_FATAL_FAILURE(start_in_mode(IDC_MEASURE_MODE_EDGE_LINE));
    EXPECT_EQ("Points along the arm", text(IDC_MEASURE_ALONG_ARM));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_ALONG_ARM))) << "no snap yet";
    jog(60, 40, 0);
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_RIGHT));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_ALONG_ARM)));
    click(IDC_MEASURE_ALONG_ARM);
    ASSERT_TRUE(frames_until([&] { return points() > 0 || !text(IDC_MEASURE_MESSAGE).empty(); }));
    ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
    ASSERT_EQ(7, points());
    // Along the arm from 120 rows below the crosshair to 120 above it: Y from 40 - 2.4
    // to 40 + 2.4 (the picture's y runs along -Y), X on the edge.
    const double edge_x = 60 + 25.5 + 80.3 * PIXEL_SIZE;
    for (int k = 0; k < 7; ++k) {
        char point[256] = "";
        SendDlgItemMessageA(window_, IDC_MEASURE_POINTS, LB_GETTEXT, k, (LPARAM)point);
        EXPECT_NEAR(edge_x, number_after(point, "X "), 0.002) << point;
        EXPECT_NEAR(50 + 2.4 - 0.8 * k, number_after(point, "Y "), 0.002) << point;
    }
    ASSERT_NO_FATAL_FAILURE(solve());
    const std::string line = text(IDC_MEASURE_SESSION_RESULT);
    // Seven points over 4.8 mm, each within a micrometre or two.
    EXPECT_NEAR(0, number_after(line, "Edge along Y: "), 0.03) << line;
    EXPECT_NEAR(edge_x, number_after(line, "; X "), 0.002) << line;
    click(IDC_MEASURE_MODE_CALIBRATION);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_MEASURE_ALONG_ARM)));
}
