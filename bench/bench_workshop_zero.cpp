// Prints how well the machinist's jobs come out on the workshop's simulated machine:
// the shipped library in the stand-in host, looking through the virtual camera at the
// plate, driven as an operator drives it (tests/support/workshop_operator.h: the
// image's menu, the tool window, the host's jog buttons, the questions answered), and
// scored against the simulation's truth. 20 runs of each job per row:
// - zero on the plate's corner: Corner mode, five points on the left edge over 24 mm and
//   five on the bottom edge over 32 mm, Solve, Set zero here; the work offsets the host
//   ends with against the corner;
// - the part's turn: Edge line mode, five points on the bottom edge over 100 mm, Solve,
//   Align part; the angle of the rotation (G68) the host then has against the plate's
//   turn; then with it in effect the same sighting again, the turn left that the tool
//   window reads (and its own error, against the turn truly left), and a second Align
//   part, the host's turn after it against the truth;
// - the verified zero on the 5 mm bore: Find centre, Verify; the verified point against
//   the bore's true centre, and the moves it took.
// A second table, with every imperfection (its points approached from below or from
// either side) and with none, verifies the plate's corner:
// Corner mode, each edge from one picture (a snap, Points along the arm, Solve: the
// left edge with the crosshair 2.5 to 4.5 mm above the corner, the bottom edge 3.5 to
// 5.5 mm right of it), Verify; the verified point against the corner, and the moves.
// A third table, with every imperfection, sets the zero on an outside and an inside
// corner alike, from points and verified: the plate's lower-left corner as above, and
// the upper-left inside corner of the pocket, its points taken with the crosshair on
// the plate beside each wall (as the README tells the operator), the left wall's five
// over 9 mm, the top wall's over 12 mm; and the same corner with the crosshair over the
// pocket's floor beside each wall instead.
// Every run starts with the crosshair at a random place over the corner, and
// the operator jogs to each point: the crosshair 0.1 to 0.9 mm inside the edge (4 to 36
// pixels, within the snap's search), at a random place along it. As the README tells
// the operator, each point is approached with the last move of every axis towards +,
// except in the rows that say otherwise. The rows: every imperfection, none, and each
// imperfection alone. Each row runs in a process of its own (a freshly loaded library
// with its own settings); the process without arguments prints the table and starts
// them. Figures only; nothing here passes or fails.
#include "resources/resource.h"
#include "workshop_operator.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const int RUNS = 20;
const int POINTS_PER_EDGE = 5;

struct Row {
    const char *name;
    bool distortion, tilt, noise, look, calibration_off, backlash, ringing;
    bool either_side;   // points approached from either side, against the README's advice
};

const Row ROWS[] = {
    {"every imperfection", true, true, true, true, true, true, true, false},
    {"every imperfection, either side", true, true, true, true, true, true, true, true},
    {"none", false, false, false, false, false, false, false, false},
    {"lens distortion only", true, false, false, false, false, false, false, false},
    {"camera tilt only", false, true, false, false, false, false, false, false},
    {"backlash only", false, false, false, false, false, true, false, false},
    {"backlash only, either side", false, false, false, false, false, true, false, true},
    {"ringing only", false, false, false, false, false, false, true, false},
    {"noise and JPEG only", false, false, true, false, false, false, false, false},
    {"texture, uneven light only", false, false, false, true, false, false, false, false},
    {"calibration 0.5 % off only", false, false, false, false, true, false, false, false},
};
const int ROW_COUNT = (int)(sizeof ROWS / sizeof ROWS[0]);

// A corner as the operator takes it: its place on the plate, and for its first edge
// (along v) and its second (along u) the side of the edge the crosshair stands on (+1
// towards + u or v), the way the edge runs from the corner, the menu item that snaps
// towards it, and where along it the points lie from the corner (the first, the step
// between them, the random reach about each).
struct CornerEdge {
    double side, runs;
    int snap;
    double first, step, reach;
};
struct CornerSight {
    const char *name;
    bool in_pocket;   // the pocket's upper-left inside corner, else the plate's lower-left
    CornerEdge edges[2];
};

const CornerSight CORNERS[] = {
    {"outside corner", false, {{1, 1, IDM_MEASURE_SNAP_LEFT, 3, 6, 1.5}, {1, 1, IDM_MEASURE_SNAP_DOWN, 4, 8, 1.5}}},
    {"inside corner", true, {{-1, -1, IDM_MEASURE_SNAP_RIGHT, 1.5, 2.2, 0.5}, {1, 1, IDM_MEASURE_SNAP_DOWN, 2, 3, 0.75}}},
    // Against the README's advice: the crosshair over the pocket's floor, where the lens
    // looks down the wall beside it.
    {"inside, floor", true, {{1, -1, IDM_MEASURE_SNAP_LEFT, 1.5, 2.2, 0.5}, {-1, 1, IDM_MEASURE_SNAP_UP, 2, 3, 0.75}}},
};
const int CORNER_COUNT = (int)(sizeof CORNERS / sizeof CORNERS[0]);

void corner_place(const CornerSight &sight, double *u, double *v)
{
    const WorkshopPocket &pocket = workshop_pocket();
    *u = sight.in_pocket ? pocket.u : 0;
    *v = sight.in_pocket ? pocket.v + pocket.height : 0;
}

// 1 sigma (n - 1), mean and largest absolute value of `errors`.
struct Spread {
    double sigma, mean, largest;
    int count;
};

Spread spread_of(const std::vector<double> &errors)
{
    Spread s = {NAN, NAN, 0, (int)errors.size()};
    double sum = 0;
    for (double e : errors) {
        sum += e;
        s.largest = fmax(s.largest, fabs(e));
    }
    if (errors.empty())
        return s;
    s.mean = sum / errors.size();
    double squares = 0;
    for (double e : errors)
        squares += (e - s.mean) * (e - s.mean);
    if (errors.size() > 1)
        s.sigma = sqrt(squares / (errors.size() - 1));
    return s;
}

// The verified zeros of a row: each one's error, the moves they took, the refusals.
struct VerifiedRuns {
    std::vector<double> errors;
    int most_moves = 0, total_moves = 0, refused = 0;
    double mean_moves() const { return errors.empty() ? NAN : (double)total_moves / errors.size(); }
};

int g_row = -1;   // the row this process runs, from "--row N" or "--corner-row N"

class WorkshopJobsBench : public WorkshopOperatorTest {
protected:
    void set_up_row(const Row &row)
    {
        // Frames come sooner after each stop: the same jobs in less time.
        virtual_camera_set_number(0, "Frame Rate", 60);
        WorkshopScene &scene = standin_workshop_scene();
        if (!row.distortion)
            scene.camera.distortion = 0;
        if (!row.tilt)
            scene.camera.tilt_x_deg = scene.camera.tilt_y_deg = 0;
        if (!row.noise) {
            scene.look.noise_sigma = 0;   // the least a camera has
            scene.look.jpeg_quality = 0;
        }
        if (!row.look) {
            scene.look.texture = 0;
            scene.look.light_falloff = 0;
        }
        // The worn machine of the host's Machine menu, or what of it the row keeps.
        MachineSettings &machine = standin_machine_settings();
        standin_machine_worn_settings(&machine);
        if (!row.backlash)
            machine.backlash[0] = machine.backlash[1] = machine.backlash[2] = 0;
        if (!row.ringing)
            machine.ringing = 0;
        standin_machine_settings_changed();
        approach_from_below_ = !row.either_side;
        ringing_ = row.ringing;
        write_workshop_calibration(row.calibration_off ? 1.005 : 1.0);
    }

    // To plate point (u, v); with ringing, caught 0.02 to 0.15 s after the stop, as
    // an operator who snaps at once.
    void jog_to(double u, double v)
    {
        ringing_wait_ = ringing_ ? std::uniform_real_distribution<double>(0.02, 0.15)(random_) : -1;
        jog_crosshair_to_plate(u, v);
    }

    // A random place over the corner, within the picture.
    void random_start(const CornerSight &sight)
    {
        double u, v;
        corner_place(sight, &u, &v);
        std::uniform_real_distribution<double> across(-5, 5);
        jog_to(u + across(random_), v + 0.75 * across(random_));
    }

    double inside() { return std::uniform_real_distribution<double>(0.1, 0.9)(random_); }
    double along(double reach) { return std::uniform_real_distribution<double>(-reach, reach)(random_); }

    // Five points along an edge of the corner at (u, v) and Solve: the first edge (along
    // v) or the second (along u).
    bool edge_points(const CornerEdge &edge, bool first_edge, double u, double v, std::string *why)
    {
        for (int i = 0; i < POINTS_PER_EDGE; ++i) {
            const double at = edge.runs * (edge.first + edge.step * i + along(edge.reach));
            const double off = edge.side * inside();
            if (first_edge)
                jog_to(u + off, v + at);
            else
                jog_to(u + at, v + off);
            if (HasFatalFailure() || !snap_and_add(edge.snap, why))
                return false;
        }
        return solve(why);
    }

    // Zero on the corner: the host's work offsets after Set zero here; false when a
    // step was refused.
    bool corner_run(const CornerSight &sight, double *x, double *y, std::string *why)
    {
        double u, v;
        corner_place(sight, &u, &v);
        random_start(sight);
        click(IDC_MEASURE_CLEAR);
        click(IDC_MEASURE_MODE_CORNER);
        if (!edge_points(sight.edges[0], true, u, v, why) || !edge_points(sight.edges[1], false, u, v, why))
            return false;
        click_answering_yes(IDC_MEASURE_SESSION_ZERO);
        *x = standin_machine_work_offset(0);
        *y = standin_machine_work_offset(1);
        return true;
    }

    // The turn's points on the plate's bottom edge, five over 100 mm, and Solve.
    bool bottom_edge_points(std::string *why)
    {
        const CornerEdge bottom = {1, 1, IDM_MEASURE_SNAP_DOWN, 5, 25, 1};
        return edge_points(bottom, false, 0, 0, why);
    }

    // The part's turn along the bottom edge: the rotation the host has after Align
    // part. Then, with it in effect, the edge sighted again: the turn left that the
    // tool window reads, and the host's rotation after a second Align part. NAN where
    // a step was refused, with the reason in `why`.
    void turn_run(double *first, double *reading, double *second, std::string *why)
    {
        *first = *reading = *second = NAN;
        double centre[2];
        random_start(CORNERS[0]);
        click(IDC_MEASURE_CLEAR);
        click(IDC_MEASURE_MODE_EDGE_LINE);
        if (!bottom_edge_points(why))
            return;
        click_answering_yes(IDC_MEASURE_ALIGN);
        settle();
        if (!standin_machine_rotation(first, centre)) {
            *first = NAN;
            *why = "no rotation in effect: " + text(IDC_MEASURE_MESSAGE);
            return;
        }
        click(IDC_MEASURE_CLEAR);
        if (bottom_edge_points(why)) {
            *reading = number_after(text(IDC_MEASURE_SESSION_RESULT), "Edge along X: ");
            click_answering_yes(IDC_MEASURE_ALIGN);
            settle();
            if (!standin_machine_rotation(second, centre))
                *second = NAN;
        }
        click(IDC_MEASURE_CANCEL_ROTATION);
        settle();
    }

    // The verified zero on the 5 mm bore from a random start within 0.5 mm of it: Find
    // centre, Verify, until it ends. The verified point's distance from the true centre
    // and its moves; false, with the reason, when it was not verified.
    bool verify_run(double *error, int *moves, std::string *why)
    {
        const WorkshopHole &hole = workshop_hole(1);
        jog_to(hole.u + along(0.5), hole.v + along(0.5));
        choose(IDM_MEASURE_FIND_CENTRE);
        if (!frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); }) ||
            !text(IDC_MEASURE_MESSAGE).empty()) {
            *why = "find centre: " + text(IDC_MEASURE_MESSAGE);
            return false;
        }
        click(IDC_VERIFY_START);
        const std::string line = verified_line();
        if (line.rfind("Verified after ", 0) != 0) {
            *why = line;
            return false;
        }
        double x, y;
        plate_point(hole.u, hole.v, &x, &y);
        *moves = (int)number_after(line, "Verified after ");
        // The line counts in work coordinates: the corner's runs made the corner the zero.
        *error = hypot(number_after(line, "X ") + standin_machine_work_offset(0) - x,
                       number_after(line, " Y ") + standin_machine_work_offset(1) - y);
        return true;
    }

    // The verified zero on the corner, found from two pictures (the first edge's 2.5 to
    // 4.5 mm from the corner, the second's 3.5 to 5.5): the verified point's distance
    // from the corner and its moves; false, with the reason, when a step was refused or
    // it was not verified.
    bool verified_corner_run(const CornerSight &sight, double *error, int *moves, std::string *why)
    {
        double u, v;
        corner_place(sight, &u, &v);
        random_start(sight);
        click(IDC_MEASURE_CLEAR);
        click(IDC_MEASURE_MODE_CORNER);
        const CornerEdge &first = sight.edges[0], &second = sight.edges[1];
        if (!edge_along_arm(u + first.side * inside(), v + first.runs * (3.5 + along(1)), first.snap, why) ||
            !edge_along_arm(u + second.runs * (4.5 + along(1)), v + second.side * inside(), second.snap, why))
            return false;
        click(IDC_VERIFY_START);
        const std::string line = verified_line();
        if (line.rfind("Verified after ", 0) != 0) {
            *why = line;
            return false;
        }
        double x, y;
        plate_point(u, v, &x, &y);
        *moves = (int)number_after(line, "Verified after ");
        *error = hypot(number_after(line, "X ") + standin_machine_work_offset(0) - x,
                       number_after(line, " Y ") + standin_machine_work_offset(1) - y);
        return true;
    }

    // An edge from one picture at plate point (u, v): a snap along `arm`, Points along
    // the arm, Solve.
    bool edge_along_arm(double u, double v, int arm, std::string *why)
    {
        jog_to(u, v);
        return !HasFatalFailure() && edge_from_one_picture(arm, why);
    }

    void start_row(const Row &row)
    {
        set_up_row(row);
        double x, y;
        workshop_plate_to_machine(standin_workshop_scene(), 0.5, 0.5, &x, &y);
        ASSERT_NO_FATAL_FAILURE(start_workshop(x, y));
        ASSERT_NO_FATAL_FAILURE(choose(IDM_MEASURE_CALIBRATE));
    }

    // RUNS verified zeros by `run` (its error and moves, false with the reason when it
    // was refused); the last refusal's reason in `last_why`.
    VerifiedRuns verified_runs(const std::function<bool(double *, int *, std::string *)> &run, std::string *last_why)
    {
        VerifiedRuns runs;
        std::string why;
        for (int i = 0; i < RUNS && !HasFatalFailure(); ++i) {
            double error;
            int moves;
            if (run(&error, &moves, &why)) {
                runs.errors.push_back(error);
                runs.most_moves = std::max(runs.most_moves, moves);
                runs.total_moves += moves;
            } else {
                ++runs.refused;
                *last_why = why;
            }
        }
        return runs;
    }

    std::mt19937 random_{2027};
    bool ringing_ = false;
};

// The rows of the verified corner's table (ROWS' indices): every imperfection, the same
// with the corner's points approached from either side, none.
const int CORNER_ROWS[] = {0, 1, 2};

TEST_F(WorkshopJobsBench, Row)
{
    const Row &row = ROWS[g_row];
    ASSERT_NO_FATAL_FAILURE(start_row(row));
    const WorkshopPlate plate = standin_workshop_scene().plate;
    double x, y;

    // own: the second sighting's own error, its reading against the turn truly left
    // (the truth less the first alignment's rotation).
    std::vector<double> corner_x, corner_y, turn, reading, own, second;
    int corner_refused = 0, turn_refused = 0, second_refused = 0;
    std::string why, last_why;
    for (int run = 0; run < RUNS && !HasFatalFailure(); ++run) {
        if (corner_run(CORNERS[0], &x, &y, &why)) {
            corner_x.push_back(x - plate.x);
            corner_y.push_back(y - plate.y);
        } else {
            ++corner_refused;
            last_why = why;
        }
    }
    for (int run = 0; run < RUNS && !HasFatalFailure(); ++run) {
        double first, left, final_turn;
        why.clear();
        turn_run(&first, &left, &final_turn, &why);
        if (isnan(first))
            ++turn_refused;
        else
            turn.push_back(first - plate.rotation_deg);
        if (!isnan(first) && (isnan(left) || isnan(final_turn)))
            ++second_refused;
        if (!isnan(left) && !isnan(final_turn)) {
            reading.push_back(left);
            own.push_back(left - (plate.rotation_deg - first));
            second.push_back(final_turn - plate.rotation_deg);
        }
        if (!why.empty())
            last_why = why;
    }
    const VerifiedRuns verified = verified_runs(
        [&](double *error, int *moves, std::string *reason) { return verify_run(error, moves, reason); }, &last_why);
    const Spread sx = spread_of(corner_x), sy = spread_of(corner_y), st = spread_of(turn);
    const Spread sr = spread_of(reading), so = spread_of(own), s2 = spread_of(second), sv = spread_of(verified.errors);
    printf("| %-31s | %.4f, %.4f | %+.4f, %+.4f | %.4f | %.4f | %+.4f | %.4f | %.4f | %.4f | %.4f | %+.4f | %.4f | %.4f "
           "| %.1f, %d | %d %d %d %d |\n",
           row.name, sx.sigma, sy.sigma, sx.mean, sy.mean, fmax(sx.largest, sy.largest), st.sigma, st.mean, st.largest,
           sr.sigma, sr.largest, so.sigma, s2.mean, sv.mean, sv.largest, verified.mean_moves(), verified.most_moves,
           corner_refused, turn_refused, second_refused, verified.refused);
    if (!last_why.empty())
        printf("|   last refusal: %s\n", last_why.c_str());
    fflush(stdout);
}

TEST_F(WorkshopJobsBench, VerifiedCornerRow)
{
    const Row &row = ROWS[g_row];
    ASSERT_NO_FATAL_FAILURE(start_row(row));
    std::string last_why;
    const VerifiedRuns verified = verified_runs(
        [&](double *error, int *moves, std::string *why) { return verified_corner_run(CORNERS[0], error, moves, why); },
        &last_why);
    const Spread s = spread_of(verified.errors);
    printf("| %-31s | %.4f | %.4f | %.1f, %d | %d |\n", row.name, s.mean, s.largest, verified.mean_moves(),
           verified.most_moves, verified.refused);
    if (!last_why.empty())
        printf("|   last refusal: %s\n", last_why.c_str());
    fflush(stdout);
}

// A corner of each kind with every imperfection (g_row indexes CORNERS here): zero from
// points, then the verified zero, 20 runs each.
TEST_F(WorkshopJobsBench, CornerKindRow)
{
    const CornerSight &sight = CORNERS[g_row];
    ASSERT_NO_FATAL_FAILURE(start_row(ROWS[0]));
    double truth_u, truth_v, truth_x, truth_y;
    corner_place(sight, &truth_u, &truth_v);
    plate_point(truth_u, truth_v, &truth_x, &truth_y);
    std::vector<double> corner_x, corner_y;
    int corner_refused = 0;
    std::string why, last_why;
    for (int run = 0; run < RUNS && !HasFatalFailure(); ++run) {
        double x, y;
        if (corner_run(sight, &x, &y, &why)) {
            corner_x.push_back(x - truth_x);
            corner_y.push_back(y - truth_y);
        } else {
            ++corner_refused;
            last_why = why;
        }
    }
    const VerifiedRuns verified = verified_runs(
        [&](double *error, int *moves, std::string *reason) { return verified_corner_run(sight, error, moves, reason); },
        &last_why);
    const Spread sx = spread_of(corner_x), sy = spread_of(corner_y), sv = spread_of(verified.errors);
    printf("| %-14s | %.4f, %.4f | %+.4f, %+.4f | %.4f | %d | %.4f | %.4f | %.1f, %d | %d |\n", sight.name, sx.sigma,
           sy.sigma, sx.mean, sy.mean, fmax(sx.largest, sy.largest), corner_refused, sv.mean, sv.largest,
           verified.mean_moves(), verified.most_moves, verified.refused);
    if (!last_why.empty())
        printf("|   last refusal: %s\n", last_why.c_str());
    fflush(stdout);
}

// What went wrong in a row's run, on a line of its own under the row's.
class FailurePrinter : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (result.failed())
            printf("|   %s:%d: %s\n", result.file_name() ? result.file_name() : "", result.line_number(),
                   result.summary());
    }
};

// Runs this program with `option` and `row` and waits for it.
void run_row(const char *program, const char *option, int row)
{
    char command[MAX_PATH + 32];
    snprintf(command, sizeof command, "\"%s\" %s %d", program, option, row);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        printf("| %s %d | cannot start: error %lu\n", option, row, GetLastError());
        return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The jobs' table: this program once per row, "--row N", waiting for each.
void jobs_table(const char *program)
{
    printf("(millimetres and degrees; error = mean against the truth, worst = largest; targets: corner 1 sigma\n"
           " <= 0.003 mm; turn from an edge sighted 100 mm apart 1 sigma <= 0.003 deg; the turn left that a second\n"
           " sighting with the rotation in effect reads <= 0.002 deg, and of that the second sighting's own error;\n"
           " then the host's turn after a second Align;\n"
           " verified zero on the 5 mm bore: final error <= 0.003 mm in at most 3 moves;\n"
           " refused: corner, turn, second sighting, verified zero)\n");
    printf("| %-31s | %-14s | %-16s | %-6s | %-6s | %-7s | %-6s | %-6s | %-6s | %-6s | %-7s | %-6s | %-6s | %-6s "
           "| %-7s |\n",
           "imperfections", "corner 1 sigma", "corner error X, Y", "worst", "turn 1s", "error", "worst", "left 1s",
           "worst", "own 1s", "2nd err", "verify", "worst", "moves", "rf");
    fflush(stdout);
    for (int row = 0; row < ROW_COUNT; ++row)
        run_row(program, "--row", row);
}

// The verified corner's table: "--corner-row N" for each of its rows.
void verified_corner_table(const char *program)
{
    printf("\nVerified zero on the plate's corner (mm; error = mean distance from the true corner, worst = largest;\n"
           " target: <= 0.003 mm in at most 3 moves)\n");
    printf("| %-31s | %-6s | %-6s | %-7s | %-2s |\n", "imperfections", "error", "worst", "moves", "rf");
    fflush(stdout);
    for (int row : CORNER_ROWS)
        run_row(program, "--corner-row", row);
}

// The corner kinds' table: "--kind-row N" for each corner.
void corner_kinds_table(const char *program)
{
    printf("\nZero on an outside and an inside corner, every imperfection (mm; from points: 1 sigma, mean error,\n"
           " worst, refused; verified: mean distance from the true corner, worst, moves, refused; targets: 1 sigma\n"
           " <= 0.003 mm, verified <= 0.003 mm in at most 3 moves)\n");
    printf("| %-14s | %-14s | %-16s | %-6s | %-2s | %-6s | %-6s | %-7s | %-2s |\n", "corner", "1 sigma X, Y",
           "error X, Y", "worst", "rf", "verify", "worst", "moves", "rf");
    fflush(stdout);
    for (int kind = 0; kind < CORNER_COUNT; ++kind)
        run_row(program, "--kind-row", kind);
}

// Prints the tables, or with `only` "corner" the verified corner's alone, with "kinds"
// the corner kinds' alone.
int run_rows(const char *program, const char *only)
{
    printf("Machinist's jobs on the workshop's machine, through the shipped library; %d runs each, 640 x 480\n", RUNS);
    const bool kinds_only = only && strcmp(only, "kinds") == 0;
    if (!only)
        jobs_table(program);
    if (!kinds_only)
        verified_corner_table(program);
    if (!(only && strcmp(only, "corner") == 0))
        corner_kinds_table(program);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool corner_row = argc == 3 && strcmp(argv[1], "--corner-row") == 0;
    const bool kind_row = argc == 3 && strcmp(argv[1], "--kind-row") == 0;
    if (argc == 3 && (strcmp(argv[1], "--row") == 0 || corner_row || kind_row)) {
        g_row = atoi(argv[2]);
        if (g_row < 0 || g_row >= (kind_row ? CORNER_COUNT : ROW_COUNT))
            return 2;
        int no_arguments = 1;
        ::testing::InitGoogleTest(&no_arguments, argv);
        ::testing::GTEST_FLAG(filter) = kind_row ? "*.CornerKindRow" : corner_row ? "*.VerifiedCornerRow" : "*.Row";
        // Only the row's line, and what went wrong.
        ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
        delete listeners.Release(listeners.default_result_printer());
        listeners.Append(new FailurePrinter);
        return RUN_ALL_TESTS();
    }
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
    if (length == 0 || length >= sizeof program)
        return 1;
    return run_rows(program, argc == 2 ? argv[1] : NULL);
}
