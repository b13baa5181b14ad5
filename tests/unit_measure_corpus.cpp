// The measurements on real photographs with exact truth (synthetic/picture_corpus.h):
// the corpus' clear cases, every one under every webcam look and at every grid
// offset, are measured with the product's default options and never reported more
// than 0.3 px from the truth, but for the named ones below that are still open;
// 62 % of the edges' frames and a fifth of the circles' (many coins' rims
// are too irregular to centre on under every look) are measured at all. The truth
// itself is held too: there at every offset, but where the frame's geometry leaves the
// picture, and for a clear circle the same point of the picture at each.
#include "measure/edge_snap.h"
#include "measure/hole_centre.h"
#include "synthetic/picture_corpus.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace {

const double WRONG = 0.3;   // px: a result farther from the truth is a wrong success

// Clear cases still measured wrong, each held to the largest error it shows now.
struct OpenWrongCase {
    const char *label;
    double largest;   // px
};
const OpenWrongCase OPEN_WRONG[] = {
    // A bright ridge on the rim beside the edge: soft focus and low contrast blend it
    // with the step, 0.25 to 0.35 px off; it must be refused.
    {"coin rim 30,255 left", 0.4},
};

double largest_allowed(const CorpusCase *c)
{
    for (const OpenWrongCase &open : OPEN_WRONG)
        if (!strcmp(open.label, c->label))
            return open.largest;
    return WRONG;
}

struct CaseFigures {
    int attempts = 0, measured = 0, wrong = 0;
    double largest = 0;
};

// Every grid offset under the looks `first_look` to `last_look` (-1: to the last),
// `seeds` noise seeds each; `wrong` counts results farther than `limit` from the truth.
CaseFigures measure_case(const CorpusCase *c, double limit, int first_look = 0, int last_look = -1, unsigned seeds = 1)
{
    CaseFigures figures;
    EdgeSnapOptions snap_options;
    edge_snap_default_options(&snap_options);
    CircleFindOptions circle_options;
    circle_find_default_options(&circle_options);
    const MeasurePoint crosshair = corpus_crosshair(c);
    const int looks_end = last_look >= 0 ? last_look + 1 : webcam_look_count();
    for (int look = first_look; look < looks_end; ++look)
        for (int phase = 0; phase < corpus_phase_count(c); ++phase)
            for (unsigned seed = 0; seed < seeds; ++seed) {
                const int px = phase, py = corpus_phase_y(c, phase);
                CorpusTruth truth;
                corpus_truth(c, px, py, &truth);
                if (truth.reason != MEASURE_OK)
                    continue;
                cv::Mat frame;
                if (corpus_frame(c, px, py, webcam_look(look), 77u * phase + 5u * look + 1000u * seed + 1u, frame) !=
                    MEASURE_OK)
                    continue;
                const MeasurePoint at = corpus_picture_to_frame(c, px, py, truth.point);
                ++figures.attempts;
                double error = 0;
                if (c->kind == CORPUS_EDGE) {
                    EdgeResult edge;
                    snap_edge(frame, crosshair.x, crosshair.y, c->direction, &snap_options, &edge);
                    if (!edge.found)
                        continue;
                    const bool horizontal = c->direction == EDGE_LEFT || c->direction == EDGE_RIGHT;
                    error = fabs(horizontal ? edge.position.x - at.x : edge.position.y - at.y);
                } else {
                    CircleResult circle;
                    find_circle_centre(frame, crosshair.x, crosshair.y, &circle_options, &circle);
                    if (!circle.found)
                        continue;
                    error = fmax(fabs(circle.centre.x - at.x), fabs(circle.centre.y - at.y));
                }
                ++figures.measured;
                figures.wrong += error > limit;
                figures.largest = fmax(figures.largest, error);
            }
    return figures;
}

const CorpusCase *case_named(const char *label)
{
    for (int i = 0; i < corpus_case_count(); ++i)
        if (!strcmp(corpus_case(i)->label, label))
            return corpus_case(i);
    return 0;
}

// The first look that has `property` (above 0), or the number of looks.
int first_look_with(double WebcamLook::*property)
{
    int look = 0;
    while (webcam_look(look) && !(webcam_look(look)->*property > 0))
        ++look;
    return look;
}

// `least_measured`: the share of the frames that must be measured, not refused.
void check_clear_cases(int kind, double least_measured)
{
    int cases = 0, attempts = 0, measured = 0;
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        if (c->kind != kind || !c->clear)
            continue;
        ASSERT_TRUE(corpus_picture(c->picture, 0)) << c->picture << ": run scripts/fetch_corpus.sh";
        const CaseFigures figures = measure_case(c, largest_allowed(c));
        ++cases;
        attempts += figures.attempts;
        measured += figures.measured;
        EXPECT_EQ(figures.wrong, 0) << c->label << ": largest error " << figures.largest << " px";
    }
    EXPECT_GT(cases, 10);
    // Refused rather than wrong, but not all refused (the benchmark prints how many).
    EXPECT_GT(measured, least_measured * attempts) << measured << " of " << attempts << " frames measured";
}

} // namespace

TEST(MeasureCorpus, ClearRealEdgesAreNeverMeasuredWrong)
{
    check_clear_cases(CORPUS_EDGE, 0.62);
}

TEST(MeasureCorpus, ReliefBesideASoftRimIsRefusedNotMeasuredOff)
{
    // A coin's relief slopes down into its rim; under soft focus the slope and the rim's
    // step merge into one blurred step 0.4 px off, which only the fits that each see one
    // side beyond the edge's core tell apart.
    const CorpusCase *relief = case_named("coin relief 350,60 right");
    ASSERT_TRUE(relief && corpus_picture(relief->picture, 0)) << "run scripts/fetch_corpus.sh";
    const int soft = first_look_with(&WebcamLook::soft_focus);
    ASSERT_TRUE(webcam_look(soft));
    const CaseFigures figures = measure_case(relief, WRONG, soft, soft, 8);
    EXPECT_EQ(figures.wrong, 0) << "largest error " << figures.largest << " px";
    EXPECT_GT(figures.attempts, 8);
}

TEST(MeasureCorpus, ClearRealCirclesAreNeverMeasuredWrong)
{
    check_clear_cases(CORPUS_CIRCLE, 0.2);
}

TEST(MeasureCorpus, EveryCaseHasOneTruthAtEveryOffsetButWhereTheFramesGeometryLeavesThePicture)
{
    // A case without truth is never scored, so that a truth that gives up where the
    // frame measures would hide the frame's faults; only these may lack it.
    struct Gap {
        const char *label;
        int reason;
    };
    static const Gap gaps[] = {
        {"building 370,20 up", MEASURE_OUT_OF_VIEW},   // the fit's window would reach past the picture's top
        {"box 226,10 up", MEASURE_OUT_OF_VIEW},
        {"building 210,70 up", MEASURE_EDGES_TOO_CLOSE},
    };
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        ASSERT_TRUE(corpus_picture(c->picture, 0)) << c->picture << ": run scripts/fetch_corpus.sh";
        int allowed = MEASURE_OK;
        for (const Gap &gap : gaps)
            if (!strcmp(gap.label, c->label))
                allowed = gap.reason;
        MeasurePoint first = {0, 0};
        bool seen = false;
        for (int phase = 0; phase < corpus_phase_count(c); ++phase) {
            CorpusTruth truth;
            corpus_truth(c, phase, corpus_phase_y(c, phase), &truth);
            EXPECT_TRUE(truth.reason == MEASURE_OK || truth.reason == allowed)
                << c->label << " offset " << phase << ": " << corpus_truth_gap(truth.reason);
            if (truth.reason != MEASURE_OK || c->kind != CORPUS_CIRCLE || !c->clear)
                continue;
            // Every offset shows the same circle moved by a known fraction of a pixel:
            // in the picture's pixels a clear one's centre stays (a first pass that
            // lands on another rim at one offset puts it pixels away). The rays meet an
            // irregular rim elsewhere at each offset, as the frame's do: a hard circle's
            // truth may move more (the lid seen at a slant, 0.7 px).
            if (seen) {
                EXPECT_NEAR(truth.point.x, first.x, 0.25) << c->label << " offset " << phase;
                EXPECT_NEAR(truth.point.y, first.y, 0.25) << c->label << " offset " << phase;
            }
            first = seen ? first : truth.point;
            seen = true;
        }
    }
}

TEST(MeasureCorpus, ADentInACoinsRimIsRefusedNotMeasuredOff)
{
    // A worn coin's rim dents in by up to 3 px over 60 degrees. Under the sharpened look
    // this frame's rim fit left the dent's edges out as outliers and put the centre
    // 0.46 px off with a standard deviation of 0.08 px; other frames keep the dent in.
    const CorpusCase *coin = case_named("coin 102,126");
    ASSERT_TRUE(coin && corpus_picture(coin->picture, 0)) << "run scripts/fetch_corpus.sh";
    const int sharpened = first_look_with(&WebcamLook::sharpen_amount);
    ASSERT_TRUE(webcam_look(sharpened));
    const int phase = 2, phase_y = corpus_phase_y(coin, phase);
    CorpusTruth truth;
    corpus_truth(coin, phase, phase_y, &truth);
    ASSERT_EQ(truth.reason, MEASURE_OK);
    cv::Mat frame;
    ASSERT_EQ(corpus_frame(coin, phase, phase_y, webcam_look(sharpened), 2035u, frame), MEASURE_OK);
    CircleFindOptions options;
    circle_find_default_options(&options);
    const MeasurePoint crosshair = corpus_crosshair(coin), at = corpus_picture_to_frame(coin, phase, phase_y, truth.point);
    CircleResult circle;
    find_circle_centre(frame, crosshair.x, crosshair.y, &options, &circle);
    if (circle.found) {
        EXPECT_NEAR(circle.centre.x, at.x, WRONG);
        EXPECT_NEAR(circle.centre.y, at.y, WRONG);
    } else {
        EXPECT_EQ(circle.reason, MEASURE_RESIDUAL_TOO_LARGE);
    }
}
