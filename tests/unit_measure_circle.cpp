// Hole and boss centres from rays, and circles through machine points of a bore.
#include "measure/circle_fit.h"
#include "measure/hole_centre.h"
#include "synthetic/measure_scenes.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <math.h>

namespace {

const double PI = 3.14159265358979323846;

cv::Mat circle_frame(double x, double y, double radius, double inside, double outside, int channels = 1,
                     unsigned seed = 3)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 200;
    look.height = 150;
    look.channels = channels;
    look.blur_sigma = 0.8;
    look.noise_sigma = 3;
    look.noise_seed = seed;
    CircleScene scene = {};
    scene.centre = {x, y};
    scene.radius = radius;
    scene.inside = inside;
    scene.outside = outside;
    cv::Mat frame;
    EXPECT_EQ(render_circle_scene(&scene, &look, frame), MEASURE_OK);
    return frame;
}

CircleResult find(const cv::Mat &frame, double x, double y)
{
    CircleFindOptions options;
    circle_find_default_options(&options);
    CircleResult result;
    find_circle_centre(frame, x, y, &options, &result);
    return result;
}

} // namespace

TEST(MeasureCircle, HolesAndBossesAtFractionalCentres)
{
    struct Case {
        double x, y, radius, inside, outside;
        int channels;
        double cross_x, cross_y;   // the crosshair, somewhere inside
    };
    static const Case cases[] = {
        {100.37, 75.81, 40, 50, 170, 1, 97, 78},     // a dark hole
        {99.62, 74.15, 25.4, 190, 70, 3, 104, 70},   // a bright boss, BGR frame
        {30.8, 70.2, 40, 50, 170, 1, 35, 70},        // a quarter of it past the left border
    };
    for (const Case &c : cases) {
        const CircleResult result =
            find(circle_frame(c.x, c.y, c.radius, c.inside, c.outside, c.channels), c.cross_x, c.cross_y);
        ASSERT_TRUE(result.found) << c.x << " reason " << result.reason;
        EXPECT_NEAR(result.centre.x, c.x, 0.025) << c.x;
        EXPECT_NEAR(result.centre.y, c.y, 0.025) << c.x;
        // The standard deviation it gives holds the error, and is no wider than a frame
        // this clean warrants.
        EXPECT_LE(fmax(fabs(result.centre.x - c.x), fabs(result.centre.y - c.y)), 3 * result.sigma) << c.x;
        EXPECT_LT(result.sigma, 0.06) << c.x;
        EXPECT_NEAR(result.radius, c.radius, 0.05) << c.x;
        EXPECT_LT(result.residual, 0.2);
        EXPECT_EQ(result.contrast > 0, c.outside > c.inside) << c.x;
        int used = 0;
        for (int ray = 0; ray < result.rays_cast; ++ray)
            if (result.edge_state[ray] == RAY_USED) {
                EXPECT_NEAR(hypot(result.edges[ray].x - c.x, result.edges[ray].y - c.y), c.radius, 0.3);
                ++used;
            }
        EXPECT_EQ(used, result.rays_used);
    }
}

namespace {

// An oval hole (axes a and b, turned `turn` degrees) drawn 8 times larger and averaged
// down, blurred and noisy as the camera sees it.
cv::Mat oval_frame(double cx, double cy, double a, double b, double turn)
{
    const int scale = 8;
    cv::Mat fine(150 * scale, 200 * scale, CV_8UC1, cv::Scalar(170));
    const int shift = 4;   // cv::ellipse's fractional bits
    const cv::Point centre((int)lround(((cx + 0.5) * scale - 0.5) * (1 << shift)),
                           (int)lround(((cy + 0.5) * scale - 0.5) * (1 << shift)));
    const cv::Size axes((int)lround(a * scale * (1 << shift)), (int)lround(b * scale * (1 << shift)));
    cv::ellipse(fine, centre, axes, turn, 0, 360, cv::Scalar(50), cv::FILLED, cv::LINE_AA, shift);
    cv::Mat frame, noise(150, 200, CV_32F);
    cv::resize(fine, frame, cv::Size(200, 150), 0, 0, cv::INTER_AREA);
    frame.convertTo(frame, CV_32F);
    cv::GaussianBlur(frame, frame, cv::Size(), 0.8);
    cv::RNG(9).fill(noise, cv::RNG::NORMAL, 0, 3);
    frame += noise;
    frame.convertTo(frame, CV_8U);
    return frame;
}

} // namespace

TEST(MeasureCircle, AnOvalHoleIsCentredAndItsOutOfRoundnessReported)
{
    // 1.6 px and 4 px out of round: the second beyond the residual allowance
    // (0.8 px at this radius), but an oval is part of the rim model and the rays see
    // it all round.
    const struct {
        double a, b;
    } ovals[] = {{40.8, 39.2}, {42, 38}};
    const double cx = 100.37, cy = 75.81;
    for (const auto &oval : ovals) {
        SCOPED_TRACE(oval.a - oval.b);
        const CircleResult result = find(oval_frame(cx, cy, oval.a, oval.b, 25), 97, 78);
        ASSERT_TRUE(result.found) << result.reason;
        EXPECT_NEAR(result.centre.x, cx, 0.03);
        EXPECT_NEAR(result.centre.y, cy, 0.03);
        EXPECT_NEAR(result.radius, 0.5 * (oval.a + oval.b), 0.1);
        EXPECT_NEAR(result.out_of_roundness, oval.a - oval.b, 0.3);
    }
}

TEST(MeasureCircle, AnOvalSeenWithAGapIsRefusedWhereItsOutOfRoundnessCouldMoveTheCentre)
{
    // The 4 px oval with a part of its rim beyond the frame's left border: the gap lets
    // a rim harmonic the model leaves out move the centre, so that much out-of-roundness
    // is refused; the round hole seen alike is measured.
    const double cx = 42.37, cy = 75.81;
    const CircleResult oval = find(oval_frame(cx, cy, 42, 38, 25), 40, 78);
    EXPECT_FALSE(oval.found);
    EXPECT_EQ(MEASURE_RESIDUAL_TOO_LARGE, oval.reason);
    const CircleResult round = find(oval_frame(cx, cy, 40, 40, 25), 40, 78);
    ASSERT_TRUE(round.found) << round.reason;
    EXPECT_NEAR(round.centre.x, cx, 0.05);
    EXPECT_NEAR(round.centre.y, cy, 0.05);
}

TEST(MeasureCircle, RefusesWhatIsNoWellSeenCircle)
{
    // A square hole: its sides are no circle, however many rays are dropped.
    cv::Mat square(150, 200, CV_8UC1, cv::Scalar(170));
    cv::rectangle(square, cv::Rect(60, 35, 80, 80), cv::Scalar(50), cv::FILLED);
    struct Case {
        const char *what;
        cv::Mat frame;
        double x, y;
        int reason;
    };
    const Case cases[] = {
        {"flat frame", cv::Mat(150, 200, CV_8UC1, cv::Scalar(90)), 100, 75, MEASURE_TOO_FEW_EDGES},
        {"most of it out of view", circle_frame(8.5, 75.2, 40, 50, 170), 20, 75, MEASURE_POOR_COVERAGE},
        {"square", square, 100, 75, MEASURE_RESIDUAL_TOO_LARGE},
        // Just above a large hole whose lower half lies below the frame.
        {"crosshair outside", circle_frame(100.4, 130.3, 60, 50, 170), 100, 62, MEASURE_CENTRE_OUTSIDE},
        {"centre off the frame", circle_frame(100.4, 75.3, 20, 50, 170), -3, 40, MEASURE_OUT_OF_VIEW},
        {"float frame", cv::Mat(150, 200, CV_32FC1, cv::Scalar(0)), 100, 75, MEASURE_BAD_FRAME},
    };
    for (const Case &c : cases) {
        const CircleResult result = find(c.frame, c.x, c.y);
        EXPECT_FALSE(result.found) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
    }
    CircleFindOptions options;
    circle_find_default_options(&options);
    options.ray_count = 4;
    CircleResult result;
    find_circle_centre(circle_frame(100.4, 75.3, 20, 50, 170), 100, 75, &options, &result);
    EXPECT_EQ(result.reason, MEASURE_BAD_INPUT);
}

TEST(MeasureCircle, CentreAndDiameterInMachineUnits)
{
    const CircleResult found = find(circle_frame(100.37, 75.81, 40, 50, 170), 97, 78);
    ASSERT_TRUE(found.found);
    // 0.01 mm per pixel along x, 0.0102 along y, image turned 30 degrees, y along -Y.
    MatrixShape shape = {0.01, 0.0102, 30, 0, 1};
    PixelMatrix matrix;
    pixel_matrix_from_shape(&shape, &matrix);
    const MeasurePoint crosshair_machine = {12.5, -3.25}, crosshair_pixel = {99.5, 74.5};
    MachineCircle circle;
    circle_in_machine_units(&found, &matrix, crosshair_machine, crosshair_pixel, &circle);
    ASSERT_TRUE(circle.found) << circle.reason;
    const MeasurePoint expected = pixel_to_machine(&matrix, crosshair_machine, crosshair_pixel, {100.37, 75.81});
    EXPECT_NEAR(circle.centre.x, expected.x, 0.0006);
    EXPECT_NEAR(circle.centre.y, expected.y, 0.0006);
    // A circle in the image is an ellipse on the table; the fit there gives its mean.
    EXPECT_NEAR(circle.diameter, 80 * 0.0101, 0.001);

    const PixelMatrix none = {0, 0, 0, 0};
    circle_in_machine_units(&found, &none, crosshair_machine, crosshair_pixel, &circle);
    EXPECT_EQ(circle.reason, MEASURE_NO_CALIBRATION);
}

TEST(MeasureCircle, BoreThroughMachinePoints)
{
    // A bore of diameter 50 round (120.5, -40.25), touched at these angles.
    const double cx = 120.5, cy = -40.25, r = 25;
    auto at = [&](double degrees, double error) {
        const double a = degrees * PI / 180;
        MeasurePoint p = {cx + (r + error) * cos(a), cy + (r + error) * sin(a)};
        return p;
    };
    BoreOptions options;
    bore_default_options(&options);
    BoreResult result;

    const MeasurePoint three[] = {at(10, 0), at(130, 0), at(250, 0)};
    fit_bore(three, 3, &options, &result);
    ASSERT_TRUE(result.found) << result.reason;
    EXPECT_NEAR(result.centre.x, cx, 1e-9);
    EXPECT_NEAR(result.centre.y, cy, 1e-9);
    EXPECT_NEAR(result.diameter, 2 * r, 1e-9);

    // Six points, one of them 0.3 off (a chip on the wall): it is dropped.
    const MeasurePoint six[] = {at(0, 0.004), at(60, -0.003), at(120, 0.3), at(180, 0.002), at(240, -0.004),
                                at(300, 0.001)};
    fit_bore(six, 6, &options, &result);
    ASSERT_TRUE(result.found) << result.reason;
    EXPECT_EQ(result.points_used, 5);
    EXPECT_EQ(result.point_used[2], 0);
    EXPECT_NEAR(result.centre.x, cx, 0.005);
    EXPECT_NEAR(result.centre.y, cy, 0.005);
    EXPECT_NEAR(result.diameter, 2 * r, 0.01);

    struct Refusal {
        const char *what;
        MeasurePoint points[4];
        int count;
        int reason;
    };
    const Refusal refusals[] = {
        {"two points", {at(0, 0), at(90, 0)}, 2, MEASURE_TOO_FEW_POINTS},
        {"on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4, MEASURE_COLLINEAR_POINTS},
        {"a short arc", {at(0, 0), at(20, 0), at(40, 0)}, 3, MEASURE_POOR_COVERAGE},
        {"no circle", {at(0, 0.2), at(90, -0.2), at(180, 0.2), at(270, -0.2)}, 4, MEASURE_RESIDUAL_TOO_LARGE},
        {"not a number", {at(0, 0), {NAN, 0}, at(180, 0)}, 3, MEASURE_TOO_FEW_POINTS},
    };
    for (const Refusal &c : refusals) {
        fit_bore(c.points, c.count, &options, &result);
        EXPECT_FALSE(result.found) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
    }
}

TEST(MeasureCircle, WeightedRimFitTakesOvalsAndLobesAndLeavesOutStrayPoints)
{
    // A rim 30 px across that is oval (0.8 px) and three-lobed (0.5 px), seen over 240
    // degrees with a little noise, and two points on something else (3 px off).
    const double cx = 60.3, cy = 41.7, r = 30;
    MeasurePoint points[48];
    double sigmas[48];
    cv::RNG random(11);
    for (int i = 0; i < 48; ++i) {
        const double a = (i * 240.0 / 47) * PI / 180;
        double radius = r + 0.8 * cos(2 * a + 0.4) + 0.5 * sin(3 * a) + random.gaussian(0.03);
        if (i == 10 || i == 30)
            radius += 3;
        points[i] = {cx + radius * cos(a), cy + radius * sin(a)};
        sigmas[i] = 0.03;
    }
    unsigned char used[48];
    WeightedCircleFit fit;
    fit_circle_weighted(points, sigmas, 48, 0.5, 0.01, used, &fit);
    ASSERT_EQ(fit.reason, MEASURE_OK);
    EXPECT_NEAR(fit.centre.x, cx, 0.03);
    EXPECT_NEAR(fit.centre.y, cy, 0.03);
    EXPECT_NEAR(fit.radius, r, 0.05);
    EXPECT_EQ(fit.points_used, 46);
    EXPECT_EQ(used[10] + used[30], 0);
    // Two stray points apart are no part of the rim the centre could depend on.
    EXPECT_EQ(fit.left_out_shift, 0);
    // The lobes are the model's, not scatter: the points scatter about it by their noise.
    EXPECT_LT(fit.spread, 0.05);
    EXPECT_GT(fit.residual, 0.5);
    EXPECT_LT(fit.centre_sigma, 0.05);
    // A plain circle is pulled off by the same rim over the same arc.
    CircleFit plain;
    fit_circle(points, 48, 1, 0.5, used, &plain);
    EXPECT_GT(hypot(plain.centre.x - cx, plain.centre.y - cy), 0.1);

    // Bad deviations, too many points.
    sigmas[5] = 0;
    fit_circle_weighted(points, sigmas, 48, 0.5, 0.01, used, &fit);
    EXPECT_EQ(fit.reason, MEASURE_BAD_INPUT);
    sigmas[5] = NAN;
    fit_circle_weighted(points, sigmas, 48, 0.5, 0.01, used, &fit);
    EXPECT_EQ(fit.reason, MEASURE_BAD_INPUT);
    MeasurePoint many[MEASURE_MAX_CIRCLE_POINTS + 1] = {};
    double many_sigmas[MEASURE_MAX_CIRCLE_POINTS + 1];
    unsigned char many_used[MEASURE_MAX_CIRCLE_POINTS + 1];
    for (int i = 0; i <= MEASURE_MAX_CIRCLE_POINTS; ++i) {
        many[i] = {cx + r * cos(i * 0.1), cy + r * sin(i * 0.1)};
        many_sigmas[i] = 0.1;
    }
    fit_circle_weighted(many, many_sigmas, MEASURE_MAX_CIRCLE_POINTS + 1, 0.5, 0.01, many_used, &fit);
    EXPECT_EQ(fit.reason, MEASURE_TOO_MANY_POINTS_GIVEN);
}

TEST(MeasureCircle, ADentLeftOutOfTheFitIsReportedByHowFarItWouldMoveTheCentre)
{
    // A rim of radius 20 with a dent 1.5 px deep over 60 degrees: the fit leaves the
    // dent's deepest edges out as outliers, but started again with them in it keeps
    // them, with the centre elsewhere. Which of the two a frame gets is chance.
    const double cx = 40.3, cy = 38.6, r = 20;
    for (int seed = 1; seed <= 3; ++seed) {
        MeasurePoint points[64];
        double sigmas[64];
        cv::RNG random(seed);
        for (int i = 0; i < 64; ++i) {
            const double degrees = i * 360.0 / 64, a = degrees * PI / 180;
            double radius = r + random.gaussian(0.1);
            if (degrees > 40 && degrees < 100)
                radius -= 1.5 * sin((degrees - 40) / 60 * PI);
            points[i] = {cx + radius * cos(a), cy + radius * sin(a)};
            sigmas[i] = 0.05;
        }
        unsigned char used[64];
        WeightedCircleFit fit;
        fit_circle_weighted(points, sigmas, 64, 0.5, 0.05, used, &fit);
        ASSERT_EQ(fit.reason, MEASURE_OK) << "seed " << seed;
        EXPECT_LT(fit.points_used, 64) << "seed " << seed;
        EXPECT_GT(fit.left_out_shift, 0.1) << "seed " << seed;
    }
}

TEST(MeasureCircle, ResidualsThatFollowEachOtherRoundTheRimMakeTheCentreLessCertain)
{
    // The same rms scatter of 0.2 px on 64 points all round: independent from point to
    // point, or a dent and a bulge that neighbours share (texture on a rim, a shadow).
    const double cx = 50, cy = 50, r = 25;
    MeasurePoint independent[64], following[64];
    double sigmas[64];
    cv::RNG random(5);
    for (int i = 0; i < 64; ++i) {
        const double a = i * 2 * PI / 64;
        const double bump = 0.2 * sqrt(2.0) * sin(7 * a) * (sin(a) > 0 ? 1.4 : 0.6);
        const double noise = random.gaussian(0.2);
        independent[i] = {cx + (r + noise) * cos(a), cy + (r + noise) * sin(a)};
        following[i] = {cx + (r + bump) * cos(a), cy + (r + bump) * sin(a)};
        sigmas[i] = 0.05;
    }
    unsigned char used[64];
    WeightedCircleFit scattered, dented;
    fit_circle_weighted(independent, sigmas, 64, 0.5, 0.01, used, &scattered);
    fit_circle_weighted(following, sigmas, 64, 0.5, 0.01, used, &dented);
    ASSERT_EQ(scattered.reason, MEASURE_OK);
    ASSERT_EQ(dented.reason, MEASURE_OK);
    EXPECT_NEAR(scattered.centre_sigma, 0.2 * sqrt(2.0 / 64), 0.015);
    EXPECT_GT(dented.centre_sigma, 2 * scattered.centre_sigma);
}
