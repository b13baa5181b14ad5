// Whether two frames show the picture at rest: a shift of a fraction of a pixel is seen
// through the noise, the noise itself, a change of exposure and a change of the noise's
// seed are not.
#include "measure/picture_settle.h"
#include "synthetic/measure_scenes.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <math.h>

#include <vector>

namespace {

// A hole seen by a webcam: blurred, noisy, through JPEG.
cv::Mat hole_frame(double dx, double dy, double gain, unsigned seed, int width = 320, int height = 240)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.width = width;
    look.height = height;
    look.blur_sigma = 1.2;
    look.noise_sigma = 2.5;
    look.noise_seed = seed;
    look.jpeg_quality = 85;
    CircleScene scene = {};
    scene.centre = {width / 2.0 + 3.3 + dx, height / 2.0 - 1.7 + dy};
    scene.radius = 50;
    scene.inside = 40 * gain;
    scene.outside = 190 * gain;
    cv::Mat frame;
    EXPECT_EQ(render_circle_scene(&scene, &look, frame), MEASURE_OK);
    return frame;
}

PictureChange change_between(const cv::Mat &first, const cv::Mat &second)
{
    cv::Mat a, b;
    reduce_for_comparison(first, a);
    reduce_for_comparison(second, b);
    PictureChange change;
    compare_pictures(a, b, &change);
    return change;
}

TEST(PictureSettle, TellsASmallShiftFromTheNoise)
{
    const struct {
        double dx, dy, gain;
        bool still;
    } cases[] = {
        {0, 0, 1, true},        // the same picture with new noise
        {0, 0, 1.04, true},     // the exposure changed, nothing moved
        {0.1, 0, 1, false},     // ringing of a tenth of a pixel
        {0, -0.06, 1, false},
        {0.4, 0.3, 1, false},
    };
    for (const auto &c : cases) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy << " gain " << c.gain << " seed " << seed);
            const PictureChange change = change_between(hole_frame(0, 0, 1, 100 + seed), hole_frame(c.dx, c.dy, c.gain, 200 + seed));
            ASSERT_TRUE(change.known);
            EXPECT_EQ(change.still != 0, c.still) << "significance " << change.significance;
            // The shift itself, to a few hundredths of a pixel (a first-order fit: larger
            // shifts come out a little long), and the noise at the level of the pictures'
            // (2.5 levels each, halved, through JPEG).
            EXPECT_NEAR(change.shift_x, c.dx, 0.03 + 0.15 * fabs(c.dx));
            EXPECT_NEAR(change.shift_y, c.dy, 0.03 + 0.15 * fabs(c.dy));
            EXPECT_GT(change.noise, 0.5);
            EXPECT_LT(change.noise, 3.0);
        }
    }
}

// A camera's noise is seldom white: its sharpening, noise filter and JPEG spread each
// pixel's noise over its neighbours, and a fit that takes the pixels for independent
// makes the shift more certain than it is and sees the still picture move (one pair in
// ten to one in three of these). Two frames of the still hole, noise of their own, the
// noise spread as a camera's: of 500 pairs at most 2 call the picture moved (for white
// noise the limit is passed once in about 3000), and a fifth of a pixel is still seen.
TEST(PictureSettle, NoiseSpreadOverNeighboursIsNotTakenForAMove)
{
    const struct {
        const char *look;
        double spread_sigma;   // the noise blurred over neighbours by this, pixels
        int jpeg_quality;
    } looks[] = {{"noise blurred by 1 px", 1.0, 0}, {"noise blurred by 1.75 px, JPEG 85", 1.75, 85},
                 {"JPEG 75", 0, 75}};
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 320;
    look.height = 240;
    look.blur_sigma = 1.2;
    CircleScene scene = {};
    scene.radius = 50;
    scene.inside = 40;
    scene.outside = 190;
    cv::Mat clean, moved;
    scene.centre = {163.3, 118.3};
    ASSERT_EQ(render_circle_scene(&scene, &look, clean), MEASURE_OK);
    scene.centre.x += 0.2;
    ASSERT_EQ(render_circle_scene(&scene, &look, moved), MEASURE_OK);
    for (const auto &l : looks) {
        SCOPED_TRACE(l.look);
        cv::RNG random(42);
        const auto camera_frame = [&](const cv::Mat &scene_frame) {
            cv::Mat grey, noise(scene_frame.size(), CV_32F), frame;
            scene_frame.convertTo(grey, CV_32F);
            random.fill(noise, cv::RNG::NORMAL, 0, 2.5);
            if (l.spread_sigma > 0) {
                // Spread, keeping the noise's own size.
                cv::GaussianBlur(noise, noise, cv::Size(0, 0), l.spread_sigma);
                noise *= 2.5 / sqrt(cv::mean(noise.mul(noise))[0]);
            }
            grey += noise;
            grey.convertTo(frame, CV_8U);
            if (l.jpeg_quality > 0) {
                std::vector<unsigned char> jpeg;
                cv::imencode(".jpg", frame, jpeg, {cv::IMWRITE_JPEG_QUALITY, l.jpeg_quality});
                frame = cv::imdecode(jpeg, cv::IMREAD_GRAYSCALE);
            }
            return frame;
        };
        int moved_still = 0, still_moved = 0;
        const int PAIRS = 500;
        for (int pair = 0; pair < PAIRS; ++pair) {
            const cv::Mat first = camera_frame(clean);
            still_moved += change_between(first, camera_frame(clean)).still ? 0 : 1;
            if (pair < 20)
                moved_still += change_between(first, camera_frame(moved)).still ? 1 : 0;
        }
        EXPECT_LE(still_moved, 2) << "of " << PAIRS << " pairs of still frames called moved";
        EXPECT_EQ(moved_still, 0) << "of 20 pairs a fifth of a pixel apart called still";
    }
}

TEST(PictureSettle, PicturesThatCannotBeComparedAreNotCalledStill)
{
    PictureChange change;
    cv::Mat a, b, empty;
    reduce_for_comparison(hole_frame(0, 0, 1, 1), a);
    reduce_for_comparison(hole_frame(0, 0, 1, 2, 160, 120), b);
    compare_pictures(a, b, &change);
    EXPECT_FALSE(change.known);
    EXPECT_FALSE(change.still);
    compare_pictures(empty, empty, &change);
    EXPECT_FALSE(change.still);
    // A picture with nothing in it that could show a shift.
    cv::Mat flat(240, 320, CV_8UC1, cv::Scalar(90));
    reduce_for_comparison(flat, a);
    compare_pictures(a, a, &change);
    EXPECT_FALSE(change.still);
}

} // namespace
