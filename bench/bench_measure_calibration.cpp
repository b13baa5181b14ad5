// Prints the calibration's figures on real photographs with exact truth
// (synthetic/mark_corpus.h): the star of jogs round a textured mark under each webcam
// look, tracked and solved with the product's default settings, beside a plain
// baseline measured on the same frames (normalised cross-correlation over the whole
// frame, a parabola through the peak along each axis, the same solve); the tilt from a
// Z jog over the same marks, alike; and what tracking the mark costs at 640 x 480 and
// 1600 x 1200.
// Figures only; nothing here passes or fails.
#include "bench_timing.h"
#include "measure/calibration.h"
#include "measure/camera_tilt.h"
#include "measure/mark_search.h"
#include "measure/mark_tracking.h"
#include "synthetic/mark_corpus.h"

#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

const int SEEDS = 3;
const double WRONG_POINT = 0.3;          // pixels: a point reported this far off is a wrong success
const double WRONG_SCALE_PERCENT = 0.1;  // a solved calibration this far off is a wrong success
const double WRONG_ROTATION_DEG = 0.05;
const int TIMED_RUNS = 30;
// The plug-in's default "Frames averaged": every point is the mean of this many frames.
const int FRAMES_AVERAGED = 3;
// The tilt's Z jog, mm, and the tilt it measures (synthetic/mark_corpus.h).
const double TILT_Z_RISE = 3.0;
const double PI = 3.14159265358979323846;

// The baseline: the best whole-pixel correlation over the whole frame, a parabola
// through it and its two neighbours along each axis.
bool baseline_track(const cv::Mat &frame, const MarkTemplate &mark, MeasurePoint *seen)
{
    cv::Mat scores;
    cv::matchTemplate(frame, mark.patch, scores, cv::TM_CCOEFF_NORMED);
    double best;
    cv::Point at;
    cv::minMaxLoc(scores, 0, &best, 0, &at);
    if (best < 0.6 || at.x < 1 || at.y < 1 || at.x > scores.cols - 2 || at.y > scores.rows - 2)
        return false;
    auto vertex = [](double before, double here, double after) {
        const double curve = before - 2 * here + after;
        return curve < 0 ? 0.5 * (before - after) / curve : 0.0;
    };
    const double middle = 0.5 * (mark.patch.rows - 1);
    seen->x = at.x + middle + vertex(scores.at<float>(at.y, at.x - 1), best, scores.at<float>(at.y, at.x + 1));
    seen->y = at.y + middle + vertex(scores.at<float>(at.y - 1, at.x), best, scores.at<float>(at.y + 1, at.x));
    return true;
}

// The baseline over the frames the product tracked: the mean of its places, found only
// when it found the mark in every one.
bool baseline_mean(const std::vector<cv::Mat> &frames, const MarkTemplate &mark, MeasurePoint *seen)
{
    *seen = {0, 0};
    for (const cv::Mat &frame : frames) {
        MeasurePoint here;
        if (!baseline_track(frame, mark, &here))
            return false;
        seen->x += here.x / frames.size();
        seen->y += here.y / frames.size();
    }
    return !frames.empty();
}

struct Figures {
    int cases = 0;              // calibrations tried
    int solve_refused = 0;      // refused by the solve or for lack of points
    int wrong = 0;              // solved, but off by more than the wrong limits
    int points = 0, points_refused = 0, points_wrong = 0;
    double point_square_sum = 0, point_largest = 0;
    int point_count = 0;
    double scale_largest = 0, rotation_largest = 0, residual_square_sum = 0;
    int solved = 0;

    void add_point(bool found, double error)
    {
        ++points;
        if (!found) {
            ++points_refused;
            return;
        }
        point_square_sum += error * error;
        ++point_count;
        point_largest = std::max(point_largest, error);
        points_wrong += error > WRONG_POINT;
    }
};

void print_header(const char *what)
{
    printf("%s\n  %-34s %-9s %9s %9s %8s %8s %8s %9s %8s %6s\n", what, "look", "tracking", "scale %", "rot deg",
           "resid px", "point px", "largest", "pts refd", "refused", "wrong");
}

void print_row(const char *look, const char *who, const Figures &f)
{
    printf("  %-34.34s %-9s %9.4f %9.4f %8.3f %8.3f %8.3f %4d/%-4d %3d/%-4d %6d\n", look, who, f.scale_largest,
           f.rotation_largest, f.solved ? sqrt(f.residual_square_sum / f.solved) : 0.0,
           f.point_count ? sqrt(f.point_square_sum / f.point_count) : 0.0, f.point_largest, f.points_refused,
           f.points, f.solve_refused, f.cases, f.wrong);
}

// The solve of one calibration's points, judged against the truth.
void solve_and_judge(const CalibrationPoint *points, int count, const MatrixShape &true_shape, Figures *f)
{
    CalibrationOptions options;
    calibration_default_options(&options);
    CalibrationResult result;
    solve_calibration(points, count, &options, &result);
    if (!result.found) {
        ++f->solve_refused;
        return;
    }
    const double scale = 100 * std::max(fabs(result.shape.scale_x / true_shape.scale_x - 1),
                                        fabs(result.shape.scale_y / true_shape.scale_y - 1));
    double rotation = fabs(result.shape.rotation_deg - true_shape.rotation_deg);
    rotation = std::max(rotation, fabs(result.shape.skew_deg));
    ++f->solved;
    f->residual_square_sum += result.residual_pixels * result.residual_pixels;
    if (scale > WRONG_SCALE_PERCENT || rotation > WRONG_ROTATION_DEG || result.shape.mirrored != true_shape.mirrored)
        ++f->wrong;
    f->scale_largest = std::max(f->scale_largest, scale);
    f->rotation_largest = std::max(f->rotation_largest, rotation);
}

// One calibration of case `c` under `look`: the mark taken at jog 0, tracked at the
// others by the product and, on the same frames, by the baseline, each solved and
// judged against the truth.
void calibrate(const MarkCase *c, const WebcamLook *look, unsigned seed, Figures *product, Figures *baseline)
{
    PixelMatrix truth;
    MarkJog jogs[MARK_MAX_JOGS];
    mark_case_truth(c, &truth, jogs);
    MatrixShape true_shape;
    describe_pixel_matrix(&truth, &true_shape);
    MarkTrackOptions track;
    mark_track_default_options(&track);
    MarkTemplate mark;
    ++product->cases;
    ++baseline->cases;
    if (take_mark_case_template(c, look, seed, &track, &mark) != MEASURE_OK) {
        ++product->solve_refused;
        ++baseline->solve_refused;
        return;
    }
    CalibrationPoint points[MARK_MAX_JOGS], baseline_points[MARK_MAX_JOGS];
    points[0] = baseline_points[0] = {jogs[0].machine_x, jogs[0].machine_y, 0, mark.origin.x, mark.origin.y};
    int count = 1, baseline_count = 1;
    for (int i = 1; i < c->jogs; ++i) {
        MarkPosition position;
        std::vector<cv::Mat> frames;
        track_mark_case(c, i, 0, look, seed * 100 + i, FRAMES_AVERAGED, &mark, &track, &position, &frames);
        MeasurePoint plain;
        const bool plain_found = baseline_mean(frames, mark, &plain);
        const double true_x = mark.origin.x + jogs[i].mark.x - jogs[0].mark.x;
        const double true_y = mark.origin.y + jogs[i].mark.y - jogs[0].mark.y;
        product->add_point(position.found, hypot(position.position.x - true_x, position.position.y - true_y));
        baseline->add_point(plain_found, hypot(plain.x - true_x, plain.y - true_y));
        if (position.found)
            points[count++] = {jogs[i].machine_x, jogs[i].machine_y, 0, position.position.x, position.position.y,
                               position.sigma};
        if (plain_found)
            baseline_points[baseline_count++] = {jogs[i].machine_x, jogs[i].machine_y, 0, plain.x, plain.y};
    }
    solve_and_judge(points, count, true_shape, product);
    solve_and_judge(baseline_points, baseline_count, true_shape, baseline);
}

void bench_calibration()
{
    if (!mark_case(0) || !corpus_picture(mark_case(0)->picture, 0)) {
        printf("no corpus: run scripts/fetch_corpus.sh\n");
        return;
    }
    printf("Calibration from real textured marks (up to %d jogs of %d x %d frames per calibration, each point the mean\n"
           "of %d frames, %d noise seeds; scale and rotation: largest error of a solved calibration, rotation\n"
           "including skew; point px: rms error of the points tracked; wrong: a point more than %.1f px off, or a\n"
           "solve more than %.2f %% or %.2f deg off):\n",
           MARK_MAX_JOGS, MARK_FRAME_WIDTH, MARK_FRAME_HEIGHT, FRAMES_AVERAGED, SEEDS, WRONG_POINT,
           WRONG_SCALE_PERCENT, WRONG_ROTATION_DEG);
    for (int group = 1; group >= 0; --group) {
        int listed = 0;
        printf("  %s:", group ? "clear marks" : "repeated texture (to be refused, never wrong)");
        for (int i = 0; i < mark_case_count(); ++i)
            if (mark_case(i)->clear == group)
                printf("%s %s", listed++ ? "," : "", mark_case(i)->label);
        printf("\n");
        print_header("");
        for (int l = -1; l < webcam_look_count(); ++l) {
            const WebcamLook *look = l < 0 ? 0 : webcam_look(l);
            Figures product, baseline;
            for (int i = 0; i < mark_case_count(); ++i) {
                const MarkCase *c = mark_case(i);
                if (c->clear != group)
                    continue;
                for (int seed = 1; seed <= SEEDS; ++seed)
                    calibrate(c, look, seed, &product, &baseline);
            }
            print_row(look ? look->label : "as sampled (no look)", "product", product);
            print_row("", "baseline", baseline);
        }
    }
}

struct TiltFigures {
    int cases = 0, refused = 0;
    double tilt_largest = 0;     // deg
    double change_largest = 0;   // the offset's change with Z, um per mm
    double scale_rate_largest = 0;   // the scale's change with Z, % per mm
};

// The tilt one sighting at the raised Z gives, judged against the truth.
void judge_tilt(const PixelMatrix &matrix, const MarkTemplate &mark, const MarkPosition &seen, TiltFigures *f)
{
    ++f->cases;
    TiltResult tilt = TiltResult();
    if (seen.found) {
        const TiltSighting sighting = {matrix, 0.0, TILT_Z_RISE, mark.origin, seen.position, seen.scale,
                                       mark_case_crosshair(), 0.5};
        measure_tilt(&sighting, &tilt);
    }
    if (!tilt.found) {
        ++f->refused;
        return;
    }
    const double true_tilt = atan(hypot(MARK_TILT_CHANGE_X, MARK_TILT_CHANGE_Y)) * 180 / PI;
    f->tilt_largest = std::max(f->tilt_largest, fabs(tilt.tilt_deg - true_tilt));
    f->change_largest = std::max(f->change_largest, 1000 * hypot(tilt.offset_change_x - MARK_TILT_CHANGE_X,
                                                                 tilt.offset_change_y - MARK_TILT_CHANGE_Y));
    f->scale_rate_largest =
        std::max(f->scale_rate_largest, fabs(100 * tilt.scale_change_per_z - 100 / MARK_WORKING_DISTANCE));
}

// One tilt of case `c` under `look`: the mark taken at jog 0, Z raised, the mark
// followed by the product and, on the same frames, by the baseline (which sees no
// change of size: the shift is taken as if at the first height), the tilt measured
// through the case's true matrix (a calibration's own error, 0.02 % of a shift of a
// few pixels, is negligible here).
void measure_case_tilt(const MarkCase *c, const WebcamLook *look, unsigned seed, TiltFigures *product,
                       TiltFigures *baseline)
{
    PixelMatrix truth;
    MarkJog jogs[MARK_MAX_JOGS];
    mark_case_truth(c, &truth, jogs);
    MarkTrackOptions track;
    mark_track_default_options(&track);
    MarkTemplate mark;
    MarkPosition seen = MarkPosition(), plain = MarkPosition();
    if (take_mark_case_template(c, look, seed, &track, &mark) == MEASURE_OK) {
        std::vector<cv::Mat> frames;
        track_mark_case(c, 0, TILT_Z_RISE, look, seed * 100, FRAMES_AVERAGED, &mark, &track, &seen, &frames);
        plain.found = baseline_mean(frames, mark, &plain.position);
        plain.scale = 1;
    }
    judge_tilt(truth, mark, seen, product);
    judge_tilt(truth, mark, plain, baseline);
}

void bench_tilt()
{
    if (!mark_case(0) || !corpus_picture(mark_case(0)->picture, 0))
        return;
    printf("Tilt from real textured marks (the clear marks above, %d noise seeds; Z raised %.0f mm, the camera %.0f mm\n"
           "from the table and leaning %.2f deg; each sighting the mean of %d frames; largest errors):\n",
           SEEDS, TILT_Z_RISE, MARK_WORKING_DISTANCE, atan(hypot(MARK_TILT_CHANGE_X, MARK_TILT_CHANGE_Y)) * 180 / PI,
           FRAMES_AVERAGED);
    printf("  %-34s %-9s %9s %12s %12s %8s\n", "look", "tracking", "tilt deg", "offset um/mm", "scale %/mm",
           "refused");
    for (int l = -1; l < webcam_look_count(); ++l) {
        const WebcamLook *look = l < 0 ? 0 : webcam_look(l);
        TiltFigures product, baseline;
        for (int i = 0; i < mark_case_count(); ++i) {
            const MarkCase *c = mark_case(i);
            if (!c->clear)
                continue;
            for (int seed = 1; seed <= SEEDS; ++seed)
                measure_case_tilt(c, look, seed, &product, &baseline);
        }
        for (int who = 0; who < 2; ++who) {
            const TiltFigures &f = who ? baseline : product;
            printf("  %-34.34s %-9s %9.4f %12.2f %12.3f %3d/%-4d\n", who ? "" : look ? look->label : "as sampled (no look)",
                   who ? "baseline" : "product", f.tilt_largest, f.change_largest, f.scale_rate_largest, f.refused,
                   f.cases);
        }
    }
}

void bench_tracking_cost()
{
    const MarkCase *c = mark_case(0);
    if (!c || !corpus_picture(c->picture, 0))
        return;
    printf("Cost of tracking the mark (median of %d runs, one thread; the host asks every 100 ms):\n", TIMED_RUNS);
    PixelMatrix truth;
    MarkJog jogs[MARK_MAX_JOGS];
    mark_case_truth(c, &truth, jogs);
    const cv::Size sizes[] = {{MARK_FRAME_WIDTH, MARK_FRAME_HEIGHT}, {1600, 1200}};
    for (const cv::Size &size : sizes) {
        cv::Mat first, moved;
        mark_case_frame(c, 0, webcam_look(1), 1, first);
        mark_case_frame(c, 1, webcam_look(1), 2, moved);
        const double enlarged = (double)size.width / first.cols;
        cv::resize(first, first, size, 0, 0, cv::INTER_LINEAR);
        cv::resize(moved, moved, size, 0, 0, cv::INTER_LINEAR);
        MarkTrackOptions track;
        mark_track_default_options(&track);
        MarkTemplate mark;
        const MeasurePoint crosshair = mark_case_crosshair();
        if (take_mark_template(first, crosshair.x * enlarged, crosshair.y * enlarged, &track, &mark) != MEASURE_OK) {
            printf("  %4d x %4d: no mark\n", size.width, size.height);
            continue;
        }
        MarkPosition seen = {}, whole = {};
        MeasurePoint plain = {};
        const double product = median_time_ms(TIMED_RUNS, [&] { track_mark_in_frame(moved, &mark, &track, &seen); });
        const double full = median_time_ms(TIMED_RUNS, [&] { track_mark(moved, &mark, &track, &whole); });
        bool plain_found = false;
        const double ncc = median_time_ms(TIMED_RUNS, [&] { plain_found = baseline_track(moved, mark, &plain); });
        printf("  %4d x %4d: mark tracking %.2f ms (%s), the whole frame at full size %.2f ms (%s), baseline %.2f ms"
               " (%s)\n",
               size.width, size.height, product, seen.found ? "found" : "refused", full,
               whole.found ? "found" : "refused", ncc, plain_found ? "found" : "refused");
    }
}

} // namespace

// With an argument, only that part: calibration, tilt or timing.
int main(int argc, char **argv)
{
    const char *only = argc > 1 ? argv[1] : "";
    if (!only[0] || !strcmp(only, "calibration"))
        bench_calibration();
    if (!only[0] || !strcmp(only, "tilt"))
        bench_tilt();
    if (!only[0] || !strcmp(only, "timing"))
        bench_tracking_cost();
    return 0;
}
