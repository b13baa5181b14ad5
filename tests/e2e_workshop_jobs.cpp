// The machinist's jobs end to end on a worn machine: the shipped library in the
// stand-in host, the virtual camera with every imperfection on (distortion, tilt,
// uneven light, brushed texture, noise, JPEG), backlash of 0.02 mm in X and Y and
// 0.008 mm of ringing for 0.3 s after every stop, and a calibration 0.5 % too large.
// The operator jogs with the host's buttons, approaching every point from below as the
// README says, and works the image's menu and the tool window; the plug-in's question
// is answered Yes. What the host ends with (its work offsets, the rotation line it was
// sent) is checked against the simulation's truth.
#include "dialog_driver.h"
#include "resources/resource.h"
#include "watchdog.h"
#include "workshop_operator.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

class WorkshopJobsTest : public WorkshopOperatorTest {
protected:
    // The worn machine, the calibration `scale` times the true one (0.5 % off), the
    // camera started over plate point (u, v) and the tool window open.
    void start_worn(double u, double v, double scale = 1.005)
    {
        standin_machine_worn_settings(&standin_machine_settings());
        standin_machine_settings_changed();
        write_workshop_calibration(scale);
        double x, y;
        plate_point(u, v, &x, &y);
        ASSERT_NO_FATAL_FAILURE(start_workshop(x, y));
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    }
    // The crosshair jogged to plate point (u, v), a snap along `arm` and the point added.
    void point(double u, double v, int arm)
    {
        ASSERT_NO_FATAL_FAILURE(jog_crosshair_to_plate(u, v));
        std::string why;
        ASSERT_TRUE(snap_and_add(arm, &why)) << why << " at u " << u << " v " << v;
    }
    void solved()
    {
        std::string why;
        ASSERT_TRUE(solve(&why)) << why;
    }
    // The plate's left edge (u = 0) from 0.25 mm inside it at five places over 24 mm,
    // and its bottom edge (v = 0) at five places from u `first` by `step`; the
    // image's y runs along -Y.
    void left_edge()
    {
        for (double v = 3; v <= 27; v += 6)
            ASSERT_NO_FATAL_FAILURE(point(0.25, v, IDM_MEASURE_SNAP_LEFT));
    }
    void bottom_edge(double first, double step)
    {
        for (int i = 0; i < 5; ++i)
            ASSERT_NO_FATAL_FAILURE(point(first + step * i, 0.25, IDM_MEASURE_SNAP_DOWN));
    }
    // The crosshair jogged to plate point (u, v), a snap along `arm` and Points along the
    // arm, then Solve: an edge from one picture.
    void edge_along_arm(double u, double v, int arm)
    {
        ASSERT_NO_FATAL_FAILURE(jog_crosshair_to_plate(u, v));
        std::string why;
        ASSERT_TRUE(edge_from_one_picture(arm, &why)) << why << " at u " << u << " v " << v;
    }
    // The plate's corner in Corner mode from two pictures: its left edge with the
    // crosshair 3.5 mm above the corner, its bottom edge 4.5 mm right of it.
    void corner_along_arms()
    {
        click(IDC_MEASURE_MODE_CORNER);
        ASSERT_NO_FATAL_FAILURE(edge_along_arm(0.25, 3.5, IDM_MEASURE_SNAP_LEFT));
        ASSERT_NO_FATAL_FAILURE(edge_along_arm(4.5, 0.25, IDM_MEASURE_SNAP_DOWN));
        ASSERT_NE(std::string::npos, text(IDC_MEASURE_SESSION_RESULT).find("Corner")) << text(IDC_MEASURE_SESSION_RESULT);
    }
    // Set zero here (`button`) answered Yes; the host's work offsets of X and Y are
    // then where the work zero stands on the machine.
    void set_zero(int button, double *x, double *y)
    {
        click_answering_yes(button);
        *x = standin_machine_work_offset(0);
        *y = standin_machine_work_offset(1);
    }
    // Set zero here (`button`) puts the work zero on the hole's centre; `result` shows
    // what was measured.
    void expect_zero_on_hole(int button, const WorkshopHole &hole, int result);
    // Zero on the pocket's inside corner at its `right` or left and `top` or bottom.
    void zero_on_inside_corner(bool right, bool top);
};

// A zero within this of the truth: the corner's target of 0.003 mm (1 sigma) with the
// bias that a calibration 0.5 % off gives points 0.25 mm from the crosshair.
const double ZERO_TOLERANCE = 0.005;

void WorkshopJobsTest::expect_zero_on_hole(int button, const WorkshopHole &hole, int result)
{
    double x, y, true_x, true_y;
    set_zero(button, &x, &y);
    plate_point(hole.u, hole.v, &true_x, &true_y);
    EXPECT_NEAR(true_x, x, ZERO_TOLERANCE) << text(result);
    EXPECT_NEAR(true_y, y, ZERO_TOLERANCE) << text(result);
}

} // namespace

// Zero on a corner: Corner mode, the left and the bottom edge, Set zero here.
TEST_F(WorkshopJobsTest, ZeroOnACornerPutsTheWorkZeroOnThePlatesCorner)
{
    watchdog_start(110, "zero on a corner");
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3));
    click(IDC_MEASURE_MODE_CORNER);
    ASSERT_NO_FATAL_FAILURE(left_edge());
    ASSERT_NO_FATAL_FAILURE(solved());
    ASSERT_NO_FATAL_FAILURE(bottom_edge(4, 8));
    ASSERT_NO_FATAL_FAILURE(solved());
    double x, y;
    set_zero(IDC_MEASURE_SESSION_ZERO, &x, &y);
    const WorkshopPlate &plate = standin_workshop_scene().plate;
    EXPECT_NEAR(plate.x, x, ZERO_TOLERANCE) << text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(plate.y, y, ZERO_TOLERANCE) << text(IDC_MEASURE_SESSION_RESULT);
    watchdog_stop();
}

// Zero on an inside corner of the pocket, where two of its walls meet. The operator
// stands the crosshair on the plate beside each wall, not over the pocket, so that the
// lens looks past the wall's top edge and the wall hides beneath it, and snaps towards
// the pocket. The corner from the points lies within a single run's share of the
// corner's target of the truth; Verify brings it under the crosshair, measures it
// there and Set zero here puts the work zero on it. The upper-left corner, and the
// lower-right, whose walls run the other ways from it and both face a lens over it
// (the camera's tilt puts the lens 0.3 mm from the crosshair's point).
void WorkshopJobsTest::zero_on_inside_corner(bool right, bool top)
{
    const WorkshopPocket &pocket = workshop_pocket();
    const double corner_u = right ? pocket.u + pocket.width : pocket.u;
    const double corner_v = top ? pocket.v + pocket.height : pocket.v;
    // From the corner towards the pocket along u and v; the plate is the other way.
    const double into_u = right ? -1 : 1, into_v = top ? -1 : 1;
    ASSERT_NO_FATAL_FAILURE(start_worn(corner_u - into_u, corner_v - into_v));
    click(IDC_MEASURE_MODE_CORNER);
    for (double along = 2; along <= 10; along += 2)
        ASSERT_NO_FATAL_FAILURE(point(corner_u - 0.25 * into_u, corner_v + along * into_v,
                                      right ? IDM_MEASURE_SNAP_LEFT : IDM_MEASURE_SNAP_RIGHT));
    ASSERT_NO_FATAL_FAILURE(solved());
    for (double along = 2; along <= 14; along += 3)
        ASSERT_NO_FATAL_FAILURE(point(corner_u + along * into_u, corner_v - 0.25 * into_v,
                                      top ? IDM_MEASURE_SNAP_DOWN : IDM_MEASURE_SNAP_UP));
    ASSERT_NO_FATAL_FAILURE(solved());
    double true_x, true_y;
    plate_point(corner_u, corner_v, &true_x, &true_y);
    const std::string corner = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(true_x, number_after(corner, "Corner X "), 0.006) << corner;
    EXPECT_NEAR(true_y, number_after(corner, " Y "), 0.006) << corner;

    click(IDC_VERIFY_START);
    const std::string line = verified_line();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    EXPECT_LE((int)number_after(line, "Verified after "), 3) << line;
    double x, y;
    set_zero(IDC_VERIFY_SET_ZERO, &x, &y);
    EXPECT_NEAR(true_x, x, 0.003) << line;
    EXPECT_NEAR(true_y, y, 0.003) << line;
}

TEST_F(WorkshopJobsTest, ZeroOnAPocketsUpperLeftInsideCornerFromItsWallsAndVerified)
{
    watchdog_start(150, "zero on the pocket's upper-left corner");
    ASSERT_NO_FATAL_FAILURE(zero_on_inside_corner(false, true));
    watchdog_stop();
}

TEST_F(WorkshopJobsTest, ZeroOnAPocketsLowerRightInsideCornerFromItsWallsAndVerified)
{
    watchdog_start(150, "zero on the pocket's lower-right corner");
    ASSERT_NO_FATAL_FAILURE(zero_on_inside_corner(true, false));
    watchdog_stop();
}

// Zero on an edge: Edge line mode on the left edge makes its X the work zero of X and
// leaves Y alone.
TEST_F(WorkshopJobsTest, ZeroOnAnEdgePutsTheWorkZeroOfXOnTheEdge)
{
    watchdog_start(80, "zero on an edge");
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3));
    click(IDC_MEASURE_MODE_EDGE_LINE);
    ASSERT_NO_FATAL_FAILURE(left_edge());
    ASSERT_NO_FATAL_FAILURE(solved());
    const std::string line = text(IDC_MEASURE_SESSION_RESULT);
    const double at_y = number_after(line, " at Y ");
    double x, y;
    set_zero(IDC_MEASURE_SESSION_ZERO, &x, &y);
    // The plate's left edge where the line's X was taken.
    double u, v;
    workshop_machine_to_plate(standin_workshop_scene(), x, at_y, &u, &v);
    EXPECT_NEAR(0, u, ZERO_TOLERANCE) << line;
    EXPECT_EQ(0.0, y);
    watchdog_stop();
}

// Zero on a bore: the 14 mm hole, larger than the picture, from a point on its wall at
// each quarter (Bore from points), and the 5 mm hole with its chamfer by Find centre.
TEST_F(WorkshopJobsTest, ZeroOnABoreFromPointsOnItsWallPutsTheWorkZeroOnItsCentre)
{
    watchdog_start(80, "zero on a bore from points");
    const WorkshopHole &hole = workshop_hole(3);
    ASSERT_NO_FATAL_FAILURE(start_worn(hole.u, hole.v));
    click(IDC_MEASURE_MODE_BORE);
    const double r = hole.diameter / 2 - 0.25;
    ASSERT_NO_FATAL_FAILURE(point(hole.u + r, hole.v, IDM_MEASURE_SNAP_RIGHT));
    ASSERT_NO_FATAL_FAILURE(point(hole.u, hole.v + r, IDM_MEASURE_SNAP_UP));
    ASSERT_NO_FATAL_FAILURE(point(hole.u - r, hole.v, IDM_MEASURE_SNAP_LEFT));
    ASSERT_NO_FATAL_FAILURE(point(hole.u, hole.v - r, IDM_MEASURE_SNAP_DOWN));
    ASSERT_NO_FATAL_FAILURE(solved());
    expect_zero_on_hole(IDC_MEASURE_SESSION_ZERO, hole, IDC_MEASURE_SESSION_RESULT);
    watchdog_stop();
}

TEST_F(WorkshopJobsTest, ZeroOnABoreByFindCentrePutsTheWorkZeroOnItsCentre)
{
    watchdog_start(60, "zero on a bore by find centre");
    const WorkshopHole &hole = workshop_hole(1);
    ASSERT_NO_FATAL_FAILURE(start_worn(hole.u + 0.4, hole.v - 0.3));
    ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_FIND_CENTRE));
    ASSERT_TRUE(frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); }));
    ASSERT_EQ("", text(IDC_MEASURE_MESSAGE));
    expect_zero_on_hole(IDC_MEASURE_SET_ZERO, hole, IDC_MEASURE_RESULT);
    watchdog_stop();
}

// Align a part: the bottom edge sighted over 100 mm gives the plate's turn, which
// Align part puts into effect as the host's coordinate rotation about the work zero;
// sighted again in the turned frame it reads the turn that remains, which a second
// Align part adds; Cancel rotation takes it all back.
// The bottom edge over 100 mm, its points seen from 0.1 to 0.9 mm inside the plate in
// an order that runs farther along the edge, through a calibration 2 % too large: each
// point lies 2 % of its distance too far from its crosshair, which would turn the line
// by 0.007 deg. Taken out, the turn is the plate's.
TEST_F(WorkshopJobsTest, AnEdgeSightedAtDifferentDistancesIsNotTurnedByTheCalibrationsScale)
{
    watchdog_start(100, "edge at different distances");
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3, 1.02));
    click(IDC_MEASURE_MODE_EDGE_LINE);
    const double inside[5] = {0.1, 0.1, 0.9, 0.9, 0.5};
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(point(5 + 25 * i, inside[i], IDM_MEASURE_SNAP_DOWN));
    ASSERT_NO_FATAL_FAILURE(solved());
    const std::string line = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(standin_workshop_scene().plate.rotation_deg, number_after(line, "Edge along X: "), 0.002) << line;
    watchdog_stop();
}

TEST_F(WorkshopJobsTest, AlignAPartTurnsTheHostsFrameByThePlatesTurn)
{
    watchdog_start(150, "align a part");
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3));
    click(IDC_MEASURE_MODE_EDGE_LINE);
    ASSERT_NO_FATAL_FAILURE(bottom_edge(5, 25));
    ASSERT_NO_FATAL_FAILURE(solved());
    click_answering_yes(IDC_MEASURE_ALIGN);
    ASSERT_NO_FATAL_FAILURE(settle());
    const double turn = standin_workshop_scene().plate.rotation_deg;
    double first = NAN, centre[2] = {NAN, NAN};
    ASSERT_TRUE(standin_machine_rotation(&first, centre)) << text(IDC_MEASURE_MESSAGE);
    // The turn's target is 0.003 deg (1 sigma) over 100 mm.
    EXPECT_NEAR(turn, first, 0.006) << text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_EQ(0.0, centre[0]);
    EXPECT_EQ(0.0, centre[1]);

    ASSERT_NO_FATAL_FAILURE(bottom_edge(5, 25));
    ASSERT_NO_FATAL_FAILURE(solved());
    const std::string line = text(IDC_MEASURE_SESSION_RESULT);
    EXPECT_NEAR(turn - first, number_after(line, "Edge along X: "), 0.006) << line;
    // The operator sees the turn that remains in effect: the box does not cut it off.
    EXPECT_LE(pixels_cut_off(GetDlgItem(window_, IDC_MEASURE_SESSION_RESULT)), 0) << line;
    click_answering_yes(IDC_MEASURE_ALIGN);
    ASSERT_NO_FATAL_FAILURE(settle());
    double total = NAN;
    ASSERT_TRUE(standin_machine_rotation(&total, centre));
    EXPECT_NEAR(turn, total, 0.006) << line;

    click(IDC_MEASURE_CANCEL_ROTATION);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_FALSE(standin_machine_rotation(&total, centre));
    watchdog_stop();
}

// Verified zero on a corner: the corner found, Verify brings it under the crosshair and
// measures it there from its two edges along the crosshair's arms, every move's last
// stretch from -X and -Y; Set zero here puts the work zero on the plate's true corner.
TEST_F(WorkshopJobsTest, AVerifiedCornerPutsTheWorkZeroOnThePlatesCorner)
{
    watchdog_start(110, "verified corner");
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3));
    ASSERT_NO_FATAL_FAILURE(corner_along_arms());
    standin_clear_gcode_log();
    click(IDC_VERIFY_START);
    const std::string line = verified_line();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    const int moves = (int)number_after(line, "Verified after ");
    EXPECT_LE(moves, 3) << line;
    const std::vector<std::string> &log = standin_gcode_log();
    ASSERT_EQ(2u * moves, log.size());
    EXPECT_NEAR(0.1, number_after(log[1], "X") - number_after(log[0], "X"), 1e-4) << log[0] << "; " << log[1];
    EXPECT_NEAR(0.1, number_after(log[1], "Y") - number_after(log[0], "Y"), 1e-4) << log[0] << "; " << log[1];
    double x, y;
    set_zero(IDC_VERIFY_SET_ZERO, &x, &y);
    const WorkshopPlate &plate = standin_workshop_scene().plate;
    EXPECT_NEAR(plate.x, x, 0.003) << line;
    EXPECT_NEAR(plate.y, y, 0.003) << line;
    watchdog_stop();
}

// With the part aligned (G68 about the corner), the corner found again in the turned
// frame is verified there: Set zero here puts the turned frame's origin on the plate's
// true corner.
TEST_F(WorkshopJobsTest, WithThePartAlignedTheVerifiedCornerIsTheTrueCornerInTheTurnedFrame)
{
    watchdog_start(110, "verified corner, part aligned");
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3));
    ASSERT_NO_FATAL_FAILURE(corner_along_arms());
    click_answering_yes(IDC_MEASURE_ALIGN);
    ASSERT_NO_FATAL_FAILURE(settle());
    double angle = NAN, centre[2];
    ASSERT_TRUE(standin_machine_rotation(&angle, centre)) << text(IDC_MEASURE_MESSAGE);
    ASSERT_NO_FATAL_FAILURE(corner_along_arms());
    click(IDC_VERIFY_START);
    const std::string line = verified_line();
    ASSERT_EQ(0u, line.rfind("Verified after ", 0)) << line << "\n" << text(IDC_MEASURE_MESSAGE);
    click_answering_yes(IDC_VERIFY_SET_ZERO);
    // The corner on the machine: where the spindle stands, less its DROs in the frame
    // turned by the rotation.
    double spindle[MACHINE_AXES];
    standin_machine_commanded(spindle);
    const double a = angle * 3.14159265358979323846 / 180, dx = standin_dro(800), dy = standin_dro(801);
    const WorkshopPlate &plate = standin_workshop_scene().plate;
    EXPECT_NEAR(plate.x, spindle[0] - (cos(a) * dx - sin(a) * dy), 0.003) << line;
    EXPECT_NEAR(plate.y, spindle[1] - (sin(a) * dx + cos(a) * dy), 0.003) << line;
    watchdog_stop();
}

// The macro's LED verifies the corner when it is the latest result. A part that slid
// 2 mm along -X after the corner was found shows no edge along the vertical arm where
// the corner should be: the verification ends with that refusal's status and no point.
TEST_F(WorkshopJobsTest, AMacroVerifyingACornerWhoseEdgeIsGoneGetsItsStatus)
{
    watchdog_start(110, "verified corner refused");
    registry_write_dword("Lorvane Measure LED verified zero", 1200);
    registry_write_dword("Lorvane Measure DRO verified zero X", 1201);
    registry_write_dword("Lorvane Measure DRO verified zero status", 1203);
    ASSERT_NO_FATAL_FAILURE(start_worn(3, 3));
    ASSERT_NO_FATAL_FAILURE(corner_along_arms());
    standin_set_dro(1201, -1);
    standin_workshop_scene().plate.x -= 2;
    standin_machine_settings_changed();
    standin_set_led(1200, true);
    run_updates(1, 10);
    const std::string line = verified_line();
    EXPECT_EQ(0u, line.rfind("Not verified: Corner not measured: an edge not found along its arm", 0)) << line;
    EXPECT_FALSE(standin_led(1200));
    EXPECT_EQ(62, standin_dro(1203));
    EXPECT_EQ(-1, standin_dro(1201));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_VERIFY_SET_ZERO)));
    watchdog_stop();
}
