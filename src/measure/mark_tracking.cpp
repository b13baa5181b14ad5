#include "measure/mark_tracking.h"

#include "measure/measure_frame.h"

#include <opencv2/imgproc.hpp>

#include <math.h>

#include <algorithm>
#include <exception>

namespace {

const int MIN_TEMPLATE = 16;
const int MAX_TEMPLATE = 256;
const int MAX_ALIGN_ITERATIONS = 50;
const double ALIGN_CONVERGED = 1e-4;
// The alignment may move the mark this far from the correlation's estimate, and
// change its size this much, before it counts as lost.
const double MAX_ALIGN_SHIFT = 2.0;
const double MIN_SCALE = 0.8;
const double MAX_SCALE = 1.25;
// How far the correlation must fall between two peaks for them to count as two.
const double DISTINCT_PEAK_DIP = 0.05;
// The side of the blocks the position's uncertainty is judged over (position_sigma):
// JPEG's blocks, and more than a sharpening's or a demosaicing's reach. A small
// template takes smaller ones, so that it still has 16.
const int SIGMA_BLOCK = 8;
const int MAX_SIGMA_BLOCKS = (MAX_TEMPLATE / SIGMA_BLOCK) * (MAX_TEMPLATE / SIGMA_BLOCK);

cv::Mat g_grey;
cv::Mat g_scores;
cv::Mat g_smoothed;
cv::Vec<double, 5> g_pulls[MAX_SIGMA_BLOCKS];

bool options_valid(const MarkTrackOptions *o)
{
    return o && o->template_size >= MIN_TEMPLATE && o->template_size <= MAX_TEMPLATE && o->template_size % 2 == 0 &&
           o->search_radius >= 0 && o->search_radius < 1e6 && o->min_score > 0 && o->min_score <= 1 &&
           o->ambiguity_ratio > 0 && o->ambiguity_ratio <= 1 && o->min_contrast >= 0 && o->min_contrast <= 255 &&
           o->min_structure >= 0 && o->min_structure <= 1 && o->max_sigma > 0 && o->max_sigma < 1e6;
}

// Bilinear value at (x, y); the caller keeps (x, y) inside [0, cols - 1] x [0, rows - 1].
double bilinear(const cv::Mat &grey, double x, double y)
{
    int x0 = (int)x, y0 = (int)y;
    if (x0 > grey.cols - 2)
        x0 = grey.cols - 2;
    if (y0 > grey.rows - 2)
        y0 = grey.rows - 2;
    const double fx = x - x0, fy = y - y0;
    const unsigned char *top = grey.ptr<unsigned char>(y0), *bottom = grey.ptr<unsigned char>(y0 + 1);
    return (1 - fy) * ((1 - fx) * top[x0] + fx * top[x0 + 1]) + fy * ((1 - fx) * bottom[x0] + fx * bottom[x0 + 1]);
}

// The weakest gradient direction's energy over the strongest's, in the patch smoothed
// by a Gaussian of one pixel (so that noise counts for little).
double structure_ratio(const cv::Mat &patch)
{
    cv::GaussianBlur(patch, g_smoothed, cv::Size(0, 0), 1.0);
    double sxx = 0, sxy = 0, syy = 0;
    for (int y = 1; y < g_smoothed.rows - 1; ++y) {
        const unsigned char *above = g_smoothed.ptr<unsigned char>(y - 1), *row = g_smoothed.ptr<unsigned char>(y),
                            *below = g_smoothed.ptr<unsigned char>(y + 1);
        for (int x = 1; x < g_smoothed.cols - 1; ++x) {
            const double gx = 0.5 * (row[x + 1] - row[x - 1]), gy = 0.5 * (below[x] - above[x]);
            sxx += gx * gx;
            sxy += gx * gy;
            syy += gy * gy;
        }
    }
    const double half_trace = 0.5 * (sxx + syy);
    const double root = sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
    return half_trace + root > 0 ? (half_trace - root) / (half_trace + root) : 0;
}

// Whether the scores hold a second peak of its own at least `threshold` high: a local
// maximum other than `best` with a valley of DISTINCT_PEAK_DIP or more between the two
// (the lowest score on the straight line between them). The best peak's own slope, however
// wide a smooth texture makes it, is no second peak; a repeat of the texture is.
bool second_peak(const cv::Mat &scores, cv::Point best, double threshold)
{
    for (int y = 0; y < scores.rows; ++y) {
        const float *row = scores.ptr<float>(y);
        for (int x = 0; x < scores.cols; ++x) {
            const float here = row[x];
            if (!(here >= threshold) || (x == best.x && y == best.y))
                continue;
            bool local_maximum = true;
            for (int j = -1; j <= 1 && local_maximum; ++j)
                for (int i = -1; i <= 1 && local_maximum; ++i) {
                    const int u = x + i, v = y + j;
                    if (u >= 0 && v >= 0 && u < scores.cols && v < scores.rows && (i || j))
                        local_maximum = scores.at<float>(v, u) <= here;
                }
            if (!local_maximum)
                continue;
            const int steps = std::max(abs(x - best.x), abs(y - best.y));
            double lowest = here;
            for (int k = 1; k < steps; ++k) {
                const int u = best.x + (int)lround((double)k * (x - best.x) / steps);
                const int v = best.y + (int)lround((double)k * (y - best.y) / steps);
                lowest = std::min(lowest, (double)scores.at<float>(v, u));
            }
            if (lowest <= here - DISTINCT_PEAK_DIP)
                return true;
        }
    }
    return false;
}

// The maximum of a quadratic fitted to the 3 x 3 scores round `at` (not at a border),
// as an offset of at most one pixel each way.
cv::Point2d quadratic_peak(const cv::Mat &scores, cv::Point at)
{
    double f[3][3];
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            f[j + 1][i + 1] = scores.at<float>(at.y + j, at.x + i);
    double bx = 0, by = 0, dxx = 0, dyy = 0;
    for (int k = 0; k < 3; ++k) {
        bx += (f[k][2] - f[k][0]) / 6;
        by += (f[2][k] - f[0][k]) / 6;
        dxx += (f[k][2] + f[k][0] - 2 * f[k][1]) / 6;
        dyy += (f[2][k] + f[0][k] - 2 * f[1][k]) / 6;
    }
    const double dxy = (f[2][2] - f[0][2] - f[2][0] + f[0][0]) / 4;
    // f = ... + bx x + by y + dxx x^2 + dxy x y + dyy y^2: its gradient vanishes at the peak.
    const double det = 4 * dxx * dyy - dxy * dxy;
    cv::Point2d offset(0, 0);
    if (dxx < 0 && det > 0) {
        offset.x = (-2 * dyy * bx + dxy * by) / det;
        offset.y = (-2 * dxx * by + dxy * bx) / det;
    } else {
        offset.x = dxx < 0 ? -bx / (2 * dxx) : 0;
        offset.y = dyy < 0 ? -by / (2 * dyy) : 0;
    }
    offset.x = offset.x > 1 ? 1 : offset.x < -1 ? -1 : offset.x;
    offset.y = offset.y > 1 ? 1 : offset.y < -1 ? -1 : offset.y;
    return offset;
}

// The position block's larger eigenvalue of a 5 x 5 covariance: the variance along the
// less certain axis.
double position_variance(const cv::Matx<double, 5, 5> &covariance)
{
    const double a = covariance(0, 0), b = covariance(0, 1), d = covariance(1, 1);
    return 0.5 * (a + d) + sqrt(0.25 * (a - d) * (a - d) + b * b);
}

// The standard deviation of the position along its less certain axis, from what the
// alignment leaves unexplained, counted where it lies: the residual's pull on the
// parameters (gradient times residual) summed over blocks of SIGMA_BLOCK x SIGMA_BLOCK
// pixels, whose spread gives the covariance N^-1 (sum g g^T) N^-1 (N the normal
// matrix). Noise that is the pixels' own adds up within a block as it would over
// independent pixels; noise spread over neighbours (JPEG's blocks, a sharpening, a
// demosaicing) and texture the model does not follow (finer than the pixels, aliased
// differently at each sub-pixel place) add up as the whole pulls they are, which the
// residual's variance alone counts as if they were independent.
double position_sigma(const cv::Matx<double, 5, 5> &normal, const cv::Vec<double, 5> *pulls, int blocks)
{
    cv::Matx<double, 5, 5> inverse;
    if (blocks <= 5 || cv::invert(normal, inverse, cv::DECOMP_CHOLESKY) == 0)
        return HUGE_VAL;
    cv::Matx<double, 5, 5> spread = cv::Matx<double, 5, 5>::zeros();
    for (int k = 0; k < blocks; ++k)
        spread += pulls[k] * pulls[k].t();
    // Five parameters fitted to the same blocks make their pulls smaller by this on average.
    spread *= (double)blocks / (blocks - 5);
    return sqrt(position_variance(inverse * spread * inverse));
}

// Gauss-Newton alignment of the patch to the frame: the frame at position + scale *
// (u - patch centre) matches contrast * patch(u) + brightness. False when the patch
// would leave the frame or the alignment does not settle.
bool align_patch(const cv::Mat &grey, const cv::Mat &patch, MeasurePoint *position, double *scale, double *sigma)
{
    const int size = patch.rows;
    const double middle = 0.5 * (size - 1);
    const int block = std::min(SIGMA_BLOCK, size / 4), blocks_across = size / block;
    const int blocks = blocks_across * blocks_across;
    double px = position->x, py = position->y, s = *scale, contrast = 1, brightness = 0;
    for (int iteration = 0; iteration < MAX_ALIGN_ITERATIONS; ++iteration) {
        // The patch's corners, and with them all of it, stay a pixel inside the frame.
        const double reach = s * middle + 1;
        if (px - reach < 0 || py - reach < 0 || px + reach > grey.cols - 1 || py + reach > grey.rows - 1)
            return false;
        cv::Matx<double, 5, 5> normal = cv::Matx<double, 5, 5>::zeros();
        cv::Vec<double, 5> slope = cv::Vec<double, 5>::all(0);
        for (int k = 0; k < blocks; ++k)
            g_pulls[k] = cv::Vec<double, 5>::all(0);
        for (int v = 0; v < size; ++v) {
            const unsigned char *row = patch.ptr<unsigned char>(v);
            const double dy = v - middle;
            for (int u = 0; u < size; ++u) {
                const double dx = u - middle;
                const double x = px + s * dx, y = py + s * dy;
                const double value = bilinear(grey, x, y);
                const double gx = 0.5 * (bilinear(grey, x + 1, y) - bilinear(grey, x - 1, y));
                const double gy = 0.5 * (bilinear(grey, x, y + 1) - bilinear(grey, x, y - 1));
                const double t = row[u];
                const double residual = value - (contrast * t + brightness);
                const double j[5] = {gx, gy, gx * dx + gy * dy, -t, -1};
                cv::Vec<double, 5> &pull =
                    g_pulls[std::min(v / block, blocks_across - 1) * blocks_across +
                            std::min(u / block, blocks_across - 1)];
                for (int a = 0; a < 5; ++a) {
                    pull[a] += j[a] * residual;
                    slope[a] += j[a] * residual;
                    for (int b = a; b < 5; ++b)
                        normal(a, b) += j[a] * j[b];
                }
            }
        }
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < a; ++b)
                normal(a, b) = normal(b, a);
        cv::Vec<double, 5> step = slope;
        const cv::Matx<double, 5, 5> information = normal;
        if (!cv::Cholesky(normal.val, 5 * sizeof(double), 5, step.val, sizeof(double), 1))
            return false;
        px -= step[0];
        py -= step[1];
        s -= step[2];
        contrast -= step[3];
        brightness -= step[4];
        if (!is_finite(px) || !is_finite(py) || !(s > MIN_SCALE && s < MAX_SCALE))
            return false;
        if (fabs(step[0]) < ALIGN_CONVERGED && fabs(step[1]) < ALIGN_CONVERGED &&
            fabs(step[2]) * size < ALIGN_CONVERGED) {
            position->x = px;
            position->y = py;
            *scale = s;
            *sigma = position_sigma(information, g_pulls, blocks);
            return true;
        }
    }
    return false;
}

} // namespace

void mark_track_default_options(MarkTrackOptions *options)
{
    options->template_size = 64;
    options->search_radius = 0;
    options->min_score = 0.6;
    options->ambiguity_ratio = 0.9;
    options->min_contrast = 8;
    options->min_structure = 0.1;
    options->max_sigma = 0.03;
}

int take_mark_template(const cv::Mat &frame, double x, double y, const MarkTrackOptions *options,
                       MarkTemplate *mark)
{
    if (!measurable_frame(frame))
        return MEASURE_BAD_FRAME;
    if (!options_valid(options) || !mark || !is_finite(x) || !is_finite(y) || fabs(x) > 1e6 || fabs(y) > 1e6)
        return MEASURE_BAD_INPUT;
    const int size = options->template_size;
    const double middle = 0.5 * (size - 1);
    const int left = (int)floor(x - middle + 0.5), top = (int)floor(y - middle + 0.5);
    if (left < 0 || top < 0 || left + size > frame.cols || top + size > frame.rows)
        return MEASURE_OUT_OF_VIEW;
    try {
        grey_area(frame, cv::Rect(left, top, size, size), g_grey).copyTo(mark->patch);
        cv::Scalar mean, deviation;
        cv::meanStdDev(mark->patch, mean, deviation);
        if (deviation[0] < options->min_contrast || structure_ratio(mark->patch) < options->min_structure) {
            mark->patch.release();
            return MEASURE_NO_MARK;
        }
    } catch (const std::exception &) {
        mark->patch.release();
        return MEASURE_NO_MEMORY;
    }
    mark->origin.x = left + middle;
    mark->origin.y = top + middle;
    return MEASURE_OK;
}

void track_mark(const cv::Mat &frame, const MarkTemplate *mark, const MarkTrackOptions *options,
                MarkPosition *position)
{
    *position = MarkPosition();
    if (!measurable_frame(frame)) {
        position->reason = MEASURE_BAD_FRAME;
        return;
    }
    if (!options_valid(options) || !mark || mark->patch.empty() || mark->patch.type() != CV_8UC1 ||
        mark->patch.rows != mark->patch.cols || mark->patch.rows < MIN_TEMPLATE || !is_finite(mark->origin.x) ||
        !is_finite(mark->origin.y)) {
        position->reason = MEASURE_BAD_INPUT;
        return;
    }
    const int size = mark->patch.rows;
    const double middle = 0.5 * (size - 1);
    cv::Rect area(0, 0, frame.cols, frame.rows);
    if (options->search_radius > 0) {
        const double reach = options->search_radius + middle + 1;
        const int x0 = (int)fmax(0.0, floor(mark->origin.x - reach)), y0 = (int)fmax(0.0, floor(mark->origin.y - reach));
        const int x1 = (int)fmin(frame.cols - 1.0, ceil(mark->origin.x + reach));
        const int y1 = (int)fmin(frame.rows - 1.0, ceil(mark->origin.y + reach));
        area = cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    if (area.width < size + 2 || area.height < size + 2) {
        position->reason = MEASURE_OUT_OF_VIEW;
        return;
    }
    cv::Mat grey;
    try {
        grey = grey_area(frame, cv::Rect(0, 0, frame.cols, frame.rows), g_grey);
        cv::matchTemplate(grey(area), mark->patch, g_scores, cv::TM_CCOEFF_NORMED);
    } catch (const std::exception &) {
        position->reason = MEASURE_NO_MEMORY;
        return;
    }
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(g_scores, NULL, &best, NULL, &at);
    position->score = best;
    if (!(best >= options->min_score)) {
        position->reason = MEASURE_MARK_NOT_FOUND;
        return;
    }
    if (at.x == 0 || at.y == 0 || at.x == g_scores.cols - 1 || at.y == g_scores.rows - 1) {
        // At the frame's border the mark is partly out of view; at the search area's
        // border it may lie beyond it.
        const bool frame_border = (at.x == 0 && area.x == 0) || (at.y == 0 && area.y == 0) ||
                                  (at.x == g_scores.cols - 1 && area.x + area.width == frame.cols) ||
                                  (at.y == g_scores.rows - 1 && area.y + area.height == frame.rows);
        position->reason = frame_border ? MEASURE_OUT_OF_VIEW : MEASURE_MARK_NOT_FOUND;
        return;
    }
    if (second_peak(g_scores, at, options->ambiguity_ratio * best)) {
        position->reason = MEASURE_MARK_AMBIGUOUS;
        return;
    }
    const cv::Point2d offset = quadratic_peak(g_scores, at);
    position->coarse.x = area.x + at.x + offset.x + middle;
    position->coarse.y = area.y + at.y + offset.y + middle;

    MeasurePoint aligned = position->coarse;
    double scale = 1, sigma = 0;
    if (!align_patch(grey, mark->patch, &aligned, &scale, &sigma) ||
        hypot(aligned.x - position->coarse.x, aligned.y - position->coarse.y) > MAX_ALIGN_SHIFT) {
        position->reason = MEASURE_MARK_NOT_FOUND;
        return;
    }
    position->position = aligned;
    position->scale = scale;
    position->sigma = sigma;
    if (!(sigma <= options->max_sigma)) {
        position->reason = MEASURE_TOO_UNCERTAIN;
        return;
    }
    position->reason = MEASURE_OK;
    position->found = 1;
}
