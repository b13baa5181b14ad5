// Calibration and tilt from real textured marks (synthetic/mark_corpus.h): the star of
// jogs, and a Z jog, tracked and solved with the product's defaults under the webcam
// looks.
#include "measure/calibration.h"
#include "measure/camera_tilt.h"
#include "measure/mark_search.h"
#include "measure/mark_tracking.h"
#include "synthetic/mark_corpus.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

// The plug-in's default "Frames averaged".
const int FRAMES_AVERAGED = 3;
// What the main cases reach (the bench's largest errors over 3 seeds: 0.0103 %,
// 0.0066 deg; the tilt's 0.0096 deg).
const double SCALE_REACHED = 0.015;
const double ROTATION_REACHED = 0.009;
const double TILT_REACHED = 0.012;

struct Outcome {
    CalibrationResult result;
    double scale_error_percent;   // the larger of the two axes'
    double rotation_error_deg;    // the rotation's, or the skew's where larger
    double worst_point_error;     // pixels, of the points reported found
    bool ambiguous_seen;
};

// One calibration, each point the mean of `frames` frames.
Outcome calibrate(const MarkCase *c, const WebcamLook *look, unsigned seed, int frames)
{
    Outcome out = {};
    PixelMatrix truth;
    MarkJog jogs[MARK_MAX_JOGS];
    mark_case_truth(c, &truth, jogs);
    MatrixShape true_shape;
    describe_pixel_matrix(&truth, &true_shape);
    MarkTrackOptions track;
    mark_track_default_options(&track);
    MarkTemplate mark;
    // A patch too faint to be a mark is refused at once: no calibration.
    out.result.reason = take_mark_case_template(c, look, seed, &track, &mark);
    EXPECT_NE(out.result.reason, MEASURE_BAD_INPUT);
    if (out.result.reason != MEASURE_OK)
        return out;
    CalibrationPoint points[MARK_MAX_JOGS];
    points[0] = {jogs[0].machine_x, jogs[0].machine_y, 0, mark.origin.x, mark.origin.y, 0};
    int count = 1;
    for (int i = 1; i < c->jogs; ++i) {
        MarkPosition seen;
        track_mark_case(c, i, 0, look, seed * 100 + i, frames, &mark, &track, &seen, 0);
        out.ambiguous_seen |= seen.reason == MEASURE_MARK_AMBIGUOUS;
        if (!seen.found)
            continue;
        const double ex = seen.position.x - mark.origin.x - (jogs[i].mark.x - jogs[0].mark.x);
        const double ey = seen.position.y - mark.origin.y - (jogs[i].mark.y - jogs[0].mark.y);
        out.worst_point_error = std::max(out.worst_point_error, hypot(ex, ey));
        points[count++] = {jogs[i].machine_x, jogs[i].machine_y, 0, seen.position.x, seen.position.y, seen.sigma};
    }
    CalibrationOptions options;
    calibration_default_options(&options);
    solve_calibration(points, count, &options, &out.result);
    const MatrixShape &shape = out.result.shape;
    out.scale_error_percent =
        100 * std::max(fabs(shape.scale_x / true_shape.scale_x - 1), fabs(shape.scale_y / true_shape.scale_y - 1));
    out.rotation_error_deg = std::max(fabs(shape.rotation_deg - true_shape.rotation_deg), fabs(shape.skew_deg));
    return out;
}

const MarkCase *case_named(const char *label)
{
    for (int i = 0; i < mark_case_count(); ++i)
        if (!strcmp(mark_case(i)->label, label))
            return mark_case(i);
    return 0;
}

const WebcamLook *look_named(const char *label)
{
    for (int i = 0; i < webcam_look_count(); ++i)
        if (!strncmp(webcam_look(i)->label, label, strlen(label)))
            return webcam_look(i);
    return 0;
}

} // namespace

// Every mark under every look, one frame a point: a point reported found lies within
// 0.3 px of the truth, and a calibration that is solved is within 0.1 % and 0.05 deg
// (a wrong success is never allowed, not even from a single frame).
TEST(MeasureMarkCorpus, NoWrongCalibrationFromAnyMarkUnderAnyLook)
{
    if (!corpus_picture(mark_case(0)->picture, 0))
        GTEST_SKIP() << "no corpus: run scripts/fetch_corpus.sh";
    for (int i = 0; i < mark_case_count(); ++i)
        for (int l = -1; l < webcam_look_count(); ++l) {
            const MarkCase *c = mark_case(i);
            const WebcamLook *look = l < 0 ? 0 : webcam_look(l);
            SCOPED_TRACE(std::string(c->label) + ", " + (look ? look->label : "no look"));
            const Outcome out = calibrate(c, look, 1, 1);
            EXPECT_LE(out.worst_point_error, 0.3);
            if (out.result.found) {
                EXPECT_LE(out.scale_error_percent, 0.1);
                EXPECT_LE(out.rotation_error_deg, 0.05);
                EXPECT_EQ(out.result.shape.mirrored, 1);
            }
        }
}

// The main cases with the product's defaults (each point the mean of 3 frames) against
// the figures reached (the targets are 0.02 % and 0.01 deg); a mark whose texture repeats
// in view is refused as ambiguous.
TEST(MeasureMarkCorpus, MainCasesMeetTheTargetsOrAreRefused)
{
    if (!corpus_picture(mark_case(0)->picture, 0))
        GTEST_SKIP() << "no corpus: run scripts/fetch_corpus.sh";
    struct Case {
        const char *mark;
        const char *look;   // a look's label begins so; "" for none
        bool solved;
        unsigned seed;
    };
    const Case cases[] = {
        {"gravel (textured stock)", "", true, 2},
        {"gravel (textured stock)", "noise 5, JPEG 85", true, 2},
        {"gravel, camera turned -31 deg", "sharpened", true, 2},
        {"coin's relief", "soft focus", true, 2},
        {"printed text", "light", true, 2},
        // From one frame a point this one turned 0.015 deg.
        {"coin's relief", "contrast 30 %", true, 1},
        {"gravel (textured stock)", "contrast 30 %", true, 2},
        {"pencil tip on wood (webcam)", "", true, 2},
        {"bricks (repeated)", "noise 2", false, 2},
        {"chessboard (repeated)", "", false, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.mark) + ", " + k.look);
        const MarkCase *c = case_named(k.mark);
        ASSERT_TRUE(c);
        const WebcamLook *look = k.look[0] ? look_named(k.look) : 0;
        ASSERT_TRUE(look || !k.look[0]);
        const Outcome out = calibrate(c, look, k.seed, FRAMES_AVERAGED);
        if (k.solved) {
            ASSERT_TRUE(out.result.found) << out.result.reason;
            EXPECT_LE(out.scale_error_percent, SCALE_REACHED);
            EXPECT_LE(out.rotation_error_deg, ROTATION_REACHED);
        } else {
            EXPECT_FALSE(out.result.found);
            EXPECT_TRUE(out.ambiguous_seen);
        }
    }
}

// The standard deviation a tracked point reports is its real one: over the jogs of 3
// calibrations, one frame a point, the rms of the points' errors against the truth
// (per axis) over the rms of their sigmas lies within 0.6 to 1.5, where it is correct
// to a factor of 2 at worst. Among the rows, looks where noise spread by JPEG and
// texture finer than the pixels made the errors 2 to 3 times what a residual counted
// as independent pixels says.
TEST(MeasureMarkCorpus, TrackedSigmaMatchesTheRealScatter)
{
    if (!corpus_picture(mark_case(0)->picture, 0))
        GTEST_SKIP() << "no corpus: run scripts/fetch_corpus.sh";
    const struct {
        const char *mark;
        const char *look;
    } cases[] = {
        {"gravel, camera turned -31 deg", ""},
        {"gravel (textured stock)", "noise 5, JPEG 85"},
        {"gravel (textured stock)", "contrast 30 %"},
        {"coin's relief", "light"},
        {"printed text", "sharpened"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.mark) + ", " + k.look);
        const MarkCase *c = case_named(k.mark);
        ASSERT_TRUE(c);
        const WebcamLook *look = k.look[0] ? look_named(k.look) : 0;
        PixelMatrix truth;
        MarkJog jogs[MARK_MAX_JOGS];
        mark_case_truth(c, &truth, jogs);
        MarkTrackOptions track;
        mark_track_default_options(&track);
        track.max_sigma = 1;   // every point counted, however uncertain
        double errors = 0, variances = 0;
        int points = 0;
        for (unsigned seed = 1; seed <= 3; ++seed) {
            MarkTemplate mark;
            ASSERT_EQ(take_mark_case_template(c, look, seed, &track, &mark), MEASURE_OK);
            for (int i = 1; i < c->jogs; ++i) {
                MarkPosition seen;
                track_mark_case(c, i, 0, look, seed * 100 + i, 1, &mark, &track, &seen, 0);
                if (!seen.found)
                    continue;
                const double ex = seen.position.x - mark.origin.x - (jogs[i].mark.x - jogs[0].mark.x);
                const double ey = seen.position.y - mark.origin.y - (jogs[i].mark.y - jogs[0].mark.y);
                errors += 0.5 * (ex * ex + ey * ey);
                variances += seen.sigma * seen.sigma;
                ++points;
            }
        }
        ASSERT_GE(points, 12);
        const double ratio = sqrt(errors / variances);
        EXPECT_GE(ratio, 0.6);
        EXPECT_LE(ratio, 1.5);
    }
}

// The tilt from a 3 mm Z jog over a real mark (the picture 5 % smaller, the mark a few
// pixels away) with the product's defaults: within TILT_REACHED of the true 0.5 deg,
// the offset's change with Z and the scale's change with it right too.
TEST(MeasureMarkCorpus, TiltFromARealMarkIsRight)
{
    if (!corpus_picture(mark_case(0)->picture, 0))
        GTEST_SKIP() << "no corpus: run scripts/fetch_corpus.sh";
    const struct {
        const char *mark;
        const char *look;
    } cases[] = {
        {"gravel, camera turned -31 deg", ""},
        {"coin's relief", "noise 5, JPEG 85"},
        {"printed text", "contrast 30 %"},
    };
    const double rise = 3.0;
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.mark) + ", " + k.look);
        const MarkCase *c = case_named(k.mark);
        ASSERT_TRUE(c);
        const WebcamLook *look = k.look[0] ? look_named(k.look) : 0;
        PixelMatrix truth;
        MarkJog jogs[MARK_MAX_JOGS];
        mark_case_truth(c, &truth, jogs);
        MarkTrackOptions track;
        mark_track_default_options(&track);
        MarkTemplate mark;
        ASSERT_EQ(take_mark_case_template(c, look, 3, &track, &mark), MEASURE_OK);
        MarkPosition seen;
        track_mark_case(c, 0, rise, look, 300, FRAMES_AVERAGED, &mark, &track, &seen, 0);
        ASSERT_TRUE(seen.found) << seen.reason;
        const TiltSighting sighting = {truth, 0.0, rise, mark.origin, seen.position, seen.scale, mark_case_crosshair(),
                                       0.5};
        TiltResult tilt;
        measure_tilt(&sighting, &tilt);
        ASSERT_TRUE(tilt.found);
        EXPECT_NEAR(tilt.tilt_deg, 0.5, TILT_REACHED);
        EXPECT_NEAR(tilt.tilt_direction_deg, 30, 60 * TILT_REACHED);
        EXPECT_NEAR(tilt.scale_change_per_z, 1 / MARK_WORKING_DISTANCE, 0.0005);
    }
}
