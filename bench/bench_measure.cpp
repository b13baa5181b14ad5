// Prints the measuring figures on frames with known truth: edge snap, hole centre,
// calibration, tilt and what each costs. Figures only; nothing here passes or fails.
#include "measure/calibration.h"
#include "measure/camera_tilt.h"
#include "measure/edge_snap.h"
#include "measure/hole_centre.h"
#include "measure/mark_tracking.h"
#include "measure/measure_scenes.h"

#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const int PHASES = 20;           // fractional positions per figure, evenly over a pixel
const int SEEDS_PER_PHASE = 100; // noise seeds at each
const int HOLE_SEEDS = 25;

// Errors gathered per phase: the overall bias, the worst phase's bias and the
// repeatability (the standard deviation about each phase's own mean, pooled).
struct ErrorStats {
    std::vector<double> errors[PHASES];
    int failures = 0;
};

void report(const char *label, const ErrorStats &stats, const char *unit)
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
    report(c.label, snap, "px");
    if (with_parabola) {
        char label[96];
        snprintf(label, sizeof label, "  (parabola on the gradient peak)");
        report(label, parabola, "px");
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

} // namespace

int main()
{
    bench_edges();
    bench_holes();
    return 0;
}
