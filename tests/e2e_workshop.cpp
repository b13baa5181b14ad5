// The workshop end to end: the shipped library's real capture path opening the virtual
// camera, which looks at the plate on the stand-in's simulated machine, with every
// imperfection of the camera on (distortion, tilt, uneven light, brushed texture,
// noise, JPEG) and a machine that rings after its stops and has 4 micrometres of
// backlash in X and Y. The operator's jogs, the tool window's measurements and the
// moves they start are checked against the simulation's truth.
#include "common/host_contract.h"
#include "dialog_driver.h"
#include "standin_panel.h"
#include "resources/resource.h"
#include "watchdog.h"
#include "workshop_fixture.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The number after `label` in `text`, NAN when there is none.
double number_after(const std::string &text, const std::string &label)
{
    size_t at = text.find(label);
    double value = NAN;
    if (at != std::string::npos)
        sscanf(text.c_str() + at + label.size(), "%lf", &value);
    return value;
}

BOOL CALLBACK find_measure_window(HWND window, LPARAM found)
{
    if (GetWindow(window, GW_OWNER) == camera_frame_window() && GetDlgItem(window, IDC_MEASURE_RESULT)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

// The camera's true matrix at the crosshair: machine millimetres per pixel.
struct Matrix {
    double xx, xy, yx, yy;
};

Matrix true_matrix()
{
    Matrix m;
    workshop_crosshair_matrix(standin_workshop_scene(), WorkshopTest::WIDTH, WorkshopTest::HEIGHT, &m.xx, &m.xy, &m.yx,
                              &m.yy);
    return m;
}

// The calibration the operator would have taken, at Z 0 on the 640 x 480 image; its
// scale `factor` times the true one.
void write_true_calibration(double factor = 1)
{
    Matrix m = true_matrix();
    m.xx *= factor;
    m.xy *= factor;
    m.yx *= factor;
    m.yy *= factor;
    registry_write_dword("Lorvane Measure calibration count", 1);
    registry_write_dword("Lorvane Measure calibration image width", WorkshopTest::WIDTH);
    registry_write_dword("Lorvane Measure calibration image height", WorkshopTest::HEIGHT);
    registry_write_dword("Lorvane Measure calibration units", 0);
    write_registry_double("Lorvane Measure calibration 1 XX", m.xx);
    write_registry_double("Lorvane Measure calibration 1 XY", m.xy);
    write_registry_double("Lorvane Measure calibration 1 YX", m.yx);
    write_registry_double("Lorvane Measure calibration 1 YY", m.yy);
    write_registry_double("Lorvane Measure calibration 1 Z", 0);
}

class WorkshopMeasureTest : public WorkshopTest {
protected:
    void choose(int item)
    {
        SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(item, 0), 0);
        standin_pump_messages();
        window_ = NULL;
        EnumThreadWindows(GetCurrentThreadId(), find_measure_window, (LPARAM)&window_);
        ASSERT_NE(window_, (HWND)NULL) << "no measuring window";
    }
    void click(int id)
    {
        SendMessageA(GetDlgItem(window_, id), BM_CLICK, 0, 0);
        standin_pump_messages();
    }
    std::string text(int id) { return item_text(window_, id); }
    int points() { return (int)SendDlgItemMessageA(window_, IDC_MEASURE_POINTS, LB_GETCOUNT, 0, 0); }
    bool frames_until(const std::function<bool()> &done)
    {
        return wait_for(
            [&] {
                run_updates(1, 10);
                return done();
            },
            15000);
    }
    // Find centre from the image's menu; the centre in pixels, NAN without one.
    void find_centre(double *i, double *j)
    {
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_FIND_CENTRE));
        ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); }));
        ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
        const std::string result = text(IDC_MEASURE_RESULT);
        *i = number_after(result, "Centre x ");
        *j = number_after(result, ", y ");
    }
    // The calibration's steps with the mark under the crosshair: Add point, a star of
    // jogs round it (each leg by the host's jog steps, along the machine's axes) with
    // Add point at each, Solve.
    void calibrate_by_star()
    {
        click(IDC_MEASURE_ADD_POINT);
        ASSERT_TRUE(frames_until([&] { return points() == 1 || !text(IDC_MEASURE_MESSAGE).empty(); }));
        const double legs[][2] = {{2, 0}, {-2, 1.5}, {-2, 0}, {0, -1.5}, {0, -1.5}, {2, 0}, {2, 0}, {-1, 1.5}};
        for (const auto &leg : legs) {
            SCOPED_TRACE(points());
            for (int axis = 0; axis < 2; ++axis) {
                if (leg[axis] != 0) {
                    ASSERT_NO_FATAL_FAILURE(jog(axis, leg[axis]));
                }
            }
            const int before = points();
            click(IDC_MEASURE_ADD_POINT);
            ASSERT_TRUE(frames_until([&] { return points() > before || !text(IDC_MEASURE_MESSAGE).empty(); }));
            ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
        }
        ASSERT_EQ(9, points());
        const std::string before = text(IDC_MEASURE_SESSION_RESULT);
        click(IDC_MEASURE_SOLVE);
        ASSERT_TRUE(frames_until([&] { return text(IDC_MEASURE_SESSION_RESULT) != before; }));
        ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
    }
    // Where the camera truly sees machine point (x, y) now.
    void true_pixel(double x, double y, double *i, double *j)
    {
        double position[MACHINE_AXES];
        standin_machine_true_position(position);
        ASSERT_TRUE(workshop_machine_to_pixel(standin_workshop_scene(), WIDTH, HEIGHT, position, x, y, i, j));
    }
    HWND window_ = NULL;
};

} // namespace

TEST_F(WorkshopMeasureTest, AJogOfOneMillimetreInXMovesThePictureByTheSimulatedScale)
{
    watchdog_start(60, "jog and picture");
    const WorkshopHole &hole = workshop_hole(0);   // 3 mm: 120 pixels across
    double hole_x, hole_y;
    plate_point(hole.u, hole.v, &hole_x, &hole_y);
    ASSERT_NO_FATAL_FAILURE(start_workshop(hole_x - 0.3, hole_y + 0.2));

    double i0, j0, truth_i0, truth_j0;
    ASSERT_NO_FATAL_FAILURE(find_centre(&i0, &j0));
    ASSERT_NO_FATAL_FAILURE(true_pixel(hole_x, hole_y, &truth_i0, &truth_j0));
    EXPECT_NEAR(truth_i0, i0, 0.1);
    EXPECT_NEAR(truth_j0, j0, 0.1);

    ASSERT_NO_FATAL_FAILURE(jog(0, 1.0));
    double i1, j1, truth_i1, truth_j1;
    ASSERT_NO_FATAL_FAILURE(find_centre(&i1, &j1));
    ASSERT_NO_FATAL_FAILURE(true_pixel(hole_x, hole_y, &truth_i1, &truth_j1));
    EXPECT_NEAR(truth_i1, i1, 0.1);
    EXPECT_NEAR(truth_j1, j1, 0.1);
    // The hole went the other way by one millimetre's worth of pixels, turned by the
    // camera's rotation.
    const double scale = workshop_scale_at(standin_workshop_scene().camera, WIDTH, HEIGHT, 0);
    EXPECT_NEAR(1.0 / scale, hypot(i1 - i0, j1 - j0), 0.2);
    EXPECT_LT(i1 - i0, -30);
    const double turned = atan2(-(j1 - j0), -(i1 - i0)) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(standin_workshop_scene().camera.rotation_deg, turned, 0.1);
    watchdog_stop();
}

TEST_F(WorkshopMeasureTest, CalibrationFromTheOperatorsJogsFindsTheCamerasTrueScaleAndRotation)
{
    watchdog_start(100, "calibration by jogs");
    const WorkshopCross &cross = workshop_cross();
    double cross_x, cross_y;
    plate_point(cross.u, cross.v, &cross_x, &cross_y);
    ASSERT_NO_FATAL_FAILURE(start_workshop(cross_x, cross_y));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    ASSERT_NO_FATAL_FAILURE(calibrate_by_star());

    const Matrix truth = true_matrix();
    const double scale = hypot(truth.xx, truth.yx);
    // The lens' distortion makes the scale a few pixels out differ from the centre's.
    EXPECT_NEAR(truth.xx, read_registry_double("Lorvane Measure calibration 1 XX"), 0.004 * scale);
    EXPECT_NEAR(truth.yx, read_registry_double("Lorvane Measure calibration 1 YX"), 0.004 * scale);
    EXPECT_NEAR(truth.xy, read_registry_double("Lorvane Measure calibration 1 XY"), 0.004 * scale);
    EXPECT_NEAR(truth.yy, read_registry_double("Lorvane Measure calibration 1 YY"), 0.004 * scale);
    watchdog_stop();
}

TEST_F(WorkshopMeasureTest, MoveToCentreEndsWithTheSpindleOverTheHolesTrueCentre)
{
    watchdog_start(60, "move to centre");
    write_true_calibration();
    const WorkshopHole &hole = workshop_hole(1);   // 5 mm with a chamfer
    double hole_x, hole_y;
    plate_point(hole.u, hole.v, &hole_x, &hole_y);
    ASSERT_NO_FATAL_FAILURE(start_workshop(hole_x + 0.4, hole_y - 0.25));
    double i, j;
    ASSERT_NO_FATAL_FAILURE(find_centre(&i, &j));
    standin_clear_gcode_log();
    click(IDC_MEASURE_MOVE);
    ASSERT_EQ(2u, standin_gcode_log().size());
    // The host's log shows each line after the time it came.
    for (size_t k = 0; k < 2; ++k) {
        const std::string &logged = standin_gcode_log_lines()[k];
        unsigned hours, minutes, seconds, milliseconds;
        EXPECT_EQ(4, sscanf(logged.c_str(), "%2u:%2u:%2u.%3u  ", &hours, &minutes, &seconds, &milliseconds)) << logged;
        EXPECT_EQ(standin_gcode_log()[k], logged.substr(14)) << logged;
    }
    settle();
    double x, y;
    spindle(&x, &y);
    EXPECT_LT(hypot(x - hole_x, y - hole_y), 0.01) << "spindle at " << x << ", " << y << "; the hole's centre at "
                                                   << hole_x << ", " << hole_y;
    watchdog_stop();
}

namespace {

// Where a dark line crosses the middle of `profile` (sums of grey levels across it),
// to a fraction of a pixel: the centroid of its darkness below the surface's level.
double dark_line_centre(const std::vector<double> &profile)
{
    std::vector<double> sorted = profile;
    std::sort(sorted.begin(), sorted.end());
    const double surface = sorted[sorted.size() / 2];
    size_t darkest = 0;
    for (size_t k = 0; k < profile.size(); ++k)
        if (profile[k] < profile[darkest])
            darkest = k;
    double weight = 0, moment = 0;
    for (size_t k = darkest >= 5 ? darkest - 5 : 0; k <= darkest + 5 && k < profile.size(); ++k) {
        const double dark = surface - profile[k];
        if (dark > 0) {
            weight += dark;
            moment += dark * k;
        }
    }
    return weight > 0 ? moment / weight : NAN;
}

} // namespace

TEST_F(WorkshopMeasureTest, MoveOffsetFromTheCrosshairOnTheScribedCrossPutsTheSpindleOverIt)
{
    watchdog_start(60, "move offset");
    // The crosshair with a wide gap and no circle, so that the cross shows whole.
    registry_write_dword("Lorvane Crosshair broken", 1);
    registry_write_dword("Lorvane Crosshair gap", 100);
    registry_write_dword("Lorvane Circle on", 0);
    const WorkshopCross &cross = workshop_cross();
    double cross_x, cross_y;
    plate_point(cross.u, cross.v, &cross_x, &cross_y);
    ASSERT_NO_FATAL_FAILURE(start_workshop(cross_x + 0.35, cross_y - 0.3));

    // The operator jogs until the crosshair is on the cross, by what the picture shows.
    const Matrix m = true_matrix();
    const int reach = 40, band_from = 15, band_to = 60;
    for (int look = 0; look < 4; ++look) {
        int w = 0, h = 0;
        const std::vector<unsigned char> grey = image_grey(&w, &h);
        // The frame is shown 1:1 from the window's corner; its crosshair at its centre.
        ASSERT_GE(w, WIDTH / 2 + reach + band_to);
        ASSERT_GE(h, HEIGHT / 2 + reach + band_to);
        std::vector<double> columns(2 * reach + 1), rows(2 * reach + 1);
        for (int k = -reach; k <= reach; ++k)
            for (int d = band_from; d <= band_to; ++d) {
                const int i = WIDTH / 2, j = HEIGHT / 2;
                columns[k + reach] += grey[(j - d) * w + i + k] + grey[(j + d) * w + i + k];
                rows[k + reach] += grey[(j + k) * w + i - d] + grey[(j + k) * w + i + d];
            }
        const double di = dark_line_centre(columns) - reach, dj = dark_line_centre(rows) - reach;
        ASSERT_FALSE(isnan(di) || isnan(dj)) << "no cross in view";
        if (hypot(di, dj) < 0.1)
            break;
        // The cross is (di, dj) pixels from the crosshair: move the camera there, in
        // the jog steps of a thousandth of a millimetre.
        const double dx = m.xx * di + m.xy * dj, dy = m.yx * di + m.yy * dj;
        const double steps[2] = {round(dx * 1000) / 1000, round(dy * 1000) / 1000};
        for (int axis = 0; axis < 2; ++axis) {
            if (steps[axis] != 0) {
                ASSERT_NO_FATAL_FAILURE(jog(axis, steps[axis]));
            }
        }
    }

    standin_clear_gcode_log();
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(2u, standin_gcode_log().size());
    settle();
    double x, y;
    spindle(&x, &y);
    EXPECT_LT(hypot(x - cross_x, y - cross_y), 0.01) << "spindle at " << x << ", " << y << "; the cross at " << cross_x
                                                     << ", " << cross_y;
    watchdog_stop();
}

namespace {

class WorkshopZeroTest : public WorkshopMeasureTest {
protected:
    // The crosshair over plate point (u, v), a snap along `arm` (a menu item), and the
    // edge found added as a point.
    void snap_and_add(double u, double v, int arm)
    {
        double x, y;
        plate_point(u, v, &x, &y);
        look_at(x, y);
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_NO_FATAL_FAILURE(choose(arm));
        ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); }));
        ASSERT_EQ("", text(IDC_MEASURE_MESSAGE)) << "at u " << u << " v " << v;
        const int before = points();
        click(IDC_MEASURE_ADD_POINT);
        ASSERT_EQ(before + 1, points()) << text(IDC_MEASURE_MESSAGE);
    }
    void solve()
    {
        const std::string before = text(IDC_MEASURE_SESSION_RESULT);
        click(IDC_MEASURE_SOLVE);
        ASSERT_TRUE(frames_until(
            [&] { return text(IDC_MEASURE_SESSION_RESULT) != before || !text(IDC_MEASURE_MESSAGE).empty(); }));
        ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
    }
    // The plate's left edge (u = 0), sighted from 0.25 mm inside it at five places.
    void left_edge()
    {
        for (double v = 3; v <= 27; v += 6)
            ASSERT_NO_FATAL_FAILURE(snap_and_add(0.25, v, IDM_MEASURE_SNAP_LEFT));
    }
    // The left edge sighted at three places, at each a snap and the points along the
    // arm in the same picture.
    void left_edge_along_arm()
    {
        for (double v = 5; v <= 25; v += 10) {
            ASSERT_NO_FATAL_FAILURE(snap_and_add(0.25, v, IDM_MEASURE_SNAP_LEFT));
            const int before = points();
            click(IDC_MEASURE_ALONG_ARM);
            ASSERT_TRUE(frames_until([&] { return points() > before || !text(IDC_MEASURE_MESSAGE).empty(); }));
            ASSERT_EQ("", text(IDC_MEASURE_MESSAGE)) << "at v " << v;
            EXPECT_GE(points(), before + 5) << "at v " << v;
        }
    }
    // The bottom edge (v = 0); the image's y runs along -Y.
    void bottom_edge()
    {
        for (double u = 4; u <= 36; u += 8)
            ASSERT_NO_FATAL_FAILURE(snap_and_add(u, 0.25, IDM_MEASURE_SNAP_DOWN));
    }
    void start_on_plate()
    {
        write_true_calibration();
        double x, y;
        plate_point(5, 5, &x, &y);
        ASSERT_NO_FATAL_FAILURE(start_workshop(x, y));
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    }
};

} // namespace

// The plate's left edge as a line: its angle is the plate's turn on the table, and Set
// zero here makes its X the work zero, which the machine's work offset then holds.
TEST_F(WorkshopZeroTest, TheLeftEdgeGivesThePlatesTurnAndItsXBecomesTheWorkZero)
{
    watchdog_start(100, "edge line");
    ASSERT_NO_FATAL_FAILURE(start_on_plate());
    click(IDC_MEASURE_MODE_EDGE_LINE);
    ASSERT_NO_FATAL_FAILURE(left_edge());
    ASSERT_NO_FATAL_FAILURE(solve());
    const std::string line = text(IDC_MEASURE_SESSION_RESULT);
    const double turn = standin_workshop_scene().plate.rotation_deg;
    EXPECT_NEAR(turn, number_after(line, "Edge along Y: "), 0.01) << line;
    // Its X at the points' mean Y, against the plate's true left edge there.
    const double at_y = number_after(line, " at Y "), x = number_after(line, "; X ");
    double u, v;
    workshop_machine_to_plate(standin_workshop_scene(), x, at_y, &u, &v);
    EXPECT_NEAR(0, u, 0.005) << line;

    message_box_queue_answer(IDYES);
    click(IDC_MEASURE_SESSION_ZERO);
    // The spindle over the line's point reads X 0: the work offset is that point's X.
    EXPECT_NEAR(x, standin_machine_work_offset(0), 1e-4) << line;
    EXPECT_EQ(0.0, standin_machine_work_offset(1));
    watchdog_stop();
}

// The plate's corner from its left and bottom edges, against the truth, and made the
// work zero of X and Y.
TEST_F(WorkshopZeroTest, TheCornerOfThePlateBecomesTheWorkZeroOfXAndY)
{
    watchdog_start(150, "corner");
    ASSERT_NO_FATAL_FAILURE(start_on_plate());
    click(IDC_MEASURE_MODE_CORNER);
    ASSERT_NO_FATAL_FAILURE(left_edge());
    ASSERT_NO_FATAL_FAILURE(solve());
    ASSERT_NO_FATAL_FAILURE(bottom_edge());
    ASSERT_NO_FATAL_FAILURE(solve());
    const std::string corner = text(IDC_MEASURE_SESSION_RESULT);
    const WorkshopPlate &plate = standin_workshop_scene().plate;
    EXPECT_NEAR(plate.x, number_after(corner, "Corner X "), 0.005) << corner;
    EXPECT_NEAR(plate.y, number_after(corner, "  Y "), 0.005) << corner;
    EXPECT_NEAR(90, number_after(corner, "meet at "), 0.02) << corner;

    message_box_queue_answer(IDYES);
    click(IDC_MEASURE_SESSION_ZERO);
    EXPECT_NEAR(plate.x, standin_machine_work_offset(0), 0.005);
    EXPECT_NEAR(plate.y, standin_machine_work_offset(1), 0.005);
    // Where the spindle stands now reads as its place from the corner.
    double x, y;
    spindle(&x, &y);
    EXPECT_NEAR(x - plate.x, standin_dro(800), 0.01);
    EXPECT_NEAR(y - plate.y, standin_dro(801), 0.01);
    watchdog_stop();
}

// The camera leans, so its offset is exact at Z 0 only. With the tilt stored and
// "Offset follows Z" on, Move offset at Z 5 from the crosshair over the scribed cross
// brings the spindle over it; switched off, it misses by the lean.
TEST_F(WorkshopMeasureTest, MoveOffsetAtAnotherHeightFollowsTheStoredTilt)
{
    watchdog_start(60, "offset follows Z");
    const WorkshopCamera &camera = standin_workshop_scene().camera;
    double dx0, dy0, dx5, dy5;
    workshop_offset_at(camera, WIDTH, HEIGHT, 0, &dx0, &dy0);
    workshop_offset_at(camera, WIDTH, HEIGHT, 5, &dx5, &dy5);
    write_registry_double("Lorvane Measure offset change X per Z", (dx5 - dx0) / 5);
    write_registry_double("Lorvane Measure offset change Y per Z", (dy5 - dy0) / 5);
    registry_write_dword("Lorvane Measure offset follows Z", 1);
    const WorkshopCross &cross = workshop_cross();
    double cross_x, cross_y;
    plate_point(cross.u, cross.v, &cross_x, &cross_y);
    ASSERT_NO_FATAL_FAILURE(start_workshop(cross_x, cross_y));

    for (int follows = 1; follows >= 0; --follows) {
        if (!follows) {
            ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
            click(IDC_MEASURE_OFFSET_FOLLOWS_Z);
            EXPECT_EQ(0u, registry_dword("Lorvane Measure offset follows Z"));
        }
        // The crosshair over the cross at Z 5.
        standin_set_dro(800, cross_x - dx5);
        standin_set_dro(801, cross_y - dy5);
        standin_set_dro(802, 5);
        ASSERT_NO_FATAL_FAILURE(settle());
        standin_clear_gcode_log();
        press(IDC_FRAME_MOVE_OFFSET);
        ASSERT_EQ(2u, standin_gcode_log().size());
        ASSERT_NO_FATAL_FAILURE(settle());
        double x, y;
        spindle(&x, &y);
        if (follows)
            EXPECT_LT(hypot(x - cross_x, y - cross_y), 0.006) << "spindle at " << x << ", " << y;
        else
            EXPECT_NEAR(hypot(dx5 - dx0, dy5 - dy0), hypot(x - cross_x, y - cross_y), 0.006);
    }
    EXPECT_GT(hypot(dx5 - dx0, dy5 - dy0), 0.02);
    watchdog_stop();
}

// The camera's own settings (a driver's gain and white balance) change the workshop's
// grey picture as they change the test pattern, and its frames keep coming.
TEST_F(WorkshopMeasureTest, TheCamerasOwnSettingsTintAndBrightenThePlateAndFramesKeepComing)
{
    const WorkshopCross &cross = workshop_cross();
    double x, y;
    plate_point(cross.u + 1.5, cross.v + 1.5, &x, &y);   // plain brushed plate under the crosshair
    ASSERT_NO_FATAL_FAILURE(start_workshop(x, y));
    const COLORREF before = image_pixel(WIDTH / 2 + 20, HEIGHT / 2 + 20);
    EXPECT_NEAR(GetRValue(before), GetBValue(before), 3) << "the plate is grey";

    std::string key = std::string(VIRTUAL_CAMERA_KEY) + "\\Camera 1\\Current";
    HKEY current;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL,
                                             &current, NULL));
    const DWORD gain = 20, warm = 6500, off = 0;
    RegSetValueExA(current, "Gain", 0, REG_DWORD, (const BYTE *)&gain, sizeof gain);
    RegSetValueExA(current, "White Balance", 0, REG_DWORD, (const BYTE *)&warm, sizeof warm);
    RegSetValueExA(current, "White Balance Auto", 0, REG_DWORD, (const BYTE *)&off, sizeof off);
    RegCloseKey(current);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(settle());   // frames drawn with the new settings, and shown
    const COLORREF after = image_pixel(WIDTH / 2 + 20, HEIGHT / 2 + 20);
    EXPECT_GT(GetRValue(after), GetBValue(after) + 10) << "warmer";
    EXPECT_GT(GetGValue(after), GetGValue(before) + 10) << "brighter";
}

namespace {

const double PI = 3.14159265358979323846;

// The point (x, y) of the DROs' frame in machine coordinates, through the work offsets
// and the rotation the machine has in effect.
void dro_frame_to_machine(double x, double y, double *mx, double *my)
{
    double angle = 0, centre[2] = {0, 0};
    standin_machine_rotation(&angle, centre);
    const double a = angle * PI / 180, ux = x - centre[0], uy = y - centre[1];
    *mx = standin_machine_work_offset(0) + centre[0] + cos(a) * ux - sin(a) * uy;
    *my = standin_machine_work_offset(1) + centre[1] + sin(a) * ux + cos(a) * uy;
}

} // namespace

// The plate aligned by its left edge (G68, which the machine carries out): the edge
// sighted again in the turned frame reads the turn that remains and lies where the
// plate's edge truly is, Align adds the remaining turn, Move to centre puts the
// spindle over the hole's true centre, and the offset move moves it by the offsets
// along the machine's own axes. Each would miss by tens of micrometres if the
// offsets and the calibration were taken as lying along the turned axes.
TEST_F(WorkshopZeroTest, WithThePlateAlignedItIsMeasuredAndMovedInTheTurnedFrame)
{
    watchdog_start(200, "aligned plate");
    ASSERT_NO_FATAL_FAILURE(start_on_plate());
    click(IDC_MEASURE_MODE_EDGE_LINE);
    ASSERT_NO_FATAL_FAILURE(left_edge_along_arm());
    ASSERT_NO_FATAL_FAILURE(solve());
    const double turn = standin_workshop_scene().plate.rotation_deg;
    message_box_queue_answer(IDYES);
    click(IDC_MEASURE_ALIGN);
    double first, centre[2];
    ASSERT_TRUE(standin_machine_rotation(&first, centre)) << "the machine runs the G68";
    EXPECT_NEAR(turn, first, 0.01);
    EXPECT_EQ(0, points()) << "the points of the frame of before are forgotten";

    // The second alignment, in the turned frame: the turn that remains.
    ASSERT_NO_FATAL_FAILURE(left_edge_along_arm());
    ASSERT_NO_FATAL_FAILURE(solve());
    const std::string line = text(IDC_MEASURE_SESSION_RESULT);
    const double remaining = number_after(line, "Edge along Y: ");
    EXPECT_NEAR(turn - first, remaining, 0.003) << line;
    EXPECT_NEAR(turn, number_after(line, "the part's turn "), 0.003) << line;
    double x, y, u, v;
    dro_frame_to_machine(number_after(line, "; X "), number_after(line, " at Y "), &x, &y);
    workshop_machine_to_plate(standin_workshop_scene(), x, y, &u, &v);
    EXPECT_NEAR(0, u, 0.005) << "the edge's X in the turned frame: " << line;
    standin_clear_gcode_log();
    message_box_queue_answer(IDYES);
    click(IDC_MEASURE_ALIGN);
    ASSERT_EQ(2u, standin_gcode_log().size());
    EXPECT_EQ("G69", standin_gcode_log()[0]);
    double total;
    ASSERT_TRUE(standin_machine_rotation(&total, centre));
    EXPECT_NEAR(first + remaining, total, 1e-4);

    // Move to centre over the 5 mm hole.
    const WorkshopHole &hole = workshop_hole(1);
    double hole_x, hole_y;
    plate_point(hole.u, hole.v, &hole_x, &hole_y);
    look_at(hole_x + 0.4, hole_y - 0.25);
    // After the long way from the edge, frames enough for the picture to show the hole.
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(settle());
    double i, j;
    ASSERT_NO_FATAL_FAILURE(find_centre(&i, &j));
    click(IDC_MEASURE_MOVE);
    ASSERT_NO_FATAL_FAILURE(settle());
    spindle(&x, &y);
    EXPECT_LT(hypot(x - hole_x, y - hole_y), 0.01) << "spindle at " << x << ", " << y << "; the hole's centre at "
                                                   << hole_x << ", " << hole_y;

    // The offset move: by the offsets along the machine's X and Y.
    const WorkshopCamera &camera = standin_workshop_scene().camera;
    standin_clear_gcode_log();
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_EQ(2u, standin_gcode_log().size());
    ASSERT_NO_FATAL_FAILURE(settle());
    double moved_x, moved_y;
    spindle(&moved_x, &moved_y);
    EXPECT_NEAR(camera.offset_x, moved_x - x, 0.005);
    EXPECT_NEAR(camera.offset_y, moved_y - y, 0.005);

    // A calibration taken now, its jogs read from the turned DROs, still gives the
    // camera's turn against the machine's axes.
    const WorkshopCross &cross = workshop_cross();
    double cross_x, cross_y;
    plate_point(cross.u, cross.v, &cross_x, &cross_y);
    look_at(cross_x, cross_y);
    ASSERT_NO_FATAL_FAILURE(settle());
    click(IDC_MEASURE_MODE_CALIBRATION);
    ASSERT_NO_FATAL_FAILURE(calibrate_by_star());
    const std::string calibration = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(camera.rotation_deg, number_after(calibration, "rotation "), 0.05) << calibration;
    watchdog_stop();
}

namespace {

// The verified zero on the machine with 20 micrometres of backlash in X and Y, ringing
// after its stops and a calibration 0.5 % off in scale.
class WorkshopVerifyTest : public WorkshopMeasureTest {
protected:
    void SetUp() override
    {
        WorkshopMeasureTest::SetUp();
        standin_machine_settings().backlash[0] = standin_machine_settings().backlash[1] = 0.02;
        standin_machine_settings_changed();
        registry_write_dword("Lorvane Measure DRO verified zero status", 1010);
        write_true_calibration(1.005);
    }
    // Runs the machine and the camera until the verification has ended, `between`
    // called after each move has settled; its line then.
    std::string verify_until_ended(const std::function<void()> &between = [] {})
    {
        for (int round = 0; round < 400; ++round) {
            const std::string line = text(IDC_VERIFY_RESULT);
            if (line.rfind("Verified", 0) == 0 || line.rfind("Not verified", 0) == 0)
                return line;
            if (!standin_machine_idle()) {
                settle();
                between();
            } else {
                run_updates(1, 10);
            }
        }
        return "still running: " + text(IDC_VERIFY_RESULT);
    }
    // The G-code lines handed over as (X, Y), NAN for an axis a line leaves alone.
    std::vector<std::pair<double, double>> logged_targets()
    {
        std::vector<std::pair<double, double>> targets;
        for (const std::string &line : standin_gcode_log())
            targets.push_back({number_after(line, "X"), number_after(line, "Y")});
        return targets;
    }
    void start_on_hole(const WorkshopHole &hole, double dx, double dy)
    {
        plate_point(hole.u, hole.v, &hole_x_, &hole_y_);
        ASSERT_NO_FATAL_FAILURE(start_workshop(hole_x_ + dx, hole_y_ + dy));
        double i, j;
        ASSERT_NO_FATAL_FAILURE(find_centre(&i, &j));
        standin_clear_gcode_log();
    }
    double hole_x_ = 0, hole_y_ = 0;
};

} // namespace

// From a start 0.4 mm off the 3 mm bore, the verification ends within 3 micrometres of
// its true centre in at most three moves, each move's last stretch running from -X and
// -Y; Set zero here makes that the work zero.
TEST_F(WorkshopVerifyTest, TheVerifiedZeroOnABoreIsItsTrueCentreApproachedFromMinusXAndMinusY)
{
    watchdog_start(120, "verified zero on a bore");
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), 0.4, -0.25));
    click(IDC_VERIFY_START);
    const std::string line = verify_until_ended();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    const int moves = (int)number_after(line, "Verified after ");
    EXPECT_GE(moves, 1);
    EXPECT_LE(moves, 3);
    const double x = number_after(line, "X "), y = number_after(line, " Y ");
    EXPECT_LT(hypot(x - hole_x_, y - hole_y_), 0.003) << line << "; the hole's centre at " << hole_x_ << ", " << hole_y_;

    // Two lines a move: 0.1 mm short on the -X and -Y side, then onto the point.
    const auto targets = logged_targets();
    ASSERT_EQ(2u * moves, targets.size());
    for (size_t k = 0; k < targets.size(); k += 2) {
        EXPECT_NEAR(0.1, targets[k + 1].first - targets[k].first, 1e-4);
        EXPECT_NEAR(0.1, targets[k + 1].second - targets[k].second, 1e-4);
    }

    message_box_queue_answer(IDYES);
    click(IDC_VERIFY_SET_ZERO);
    EXPECT_NEAR(hole_x_, standin_machine_work_offset(0), 0.003);
    EXPECT_NEAR(hole_y_, standin_machine_work_offset(1), 0.003);
    watchdog_stop();
}

// A part that slides a little in the vice after every move is never found within the
// tolerance: after the third move the verification gives up with status 36 and offers
// no zero.
TEST_F(WorkshopVerifyTest, AFeatureThatKeepsMovingIsNotVerifiedAfterThreeMoves)
{
    watchdog_start(120, "not verified");
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), 0.4, -0.25));
    click(IDC_VERIFY_START);
    const std::string line = verify_until_ended([] {
        standin_workshop_scene().plate.x += 0.02;
        standin_machine_settings_changed();
    });
    EXPECT_EQ(0u, line.rfind("Not verified: outside the tolerance after three moves", 0)) << line;
    EXPECT_NE(std::string::npos, line.find("after 3 move(s)")) << line;
    EXPECT_EQ(6u, standin_gcode_log().size());
    EXPECT_EQ(36, standin_dro(1010));
    EXPECT_NE(std::string::npos, text(IDC_MEASURE_MESSAGE).find("Not verified")) << text(IDC_MEASURE_MESSAGE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_VERIFY_SET_ZERO)));
    watchdog_stop();
}

// The emergency stop during a move ends the verification with status 37.
TEST_F(WorkshopVerifyTest, TheEmergencyStopEndsTheVerification)
{
    watchdog_start(120, "verification stopped");
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), 0.4, -0.25));
    click(IDC_VERIFY_START);
    ASSERT_EQ(2u, standin_gcode_log().size());
    standin_machine_advance(0.05);
    SendMessageA(GetDlgItem(standin_main_window(), IDC_HOST_ESTOP), BM_CLICK, 0, 0);
    const std::string line = verify_until_ended();
    EXPECT_EQ(0u, line.rfind("Not verified: stopped", 0)) << line;
    EXPECT_EQ(37, standin_dro(1010));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_VERIFY_SET_ZERO)));
    SendMessageA(GetDlgItem(standin_main_window(), IDC_HOST_ESTOP), BM_CLICK, 0, 0);
    watchdog_stop();
}

// An edge snapped along the left arm verifies X alone: the lines move X only, and the
// verified X is the plate's true left edge.
TEST_F(WorkshopVerifyTest, AnEdgeAlongTheLeftArmIsVerifiedInXAlone)
{
    watchdog_start(120, "verified edge");
    double x0, y0;
    plate_point(0.3, 15, &x0, &y0);
    ASSERT_NO_FATAL_FAILURE(start_workshop(x0, y0));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_SNAP_LEFT));
    ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); }));
    ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
    standin_clear_gcode_log();
    click(IDC_VERIFY_START);
    const std::string line = verify_until_ended();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    const double x = number_after(line, ": X ");
    double u, v;
    workshop_machine_to_plate(standin_workshop_scene(), x, y0, &u, &v);
    EXPECT_NEAR(0, u, 0.003) << line;
    for (const auto &target : logged_targets()) {
        EXPECT_FALSE(isnan(target.first));
        EXPECT_TRUE(isnan(target.second));
    }
    message_box_queue_answer(IDYES);
    click(IDC_VERIFY_SET_ZERO);
    EXPECT_NEAR(x, standin_machine_work_offset(0), 1e-4);
    EXPECT_EQ(0.0, standin_machine_work_offset(1));
    watchdog_stop();
}

// The macro's LED verifies the centre shown without a question and writes the tool's
// DROs; in an emergency stop it is refused with status 39 and nothing moves.
TEST_F(WorkshopVerifyTest, AMacrosLedVerifiesTheCentreShownAndWritesItsDros)
{
    watchdog_start(120, "verified zero by macro");
    registry_write_dword("Lorvane Measure LED verified zero", 1200);
    registry_write_dword("Lorvane Measure DRO verified zero X", 1201);
    registry_write_dword("Lorvane Measure DRO verified zero Y", 1202);
    registry_write_dword("Lorvane Measure DRO verified zero status", 1203);
    registry_write_dword("Lorvane Measure DRO verified zero uncertainty", 1204);
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), -0.3, 0.2));
    HWND estop = GetDlgItem(standin_main_window(), IDC_HOST_ESTOP);
    SendMessageA(estop, BM_CLICK, 0, 0);
    standin_set_led(1200, true);
    run_updates(2, 10);
    EXPECT_FALSE(standin_led(1200));
    EXPECT_EQ(39, standin_dro(1203));
    EXPECT_TRUE(standin_gcode_log().empty());
    SendMessageA(estop, BM_CLICK, 0, 0);

    standin_set_led(1200, true);
    run_updates(1, 10);
    const std::string line = verify_until_ended();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    EXPECT_FALSE(standin_led(1200));
    EXPECT_EQ(0, standin_dro(1203));
    EXPECT_LT(hypot(standin_dro(1201) - hole_x_, standin_dro(1202) - hole_y_), 0.003);
    EXPECT_GT(standin_dro(1204), 0);
    EXPECT_LT(standin_dro(1204), 0.003);
    watchdog_stop();
}

// A macro's verification whose next move is refused (the host shows machine
// coordinates by then) ends with status 37 and no box, which would hold the host's
// thread until someone came.
TEST_F(WorkshopVerifyTest, AMacrosVerificationRefusedBetweenItsMovesShowsNoBox)
{
    watchdog_start(120, "macro's verification refused between its moves");
    registry_write_dword("Lorvane Measure LED verified zero", 1200);
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), 0.4, -0.25));
    standin_set_led(1200, true);
    run_updates(1, 10);
    const std::string line = verify_until_ended([] {
        // The part slides, so that another move is needed.
        standin_workshop_scene().plate.x += 0.02;
        standin_machine_settings_changed();
        standin_set_led(LED_MACHINE_COORDS, true);
    });
    EXPECT_EQ(0u, line.rfind("Not verified: stopped", 0)) << line;
    EXPECT_EQ(37, standin_dro(1010));
    EXPECT_FALSE(standin_led(1200));
    EXPECT_TRUE(message_boxes_seen().empty()) << message_boxes_seen().front().text;
    standin_set_led(LED_MACHINE_COORDS, false);
    watchdog_stop();
}

// Without the approach (chosen in the tool window's list) each move is one line, and a
// move towards -X leaves the backlash in the zero: X is off by it, Y, reached towards +,
// is not.
TEST_F(WorkshopVerifyTest, WithoutTheApproachTheBacklashStaysInTheZero)
{
    watchdog_start(120, "no approach");
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), 0.4, -0.25));
    HWND list = GetDlgItem(window_, IDC_VERIFY_APPROACH_FROM);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_VERIFY_APPROACH_FROM, CBN_SELCHANGE), (LPARAM)list);
    EXPECT_EQ(0u, registry_dword("Lorvane Measure approach from"));
    click(IDC_VERIFY_START);
    const std::string line = verify_until_ended();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    EXPECT_EQ((size_t)number_after(line, "Verified after "), standin_gcode_log().size());
    message_box_queue_answer(IDYES);
    click(IDC_VERIFY_SET_ZERO);
    EXPECT_NEAR(hole_x_ - 0.02, standin_machine_work_offset(0), 0.003);
    EXPECT_NEAR(hole_y_, standin_machine_work_offset(1), 0.003);
    watchdog_stop();
}

// A stored tolerance out of its range refuses the verification before anything moves.
TEST_F(WorkshopVerifyTest, AStoredToleranceOutOfRangeRefusesTheVerification)
{
    write_registry_double("Lorvane Measure verify tolerance mm", -1);
    ASSERT_NO_FATAL_FAILURE(start_on_hole(workshop_hole(0), 0.4, -0.25));
    click(IDC_VERIFY_START);
    EXPECT_TRUE(standin_gcode_log().empty());
    EXPECT_NE(std::string::npos, text(IDC_MEASURE_MESSAGE).find("A measuring limit is not usable")) << text(IDC_MEASURE_MESSAGE);
    EXPECT_EQ("", text(IDC_VERIFY_RESULT));
}
