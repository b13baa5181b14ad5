// Edge snap along the crosshair's arms, on frames drawn with known truth.
#include "measure/edge_profile.h"
#include "measure/edge_snap.h"
#include "synthetic/measure_scenes.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

const double PI = 3.14159265358979323846;

SceneFrame small_look(double noise, unsigned seed)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 160;
    look.height = 120;
    look.blur_sigma = 0.8;
    look.noise_sigma = noise;
    look.noise_seed = seed;
    return look;
}

cv::Mat edge_frame(double x, double y, double normal_deg, double dark, double bright, const SceneFrame &look)
{
    EdgeScene scene = {};
    scene.point = {x, y};
    scene.normal_deg = normal_deg;
    scene.dark = dark;
    scene.bright = bright;
    cv::Mat frame;
    EXPECT_EQ(render_edge_scene(&scene, &look, frame), MEASURE_OK);
    return frame;
}

// One row of 100 samples of `scene` drawn with blur `blur` under light that grows by
// `light_gradient` per sample, as a profile.
std::vector<float> drawn_profile(const EdgeScene &scene, double blur, double light_gradient)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 100;
    look.height = 1;
    look.blur_sigma = blur;
    look.gradient_x = light_gradient;
    cv::Mat row;
    EXPECT_EQ(render_edge_scene(&scene, &look, row), MEASURE_OK);
    std::vector<float> profile(row.cols);
    for (int x = 0; x < row.cols; ++x)
        profile[x] = row.at<unsigned char>(0, x);
    return profile;
}

EdgeResult snap(const cv::Mat &frame, double x, double y, int direction)
{
    EdgeSnapOptions options;
    edge_snap_default_options(&options);
    EdgeResult result;
    snap_edge(frame, x, y, direction, &options, &result);
    return result;
}

} // namespace

TEST(MeasureEdge, FindsFractionalEdgesAlongEveryArm)
{
    struct Case {
        int direction;
        double edge;          // x of a vertical edge or y of a horizontal one
        double normal_deg;    // dark to bright
        double centre_x, centre_y;
        double distance;      // expected, from the centre along the arm
        double contrast_sign; // brighter beyond the edge: +1
    };
    static const Case cases[] = {
        {EDGE_RIGHT, 92.37, 0, 70.0, 60.0, 22.37, +1},
        {EDGE_LEFT, 41.81, 0, 70.5, 60.5, 28.69, -1},
        {EDGE_DOWN, 83.12, 270, 80.0, 50.25, 32.87, -1},
        {EDGE_UP, 21.55, 270, 80.25, 50.0, 28.45, +1},
        // An edge just behind the crosshair still counts, at a negative distance.
        {EDGE_RIGHT, 68.6, 0, 70.0, 60.0, -1.4, +1},
    };
    for (const Case &c : cases) {
        const bool vertical = c.direction == EDGE_LEFT || c.direction == EDGE_RIGHT;
        const cv::Mat frame =
            edge_frame(vertical ? c.edge : 80, vertical ? 60 : c.edge, c.normal_deg, 50, 170, small_look(3, 7));
        const EdgeResult result = snap(frame, c.centre_x, c.centre_y, c.direction);
        ASSERT_TRUE(result.found) << c.edge << " reason " << result.reason;
        EXPECT_NEAR(vertical ? result.position.x : result.position.y, c.edge, 0.05) << c.edge;
        EXPECT_DOUBLE_EQ(vertical ? result.position.y : result.position.x, vertical ? c.centre_y : c.centre_x);
        EXPECT_NEAR(result.distance, c.distance, 0.05) << c.edge;
        EXPECT_NEAR(result.contrast, c.contrast_sign * 120, 6) << c.edge;
    }
}

TEST(MeasureEdge, SlantedEdgeIsMetOnTheArmsCentreLine)
{
    // The edge runs at 10 degrees from the vertical through (90.3, 60); the crosshair
    // sits between rows, where the edge lies at 90.3 + 0.5 * tan(10 degrees).
    const cv::Mat frame = edge_frame(90.3, 60, -10, 60, 180, small_look(2, 3));
    const EdgeResult result = snap(frame, 70, 60.5, EDGE_RIGHT);
    ASSERT_TRUE(result.found) << result.reason;
    EXPECT_NEAR(result.position.x, 90.3 + 0.5 * tan(10 * PI / 180), 0.05);
}

TEST(MeasureEdge, FramesOfThreeChannelsAndPaddedRowsGiveTheSameEdge)
{
    SceneFrame look = small_look(3, 11);
    const cv::Mat grey = edge_frame(97.4, 60, 0, 40, 200, look);
    look.channels = 3;
    const cv::Mat colour = edge_frame(97.4, 60, 0, 40, 200, look);
    // The same pixels in a buffer whose rows are 17 bytes longer than they need be.
    cv::Mat buffer(grey.rows, grey.cols * 3 + 17, CV_8UC1, cv::Scalar(0xCD));
    cv::Mat padded(grey.rows, grey.cols, CV_8UC3, buffer.data, buffer.step[0]);
    colour.copyTo(padded);
    const EdgeResult a = snap(grey, 70, 60, EDGE_RIGHT), b = snap(padded, 70, 60, EDGE_RIGHT);
    ASSERT_TRUE(a.found && b.found);
    EXPECT_NEAR(a.position.x, b.position.x, 1e-9);
}

TEST(MeasureEdge, RefusesWhatIsNotOneClearEdge)
{
    const SceneFrame look = small_look(3, 5);
    // A bright stripe from 90 to 102: two edges of the same strength.
    EdgeScene stripe_scene = {};
    stripe_scene.point = {90, 60};
    stripe_scene.dark = 60;
    stripe_scene.bright = 160;
    stripe_scene.flaws.burr_offset = 62;
    stripe_scene.flaws.burr_width = 100;
    stripe_scene.flaws.burr_level = 60;
    cv::Mat stripe;
    ASSERT_EQ(render_edge_scene(&stripe_scene, &look, stripe), MEASURE_OK);
    struct Case {
        const char *what;
        cv::Mat frame;
        double x, y;
        int direction;
        int reason;
    };
    const Case cases[] = {
        {"flat frame", cv::Mat(120, 160, CV_8UC1, cv::Scalar(90)), 80, 60, EDGE_RIGHT, MEASURE_NO_CLEAR_EDGE},
        {"faint edge", edge_frame(100.5, 60, 0, 100, 110, look), 80, 60, EDGE_RIGHT, MEASURE_CONTRAST_TOO_LOW},
        {"two like edges", stripe, 80, 60, EDGE_RIGHT, MEASURE_AMBIGUOUS_EDGE},
        {"edge at the frame's end", edge_frame(158.6, 60, 0, 60, 160, look), 130, 60, EDGE_RIGHT,
         MEASURE_EDGE_AT_SEARCH_END},
        {"band past the top", edge_frame(100.5, 60, 0, 60, 160, look), 80, 3, EDGE_RIGHT, MEASURE_OUT_OF_VIEW},
        {"centre outside", edge_frame(100.5, 60, 0, 60, 160, look), 200, 60, EDGE_LEFT, MEASURE_OUT_OF_VIEW},
        {"16-bit frame", cv::Mat(120, 160, CV_16UC1, cv::Scalar(90)), 80, 60, EDGE_RIGHT, MEASURE_BAD_FRAME},
        {"empty frame", cv::Mat(), 80, 60, EDGE_RIGHT, MEASURE_BAD_FRAME},
        {"no direction", edge_frame(100.5, 60, 0, 60, 160, look), 80, 60, 4, MEASURE_BAD_INPUT},
        {"centre not a number", edge_frame(100.5, 60, 0, 60, 160, look), NAN, 60, EDGE_RIGHT, MEASURE_BAD_INPUT},
    };
    for (const Case &c : cases) {
        const EdgeResult result = snap(c.frame, c.x, c.y, c.direction);
        EXPECT_FALSE(result.found) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
    }
}

TEST(MeasureEdge, OptionsChooseTheEdgeAndTheSearch)
{
    // Rising at 95.2 by 100 levels, falling again at 125.2 by 60.
    EdgeScene scene = {};
    scene.point = {95.2, 60};
    scene.dark = 60;
    scene.bright = 160;
    scene.flaws.burr_offset = 45;
    scene.flaws.burr_width = 30;
    scene.flaws.burr_level = 100;
    const SceneFrame look = small_look(2, 9);
    cv::Mat frame;
    ASSERT_EQ(render_edge_scene(&scene, &look, frame), MEASURE_OK);
    EdgeSnapOptions options;
    edge_snap_default_options(&options);
    options.search_length = 60;   // both edges within reach
    EdgeResult result;
    snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
    ASSERT_TRUE(result.found);
    EXPECT_NEAR(result.position.x, 95.2, 0.05);

    options.fit.polarity = EDGE_FALLING;
    snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
    ASSERT_TRUE(result.found);
    EXPECT_NEAR(result.position.x, 125.2, 0.05);

    // Searching 10 pixels only, the rise at 15 pixels is out of reach.
    options.fit.polarity = EDGE_EITHER;
    options.search_length = 10;
    snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
    EXPECT_FALSE(result.found);

    options.search_length = 0;
    options.band_width = 0;
    snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
    EXPECT_EQ(result.reason, MEASURE_BAD_INPUT);
}

TEST(MeasureEdge, ProfileEdgeKeepsItsPlaceBesideANeighbourAndUnderUnevenLight)
{
    // Profiles drawn from the scene renderer's rows: an edge at 40.3 of 100 levels,
    // (a) with a second edge of 80 levels 7 samples beyond, (b) under light that
    // grows by 1.5 % per sample.
    struct Case {
        const char *what;
        double neighbour_offset;
        double gradient;
    };
    static const Case cases[] = {{"neighbour", 7, 0}, {"uneven light", 0, 0.015}};
    for (const Case &c : cases) {
        EdgeScene scene = {};
        scene.point = {40.3, 0};
        scene.dark = 50;
        scene.bright = 150;
        if (c.neighbour_offset > 0) {
            scene.flaws.burr_offset = c.neighbour_offset + 20;
            scene.flaws.burr_width = 40;
            scene.flaws.burr_level = 230;
        }
        const std::vector<float> profile = drawn_profile(scene, 0.8, c.gradient);
        EdgeFitOptions options;
        edge_fit_default_options(&options);
        options.ambiguity_ratio = 1.0;
        ProfileEdge edge;
        find_profile_edge(profile.data(), (int)profile.size(), 30, 45, &options, &edge);
        ASSERT_EQ(edge.reason, MEASURE_OK) << c.what;
        EXPECT_NEAR(edge.position, 40.3, 0.05) << c.what;
    }
}

TEST(MeasureEdge, TheUncertaintyCountsWhatTheFitLeavesWhereThePositionDependsOnIt)
{
    // A step of 50 levels at 40.3, blurred by 1.5, in a band of noise 0.5 per sample,
    // with a ripple (+-amplitude on alternate samples) the step does not explain: far
    // out in the fit's window it barely moves the edge, right beside it it moves the
    // edge by as much as the limit. Counted as if it were noise at every sample, the
    // far ripple made the edge too uncertain and the near one passed.
    struct Case {
        const char *what;
        int from, to;
        double amplitude;
        bool measured;
    } cases[] = {
        {"ripple 6 to 8 samples beyond the edge", 46, 48, 6, true},
        {"ripple right beside the edge", 41, 42, 3, false},
    };
    for (const Case &c : cases) {
        EdgeScene scene = {};
        scene.point = {40.3, 0};
        scene.dark = 50;
        scene.bright = 100;
        std::vector<float> profile = drawn_profile(scene, 1.5, 0);
        for (int x = c.from; x <= c.to; ++x)
            profile[x] += (x % 2 ? 1 : -1) * (float)c.amplitude;
        EdgeFitOptions options;
        edge_fit_default_options(&options);
        ProfileEdge edge;
        find_profile_edge_in_noise(profile.data(), (int)profile.size(), 30, 50, &options, 0.5, &edge);
        if (c.measured) {
            ASSERT_EQ(edge.reason, MEASURE_OK) << c.what << ": sigma " << edge.sigma;
            EXPECT_NEAR(edge.position, 40.3, 0.05) << c.what;
        } else {
            EXPECT_EQ(edge.reason, MEASURE_TOO_UNCERTAIN) << c.what << ": sigma " << edge.sigma;
        }
    }
}

TEST(MeasureEdge, TextureAlongTheArmIsNotTakenForNoise)
{
    // An edge at 100.3 (dark to bright) with fine stripes from 112 on, the same on every
    // line of the band: the profile's own second differences would call them noise of
    // some 20 levels and let through a ridge beside the edge that moves the fitted step;
    // the band's lines show the frame's true noise of 2 levels.
    const cv::Mat plain = edge_frame(100.3, 60, 0, 60, 160, small_look(2, 13));
    struct Case {
        const char *what;
        int ridge;   // levels added at columns 102 and 103
    } cases[] = {{"stripes only", 0}, {"stripes and a ridge beside the edge", 40}};
    for (const Case &c : cases) {
        cv::Mat frame = plain.clone();
        for (int y = 0; y < frame.rows; ++y)
            for (int x = 102; x < 150; ++x) {
                const int add = x >= 112 ? (x % 2 ? 20 : -20) : x <= 103 ? c.ridge : 0;
                frame.at<unsigned char>(y, x) = cv::saturate_cast<unsigned char>(frame.at<unsigned char>(y, x) + add);
            }
        const EdgeResult result = snap(frame, 90, 60, EDGE_RIGHT);
        if (!c.ridge) {
            ASSERT_TRUE(result.found) << c.what << ": reason " << result.reason;
            EXPECT_NEAR(result.position.x, 100.3, 0.05) << c.what;
        } else if (result.found) {
            EXPECT_NEAR(result.position.x, 100.3, 0.1) << c.what;
        } else {
            EXPECT_EQ(result.reason, MEASURE_PROFILE_NOT_EXPLAINED) << c.what;
        }
    }
}

TEST(MeasureEdge, SomethingBesideTheEdgeOnSomeLinesIsRefusedNeverMeasuredWrong)
{
    // A saturated reflection of radius 4 px below the arm, on six of the band's nine
    // lines: with its rim 3 px beyond the edge the band's average looks like one wider
    // step 0.8 px towards it, and at 6 px it is a neighbour the fit leaves out. The band
    // running past a corner (its last three lines dark) still shows the edge on the rest.
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 160;
    look.height = 96;
    look.blur_sigma = 0.7;
    look.noise_sigma = 5;
    struct Case {
        const char *what;
        double reflection_x;   // beyond the edge at 80 to 81; 0: none
        bool corner;
        bool measured;         // must be measured in every frame (otherwise refused or right)
    } cases[] = {
        {"reflection rim 3 px beyond", 87, false, false},
        {"reflection rim 6 px beyond", 90, false, true},
        {"the band past a corner", 0, true, true},
    };
    for (const Case &c : cases)
        for (int phase = 0; phase < 20; ++phase)
            for (unsigned seed = 1; seed <= 5; ++seed) {
                EdgeScene scene = {};
                const double edge_x = 80.0 + phase / 20.0;
                scene.point = {edge_x, 48};
                scene.dark = 60;
                scene.bright = 160;
                scene.flaws.reflection = {c.reflection_x, 51};
                scene.flaws.reflection_radius = c.reflection_x > 0 ? 4 : 0;
                look.noise_seed = 1000u * phase + seed;
                cv::Mat frame;
                ASSERT_EQ(render_edge_scene(&scene, &look, frame), MEASURE_OK);
                if (c.corner)
                    frame(cv::Rect(0, 50, frame.cols, frame.rows - 50)) = cv::Scalar(60);
                const EdgeResult result = snap(frame, 60, 48, EDGE_RIGHT);
                if (c.measured) {
                    ASSERT_TRUE(result.found) << c.what << ", phase " << phase << ": reason " << result.reason;
                }
                if (result.found) {
                    EXPECT_NEAR(result.position.x, edge_x, 0.15) << c.what << ", phase " << phase << ", seed " << seed;
                }
            }
}

TEST(MeasureEdge, AnEdgeNearTheFramesBorderIsMeasuredWhileBothLevelsShow)
{
    // The frame ends at 159.5. With 3.3 pixels of the far level in view the fit sees
    // both sides; with 0.6 the edge may as well lie beyond the frame.
    struct Case {
        double edge_x;
        bool found;
    } cases[] = {{156.2, true}, {158.9, false}};
    for (const Case &c : cases) {
        const EdgeResult result = snap(edge_frame(c.edge_x, 60, 0, 60, 160, small_look(2, 21)), 140, 60, EDGE_RIGHT);
        EXPECT_EQ(result.found, c.found ? 1 : 0) << c.edge_x << ": reason " << result.reason;
        if (c.found)
            EXPECT_NEAR(result.position.x, c.edge_x, 0.05);
        else
            EXPECT_EQ(result.reason, MEASURE_EDGE_AT_SEARCH_END) << c.edge_x;
    }
}

// One line's step fit, which the band's lines are each judged by: a clean step is found
// where it is with a finite deviation, and what it cannot fit is false, never numbers
// made of a NaN.
TEST(MeasureEdge, OneLinesStepFitFindsAStepOrSaysItCannot)
{
    std::vector<float> profile(40);
    for (int k = 0; k < (int)profile.size(); ++k)
        profile[k] = (float)(60 + 100 * 0.5 * erfc(-(k - 20.3) / (1.2 * sqrt(2.0))) + ((k * 7) % 5 - 2) * 0.5);
    ProfileStep step;
    ASSERT_TRUE(fit_profile_step(profile.data(), 12, 28, 20, 1, 1, &step));
    EXPECT_NEAR(step.position, 20.3, 0.05);
    EXPECT_NEAR(step.width, 1.2, 0.1);
    EXPECT_NEAR(step.contrast, 100, 2);
    EXPECT_GT(step.sigma, 0);
    EXPECT_TRUE(std::isfinite(step.width_sigma) && std::isfinite(step.contrast_sigma));

    std::vector<float> with_nan = profile;
    with_nan[21] = NAN;
    struct Case {
        const char *what;
        const float *samples;
        int first, last;
        double position, width, noise;
    } cases[] = {
        {"too few samples", profile.data(), 18, 22, 20, 1, 1},
        {"more than the widest window", profile.data(), 2, 37, 20, 1, 1},
        {"a sample not a number", with_nan.data(), 12, 28, 20, 1, 1},
        {"start not a number", profile.data(), 12, 28, NAN, 1, 1},
        {"width not a number", profile.data(), 12, 28, 20, NAN, 1},
        {"no noise", profile.data(), 12, 28, 20, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(fit_profile_step(c.samples, c.first, c.last, c.position, c.width, c.noise, &step)) << c.what;
}

TEST(MeasureEdge, AFitOptionThatIsNoUsableNumberIsBadInput)
{
    const cv::Mat frame = edge_frame(100.5, 60, 0, 60, 160, small_look(2, 3));
    struct Case {
        const char *what;
        double EdgeFitOptions::*option;
        double value;
    } cases[] = {
        {"minimum contrast", &EdgeFitOptions::min_contrast, NAN},
        {"ambiguity ratio", &EdgeFitOptions::ambiguity_ratio, NAN},
        {"widest blur", &EdgeFitOptions::max_width, INFINITY},
        {"largest sigma", &EdgeFitOptions::max_sigma, NAN},
        {"side shift not a number", &EdgeFitOptions::max_side_shift, NAN},
        {"side shift 0", &EdgeFitOptions::max_side_shift, 0},
    };
    for (const Case &c : cases) {
        EdgeSnapOptions options;
        edge_snap_default_options(&options);
        options.fit.*c.option = c.value;
        EdgeResult result;
        snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
        EXPECT_EQ(result.reason, MEASURE_BAD_INPUT) << c.what;
    }
    for (double tolerance : {0.0, -1.0, 101.0, (double)NAN}) {
        EdgeSnapOptions options;
        edge_snap_default_options(&options);
        options.line_tolerance = tolerance;
        EdgeResult result;
        snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
        EXPECT_EQ(result.reason, MEASURE_BAD_INPUT) << "line tolerance " << tolerance;
    }
    for (int end_reach : {0, 101}) {
        EdgeSnapOptions options;
        edge_snap_default_options(&options);
        options.fit.end_reach = end_reach;
        EdgeResult result;
        snap_edge(frame, 80, 60, EDGE_RIGHT, &options, &result);
        EXPECT_EQ(result.reason, MEASURE_BAD_INPUT) << "end reach " << end_reach;
    }
}
