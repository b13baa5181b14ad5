// Prints the measuring figures on real photographs with exact sub-pixel truth
// (synthetic/picture_corpus.h): edge snap and find centre with the product's
// default settings, each beside a simple baseline measured on the same frames, and
// what each measurement costs on frames of 640 x 480 and 1600 x 1200.
// Figures only; nothing here passes or fails.
#include "bench_timing.h"
#include "measure/edge_snap.h"
#include "measure/hole_centre.h"
#include "measure/mark_tracking.h"
#include "synthetic/picture_corpus.h"

#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Frames multiply fast: a case is drawn once for every look, grid offset and seed, so a case with
// 16 offsets costs 64 frames per look at 4 seeds.
const int SEEDS = 4;              // noise seeds per grid offset
// In frame pixels and compared strictly; circles are tested per axis, so an error of 0.25 in x and
// 0.25 in y is not wrong although its length is 0.35.
const double WRONG = 0.3;         // a result farther than this from the truth is a wrong success
const int TIMED_RUNS = 50;

// Errors of one estimator over a group of cases: 1 sigma about each case's and
// look's own mean, the mean (bias), the largest, refusals and wrong successes.
struct Figures {
    // Parallel to `group`: entry i of both describes the same sample. Refused attempts leave no
    // entry, so the size can be less than `attempts`.
    std::vector<double> errors;
    std::vector<int> group;   // which case and look each error belongs to
    int attempts = 0, refused = 0, wrong = 0;
    double largest = 0;

    // A refusal is counted and its error ignored, so callers may pass an error worked out from a
    // result that was not found. The sign is kept for the bias; `largest` and `wrong` go by
    // magnitude.
    void add(bool found, double error, int which)
    {
        ++attempts;
        if (!found) {
            ++refused;
            return;
        }
        errors.push_back(error);
        group.push_back(which);
        largest = std::max(largest, fabs(error));
        wrong += fabs(error) > WRONG;
    }
};

// The spread is pooled: every error is compared with the mean of its own group, not the overall
// mean. Errors 0.10 and 0.12 in one group and -0.10 and -0.12 in another have group means 0.11 and
// -0.11, so 1 sigma is 0.01 and the bias 0.
void print_figures(const char *label, const Figures &f)
{
    double sum = 0, pooled = 0;
    // Group numbers are folded modulo 1024 into these tables, so groups stay separate as long as
    // their numbers do not differ by a multiple of 1024.
    std::vector<double> group_sum(1024, 0.0);
    std::vector<int> group_count(1024, 0);
    for (size_t i = 0; i < f.errors.size(); ++i) {
        sum += f.errors[i];
        group_sum[f.group[i] % 1024] += f.errors[i];
        ++group_count[f.group[i] % 1024];
    }
    // A second pass is needed because a group's mean is known only after all its errors have been
    // summed. The division cannot meet a zero count, since the group holds at least this error.
    for (size_t i = 0; i < f.errors.size(); ++i) {
        const double mean = group_sum[f.group[i] % 1024] / group_count[f.group[i] % 1024];
        pooled += (f.errors[i] - mean) * (f.errors[i] - mean);
    }
    // With every attempt refused n is 0, and sigma and bias print as 0.0; the refused column then
    // tells that nothing was measured.
    const size_t n = f.errors.size();
    printf("  %-44s %7.4f %8.3f %+8.4f %6.1f %% %6d %8d\n", label, n ? sqrt(pooled / n) : 0.0, f.largest,
           n ? sum / n : 0.0, f.attempts ? 100.0 * f.refused / f.attempts : 0.0, f.wrong, f.attempts);
}

void print_header(const char *what)
{
    printf("%s\n  %-44s %7s %8s %8s %8s %6s %8s\n", what, "", "1 sigma", "largest", "bias", "refused", "wrong",
           "frames");
}

// The baseline for edges: the band's profile along the arm, a parabola through the
// largest central-difference gradient within the same search window.
bool parabola_edge(const cv::Mat &grey, MeasurePoint centre, int direction, double reach, double behind,
                   double *along)
{
    const bool horizontal = direction == EDGE_LEFT || direction == EDGE_RIGHT;
    // Right and down increase the pixel coordinate, left and up decrease it. The profile therefore
    // runs from behind the crosshair to ahead of it, whichever way the arm points.
    const int step = direction == EDGE_RIGHT || direction == EDGE_DOWN ? 1 : -1;
    const int cx = (int)floor(centre.x), cy = (int)floor(centre.y);
    std::vector<double> profile;
    std::vector<int> position;
    // Two samples more than the search window at both ends: the gradient at the window's last
    // position needs a neighbour, and the parabola needs the gradient one step beyond that.
    for (int d = -(int)behind - 2; d <= (int)reach + 2; ++d) {
        const int x = horizontal ? cx + step * d : cx, y = horizontal ? cy : cy + step * d;
        double sum = 0;
        for (int a = -4; a <= 4; ++a) {
            const int px = horizontal ? x : x + a, py = horizontal ? y + a : y;
            // One pixel of the band outside the frame refuses the whole profile; it is not
            // shortened at the border.
            if (px < 0 || py < 0 || px >= grey.cols || py >= grey.rows)
                return false;
            sum += grey.at<unsigned char>(py, px);
        }
        // The mean over the 9 pixels across the arm (a from -4 to 4), which lowers the noise
        // without blurring along the measured direction.
        profile.push_back(sum / 9);
        position.push_back(horizontal ? x : y);
    }
    int best = -1;
    double best_size = 0;
    std::vector<double> size(profile.size(), 0.0);
    for (size_t k = 1; k + 1 < profile.size(); ++k) {
        // The absolute value makes a step from dark to bright and one from bright to dark count
        // alike.
        size[k] = fabs(profile[k + 1] - profile[k - 1]) / 2;
        // Only positions inside the search window may win: k = 2 is d = -behind and the last
        // allowed k is d = reach. The gradients one step outside are still computed above, as
        // neighbours for the parabola. On a tie the earlier position stays.
        if (k >= 2 && k + 2 < profile.size() && size[k] > best_size) {
            best_size = size[k];
            best = (int)k;
        }
    }
    // `best` is still -1 when no gradient was above zero. A peak under 5 grey levels per pixel is
    // refused as no edge.
    if (best < 2 || best_size < 5)
        return false;
    const double a = size[best - 1], b = size[best], c = size[best + 1];
    const double curvature = a - 2 * b + c;
    // The vertex of the parabola through the three gradients, in steps from `best`. With a = 10, b
    // = 20, c = 16 the curvature is -14 and the offset 0.5 * -6 / -14 = 0.21, towards the larger
    // neighbour. The curvature need not be negative: at k = 2 the neighbour a lies outside the
    // window and may be larger than b, as in 30, 20, 16, and then the whole pixel is kept. The
    // offset runs along the arm, so it is multiplied by `step` to become an image coordinate.
    const double offset = curvature < 0 ? 0.5 * (a - c) / curvature : 0;
    *along = position[best] + step * offset;
    return true;
}

// The baseline for circles: an ellipse fitted to the longest Canny contour within
// the search reach round the crosshair.
bool canny_ellipse_centre(const cv::Mat &grey, MeasurePoint centre, double reach, MeasurePoint *found)
{
    // The window is clipped to the frame, with x1 and y1 exclusive. A crosshair near or outside
    // the border leaves a narrow or negative width, which the test for 8 pixels turns into a
    // refusal before the rectangle is built.
    const int x0 = std::max(0, (int)(centre.x - reach)), y0 = std::max(0, (int)(centre.y - reach));
    const int x1 = std::min(grey.cols, (int)(centre.x + reach)), y1 = std::min(grey.rows, (int)(centre.y + reach));
    if (x1 - x0 < 8 || y1 - y0 < 8)
        return false;
    cv::Mat edges;
    cv::Canny(grey(cv::Rect(x0, y0, x1 - x0, y1 - y0)), edges, 50, 150);
    std::vector<std::vector<cv::Point>> contours;
    // CHAIN_APPROX_NONE keeps every contour pixel, so the point count compared below stands for
    // the contour's length; compressed chains would make a straight run count as two points.
    cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
    size_t longest = 0;
    for (size_t i = 1; i < contours.size(); ++i)
        if (contours[i].size() > contours[longest].size())
            longest = i;
    // Testing for an empty list first protects the index, as `longest` is 0 even without contours.
    // Fewer than 5 points do not determine an ellipse, and fitEllipse rejects them.
    if (contours.empty() || contours[longest].size() < 5)
        return false;
    const cv::RotatedRect ellipse = cv::fitEllipse(contours[longest]);
    // Canny saw only the cut-out window, so the fitted centre is relative to its corner and x0 and
    // y0 bring it back to frame coordinates.
    found->x = x0 + ellipse.center.x;
    found->y = y0 + ellipse.center.y;
    return true;
}

// Totals for one webcam look. The refusal arrays are indexed by reason number; `frames` and `rays`
// are the totals their percentages are taken from.
struct CircleLookFigures {
    int frames = 0;
    int refused[MEASURE_MODEL_REASON_END] = {};
    int rays = 0, rays_used = 0, rays_dropped = 0;
    int ray_refused[MEASURE_MODEL_REASON_END] = {};
};

// Keeps the whole result, because sigma, residual and roundness are printed only after all the
// cases have run.
struct WrongCentre {
    int case_index, look;
    MeasurePoint error;
    CircleResult result;
};

// Called for found and refused circles alike, so the ray figures also cover frames on which no
// centre was found.
void count_circle_look(const CircleResult &result, CircleLookFigures *figures)
{
    ++figures->frames;
    // The bound keeps a reason outside the table from writing past the array; such a frame still
    // counts in `frames`.
    if (!result.found && result.reason < MEASURE_MODEL_REASON_END)
        ++figures->refused[result.reason];
    for (int ray = 0; ray < result.rays_cast; ++ray) {
        ++figures->rays;
        // A ray lands in one place only: used by the fit, dropped by the fit, or refused by its
        // own edge measurement. Only a ray in neither of the first two states has its reason read.
        if (result.edge_state[ray] == RAY_USED)
            ++figures->rays_used;
        else if (result.edge_state[ray] == RAY_DROPPED)
            ++figures->rays_dropped;
        else if (result.ray_reason[ray] < MEASURE_MODEL_REASON_END)
            ++figures->ray_refused[result.ray_reason[ray]];
    }
}

// Prints only the reasons that occurred, as shares of `total`: 3 of 60 prints as 5.0 %. Also ends
// the line the caller began.
void print_reasons(const int *counts, int total)
{
    for (int r = 0; r < MEASURE_MODEL_REASON_END; ++r)
        if (counts[r])
            printf(" %d: %.1f %%", r, total ? 100.0 * counts[r] / total : 0.0);
    printf("\n");
}

// `looks` must be ordered as webcam_look() numbers the looks, since the index fetches the label.
void print_circle_looks(const std::vector<CircleLookFigures> &looks, const std::vector<WrongCentre> &wrong)
{
    printf("  find centre per look (every circle; reasons as measure_types.h numbers them):\n");
    for (int l = 0; l < (int)looks.size(); ++l) {
        const CircleLookFigures &f = looks[l];
        printf("    %s\n      frames refused by reason:", webcam_look(l)->label);
        print_reasons(f.refused, f.frames);
        printf("      rays (second pass): used %.1f %%, dropped by the fit %.1f %%, refused by reason:",
               f.rays ? 100.0 * f.rays_used / f.rays : 0.0, f.rays ? 100.0 * f.rays_dropped / f.rays : 0.0);
        print_reasons(f.ray_refused, f.rays);
    }
    printf("  wrong centres (%d): case, look, error x/y, sigma, residual, out of roundness, rays used\n",
           (int)wrong.size());
    // At most 40 lines are listed; the count in the heading above is the full number.
    for (size_t i = 0; i < wrong.size() && i < 40; ++i) {
        const WrongCentre &w = wrong[i];
        printf("    %-26s look %d  %+.3f %+.3f  sigma %.3f  residual %.3f  out of round %.2f  rays %d\n",
               corpus_case(w.case_index)->label, w.look, w.error.x, w.error.y, w.result.sigma, w.result.residual,
               w.result.out_of_roundness, w.result.rays_used);
    }
}

// Both estimators are fed from the same frames, so their rows can be compared directly.
struct GroupFigures {
    Figures product, baseline;
};

// The error is signed in frame coordinates along the measured axis: positive is right or down,
// also for an arm that points left or up.
struct WrongEdge {
    int case_index, look, phase;
    double error;
    EdgeResult result;
};

void print_wrong_edges(const std::vector<WrongEdge> &wrong)
{
    printf("  wrong edges (%d): case, look, grid offset, error along the arm, sigma, blur, contrast\n",
           (int)wrong.size());
    for (size_t i = 0; i < wrong.size() && i < 40; ++i) {
        const WrongEdge &w = wrong[i];
        printf("    %-34s look %d  offset %d  %+.3f  sigma %.3f  blur %.2f  contrast %.1f\n",
               corpus_case(w.case_index)->label, w.look, w.phase, w.error, w.result.sigma, w.result.width,
               w.result.contrast);
    }
}

// The offsets of each case that have no truth, and why: those frames are left out.
void print_truth_gaps()
{
    printf("  cases without truth at some grid offsets (their frames are left out):\n");
    int gaps = 0;
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        // Without its picture a case has no truth to check; bench_corpus() reports these cases
        // separately.
        if (!corpus_picture(c->picture, 0))
            continue;
        // One pass over the offsets for each reason, so a case whose offsets fail for different
        // reasons gets a line for each of them.
        for (int reason = 1; reason < MEASURE_MODEL_REASON_END; ++reason) {
            int without = 0;
            for (int p = 0; p < corpus_phase_count(c); ++p) {
                CorpusTruth truth;
                corpus_truth(c, p, corpus_phase_y(c, p), &truth);
                without += truth.reason == reason;
            }
            if (without) {
                printf("    %-34s %d of %d offsets: %s (%d)\n", c->label, without, corpus_phase_count(c),
                       corpus_truth_gap(reason), reason);
                ++gaps;
            }
        }
    }
    if (!gaps)
        printf("    none\n");
    // Every offset shows the same content moved by a known fraction of a pixel, so that
    // a circle's truth, in the picture's pixels, should stay: how far it moves is the
    // truth's own error (an edge's point moves along a slanting edge with the band).
    printf("  circles whose truth moves by more than 0.05 px between offsets (frame px):\n");
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        if (c->kind != CORPUS_CIRCLE || !corpus_picture(c->picture, 0))
            continue;
        // Starts inverted, so that the first offset with truth sets both ends. If no offset has
        // truth, high minus low stays hugely negative and the case is not listed.
        double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
        for (int p = 0; p < corpus_phase_count(c); ++p) {
            CorpusTruth truth;
            corpus_truth(c, p, corpus_phase_y(c, p), &truth);
            if (truth.reason != MEASURE_OK)
                continue;
            // In the frame of offset 0, where the picture's point moves as at no offset.
            const MeasurePoint at = corpus_picture_to_frame(c, 0, 0, truth.point);
            low[0] = std::min(low[0], at.x), high[0] = std::max(high[0], at.x);
            low[1] = std::min(low[1], at.y), high[1] = std::max(high[1], at.y);
        }
        if (high[0] - low[0] > 0.05 || high[1] - low[1] > 0.05)
            printf("    %-34s x %.3f  y %.3f\n", c->label, high[0] - low[0], high[1] - low[1]);
    }
}

// Every frame is drawn, measured by the product and by the baseline, and added to several tallies
// at once; all tables are printed from those tallies at the end, so the slow part runs only once.
void bench_corpus()
{
    printf("Real photographs (synthetic/picture_corpus.h): every case under %d webcam looks, every grid\n"
           "  offset, %d noise seeds each; errors against the exact truth, px; wrong: farther than %.1f px\n",
           webcam_look_count(), SEEDS, WRONG);
    EdgeSnapOptions snap_options;
    edge_snap_default_options(&snap_options);
    CircleFindOptions circle_options;
    circle_find_default_options(&circle_options);
    // Indexed by the case's `clear`, which must therefore be 0 or 1.
    GroupFigures edges[2], circles[2];   // [clear], hard ones at [0]
    std::vector<GroupFigures> per_case(corpus_case_count());
    std::vector<GroupFigures> per_look_edges(webcam_look_count()), per_look_circles(webcam_look_count());
    int missing = 0, no_truth = 0;
    // Rows are hard edges, clear edges, hard circles, clear circles: `clear` for an edge, 2 +
    // `clear` for a circle. The names in `groups` below must keep this order.
    int refusal_reasons[4][MEASURE_MODEL_REASON_END] = {};
    // Find centre per look: refusals by reason, the rays' own refusals by reason and
    // the rays the fit dropped (all circles), and every wrong success.
    std::vector<CircleLookFigures> circle_looks(webcam_look_count());
    std::vector<WrongCentre> wrong_centres;
    std::vector<WrongEdge> wrong_edges;
    // Edge refusals by look, [clear][look][reason]: which of a webcam's looks costs what.
    std::vector<std::vector<int>> look_reasons[2];
    for (int clear = 0; clear < 2; ++clear)
        look_reasons[clear].assign(webcam_look_count(), std::vector<int>(MEASURE_MODEL_REASON_END, 0));
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        if (!corpus_picture(c->picture, 0)) {
            ++missing;
            continue;
        }
        const int phases = corpus_phase_count(c);
        for (int l = 0; l < webcam_look_count(); ++l)
            for (int p = 0; p < phases; ++p)
                for (int s = 0; s < SEEDS; ++s) {
                    const int px = p, py = corpus_phase_y(c, p);
                    CorpusTruth truth;
                    corpus_truth(c, px, py, &truth);
                    // Counted per frame, not per offset: one offset without truth adds SEEDS
                    // frames for every look.
                    if (truth.reason != MEASURE_OK) {
                        ++no_truth;
                        continue;
                    }
                    cv::Mat frame;
                    // The noise seed is different for each offset and seed number, as 17 * s stays
                    // far below 1000: p = 2, s = 3 gives 2052. The look does not enter, so runs
                    // repeat exactly and every look gets the same seeds.
                    corpus_frame(c, px, py, webcam_look(l), 1000u * p + 17u * s + 1u, frame);
                    const MeasurePoint crosshair = corpus_crosshair(c);
                    // The truth is held in the picture's pixels; it must be mapped with the same
                    // px and py the frame was drawn with, or the grid offset would show up as a
                    // measuring error.
                    const MeasurePoint at = corpus_picture_to_frame(c, px, py, truth.point);
                    // The group number for print_figures(): 16 numbers per case, the look in the
                    // lower 8 for x or an edge, and 8 more for a circle's y. Case 3 under look 2
                    // gives 50, and 58 for y. Looks must stay below 8, or x and y groups would
                    // mix.
                    const int which = i * 16 + l;
                    if (c->kind == CORPUS_EDGE) {
                        const bool horizontal = c->direction == EDGE_LEFT || c->direction == EDGE_RIGHT;
                        EdgeResult result;
                        snap_edge(frame, crosshair.x, crosshair.y, c->direction, &snap_options, &result);
                        // Only the coordinate along the arm is judged; an edge says nothing about
                        // the position along itself. On a refusal the value is meaningless, and
                        // add() ignores it.
                        const double error = horizontal ? result.position.x - at.x : result.position.y - at.y;
                        double along = 0;
                        // Given the product's own search lengths, so that both look for the edge
                        // in the same stretch.
                        const bool base = parabola_edge(frame, crosshair, c->direction, snap_options.search_length,
                                                        snap_options.search_behind, &along);
                        const double base_error = along - (horizontal ? at.x : at.y);
                        if (result.found && fabs(error) > WRONG)
                            wrong_edges.push_back({i, l, p, error, result});
                        if (!result.found && result.reason < MEASURE_MODEL_REASON_END) {
                            ++refusal_reasons[c->clear][result.reason];
                            ++look_reasons[c->clear][l][result.reason];
                        }
                        // The same error goes to three tallies: by difficulty, by case and by
                        // look. `per_case` serves edges and circles alike, since a case is of one
                        // kind.
                        for (GroupFigures *g : {&edges[c->clear], &per_case[i], &per_look_edges[l]}) {
                            g->product.add(result.found, error, which);
                            g->baseline.add(base, base_error, which);
                        }
                    } else {
                        CircleResult result;
                        find_circle_centre(frame, crosshair.x, crosshair.y, &circle_options, &result);
                        MeasurePoint ellipse = {0, 0};
                        // The baseline's window comes from the true radius: a radius of 40 lets it
                        // reach 64 px from the crosshair. It is thus told the size, which
                        // find_circle_centre() is not.
                        const bool base = canny_ellipse_centre(frame, crosshair, 1.6 * truth.radius, &ellipse);
                        // Per axis: x and y errors are each one sample of the axis' spread.
                        if (!result.found && result.reason < MEASURE_MODEL_REASON_END)
                            ++refusal_reasons[2 + c->clear][result.reason];
                        count_circle_look(result, &circle_looks[l]);
                        if (result.found &&
                            (fabs(result.centre.x - at.x) > WRONG || fabs(result.centre.y - at.y) > WRONG))
                            wrong_centres.push_back(
                                {i, l, {result.centre.x - at.x, result.centre.y - at.y}, result});
                        for (GroupFigures *g : {&circles[c->clear], &per_case[i], &per_look_circles[l]}) {
                            g->product.add(result.found, result.centre.x - at.x, which);
                            // A found circle gives a second sample for y, in its own group, so a
                            // bias in x does not widen the spread of y. A refusal has already been
                            // counted by the x call.
                            if (result.found)
                                g->product.add(true, result.centre.y - at.y, which + 8);
                            g->baseline.add(base, ellipse.x - at.x, which);
                            if (base)
                                g->baseline.add(true, ellipse.y - at.y, which + 8);
                        }
                    }
                }
    }
    static const char *const groups[4] = {"hard edges", "clear edges", "hard circles", "clear circles"};
    for (int g = 0; g < 4; ++g) {
        printf("  refusals of the %s by reason:", groups[g]);
        for (int r = 0; r < MEASURE_MODEL_REASON_END; ++r)
            if (refusal_reasons[g][r])
                printf(" %d: %d", r, refusal_reasons[g][r]);
        printf("\n");
    }
    print_wrong_edges(wrong_edges);
    print_circle_looks(circle_looks, wrong_centres);
    // Clear edges first, then hard ones, in the same order of looks, so the two blocks can be read
    // against each other.
    for (int clear = 1; clear >= 0; --clear)
        for (int l = 0; l < webcam_look_count(); ++l) {
            printf("  refusals of the %s edges under \"%s\":", clear ? "clear" : "hard", webcam_look(l)->label);
            for (int r = 0; r < MEASURE_MODEL_REASON_END; ++r)
                if (look_reasons[clear][l][r])
                    printf(" %d: %d", r, look_reasons[clear][l][r]);
            printf("\n");
        }
    print_truth_gaps();
    if (no_truth)
        printf("  %d frames left out in all\n", no_truth);
    if (missing)
        printf("  %d cases without their picture: run scripts/fetch_corpus.sh\n", missing);
    print_header("Per case, all looks together (circles: per axis)");
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        char label[160];
        snprintf(label, sizeof label, "%s%s", c->label, c->clear ? "" : " (hard)");
        print_figures(label, per_case[i].product);
        print_figures(c->kind == CORPUS_EDGE ? "  (parabola on the gradient peak)" : "  (ellipse on Canny edges)",
                      per_case[i].baseline);
    }
    print_header("Per look, every case together (edges, then circles per axis)");
    // Edges and circles have separate tallies per look but share the labels, so every label
    // appears twice, first for edges.
    for (int l = 0; l < webcam_look_count(); ++l)
        print_figures(webcam_look(l)->label, per_look_edges[l].product);
    for (int l = 0; l < webcam_look_count(); ++l)
        print_figures(webcam_look(l)->label, per_look_circles[l].product);
    print_header("Summary");
    print_figures("edge snap, clear edges", edges[1].product);
    print_figures("  (parabola on the gradient peak)", edges[1].baseline);
    print_figures("edge snap, hard edges", edges[0].product);
    print_figures("  (parabola on the gradient peak)", edges[0].baseline);
    print_figures("find centre, clear circles (per axis)", circles[1].product);
    print_figures("  (ellipse on Canny edges)", circles[1].baseline);
    print_figures("find centre, hard circles (per axis)", circles[0].product);
    print_figures("  (ellipse on Canny edges)", circles[0].baseline);
}

template <typename Call> double time_ms(Call call)
{
    return median_time_ms(TIMED_RUNS, call);
}

// A clear case's frame (look 1, offset 0) enlarged to `size`, the crosshair scaled with it.
void enlarged_frame(const CorpusCase *c, cv::Size size, cv::Mat &frame, MeasurePoint *crosshair)
{
    // Look 1 and a fixed seed make the timed picture the same in every run.
    corpus_frame(c, 0, 0, webcam_look(1), 1, frame);
    const MeasurePoint at = corpus_crosshair(c);
    // Must come before the resize, while frame.cols and frame.rows are still the old size. A
    // crosshair at 100 in a frame 320 wide moves to 500 at 1600.
    crosshair->x = at.x * size.width / frame.cols;
    crosshair->y = at.y * size.height / frame.rows;
    cv::resize(frame, frame, size, 0, 0, cv::INTER_LINEAR);
}

// The first clear case of `kind` that `measure(case, frame, crosshair)` finds at `size`:
// a refusal costs less than a measurement, so only a case that measures is timed.
template <typename Measure>
const CorpusCase *first_measured_case(int kind, cv::Size size, Measure measure, cv::Mat &frame, MeasurePoint *crosshair)
{
    // Each candidate is enlarged into the caller's `frame` and `crosshair`, so on success they
    // belong to the returned case. When all refuse, 0 is returned and they hold the last case
    // tried.
    for (int i = 0; i < corpus_case_count(); ++i) {
        const CorpusCase *c = corpus_case(i);
        if (c->kind != kind || !c->clear || !corpus_picture(c->picture, 0))
            continue;
        enlarged_frame(c, size, frame, crosshair);
        if (measure(c, frame, *crosshair))
            return c;
    }
    return 0;
}

void bench_corpus_timing()
{
    printf("Cost on real pictures (median of %d runs, one thread; the host asks every 100 ms;\n"
           "the first clear case that measures at the size, enlarged to it):\n",
           TIMED_RUNS);
    EdgeSnapOptions snap_options;
    edge_snap_default_options(&snap_options);
    CircleFindOptions circle_options;
    circle_find_default_options(&circle_options);
    MarkTrackOptions track_options;
    mark_track_default_options(&track_options);
    const cv::Size sizes[] = {{640, 480}, {1600, 1200}};
    for (const cv::Size &size : sizes) {
        cv::Mat edge_frame, circle_frame;
        MeasurePoint e = {}, c = {};
        // Outside the lambdas, which write to them by reference: the same call can then choose the
        // case and be timed, and the result outlives it.
        EdgeResult edge = {};
        CircleResult circle = {};
        const auto snap_once = [&](const CorpusCase *k, const cv::Mat &frame, MeasurePoint at) {
            snap_edge(frame, at.x, at.y, k->direction, &snap_options, &edge);
            return edge.found;
        };
        // The case is not needed for a circle, but the parameter must stay because
        // first_measured_case() passes it to both lambdas.
        const auto centre_once = [&](const CorpusCase *, const cv::Mat &frame, MeasurePoint at) {
            find_circle_centre(frame, at.x, at.y, &circle_options, &circle);
            return circle.found;
        };
        const CorpusCase *edge_case = first_measured_case(CORPUS_EDGE, size, snap_once, edge_frame, &e);
        const CorpusCase *circle_case = first_measured_case(CORPUS_CIRCLE, size, centre_once, circle_frame, &c);
        printf("  %4d x %4d:", size.width, size.height);
        if (edge_case)
            printf(" edge snap %.3f ms (%s)", time_ms([&] { snap_once(edge_case, edge_frame, e); }), edge_case->label);
        else
            printf(" edge snap: every clear edge refused");
        if (circle_case)
            printf(", find centre %.3f ms (%s)", time_ms([&] { centre_once(circle_case, circle_frame, c); }),
                   circle_case->label);
        else
            printf(", find centre: every clear circle refused");
        // The mark is taken on the circle's frame (the last one tried when none measured).
        MarkTemplate mark;
        const int taken = take_mark_template(circle_frame, c.x, c.y, &track_options, &mark);
        cv::Mat moved;
        // Moves the picture 13.4 px right and 7.7 px up (y grows downwards). The fractions keep
        // the mark from landing on whole pixels, and the replicated border fills the strips left
        // uncovered.
        const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 13.4, 0, 1, -7.7);
        cv::warpAffine(circle_frame, moved, shift, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        MarkPosition seen = {};
        // Tracking is timed only if the template was taken. Otherwise the time prints as 0 and
        // `seen`, zeroed above, prints as refused.
        const double track = taken == MEASURE_OK ? time_ms([&] { track_mark(moved, &mark, &track_options, &seen); }) : 0;
        printf(", mark tracking %.2f ms (%s, whole frame)\n", track, seen.found ? "found" : "refused");
    }
}

} // namespace

// With an argument, only that part: corpus or timing.
int main(int argc, char **argv)
{
    // No argument or an empty one runs both parts; a word that is neither name runs nothing and
    // still returns 0.
    const char *only = argc > 1 ? argv[1] : "";
    if (!only[0] || !strcmp(only, "corpus"))
        bench_corpus();
    if (!only[0] || !strcmp(only, "timing"))
        bench_corpus_timing();
    return 0;
}
