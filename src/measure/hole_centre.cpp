#include "measure/hole_centre.h"

#include "measure/measure_frame.h"

#include <math.h>

#include <exception>
#include <vector>

namespace {

// Samples beyond max_radius, where the frame has them, for the fit of an edge there.
const int FIT_MARGIN = 20;
const double TWO_PI = 6.283185307179586477;
// More outliers than this share of the edges found and the edges do not lie on a
// circle at all (the fit would carve one out of a square's sides).
const double MAX_OUTLIER_SHARE = 0.25;

std::vector<float> g_ray;
cv::Mat g_grey;

bool options_valid(const CircleFindOptions *o)
{
    return o && o->ray_count >= 8 && o->ray_count <= MEASURE_MAX_RAYS && o->ray_lines >= 1 && o->ray_lines <= 9 &&
           o->ray_lines % 2 == 1 && o->min_radius >= 0 && o->min_radius < 1e6 && o->max_radius >= 0 &&
           o->max_radius < 1e6 && (o->max_radius == 0 || o->max_radius > o->min_radius) && o->min_rays >= 3 &&
           o->min_rays <= o->ray_count && o->max_gap_deg > 0 && o->max_gap_deg <= 360 && o->max_residual > 0 &&
           o->outlier_floor > 0;
}

// Bilinear grey value at (x, y), which lies inside the image.
double sample(const cv::Mat &grey, double x, double y)
{
    int x0 = (int)x, y0 = (int)y;
    if (x0 > grey.cols - 2)
        x0 = grey.cols - 2 < 0 ? 0 : grey.cols - 2;
    if (y0 > grey.rows - 2)
        y0 = grey.rows - 2 < 0 ? 0 : grey.rows - 2;
    const double fx = x - x0, fy = y - y0;
    const int x1 = x0 + 1 < grey.cols ? x0 + 1 : x0, y1 = y0 + 1 < grey.rows ? y0 + 1 : y0;
    const unsigned char *top = grey.ptr<unsigned char>(y0), *bottom = grey.ptr<unsigned char>(y1);
    return (1 - fy) * ((1 - fx) * top[x0] + fx * top[x1]) + fy * ((1 - fx) * bottom[x0] + fx * bottom[x1]);
}

// How far from (x, y) a ray in direction (ux, uy) stays inside [low, high] in both
// coordinates.
double distance_to_border(double x, double y, double ux, double uy, double low_x, double high_x, double low_y,
                          double high_y)
{
    double reach = 1e300;
    if (ux > 1e-12)
        reach = (high_x - x) / ux;
    else if (ux < -1e-12)
        reach = (low_x - x) / ux;
    if (uy > 1e-12)
        reach = fmin(reach, (high_y - y) / uy);
    else if (uy < -1e-12)
        reach = fmin(reach, (low_y - y) / uy);
    return reach;
}

} // namespace

void circle_find_default_options(CircleFindOptions *options)
{
    options->ray_count = 64;
    options->ray_lines = 3;
    options->min_radius = 3;
    options->max_radius = 0;
    options->min_rays = 8;
    options->max_gap_deg = 100;
    options->max_residual = 0.5;
    options->outlier_floor = 0.5;
    edge_fit_default_options(&options->fit);
}

void find_circle_centre(const cv::Mat &frame, double centre_x, double centre_y, const CircleFindOptions *options,
                        CircleResult *result)
{
    *result = CircleResult();
    if (!measurable_frame(frame)) {
        result->reason = MEASURE_BAD_FRAME;
        return;
    }
    if (!options_valid(options) || !is_finite(centre_x) || !is_finite(centre_y)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    // The parallel lines of a ray stay inside the frame: its centre line keeps this far
    // from the border.
    const double side = (options->ray_lines - 1) / 2;
    const double low_x = side, high_x = frame.cols - 1 - side, low_y = side, high_y = frame.rows - 1 - side;
    if (!(centre_x >= low_x && centre_x <= high_x && centre_y >= low_y && centre_y <= high_y)) {
        result->reason = MEASURE_OUT_OF_VIEW;
        return;
    }
    // Only the part of the frame that the rays reach is made grey.
    cv::Rect area(0, 0, frame.cols, frame.rows);
    if (options->max_radius > 0) {
        const double reach = options->max_radius + FIT_MARGIN + side + 1;
        const int x0 = (int)fmax(0.0, floor(centre_x - reach)), y0 = (int)fmax(0.0, floor(centre_y - reach));
        const int x1 = (int)fmin(frame.cols - 1.0, ceil(centre_x + reach));
        const int y1 = (int)fmin(frame.rows - 1.0, ceil(centre_y + reach));
        area = cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    cv::Mat grey;
    try {
        grey = grey_area(frame, area, g_grey);
        const size_t longest = (size_t)ceil(hypot(frame.cols, frame.rows)) + 2;
        if (g_ray.size() < longest)
            g_ray.resize(longest);
    } catch (const std::exception &) {
        result->reason = MEASURE_NO_MEMORY;
        return;
    }

    MeasurePoint points[MEASURE_MAX_RAYS];
    double contrasts[MEASURE_MAX_RAYS];
    int ray_of_point[MEASURE_MAX_RAYS];
    int found = 0, darker_inside = 0;
    const int rays = options->ray_count;
    result->rays_cast = rays;
    for (int ray = 0; ray < rays; ++ray) {
        const double angle = TWO_PI * ray / rays;
        const double ux = cos(angle), uy = sin(angle);
        double reach = distance_to_border(centre_x, centre_y, ux, uy, low_x, high_x, low_y, high_y);
        double search_to = reach;
        if (options->max_radius > 0) {
            search_to = fmin(search_to, options->max_radius);
            reach = fmin(reach, options->max_radius + FIT_MARGIN);
        }
        const int count = (int)floor(reach) + 1;
        const int begin = (int)ceil(options->min_radius), end = (int)floor(search_to);
        if (end <= begin)
            continue;
        for (int k = 0; k < count; ++k) {
            double sum = 0;
            for (int line = 0; line < options->ray_lines; ++line) {
                const double across = line - side;
                sum += sample(grey, centre_x + k * ux - across * uy - area.x, centre_y + k * uy + across * ux - area.y);
            }
            g_ray[k] = (float)(sum / options->ray_lines);
        }
        ProfileEdge edge;
        find_profile_edge(g_ray.data(), count, begin, end, &options->fit, &edge);
        if (edge.reason == MEASURE_NO_MEMORY) {
            result->reason = MEASURE_NO_MEMORY;
            return;
        }
        if (edge.reason != MEASURE_OK)
            continue;
        points[found].x = centre_x + edge.position * ux;
        points[found].y = centre_y + edge.position * uy;
        contrasts[found] = edge.contrast;
        ray_of_point[found] = ray;
        darker_inside += edge.contrast > 0;
        result->edges[ray] = points[found];
        result->edge_state[ray] = RAY_DROPPED;
        ++found;
    }
    if (found < options->min_rays) {
        result->reason = MEASURE_TOO_FEW_EDGES;
        return;
    }

    // The majority's polarity is the circle's; the other edges belong to something else.
    const bool dark_hole = 2 * darker_inside >= found;
    int kept = 0;
    for (int i = 0; i < found; ++i)
        if ((contrasts[i] > 0) == dark_hole) {
            points[kept] = points[i];
            contrasts[kept] = contrasts[i];
            ray_of_point[kept] = ray_of_point[i];
            ++kept;
        }
    unsigned char used[MEASURE_MAX_RAYS];
    CircleFit fit;
    fit_circle(points, kept, 1, options->outlier_floor, used, &fit);
    if (fit.reason != MEASURE_OK) {
        result->reason = fit.reason == MEASURE_COLLINEAR_POINTS ? MEASURE_NO_CLEAR_EDGE : MEASURE_TOO_FEW_EDGES;
        return;
    }
    double contrast_sum = 0;
    for (int i = 0; i < kept; ++i)
        if (used[i]) {
            result->edge_state[ray_of_point[i]] = RAY_USED;
            contrast_sum += contrasts[i];
        }
    result->centre = fit.centre;
    result->radius = fit.radius;
    result->residual = fit.residual;
    result->rays_used = fit.points_used;
    result->contrast = contrast_sum / fit.points_used;
    if (fit.points_used < options->min_rays) {
        result->reason = MEASURE_TOO_FEW_EDGES;
        return;
    }
    if (kept - fit.points_used > MAX_OUTLIER_SHARE * kept) {
        result->reason = MEASURE_RESIDUAL_TOO_LARGE;
        return;
    }
    if (hypot(centre_x - fit.centre.x, centre_y - fit.centre.y) >= fit.radius) {
        result->reason = MEASURE_CENTRE_OUTSIDE;
        return;
    }
    if (fit.largest_gap_deg > options->max_gap_deg) {
        result->reason = MEASURE_POOR_COVERAGE;
        return;
    }
    if (fit.residual > options->max_residual) {
        result->reason = MEASURE_RESIDUAL_TOO_LARGE;
        return;
    }
    result->reason = MEASURE_OK;
    result->found = 1;
}

void circle_in_machine_units(const CircleResult *found, const PixelMatrix *matrix, MeasurePoint crosshair_machine,
                             MeasurePoint crosshair_pixel, MachineCircle *circle)
{
    *circle = MachineCircle();
    if (!found || !found->found || found->rays_cast < 0 || found->rays_cast > MEASURE_MAX_RAYS) {
        circle->reason = MEASURE_BAD_INPUT;
        return;
    }
    const double det = matrix ? matrix->xx * matrix->yy - matrix->xy * matrix->yx : 0;
    if (!is_finite(det) || det == 0) {
        circle->reason = MEASURE_NO_CALIBRATION;
        return;
    }
    MeasurePoint points[MEASURE_MAX_RAYS];
    int count = 0;
    for (int ray = 0; ray < found->rays_cast; ++ray)
        if (found->edge_state[ray] == RAY_USED)
            points[count++] = pixel_to_machine(matrix, crosshair_machine, crosshair_pixel, found->edges[ray]);
    unsigned char used[MEASURE_MAX_RAYS];
    CircleFit fit;
    fit_circle(points, count, 0, 0, used, &fit);
    circle->reason = fit.reason;
    if (fit.reason != MEASURE_OK)
        return;
    circle->centre = fit.centre;
    circle->diameter = 2 * fit.radius;
    circle->residual = fit.residual;
    circle->found = 1;
}
