// The corner measured again for the verified zero, in one picture: outside and inside
// corners opening towards each quadrant and turned, found where the corner was expected
// and where it lies a little off; and the refusals of a corner away from the picture's
// middle, of edges that do not run one along each arm, and of an edge that is missing.
#include "windows/measure_kinds.h"
#include "windows/measure_verify_corner.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <math.h>

namespace {

const double PI = 3.14159265358979323846;
const int WIDTH = 640, HEIGHT = 480;
// Millimetres per pixel; the picture's y runs along -Y, as a table seen from above.
const double SCALE = 0.025;
const MeasureKind KIND = {true, prepare_verify_corner, run_verify_corner, run_verify_corner, average_verify_corner,
                          deliver_verify_corner, NULL};

MeasurePoint turned(MeasurePoint v, double angle_deg)
{
    const double c = cos(angle_deg * PI / 180), s = sin(angle_deg * PI / 180);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

struct CornerCase {
    const char *name;
    MeasurePoint first, second;   // the edges' directions from the corner, machine units
    bool inside;                  // the material round the corner, not within it
    bool second_edge_drawn;
    MeasurePoint corner;          // from the crosshair's point, mm
    MeasurePoint expected_off;    // where it was found before, from the corner, mm
    int reason;
};

// The picture of the corner: the material bright (180) on a dark table (60) with
// exact pixel coverage (8 x 8 samples a pixel), the lens' blur and noise of 2 levels.
cv::Mat corner_picture(const CornerCase &c, MeasurePoint crosshair_pixel)
{
    cv::Mat picture(HEIGHT, WIDTH, CV_32F);
    const double cross = c.first.x * c.second.y - c.first.y * c.second.x;
    for (int row = 0; row < HEIGHT; ++row)
        for (int column = 0; column < WIDTH; ++column) {
            int covered = 0;
            for (int k = 0; k < 64; ++k) {
                const double px = column - 0.5 + (k % 8 + 0.5) / 8, py = row - 0.5 + (k / 8 + 0.5) / 8;
                const double rx = (px - crosshair_pixel.x) * SCALE - c.corner.x;
                const double ry = -(py - crosshair_pixel.y) * SCALE - c.corner.y;
                // r = a first + b second, within the corner where both are positive.
                const double a = (rx * c.second.y - ry * c.second.x) / cross;
                const double b = (c.first.x * ry - c.first.y * rx) / cross;
                const bool material = c.second_edge_drawn ? a > 0 && b > 0 : b > 0;
                covered += material != c.inside;
            }
            picture.at<float>(row, column) = (float)(60 + 120 * covered / 64.0);
        }
    cv::GaussianBlur(picture, picture, cv::Size(0, 0), 0.8);
    cv::Mat noise(HEIGHT, WIDTH, CV_32F);
    cv::theRNG().state = 2027;
    cv::randn(noise, 0, 2);
    cv::Mat frame;
    cv::Mat(picture + noise).convertTo(frame, CV_8U);
    return frame;
}

class VerifyCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(VerifyCorner, FindsTheCornerWhereItsEdgesMeetOrRefuses)
{
    const CornerCase &c = GetParam();
    const MeasurePoint crosshair_pixel = {320, 240}, crosshair_machine = {100, 50};
    MeasureRequest request = {};
    request.kind = &KIND;
    request.calibration_count = 1;
    request.calibrations[0].matrix = {SCALE, 0, 0, -SCALE};
    request.calibration_width = WIDTH;
    request.calibration_height = HEIGHT;
    request.crosshair_machine = crosshair_machine;
    CornerVerifyRequest &own = kind_part<CornerVerifyRequest>(request.own);
    edge_snap_default_options(&own.snap);
    line_default_options(&own.line);
    own.corner = {crosshair_machine.x + c.corner.x + c.expected_off.x,
                  crosshair_machine.y + c.corner.y + c.expected_off.y};
    own.along[0] = c.first;
    own.along[1] = c.second;
    MeasureResult result = {};
    result.request = request;
    result.frame_width = WIDTH;
    result.frame_height = HEIGHT;
    result.crosshair_pixel = crosshair_pixel;

    ASSERT_EQ(c.reason, run_verify_corner(corner_picture(c, crosshair_pixel), request, &result));
    if (c.reason != MEASURE_OK)
        return;
    const CornerResult &corner = kind_part<CornerVerifyFound>(result.own).corner;
    // A tenth of a pixel, and the standard deviation saying no less.
    EXPECT_NEAR(crosshair_machine.x + c.corner.x, corner.corner.x, 0.0025);
    EXPECT_NEAR(crosshair_machine.y + c.corner.y, corner.corner.y, 0.0025);
    EXPECT_GT(corner.sigma_x, 0);
    EXPECT_LT(corner.sigma_x, 0.002);
    EXPECT_LT(corner.sigma_y, 0.002);
}

const MeasurePoint PLUS_X = {1, 0}, MINUS_X = {-1, 0}, PLUS_Y = {0, 1}, MINUS_Y = {0, -1};

INSTANTIATE_TEST_SUITE_P(
    Corners, VerifyCorner,
    ::testing::Values(
        CornerCase{"OutsideTowardsPlusXPlusY", turned(PLUS_X, 1.1), turned(PLUS_Y, 1.1), false, true, {0, 0},
                   {0.1, -0.08}, MEASURE_OK},
        CornerCase{"OutsideTowardsMinusXPlusYOffTheCrosshair", turned(MINUS_X, -2), turned(PLUS_Y, -2), false, true,
                   {0.21, -0.13}, {-0.2, 0.12}, MEASURE_OK},
        CornerCase{"OutsideSecondEdgeFirst", turned(MINUS_Y, 0.5), turned(PLUS_X, 0.5), false, true, {-0.05, 0.04},
                   {0, 0}, MEASURE_OK},
        CornerCase{"InsideTowardsMinusXMinusY", turned(MINUS_X, 0.7), turned(MINUS_Y, 0.7), true, true, {0.02, 0},
                   {0.05, 0.05}, MEASURE_OK},
        CornerCase{"InsideTowardsPlusXMinusY", turned(PLUS_X, -1.5), turned(MINUS_Y, -1.5), true, true, {0, 0.03},
                   {-0.1, 0}, MEASURE_OK},
        CornerCase{"NotInTheMiddleOfThePicture", PLUS_X, PLUS_Y, false, true, {4.5, 0}, {0, 0},
                   MEASURE_CORNER_NOT_IN_VIEW},
        CornerCase{"BothEdgesNearerTheRows", PLUS_X, turned(PLUS_X, 40), false, true, {0, 0}, {0, 0},
                   MEASURE_CORNER_NOT_IN_VIEW},
        CornerCase{"TheVerticalEdgeMissing", PLUS_X, PLUS_Y, false, false, {0, 0}, {0, 0},
                   MEASURE_CORNER_EDGE_NOT_FOUND}),
    [](const ::testing::TestParamInfo<CornerCase> &info) { return std::string(info.param.name); });

} // namespace
