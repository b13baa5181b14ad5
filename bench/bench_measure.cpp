// Prints the measuring figures on frames with known truth: edge snap, hole centre,
// calibration, tilt and what each costs. Figures only; nothing here passes or fails.
#include "bench_timing.h"
#include "measure/calibration.h"
#include "measure/camera_tilt.h"
#include "measure/edge_snap.h"
#include "measure/hole_centre.h"
#include "measure/mark_search.h"
#include "measure/mark_tracking.h"
#include "synthetic/measure_scenes.h"

#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;
const int PHASES = 20;           // fractional positions per figure, evenly over a pixel
const int SEEDS_PER_PHASE = 100; // noise seeds at each
const int HOLE_SEEDS = 25;
const int TIMED_RUNS = 200;

// Errors gathered per phase: the overall bias, the worst phase's bias and the
// repeatability (the standard deviation about each phase's own mean, pooled).
struct ErrorStats {
    std::vector<double> errors[PHASES];
    int failures = 0;
};

// A result farther than this from the truth is a wrong success.
const double WRONG = 0.3;

// count_wrong: the truth is the edge itself (not a point a known distance from where
// the step lands, as a chamfer's start), so that results beyond WRONG are wrong.
void report(const char *label, const ErrorStats &stats, const char *unit, bool count_wrong)
{
    double sum = 0, pooled = 0, worst = 0;
    int n = 0;
    for (int p = 0; p < PHASES; ++p) {
        const std::vector<double> &e = stats.errors[p];
        if (e.empty())
            continue;
        double mean = 0;
        for (double v : e)
            mean += v;
        mean /= e.size();
        for (double v : e)
            pooled += (v - mean) * (v - mean);
        worst = std::max(worst, fabs(mean));
        sum += mean * e.size();
        n += (int)e.size();
    }
    if (n == 0) {
        printf("  %-46s no result (%d refused)\n", label, stats.failures);
        return;
    }
    printf("  %-46s bias %+7.4f %s  worst phase %7.4f %s  1 sigma %7.4f %s", label, sum / n, unit, worst, unit,
           sqrt(pooled / n), unit);
    if (stats.failures)
        printf("  (%d of %d refused)", stats.failures, stats.failures + n);
    int wrong = 0;
    for (const std::vector<double> &e : stats.errors)
        for (double v : e)
            wrong += fabs(v) > WRONG;
    if (wrong && count_wrong)
        printf("  %d wrong (beyond %.1f %s)", wrong, WRONG, unit);
    printf("\n");
}

// The same band profile the snap averages, for the comparison with a parabola
// through the gradient peak: a vertical edge, right arm, band of 9 rows about row y.
double parabola_edge(const cv::Mat &grey, int y, int from, int to)
{
    std::vector<double> profile(to - from + 1), gradient(profile.size(), 0.0);
    for (int x = from; x <= to; ++x) {
        double sum = 0;
        for (int r = y - 4; r <= y + 4; ++r)
            sum += grey.at<unsigned char>(r, x);
        profile[x - from] = sum / 9;
    }
    int best = 1;
    for (size_t k = 1; k + 1 < profile.size(); ++k) {
        gradient[k] = fabs(profile[k + 1] - profile[k - 1]) / 2;
        if (gradient[k] > gradient[best])
            best = (int)k;
    }
    const double a = gradient[best - 1], b = gradient[best], c = gradient[best + 1];
    const double curvature = a - 2 * b + c;
    return from + best + (curvature < 0 ? 0.5 * (a - c) / curvature : 0);
}

struct EdgeCase {
    const char *label;
    double bright;      // the dark side is 60
    double blur, noise;
    int jpeg;
    double angle_deg;   // the edge's tilt from the arm's perpendicular
    SceneFlaws flaws;
    double truth_shift; // where the truth lies relative to the drawn edge (a chamfer's start)
};

void bench_edge_case(const EdgeCase &c, bool with_parabola)
{
    // A small frame: the figures do not depend on its size, and it draws fast.
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 160;
    look.height = 96;
    look.blur_sigma = c.blur;
    look.noise_sigma = c.noise;
    look.jpeg_quality = c.jpeg;
    EdgeSnapOptions options;
    edge_snap_default_options(&options);
    ErrorStats snap, parabola;
    const double centre_x = 60.0, centre_y = 48.0;
    cv::Mat frame;
    for (int p = 0; p < PHASES; ++p)
        for (int s = 0; s < SEEDS_PER_PHASE; ++s) {
            EdgeScene scene = {};
            const double edge_x = 80.0 + (double)p / PHASES;
            scene.point = {edge_x, centre_y};
            scene.normal_deg = c.angle_deg;
            scene.dark = 60;
            scene.bright = c.bright;
            scene.flaws = c.flaws;
            look.noise_seed = 1000u * p + s + 1;
            render_edge_scene(&scene, &look, frame);
            const double truth = edge_x + c.truth_shift;
            EdgeResult result;
            snap_edge(frame, centre_x, centre_y, EDGE_RIGHT, &options, &result);
            if (result.found)
                snap.errors[p].push_back(result.position.x - truth);
            else
                ++snap.failures;
            if (with_parabola)
                parabola.errors[p].push_back(parabola_edge(frame, (int)centre_y, 60, 100) - truth);
        }
    report(c.label, snap, "px", c.truth_shift == 0);
    if (with_parabola) {
        char label[96];
        snprintf(label, sizeof label, "  (parabola on the gradient peak)");
        report(label, parabola, "px", true);
    }
}

void bench_edges()
{
    printf("Edge snap: step from 60 to 160 levels (unless said), band 9 px, %d positions x %d noise seeds;\n"
           "  bias: mean error; worst phase: the largest mean error at one position (+-0.003 from the noise)\n",
           PHASES, SEEDS_PER_PHASE);
    const SceneFlaws none = {};
    SceneFlaws chamfer = none;
    chamfer.chamfer_width = 4;
    SceneFlaws burr = none;
    burr.burr_offset = 3;
    burr.burr_width = 1.5;
    burr.burr_level = 230;
    SceneFlaws far_burr = burr;
    far_burr.burr_offset = 6;
    SceneFlaws reflection = none;
    reflection.reflection = {87, 51};
    reflection.reflection_radius = 4;
    SceneFlaws far_reflection = reflection;
    far_reflection.reflection.x += 3;
    SceneFlaws near_reflection = reflection;
    near_reflection.reflection.x -= 2;
    SceneFlaws reflection_over_edge = reflection;
    reflection_over_edge.reflection.x -= 3;
    const EdgeCase cases[] = {
        {"noise 5, sharp", 160, 0, 5, 0, 0, none, 0},
        {"noise 5, blur 0.7", 160, 0.7, 5, 0, 0, none, 0},
        {"noise 5, blur 1.5", 160, 1.5, 5, 0, 0, none, 0},
        {"noise 5, blur 1.5, contrast 25", 85, 1.5, 5, 0, 0, none, 0},
        {"noise 5, blur 1.0, edge turned 5 deg", 160, 1.0, 5, 0, 5, none, 0},
        {"noise 5, blur 1.0, JPEG 75", 160, 1.0, 5, 75, 0, none, 0},
        {"chamfer 4 px (to its middle), blur 0.7", 160, 0.7, 5, 0, 0, chamfer, 0},
        {"chamfer 4 px (to its start), blur 0.7", 160, 0.7, 5, 0, 0, chamfer, -2},
        {"burr 1.5 px at 3 px, level 230, blur 0.7", 160, 0.7, 5, 0, 0, burr, 0},
        {"burr 1.5 px at 6 px, level 230, blur 0.7", 160, 0.7, 5, 0, 0, far_burr, 0},
        {"reflection r 4 px, rim 3 px beyond, blur 0.7", 160, 0.7, 5, 0, 0, reflection, 0},
        {"reflection r 4 px, rim 6 px beyond, blur 0.7", 160, 0.7, 5, 0, 0, far_reflection, 0},
        {"reflection r 4 px, rim 1 px beyond, blur 0.7", 160, 0.7, 5, 0, 0, near_reflection, 0},
        {"reflection r 4 px, rim on the edge, blur 0.7", 160, 0.7, 5, 0, 0, reflection_over_edge, 0},
    };
    for (const EdgeCase &c : cases)
        bench_edge_case(c, c.angle_deg == 0 && c.jpeg == 0 && c.truth_shift == 0);
}


// Centre errors per position: the largest mean error at one position, the root mean
// square error over all, and the repeatability per axis.
struct CentreStats {
    std::vector<double> dx[PHASES], dy[PHASES];
    double radius_error_sum = 0;
    int count = 0, failures = 0;
};

void report_centre(const char *label, const CentreStats &stats)
{
    if (stats.count == 0) {
        printf("  %-46s no result (%d refused)\n", label, stats.failures);
        return;
    }
    double worst = 0, squares = 0, pooled = 0;
    for (int p = 0; p < PHASES; ++p) {
        const size_t n = stats.dx[p].size();
        if (n == 0)
            continue;
        double mx = 0, my = 0;
        for (size_t i = 0; i < n; ++i) {
            mx += stats.dx[p][i];
            my += stats.dy[p][i];
            squares += stats.dx[p][i] * stats.dx[p][i] + stats.dy[p][i] * stats.dy[p][i];
        }
        mx /= n;
        my /= n;
        for (size_t i = 0; i < n; ++i)
            pooled += 0.5 * ((stats.dx[p][i] - mx) * (stats.dx[p][i] - mx) + (stats.dy[p][i] - my) * (stats.dy[p][i] - my));
        worst = std::max(worst, hypot(mx, my));
    }
    printf("  %-46s centre: rms %6.4f px  worst phase %6.4f px  1 sigma/axis %6.4f px  radius bias %+7.4f px", label,
           sqrt(squares / stats.count), worst, sqrt(pooled / stats.count), stats.radius_error_sum / stats.count);
    if (stats.failures)
        printf("  (%d of %d refused)", stats.failures, stats.failures + stats.count);
    printf("\n");
}

struct HoleCase {
    const char *label;
    double blur, noise;
    int jpeg;
    double gradient;     // relative brightness change per pixel across the hole, along x and y
    SceneFlaws flaws;
    double radius_shift; // where the true radius lies relative to the drawn one (a chamfer's inner end)
};

void bench_hole_case(const HoleCase &c)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.width = 160;
    look.height = 120;
    look.blur_sigma = c.blur;
    look.noise_sigma = c.noise;
    look.jpeg_quality = c.jpeg;
    look.gradient_x = c.gradient;
    look.gradient_y = 0.5 * c.gradient;
    CircleFindOptions options;
    circle_find_default_options(&options);
    CentreStats stats;
    cv::Mat frame;
    for (int p = 0; p < PHASES; ++p)
        for (int s = 0; s < HOLE_SEEDS; ++s) {
            CircleScene scene = {};
            scene.centre = {80.0 + (double)p / PHASES, 60.0 + (double)((p * 7) % PHASES) / PHASES};
            scene.radius = 40;
            scene.inside = 60;
            scene.outside = 160;
            scene.flaws = c.flaws;
            if (scene.flaws.reflection_radius > 0) {
                scene.flaws.reflection.x += scene.centre.x;
                scene.flaws.reflection.y += scene.centre.y;
            }
            look.noise_seed = 7000u * p + s + 1;
            render_circle_scene(&scene, &look, frame);
            CircleResult result;
            // The crosshair a few pixels off the centre, as the operator leaves it.
            find_circle_centre(frame, 77.0, 63.0, &options, &result);
            if (!result.found) {
                ++stats.failures;
                continue;
            }
            stats.dx[p].push_back(result.centre.x - scene.centre.x);
            stats.dy[p].push_back(result.centre.y - scene.centre.y);
            stats.radius_error_sum += result.radius - (scene.radius + c.radius_shift);
            ++stats.count;
        }
    report_centre(c.label, stats);
}

void bench_holes()
{
    printf("Hole centre: radius 40 px, dark 60 inside, 160 outside, 64 rays, %d positions x %d noise seeds\n", PHASES,
           HOLE_SEEDS);
    const SceneFlaws none = {};
    SceneFlaws chamfer = none;
    chamfer.chamfer_width = 4;
    SceneFlaws burr = none;
    burr.burr_offset = 3;
    burr.burr_width = 1.5;
    burr.burr_level = 230;
    SceneFlaws reflection = none;   // inside the hole, its rim 3 px from the hole's
    reflection.reflection = {-30, -10};
    reflection.reflection_radius = 5;
    const HoleCase cases[] = {
        {"noise 5, sharp", 0, 5, 0, 0, none, 0},
        {"noise 5, blur 1.0", 1.0, 5, 0, 0, none, 0},
        {"noise 5, blur 1.0, lighting +-16 % across", 1.0, 5, 0, 0.004, none, 0},
        {"noise 5, blur 1.0, lighting +-40 % across", 1.0, 5, 0, 0.01, none, 0},
        {"noise 5, blur 1.0, JPEG 75", 1.0, 5, 75, 0, none, 0},
        {"chamfer 4 px (radius to its middle)", 0.7, 5, 0, 0, chamfer, 0},
        {"chamfer 4 px (radius to the bore)", 0.7, 5, 0, 0, chamfer, -2},
        {"burr ring 1.5 px at 3 px, level 230", 0.7, 5, 0, 0, burr, 0},
        {"reflection r 5 px inside, 3 px from the rim", 0.7, 5, 0, 0, reflection, 0},
    };
    for (const HoleCase &c : cases)
        bench_hole_case(c);
}

// The camera of the calibration figures: 64 px per mm, turned 1.3 degrees, image y
// along -Y, 0.3 % taller pixels, 0.05 degrees of skew, 58.8 mm from the table
// (1.7 % per mm of Z), tilted 0.5 degrees towards +30 degrees.
MarkScene calibration_camera()
{
    MarkScene scene = {};
    MatrixShape shape = {1.0 / 64, 1.003 / 64, 1.3, 0.05, 1};
    pixel_matrix_from_shape(&shape, &scene.matrix);
    scene.reference_z = 0;
    scene.working_distance = 58.8;
    const double tilt = tan(0.5 * PI / 180);
    scene.tilt_x = tilt * cos(PI / 6);
    scene.tilt_y = tilt * sin(PI / 6);
    scene.crosshair = {319.5, 239.5};
    scene.mark = {10.0, 20.0};
    scene.mark_size = 1.2;
    scene.line_width = 0.08;
    scene.edge_softness = 0.01;
    scene.background = 170;
    scene.ink = 40;
    return scene;
}

SceneFrame calibration_look(unsigned seed, double blur = 1.0)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.blur_sigma = blur;
    look.noise_sigma = 5;
    look.noise_seed = seed;
    look.jpeg_quality = 90;
    return look;
}

struct TrackErrors {
    double coarse = 0, aligned = 0, phase = 0;   // sums of squared errors, px^2
    int count = 0;
};

// One star of `points` positions round the mark at height z: the calibration
// points, and the tracking errors against the truth.
int run_star(const MarkScene &scene, double z, int points, double radius, unsigned seed, double blur, MarkTemplate *mark,
             CalibrationPoint *calibration, TrackErrors *errors)
{
    MarkTrackOptions options;
    mark_track_default_options(&options);
    cv::Mat frame, reference;
    SceneFrame look = calibration_look(seed, blur);
    render_mark_scene(&scene, &look, scene.mark.x, scene.mark.y, z, reference);
    if (take_mark_template(reference, scene.crosshair.x, scene.crosshair.y, &options, mark) != MEASURE_OK)
        return 0;
    cv::Mat reference_float, window;
    reference.convertTo(reference_float, CV_32F);
    cv::createHanningWindow(window, reference.size(), CV_32F);
    cv::RNG jitter(seed);
    int count = 0;
    calibration[count++] = {scene.mark.x, scene.mark.y, z, mark->origin.x, mark->origin.y};
    for (int i = 0; i < points; ++i) {
        // The operator's jogs: roughly a star, by whatever amounts.
        const double angle = (2 * PI * i) / points + jitter.uniform(-0.15, 0.15);
        const double reach = radius * jitter.uniform(0.8, 1.1);
        const double mx = scene.mark.x + reach * cos(angle), my = scene.mark.y + reach * sin(angle);
        look.noise_seed = seed * 100 + i + 1;
        render_mark_scene(&scene, &look, mx, my, z, frame);
        MarkPosition seen;
        track_mark(frame, mark, &options, &seen);
        if (!seen.found)
            continue;
        const MeasurePoint truth = mark_scene_pixel(&scene, mx, my, z);
        cv::Mat frame_float;
        frame.convertTo(frame_float, CV_32F);
        const cv::Point2d shift = cv::phaseCorrelate(reference_float, frame_float, window);
        const double px = mark->origin.x + shift.x, py = mark->origin.y + shift.y;
        errors->coarse += pow(seen.coarse.x - truth.x, 2) + pow(seen.coarse.y - truth.y, 2);
        errors->aligned += pow(seen.position.x - truth.x, 2) + pow(seen.position.y - truth.y, 2);
        errors->phase += pow(px - truth.x, 2) + pow(py - truth.y, 2);
        ++errors->count;
        calibration[count++] = {mx, my, z, seen.position.x, seen.position.y};
    }
    return count;
}

double scale_error_percent(double found, double truth)
{
    return 100 * (found / truth - 1);
}

// Ten stars of 8 jogs: the tracking errors and the worst calibration errors. The
// first star's matrix is returned for what follows.
PixelMatrix bench_stars(const char *label, const MarkScene &scene, double blur)
{
    const PixelMatrix truth = mark_scene_matrix(&scene, 0);
    MatrixShape true_shape;
    describe_pixel_matrix(&truth, &true_shape);
    CalibrationOptions options;
    calibration_default_options(&options);
    TrackErrors errors;
    double worst_scale = 0, worst_rotation = 0, worst_skew = 0, worst_residual = 0;
    int solved = 0;
    PixelMatrix first = truth;
    for (unsigned run = 0; run < 10; ++run) {
        MarkTemplate mark;
        CalibrationPoint points[MEASURE_MAX_CALIBRATION_POINTS];
        const int count = run_star(scene, 0, 8, 2.5, 11 + run, blur, &mark, points, &errors);
        CalibrationResult result;
        solve_calibration(points, count, &options, &result);
        if (!result.found) {
            printf("  star %u refused: reason %d\n", run, result.reason);
            continue;
        }
        if (solved++ == 0)
            first = result.matrix;
        worst_scale = std::max(worst_scale, std::max(fabs(scale_error_percent(result.shape.scale_x, true_shape.scale_x)),
                                                     fabs(scale_error_percent(result.shape.scale_y, true_shape.scale_y))));
        worst_rotation = std::max(worst_rotation, fabs(result.shape.rotation_deg - true_shape.rotation_deg));
        worst_skew = std::max(worst_skew, fabs(result.shape.skew_deg - true_shape.skew_deg));
        worst_residual = std::max(worst_residual, result.residual_pixels);
    }
    printf("  %s:\n", label);
    printf("    tracking error (rms over %d points): correlation + quadratic %.4f px, + image alignment %.4f px,\n"
           "      cv::phaseCorrelate of whole frames %.4f px\n",
           errors.count, sqrt(errors.coarse / errors.count), sqrt(errors.aligned / errors.count),
           sqrt(errors.phase / errors.count));
    printf("    %d of 10 stars solved: worst scale error %.4f %%, rotation %.4f deg, skew %.4f deg, residual %.3f px\n",
           solved, worst_scale, worst_rotation, worst_skew, worst_residual);
    return first;
}

void bench_calibration()
{
    printf("Calibration: stars of 8 jogs of 2.0 to 2.75 mm (128 to 176 px) round a cross in a ring, 64 px/mm,\n"
           "  noise 5, JPEG 90, 10 stars with their own jogs and noise\n");
    const MarkScene scene = calibration_camera();
    const PixelMatrix truth = mark_scene_matrix(&scene, 0);
    CalibrationOptions options;
    calibration_default_options(&options);
    const PixelMatrix first = bench_stars("mark edges blurred 1.0 px", scene, 1.0);
    MarkScene sharp = scene;
    sharp.edge_softness = 0.003;
    bench_stars("sharp mark (edges 0.2 px, blur 0.3 px)", sharp, 0.3);

    // A second calibration 5 mm higher gives the scale as a function of Z.
    MarkTemplate mark;
    CalibrationPoint points[MEASURE_MAX_CALIBRATION_POINTS];
    TrackErrors high_errors;
    const int count = run_star(scene, 5.0, 8, 2.5, 99, 1.0, &mark, points, &high_errors);
    CalibrationResult high;
    solve_calibration(points, count, &options, &high);
    if (high.found) {
        const Calibration calibrations[2] = {{first, 0.0}, {high.matrix, high.z}};
        PixelMatrix between;
        pixel_matrix_at_z(calibrations, 2, 2.5, &between);
        const PixelMatrix true_between = mark_scene_matrix(&scene, 2.5);
        MatrixShape found_shape, true_between_shape;
        describe_pixel_matrix(&between, &found_shape);
        describe_pixel_matrix(&true_between, &true_between_shape);
        MatrixShape low_shape;
        describe_pixel_matrix(&first, &low_shape);
        printf("  second calibration at Z +5 mm: scale change %.3f %% per mm (truth %.3f), interpolated at Z +2.5 mm:"
               " scale error %.4f %%\n",
               100 * (high.shape.scale_x / low_shape.scale_x - 1) / 5, 100 / scene.working_distance,
               scale_error_percent(found_shape.scale_x, true_between_shape.scale_x));
    } else {
        printf("  second calibration at Z +5 mm refused: reason %d\n", high.reason);
    }

    // Tilt: the mark at the crosshair (and 40 px off it), Z jogged by 3 mm.
    MarkTrackOptions track_options;
    mark_track_default_options(&track_options);
    for (int off = 0; off <= 1; ++off) {
        double worst_tilt = 0, worst_change = 0, worst_scale_rate = 0;
        const double truth_tilt = 0.5;
        for (unsigned run = 0; run < 10; ++run) {
            const double x = scene.mark.x + (off ? 40 * truth.xx : 0), y = scene.mark.y + (off ? 40 * truth.yx : 0);
            SceneFrame look = calibration_look(500 + run);
            cv::Mat low, raised;
            render_mark_scene(&scene, &look, x, y, 0, low);
            const MeasurePoint seen_low = mark_scene_pixel(&scene, x, y, 0);
            MarkTemplate tilt_mark;
            if (take_mark_template(low, floor(seen_low.x) + 0.5, floor(seen_low.y) + 0.5, &track_options, &tilt_mark) !=
                MEASURE_OK)
                continue;
            look.noise_seed += 1000;
            render_mark_scene(&scene, &look, x, y, 3.0, raised);
            MarkPosition seen;
            track_mark(raised, &tilt_mark, &track_options, &seen);
            if (!seen.found)
                continue;
            TiltSighting sighting = {first, 0.0, 3.0, tilt_mark.origin, seen.position, seen.scale, scene.crosshair, 0.5};
            TiltResult tilt;
            measure_tilt(&sighting, &tilt);
            worst_tilt = std::max(worst_tilt, fabs(tilt.tilt_deg - truth_tilt));
            worst_change = std::max(worst_change, 1000 * hypot(tilt.offset_change_x - scene.tilt_x,
                                                               tilt.offset_change_y - scene.tilt_y));
            worst_scale_rate = std::max(worst_scale_rate, fabs(100 * tilt.scale_change_per_z - 100 / scene.working_distance));
        }
        printf("  tilt 0.5 deg from a 3 mm Z jog, mark %s: worst error %.4f deg, offset change %.2f um/mm,"
               " scale change %.3f %%/mm\n",
               off ? "40 px off the crosshair" : "at the crosshair", worst_tilt, worst_change, worst_scale_rate);
    }
}

template <typename Call> double time_ms(Call call)
{
    return median_time_ms(TIMED_RUNS, call);
}

// The edge 10.4 pixels right of the frame's centre and the hole of radius 40 round it,
// both scaled with the frame's width from 640 pixels.
void draw_timed_scenes(const SceneFrame &look, cv::Mat &edge_frame, cv::Mat &circle_frame)
{
    const double scale = look.width / 640.0;
    EdgeScene edge = {};
    edge.point = {look.width / 2 + 10.4 * scale, look.height / 2.0};
    edge.dark = 60;
    edge.bright = 160;
    render_edge_scene(&edge, &look, edge_frame);
    CircleScene circle = {};
    circle.centre = {look.width / 2 + 0.3, look.height / 2 + 0.6};
    circle.radius = 40 * scale;
    circle.inside = 60;
    circle.outside = 160;
    render_circle_scene(&circle, &look, circle_frame);
}

void bench_timing()
{
    printf("Cost on a 640 x 480 frame (median of %d runs, this thread):\n", TIMED_RUNS);
    SceneFrame look;
    scene_frame_default(&look);
    look.blur_sigma = 1.0;
    look.noise_sigma = 5;
    for (int channels = 1; channels <= 3; channels += 2) {
        look.channels = channels;
        cv::Mat edge_frame, circle_frame, mark_frame;
        draw_timed_scenes(look, edge_frame, circle_frame);
        EdgeSnapOptions snap_options;
        edge_snap_default_options(&snap_options);
        CircleFindOptions circle_options;
        circle_find_default_options(&circle_options);
        EdgeResult edge_result;
        CircleResult circle_result;
        const double snap = time_ms([&] { snap_edge(edge_frame, 300, 240, EDGE_RIGHT, &snap_options, &edge_result); });
        const double centre =
            time_ms([&] { find_circle_centre(circle_frame, 318, 242, &circle_options, &circle_result); });
        const MarkScene scene = calibration_camera();
        render_mark_scene(&scene, &look, scene.mark.x, scene.mark.y, 0, mark_frame);
        MarkTrackOptions track_options;
        mark_track_default_options(&track_options);
        MarkTemplate mark;
        take_mark_template(mark_frame, scene.crosshair.x, scene.crosshair.y, &track_options, &mark);
        render_mark_scene(&scene, &look, scene.mark.x + 1.3, scene.mark.y - 0.7, 0, mark_frame);
        MarkPosition seen;
        const double track = time_ms([&] { track_mark(mark_frame, &mark, &track_options, &seen); });
        const double draw = time_ms([&] { render_mark_scene(&scene, &look, scene.mark.x, scene.mark.y, 0, mark_frame); });
        printf("  %s: edge snap %.3f ms (%s), centre fit %.3f ms (%s, %d rays to the border),\n"
               "        mark tracking %.2f ms (%s, whole frame), drawing the mark scene %.1f ms\n",
               channels == 1 ? "grey" : "BGR ", snap, edge_result.found ? "found" : "NOT FOUND", centre,
               circle_result.found ? "found" : "NOT FOUND", circle_options.ray_count, track,
               seen.found ? "found" : "NOT FOUND", draw);
    }
}

// The same measurements on a 3840 x 2160 frame (the scene 6 times larger: the edge
// and the hole where the 640 x 480 ones are, scaled; the hole of radius 240, the snap's
// search scaled alike), on one core, against the host period each must fit in. The lens
// blurs by a pixel, as at 640 x 480: blurred 6 times more, the edge is too uncertain and
// the rim too faint for its rays, and a refusal's cost is not a measurement's. Mark tracking as the product runs
// it (found in the frame reduced, then tracked at full size round there), beside the
// search of the whole frame at full size; the position found by both, against the
// truth.
void bench_timing_4k()
{
    const int width = 3840, height = 2160;
    const double scale = width / 640.0;
    const int runs = 15;
    printf("Cost on a %d x %d frame (median of %d runs, this thread), against the 100 ms host period:\n", width,
           height, runs);
    SceneFrame look;
    scene_frame_default(&look);
    look.width = width;
    look.height = height;
    look.blur_sigma = 1.0;
    look.noise_sigma = 5;
    look.channels = 3;
    cv::Mat edge_frame, circle_frame, mark_frame;
    draw_timed_scenes(look, edge_frame, circle_frame);
    EdgeSnapOptions snap_options;
    edge_snap_default_options(&snap_options);
    snap_options.search_length *= scale;
    CircleFindOptions circle_options;
    circle_find_default_options(&circle_options);
    EdgeResult edge_result;
    CircleResult circle_result;
    std::vector<double> snap_times, centre_times, track_times;
    MarkScene scene = calibration_camera();
    scene.crosshair = {width / 2 - 0.5, height / 2 - 0.5};
    scene.matrix.xx /= scale;
    scene.matrix.xy /= scale;
    scene.matrix.yx /= scale;
    scene.matrix.yy /= scale;
    // The mark as large in pixels as at 640 x 480.
    scene.mark_size /= scale;
    scene.line_width /= scale;
    scene.edge_softness /= scale;
    render_mark_scene(&scene, &look, scene.mark.x, scene.mark.y, 0, mark_frame);
    MarkTrackOptions track_options;
    mark_track_default_options(&track_options);
    MarkTemplate mark;
    if (take_mark_template(mark_frame, scene.crosshair.x, scene.crosshair.y, &track_options, &mark) != MEASURE_OK)
        printf("  no mark template\n");
    render_mark_scene(&scene, &look, scene.mark.x + 1.3 / scale, scene.mark.y - 0.7 / scale, 0, mark_frame);
    MarkPosition seen, seen_whole;
    std::vector<double> whole_times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        snap_edge(edge_frame, width / 2, height / 2, EDGE_RIGHT, &snap_options, &edge_result);
        auto snapped = std::chrono::steady_clock::now();
        find_circle_centre(circle_frame, width / 2 - 2, height / 2 + 2, &circle_options, &circle_result);
        auto centred = std::chrono::steady_clock::now();
        track_mark_in_frame(mark_frame, &mark, &track_options, &seen);
        auto tracked = std::chrono::steady_clock::now();
        if (i < 3) {
            track_mark(mark_frame, &mark, &track_options, &seen_whole);
            whole_times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - tracked).count());
        }
        snap_times.push_back(std::chrono::duration<double>(snapped - start).count());
        centre_times.push_back(std::chrono::duration<double>(centred - snapped).count());
        track_times.push_back(std::chrono::duration<double>(tracked - centred).count());
    }
    const struct {
        const char *what;
        std::vector<double> *times;
        bool found;
        bool held_to_target;    // the comparison is not what the product runs
    } rows[] = {
        {"edge snap", &snap_times, edge_result.found != 0, true},
        {"centre fit (rays to the border)", &centre_times, circle_result.found != 0, true},
        {"mark tracking as the product runs it", &track_times, seen.found != 0, true},
        {"  the same searching the whole frame", &whole_times, seen_whole.found != 0, false},
    };
    for (const auto &row : rows) {
        const double ms = median_ms(*row.times);
        printf("  %-38s %8.2f ms  %5.2f x the host period  %s%s\n", row.what, ms, ms / 100.0,
               row.found ? "found" : "NOT FOUND", row.held_to_target && ms > 100.0 ? "  (target missed)" : "");
    }
    // The template's origin moved as the mark's centre moved.
    const MeasurePoint before = mark_scene_pixel(&scene, scene.mark.x, scene.mark.y, 0);
    const MeasurePoint after = mark_scene_pixel(&scene, scene.mark.x + 1.3 / scale, scene.mark.y - 0.7 / scale, 0);
    const MeasurePoint truth = {mark.origin.x + after.x - before.x, mark.origin.y + after.y - before.y};
    printf("  mark found at (%.3f, %.3f) reduced first, (%.3f, %.3f) whole frame; truth (%.3f, %.3f)\n",
           seen.position.x, seen.position.y, seen_whole.position.x, seen_whole.position.y, truth.x, truth.y);
}

} // namespace

// With an argument, only that part: edges, holes, calibration or timing.
int main(int argc, char **argv)
{
    const char *only = argc > 1 ? argv[1] : "";
    if (!only[0] || !strcmp(only, "edges"))
        bench_edges();
    if (!only[0] || !strcmp(only, "holes"))
        bench_holes();
    if (!only[0] || !strcmp(only, "calibration"))
        bench_calibration();
    if (!only[0] || !strcmp(only, "timing")) {
        bench_timing();
        bench_timing_4k();
    }
    return 0;
}
