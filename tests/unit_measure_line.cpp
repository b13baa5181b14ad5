// Straight edges through points and the corners where two of them meet.
#include "measure/edge_snap.h"
#include "measure/line_fit.h"
#include "synthetic/measure_scenes.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

LineOptions options()
{
    LineOptions o;
    line_default_options(&o);
    return o;
}

// `count` points along the line through `through` at `angle_deg`, `step` apart and
// centred on it, each moved across the line by Gaussian noise of `sigma`.
std::vector<MeasurePoint> line_points(MeasurePoint through, double angle_deg, int count, double step, double sigma,
                                      unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, sigma > 0 ? sigma : 1);
    const double c = cos(angle_deg * PI / 180), s = sin(angle_deg * PI / 180);
    std::vector<MeasurePoint> points;
    for (int i = 0; i < count; ++i) {
        const double t = (i - 0.5 * (count - 1)) * step;
        const double across = sigma > 0 ? noise(random) : 0;
        points.push_back({through.x + t * c - across * s, through.y + t * s + across * c});
    }
    return points;
}

LineFit fit(const std::vector<MeasurePoint> &points, const LineOptions &o = options(),
            const std::vector<MeasurePoint> &offsets = {})
{
    LineFit line;
    fit_line(points.data(), offsets.empty() ? NULL : offsets.data(), (int)points.size(), &o, &line);
    return line;
}

// How far `point` lies across the fitted line.
double distance_from(const LineFit &line, MeasurePoint point)
{
    return line.direction.x * (point.y - line.centre.y) - line.direction.y * (point.x - line.centre.x);
}

} // namespace

TEST(MeasureLine, AnglesAgainstTheNearerAxisAtAnyAngle)
{
    struct Case {
        double angle_deg;      // the line's true direction
        double expect_angle;   // as reported: -90 (exclusive) to 90
        int axis;
        double expect_axis_angle;
    };
    static const Case cases[] = {
        {0.3, 0.3, 0, 0.3},      {-0.25, -0.25, 0, -0.25}, {180.3, 0.3, 0, 0.3},    {90.3, -89.7, 1, 0.3},
        {89.6, 89.6, 1, -0.4},   {-90.2, 89.8, 1, -0.2},   {30, 30, 0, 30},         {-60, -60, 1, 30},
    };
    for (const Case &c : cases) {
        const MeasurePoint through = {12.345, -67.89};
        const LineFit line = fit(line_points(through, c.angle_deg, 7, 15, 0, 1));
        ASSERT_TRUE(line.found) << c.angle_deg << " reason " << line.reason;
        EXPECT_NEAR(line.angle_deg, c.expect_angle, 1e-9) << c.angle_deg;
        EXPECT_EQ(line.nearer_axis, c.axis) << c.angle_deg;
        EXPECT_NEAR(line.axis_angle_deg, c.expect_axis_angle, 1e-9) << c.angle_deg;
        EXPECT_NEAR(distance_from(line, through), 0, 1e-9) << c.angle_deg;
        EXPECT_NEAR(line.span, 90, 1e-9);
        EXPECT_LT(line.residual, 1e-9);
        // Exact points: the uncertainty is the points' own.
        EXPECT_NEAR(line.position_sigma, 0.001 / sqrt(7.0), 1e-12);
    }
}

// The reported 1 sigma is what the angle and the position really scatter by.
TEST(MeasureLine, TheUncertaintyIsTheScatterOverManyFits)
{
    const double sigma = 0.004, angle = 0.3;
    const MeasurePoint through = {5, 40};
    LineOptions o = options();
    o.point_sigma = 0;
    double angle_squares = 0, position_squares = 0, angle_sigmas = 0, position_sigmas = 0, residuals = 0;
    const int runs = 400;
    for (int run = 0; run < runs; ++run) {
        const std::vector<MeasurePoint> points = line_points(through, angle, 5, 25, sigma, 100 + run);
        const LineFit line = fit(points, o);
        ASSERT_TRUE(line.found) << run;
        angle_squares += (line.angle_deg - angle) * (line.angle_deg - angle);
        const double across = distance_from(line, through);
        position_squares += across * across;
        angle_sigmas += line.angle_sigma_deg;
        position_sigmas += line.position_sigma;
        residuals += line.residual;
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(line.point_residual[i], distance_from(line, points[i]), 1e-12);
    }
    const double angle_scatter = sqrt(angle_squares / runs), position_scatter = sqrt(position_squares / runs);
    // The noise's own figures: sigma / sqrt(5) across, sigma / sqrt(sum t^2) in angle.
    EXPECT_NEAR(position_scatter, sigma / sqrt(5.0), 0.15 * sigma / sqrt(5.0));
    EXPECT_NEAR(angle_scatter, sigma / sqrt(2 * (25.0 * 25 + 50.0 * 50)) * 180 / PI,
                0.15 * sigma / sqrt(6250.0) * 180 / PI);
    // Three degrees of freedom: the reported sigmas, averaged, are within 15 % of
    // the scatter (the mean of a chi with 3 degrees is 0.92 of its root mean square).
    EXPECT_NEAR(angle_sigmas / runs / angle_scatter, 0.92, 0.15);
    EXPECT_NEAR(position_sigmas / runs / position_scatter, 0.92, 0.15);
    EXPECT_NEAR(residuals / runs, sigma * sqrt(3.0 / 5), 0.2 * sigma);
}

TEST(MeasureLine, RefusesWhatGivesNoTrustworthyLine)
{
    const MeasurePoint through = {1, 2};
    std::vector<MeasurePoint> one_off = line_points(through, 10, 6, 10, 0, 1);
    one_off[2].y += 0.2;
    std::vector<MeasurePoint> with_nan = line_points(through, 10, 4, 10, 0, 1);
    with_nan[1].x = NAN;
    // Scattered as widely across as along: no direction to speak of.
    const std::vector<MeasurePoint> blob = {{0, 0}, {2, 0.1}, {1, 1.9}, {1.1, -1.8}, {0.2, 0.3}};
    struct Case {
        const char *what;
        std::vector<MeasurePoint> points;
        int reason;
    };
    const Case cases[] = {
        {"two points", line_points(through, 10, 2, 10, 0, 1), MEASURE_TOO_FEW_POINTS},
        {"too many points", line_points(through, 10, MEASURE_MAX_LINE_POINTS + 1, 1, 0, 1), MEASURE_BAD_INPUT},
        {"a point that is no number", with_nan, MEASURE_BAD_INPUT},
        {"points closer together than the span asked for", line_points(through, 10, 5, 0.2, 0, 1),
         MEASURE_POINTS_TOO_CLOSE},
        {"three points at one place", {{3, 3}, {3, 3}, {3, 3}}, MEASURE_POINTS_TOO_CLOSE},
        {"a blob", blob, MEASURE_POINTS_TOO_CLOSE},
        {"one point 0.2 off", one_off, MEASURE_RESIDUAL_TOO_LARGE},
    };
    for (const Case &c : cases) {
        const LineFit line = fit(c.points);
        EXPECT_FALSE(line.found) << c.what;
        EXPECT_EQ(line.reason, c.reason) << c.what;
    }
    // The refused fit still shows which point is off.
    const LineFit refused = fit(one_off);
    int worst = 0;
    for (int i = 1; i < 6; ++i)
        if (fabs(refused.point_residual[i]) > fabs(refused.point_residual[worst]))
            worst = i;
    EXPECT_EQ(worst, 2);
    EXPECT_NEAR(refused.largest_residual, fabs(refused.point_residual[2]), 1e-12);

    const std::vector<MeasurePoint> good = line_points(through, 10, 5, 10, 0, 1);
    LineOptions bad[6] = {options(), options(), options(), options(), options(), options()};
    bad[0].max_residual = NAN;
    bad[1].point_sigma = -1;
    bad[2].min_span = INFINITY;
    bad[3].max_residual = 0;
    bad[4].scale_sigma = NAN;
    bad[5].scale_sigma = 1;
    for (const LineOptions &o : bad)
        EXPECT_EQ(fit(good, o).reason, MEASURE_BAD_INPUT);
    std::vector<MeasurePoint> offsets(good.size(), MeasurePoint{0, 0.5});
    offsets[3].y = NAN;
    EXPECT_EQ(fit(good, options(), offsets).reason, MEASURE_BAD_INPUT);
}

// A part's edge over 100 mm at 0.3 degrees, five points each seen from a crosshair
// 0.1 to 0.9 mm away across it, through a calibration whose scale is 0.5 % too large:
// every point lies 0.5 % of its offset too far from its crosshair.
TEST(MeasureLine, TheScaleErrorOfPointsSeenAtDifferentDistancesIsTakenOut)
{
    const double turn = 0.3, scale = 1.005;
    const MeasurePoint through = {50, 2};
    const double c = cos(turn * PI / 180), s = sin(turn * PI / 180);
    struct Case {
        const char *what;
        double across[5];   // each point's true offset from its crosshair, across the edge
    };
    const Case cases[] = {
        {"offsets spread", {0.1, 0.9, 0.4, 0.7, 0.2}},
        {"offsets on both sides", {-0.6, 0.2, 0.8, -0.3, 0.5}},
        {"offsets near and far by turns", {0.1, 0.9, 0.1, 0.9, 0.1}},
    };
    for (const Case &k : cases) {
        std::vector<MeasurePoint> points = line_points(through, turn, 5, 25, 0, 1), offsets;
        for (int i = 0; i < 5; ++i) {
            // The normal of the edge, (-s, c): the crosshair lies across from the point.
            const MeasurePoint offset = {-s * k.across[i] * scale, c * k.across[i] * scale};
            points[i].x += offset.x - (-s * k.across[i]);
            points[i].y += offset.y - (c * k.across[i]);
            offsets.push_back(offset);
        }
        const LineFit plain = fit(points), scaled = fit(points, options(), offsets);
        ASSERT_TRUE(plain.found && scaled.found) << k.what;
        // Without the offsets the scale error turns and shifts the line, by over a
        // micrometre at the edge's ends; with them nearly all of it is gone (what is
        // left is k held towards 0 by its bound).
        const std::vector<MeasurePoint> ends = line_points(through, turn, 2, 100, 0, 1);
        const double plain_off = fmax(fabs(distance_from(plain, ends[0])), fabs(distance_from(plain, ends[1])));
        const double scaled_off = fmax(fabs(distance_from(scaled, ends[0])), fabs(distance_from(scaled, ends[1])));
        EXPECT_GT(plain_off, 1e-3) << k.what;
        EXPECT_LT(scaled_off, 0.15 * plain_off) << k.what;
        EXPECT_NEAR(scaled.scale_error, scale - 1, 0.15 * (scale - 1)) << k.what;
        EXPECT_LT(scaled.residual, 0.3 * plain.residual) << k.what;
    }
    // Two points reached from the other side stand off by a backlash of 0.02: that is
    // no scale error, and the points' scatter says so.
    {
        std::vector<MeasurePoint> points = line_points(through, turn, 5, 25, 0, 1), offsets;
        const double across[5] = {0.1, 0.9, 0.4, 0.7, 0.2}, play[5] = {0, -0.02, -0.02, 0, 0};
        for (int i = 0; i < 5; ++i) {
            points[i].x += -s * play[i];
            points[i].y += c * play[i];
            offsets.push_back({-s * across[i], c * across[i]});
        }
        // Taken at the points' own uncertainty, they would give a scale error of 1.6 %.
        const LineFit scaled = fit(points, options(), offsets);
        ASSERT_TRUE(scaled.found);
        EXPECT_LT(fabs(scaled.scale_error), 0.005);
    }
    // Offsets that grow evenly along the edge look like a turn: the points cannot tell
    // the two apart, and the fit is the plain one.
    {
        std::vector<MeasurePoint> points = line_points(through, turn, 5, 25, 0, 1), offsets;
        for (int i = 0; i < 5; ++i) {
            const double a = 0.1 + 0.2 * i;
            points[i].x += -s * a * (scale - 1);
            points[i].y += c * a * (scale - 1);
            offsets.push_back({-s * a * scale, c * a * scale});
        }
        EXPECT_NEAR(fit(points, options(), offsets).angle_deg, fit(points).angle_deg, 1e-6);
    }
    // All seen from one distance: the points cannot tell a scale error from the line's
    // place, and line and uncertainties are the plain fit's.
    std::vector<MeasurePoint> points = line_points(through, turn, 5, 25, 0, 1);
    const std::vector<MeasurePoint> offsets(5, MeasurePoint{-s * 0.5, c * 0.5});
    const LineFit one_distance = fit(points, options(), offsets), plain = fit(points);
    ASSERT_TRUE(one_distance.found);
    EXPECT_NEAR(one_distance.angle_deg, turn, 1e-9);
    EXPECT_NEAR(distance_from(one_distance, through), 0, 1e-9);
    EXPECT_NEAR(one_distance.position_sigma, plain.position_sigma, 1e-9);
    EXPECT_NEAR(one_distance.angle_sigma_deg, plain.angle_sigma_deg, 1e-9);

    // With noise on the points, the reported 1 sigma is what the angle scatters by.
    double squares = 0, sigmas = 0;
    const int runs = 400;
    std::mt19937 random(77);
    std::uniform_real_distribution<double> across(0.1, 0.9);
    for (int run = 0; run < runs; ++run) {
        std::vector<MeasurePoint> noisy = line_points(through, turn, 5, 25, 0.001, 500 + run), seen_from;
        for (int i = 0; i < 5; ++i) {
            const double a = across(random);
            seen_from.push_back({-s * a, c * a});
        }
        const LineFit line = fit(noisy, options(), seen_from);
        ASSERT_TRUE(line.found) << run;
        squares += (line.angle_deg - turn) * (line.angle_deg - turn);
        sigmas += line.angle_sigma_deg;
    }
    // The bound on k widens it a little where k is truly 0.
    EXPECT_NEAR(sigmas / runs / sqrt(squares / runs), 1.05, 0.25);
}

TEST(MeasureLine, CornersWithTheirUncertainty)
{
    // A plate turned by 0.3 degrees, its corner at (12.345, -7.89).
    const MeasurePoint corner = {12.345, -7.89};
    const double turn = 0.3, sigma = 0.003;
    LineOptions o = options();
    o.point_sigma = 0;
    double square_x = 0, square_y = 0, sigma_x = 0, sigma_y = 0;
    const int runs = 300;
    for (int run = 0; run < runs; ++run) {
        // Points along each edge, starting 5 away from the corner.
        std::vector<MeasurePoint> along_x = line_points(corner, turn, 5, 10, sigma, 7000 + run);
        std::vector<MeasurePoint> along_y = line_points(corner, 90 + turn, 5, 10, sigma, 9000 + run);
        for (MeasurePoint &p : along_x) {
            p.x += 25 * cos(turn * PI / 180);
            p.y += 25 * sin(turn * PI / 180);
        }
        for (MeasurePoint &p : along_y) {
            p.x -= 25 * sin(turn * PI / 180);
            p.y += 25 * cos(turn * PI / 180);
        }
        const LineFit first = fit(along_x, o), second = fit(along_y, o);
        ASSERT_TRUE(first.found && second.found) << run;
        CornerResult result;
        intersect_lines(&first, &second, 10, &result);
        ASSERT_TRUE(result.found) << run;
        EXPECT_NEAR(result.angle_deg, 90, 0.2);
        square_x += (result.corner.x - corner.x) * (result.corner.x - corner.x);
        square_y += (result.corner.y - corner.y) * (result.corner.y - corner.y);
        sigma_x += result.sigma_x;
        sigma_y += result.sigma_y;
    }
    const double scatter_x = sqrt(square_x / runs), scatter_y = sqrt(square_y / runs);
    EXPECT_LT(scatter_x, 0.01);
    EXPECT_NEAR(sigma_x / runs / scatter_x, 0.92, 0.15);
    EXPECT_NEAR(sigma_y / runs / scatter_y, 0.92, 0.15);

    // Exact lines meet exactly; lines too near parallel, or a line not found, do not.
    const LineFit x_edge = fit(line_points(corner, turn, 4, 10, 0, 1));
    const LineFit y_edge = fit(line_points(corner, 90 + turn, 4, 10, 0, 1));
    const LineFit steep = fit(line_points(corner, turn + 8, 4, 10, 0, 1));
    CornerResult result;
    intersect_lines(&x_edge, &y_edge, 10, &result);
    ASSERT_TRUE(result.found);
    EXPECT_NEAR(result.corner.x, corner.x, 1e-9);
    EXPECT_NEAR(result.corner.y, corner.y, 1e-9);
    intersect_lines(&x_edge, &steep, 10, &result);
    EXPECT_EQ(result.reason, MEASURE_LINES_PARALLEL);
    EXPECT_NEAR(result.angle_deg, 8, 1e-6);
    intersect_lines(&x_edge, &x_edge, 0, &result);
    EXPECT_EQ(result.reason, MEASURE_LINES_PARALLEL);
    LineFit not_found = fit(line_points(corner, 0, 2, 10, 0, 1));
    intersect_lines(&x_edge, &not_found, 10, &result);
    EXPECT_EQ(result.reason, MEASURE_BAD_INPUT);
    intersect_lines(&x_edge, &y_edge, NAN, &result);
    EXPECT_EQ(result.reason, MEASURE_BAD_INPUT);
}

// Snapped along a drawn edge at several rows, the points give the edge's angle.
TEST(MeasureLine, AnEdgeSnappedAlongADrawnFrame)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.blur_sigma = 1.0;
    look.noise_sigma = 3;
    look.jpeg_quality = 90;
    EdgeScene scene = {};
    scene.point = {320.4, 240};
    scene.normal_deg = 0.3;   // dark on the left, a nearly upright edge
    scene.dark = 60;
    scene.bright = 180;
    cv::Mat frame;
    ASSERT_EQ(render_edge_scene(&scene, &look, frame), MEASURE_OK);
    EdgeSnapOptions snap;
    edge_snap_default_options(&snap);
    std::vector<MeasurePoint> points;
    for (double y = 40; y <= 440; y += 50) {
        EdgeResult edge;
        snap_edge(frame, 300, y, EDGE_RIGHT, &snap, &edge);
        ASSERT_TRUE(edge.found) << y;
        points.push_back(edge.position);
    }
    LineOptions o = options();
    o.point_sigma = 0.02;
    o.max_residual = 0.2;
    const LineFit line = fit(points, o);
    ASSERT_TRUE(line.found) << line.reason;
    EXPECT_EQ(line.nearer_axis, 1);
    // The edge runs at 90.3 degrees: 0.3 anticlockwise of the image's y axis.
    EXPECT_NEAR(line.axis_angle_deg, 0.3, 0.02);
    EXPECT_NEAR(distance_from(line, scene.point), 0, 0.05);
    EXPECT_LT(line.angle_sigma_deg, 0.02);
}
