#include "measure/edge_snap.h"

#include "measure/measure_frame.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Samples taken beyond the search range at each end, where the frame has them, so
// that an edge at the very end of the range is still fitted with both its sides.
const int FIT_MARGIN = 20;
const int MAX_BAND_WIDTH = 201;
// The band's lines, each fitted on its own, must see one straight edge (see
// lines_see_one_edge). A scatter beyond chance is a chi-square more than
// LINE_CHI_SIGMAS of its standard deviations above its mean, with each line's own
// standard deviation widened by what a real edge varies by itself (neither perfectly
// straight, nor evenly lit, nor sampled without aliasing): the options' line_tolerance
// in pixels for the position and the blur, LINE_CONTRAST_SHARE of the band's contrast
// for the contrast. A line whose step has less than LINE_MIN_SHARE of the band's
// contrast sees no edge (the band runs past a corner there) and is not asked; fewer
// than LINE_MIN_COUNT lines that see it leave nothing to compare.
const double LINE_CHI_SIGMAS = 4.0;
const double LINE_CONTRAST_SHARE = 0.15;
const double LINE_MIN_SHARE = 0.25;
const int LINE_MIN_COUNT = 3;
// The smallest noise a line of an 8-bit picture has: its rounding to whole levels.
const double ROUNDING_NOISE = 0.2887;

std::vector<float> g_profile;
std::vector<float> g_row_steps;
std::vector<float> g_line;
cv::Mat g_grey;

// The noise of the band's profile, levels per sample: the picture's noise per pixel
// from the differences between neighbouring lines of the band (the smaller three
// quarters of their sizes: an edge slanting across the band changes only a few),
// divided as the band's weighted average of its lines divides it. Measured on the
// profile instead, its structure (texture along the arm, a second edge, a halo) would
// count as noise and let a step that does not explain it pass. Texture that differs
// from line to line averages out like noise; what the lines share stays in the
// profile for the fit to judge. 0 (the profile's own measure) for fewer than 3 lines
// or a picture without noise; `pixel_noise` gets the noise per pixel of one line.
double band_noise(const cv::Mat &grey, bool horizontal, int count, int lines, double band_from, double band_to,
                  double *pixel_noise)
{
    *pixel_noise = 0;
    if (lines < 3)
        return 0;
    g_row_steps.resize((size_t)count * (size_t)(lines - 1));
    size_t n = 0;
    for (int line = 0; line + 1 < lines; ++line)
        for (int k = 0; k < count; ++k) {
            const int a = horizontal ? grey.at<unsigned char>(line, k) : grey.at<unsigned char>(k, line);
            const int b = horizontal ? grey.at<unsigned char>(line + 1, k) : grey.at<unsigned char>(k, line + 1);
            g_row_steps[n++] = (float)abs(a - b);
        }
    // The mean of the smaller three quarters: the median alone is too coarse on whole
    // grey levels. For a difference of two samples of sigma it is 0.5147 sqrt(2) sigma.
    const size_t kept = (3 * n) / 4;
    if (kept < 8)
        return 0;
    std::nth_element(g_row_steps.begin(), g_row_steps.begin() + kept, g_row_steps.begin() + n);
    double total = 0;
    for (size_t i = 0; i < kept; ++i)
        total += g_row_steps[i];
    const double pixel = total / kept / (0.5147 * sqrt(2.0));
    *pixel_noise = pixel;
    double sum = 0, squares = 0;
    for (int line = 0; line < lines; ++line) {
        const double low = line - 0.5 > band_from ? line - 0.5 : band_from;
        const double high = line + 0.5 < band_to ? line + 0.5 : band_to;
        const double weight = high > low ? high - low : 0;
        sum += weight;
        squares += weight * weight;
    }
    return sum > 0 ? pixel * sqrt(squares) / sum : 0;
}

// What one line of the band shows on its own: its step's position and width, their
// standard deviations with the picture's noise, and what the fit leaves.
struct LineStep {
    double position, width, contrast;
    double position_spread, width_spread, contrast_spread;
    double misfit;
};

// A weighted straight line through (index, value): the chi-square it leaves, and its
// offset at index 0 and slope.
double straight_line_misfit(const double *index, const double *value, const double *weight, int count,
                            double *offset, double *slope)
{
    double w = 0, wx = 0, wy = 0, wxx = 0, wxy = 0;
    for (int i = 0; i < count; ++i) {
        w += weight[i];
        wx += weight[i] * index[i];
        wy += weight[i] * value[i];
        wxx += weight[i] * index[i] * index[i];
        wxy += weight[i] * index[i] * value[i];
    }
    const double det = w * wxx - wx * wx;
    *slope = det > 0 ? (w * wxy - wx * wy) / det : 0;
    *offset = w > 0 ? (wy - *slope * wx) / w : 0;
    double chi_square = 0;
    for (int i = 0; i < count; ++i) {
        const double left = value[i] - *offset - *slope * index[i];
        chi_square += weight[i] * left * left;
    }
    return chi_square;
}

// One of the lines' values and its weight: its standard deviation (times
// `noise_scale`) widened by `tolerance`.
void lines_values(const LineStep *seen, int count, double LineStep::*of, double LineStep::*spread_of,
                  double noise_scale, double tolerance, double *value, double *weight)
{
    for (int i = 0; i < count; ++i) {
        value[i] = seen[i].*of;
        const double spread = seen[i].*spread_of * noise_scale;
        weight[i] = 1 / (spread * spread + tolerance * tolerance);
    }
}

// The chi-square of weighted values about their weighted mean.
double scatter_about_mean(const double *value, const double *weight, int count)
{
    double weights = 0, weighted = 0;
    for (int i = 0; i < count; ++i) {
        weights += weight[i];
        weighted += weight[i] * value[i];
    }
    const double mean = weights > 0 ? weighted / weights : 0;
    double chi_square = 0;
    for (int i = 0; i < count; ++i)
        chi_square += weight[i] * (value[i] - mean) * (value[i] - mean);
    return chi_square;
}

// A chi-square of `freedom` degrees more than LINE_CHI_SIGMAS of its standard
// deviations above its mean.
bool beyond_chance(double chi_square, int freedom)
{
    return chi_square > freedom + LINE_CHI_SIGMAS * sqrt(2.0 * freedom);
}

// Whether the band's lines see one straight edge: each line alone is fitted with a
// step over the band fit's window (moved along the arm where a slanting edge crosses
// the line elsewhere). A reflection, a spot of dirt or a chip beside the edge, or over
// it, covers only some of the lines and changes their step: pulls it towards itself,
// widens it, makes it stronger or weaker; the band's average of them can still look
// like one clean step, at a place no line has its edge. A step is where it lies, how
// blurred and how strong it is, and the lines of one edge agree on each: on a straight
// line through their places, on one blur, on one contrast. A real edge may break one of
// the three (a coin's rim wanders with its texture from line to line, compression's
// blocks change the blur, light and print the contrast), so the edge is refused when
// two of them scatter beyond chance. A line without the step (the band runs past a
// corner) adds nothing to the average's position and is not asked. The noise is the
// picture's, or what the lines' fits leave (their median) where that is more:
// compression removes noise between neighbouring lines, not along them.
bool lines_see_one_edge(const cv::Mat &grey, bool horizontal, int start, int step, int along_low, int lines,
                        int count, const ProfileEdge &edge, double pixel_noise, double tolerance)
{
    if (lines < LINE_MIN_COUNT || lines > MAX_BAND_WIDTH + 1 || edge.window_count <= 0)
        return true;
    g_line.resize((size_t)count);
    const int first = edge.window_begin, last = edge.window_begin + edge.window_count - 1;
    const double picture_noise = std::max(pixel_noise, ROUNDING_NOISE);
    static LineStep seen[MAX_BAND_WIDTH + 1];
    static double index[MAX_BAND_WIDTH + 1], value[MAX_BAND_WIDTH + 1], weight[MAX_BAND_WIDTH + 1];
    double offset = edge.position, slope = 0;
    int found = 0;
    // First every line from the band's place, then each from where the straight line
    // through the first pass puts it.
    for (int pass = 0; pass < 2; ++pass) {
        found = 0;
        for (int line = 0; line < lines; ++line) {
            for (int k = 0; k < count; ++k) {
                const int at = start + step * k - along_low;
                g_line[k] = horizontal ? grey.at<unsigned char>(line, at) : grey.at<unsigned char>(at, line);
            }
            const double expected = offset + slope * line;
            const int shift = (int)floor(expected - edge.position + 0.5);
            ProfileStep fitted;
            if (!fit_profile_step(g_line.data(), std::max(0, first + shift), std::min(count - 1, last + shift),
                                  expected, edge.width, picture_noise, &fitted) ||
                !(fitted.contrast * (edge.contrast > 0 ? 1 : -1) >= LINE_MIN_SHARE * fabs(edge.contrast)))
                continue;
            seen[found] = {fitted.position, fitted.width, fitted.contrast, fitted.sigma, fitted.width_sigma,
                           fitted.contrast_sigma, fitted.misfit};
            index[found] = line;
            value[found] = fitted.position;
            weight[found] = 1 / (fitted.sigma * fitted.sigma + tolerance * tolerance);
            ++found;
        }
        if (found < LINE_MIN_COUNT)
            return true;
        straight_line_misfit(index, value, weight, found, &offset, &slope);
    }
    for (int i = 0; i < found; ++i)
        value[i] = seen[i].misfit;
    std::nth_element(value, value + found / 2, value + found);
    const double noise_scale = std::max(picture_noise, value[found / 2]) / picture_noise;
    lines_values(seen, found, &LineStep::position, &LineStep::position_spread, noise_scale, tolerance, value, weight);
    const double positions = straight_line_misfit(index, value, weight, found, &offset, &slope);
    lines_values(seen, found, &LineStep::width, &LineStep::width_spread, noise_scale, tolerance, value, weight);
    const double widths = scatter_about_mean(value, weight, found);
    lines_values(seen, found, &LineStep::contrast, &LineStep::contrast_spread, noise_scale,
                 LINE_CONTRAST_SHARE * fabs(edge.contrast), value, weight);
    const double contrasts = scatter_about_mean(value, weight, found);
    const int disagreeing = (int)beyond_chance(positions, found - 2) + (int)beyond_chance(widths, found - 1) +
                            (int)beyond_chance(contrasts, found - 1);
    return disagreeing < 2;
}

} // namespace

void edge_snap_default_options(EdgeSnapOptions *options)
{
    options->band_width = 9;
    options->search_length = 40;
    options->search_behind = 3;
    options->line_tolerance = 0.1;
    edge_fit_default_options(&options->fit);
}

void snap_edge(const cv::Mat &frame, double centre_x, double centre_y, int direction,
               const EdgeSnapOptions *options, EdgeResult *result)
{
    *result = EdgeResult();
    if (!measurable_frame(frame)) {
        result->reason = MEASURE_BAD_FRAME;
        return;
    }
    if (!options || direction < EDGE_LEFT || direction > EDGE_DOWN || !is_finite(centre_x) || !is_finite(centre_y) ||
        !(options->band_width >= 1 && options->band_width <= MAX_BAND_WIDTH) ||
        !(options->search_length >= 0 && options->search_length < 1e9) ||
        !(options->search_behind >= 0 && options->search_behind < 1e9) ||
        !(options->line_tolerance > 0 && options->line_tolerance <= 100) || !edge_fit_options_valid(&options->fit)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    // Along: the coordinate the arm runs in; across: the band's. step: +1 or -1.
    const bool horizontal = direction == EDGE_LEFT || direction == EDGE_RIGHT;
    const int step = direction == EDGE_RIGHT || direction == EDGE_DOWN ? 1 : -1;
    const double along_centre = horizontal ? centre_x : centre_y;
    const double across_centre = horizontal ? centre_y : centre_x;
    const int along_size = horizontal ? frame.cols : frame.rows;
    const int across_size = horizontal ? frame.rows : frame.cols;

    const double band_from = across_centre - 0.5 * options->band_width;
    const double band_to = across_centre + 0.5 * options->band_width;
    if (band_from < -0.5 || band_to > across_size - 0.5 || along_centre < -0.5 || along_centre > along_size - 0.5) {
        result->reason = MEASURE_OUT_OF_VIEW;
        return;
    }
    const int across_first = (int)floor(band_from + 0.5);
    const int across_last = (int)ceil(band_to - 0.5) < across_size ? (int)ceil(band_to - 0.5) : across_size - 1;

    // The profile: sample k lies at along = start + step * k.
    const double reach = options->search_length > 0 ? options->search_length : (double)along_size;
    const double behind_point = along_centre - step * options->search_behind;
    const double far_point = along_centre + step * reach;
    int start = step > 0 ? (int)floor(behind_point) - FIT_MARGIN : (int)ceil(behind_point) + FIT_MARGIN;
    int stop = step > 0 ? (int)ceil(far_point) + FIT_MARGIN : (int)floor(far_point) - FIT_MARGIN;
    start = start < 0 ? 0 : start > along_size - 1 ? along_size - 1 : start;
    stop = stop < 0 ? 0 : stop > along_size - 1 ? along_size - 1 : stop;
    const int count = step * (stop - start) + 1;
    // Sample k is at distance step * (start - centre) + k from the centre.
    const double offset = step * (start - along_centre);
    const int search_begin = (int)ceil(-options->search_behind - offset);
    const int search_end = (int)floor(reach - offset);
    if (count < 2 || search_begin > search_end) {
        result->reason = MEASURE_OUT_OF_VIEW;
        return;
    }

    const int along_low = step > 0 ? start : stop;
    const cv::Rect area = horizontal
                              ? cv::Rect(along_low, across_first, count, across_last - across_first + 1)
                              : cv::Rect(across_first, along_low, across_last - across_first + 1, count);
    const int lines = across_last - across_first + 1;
    double noise = 0, pixel_noise = 0;
    ProfileEdge edge;
    try {
        const cv::Mat grey = grey_area(frame, area, g_grey);
        if (g_profile.size() < (size_t)count)
            g_profile.resize((size_t)count);
        for (int k = 0; k < count; ++k)
            g_profile[k] = 0;
        double total_weight = 0;
        for (int across = across_first; across <= across_last; ++across) {
            // The share of this row (or column) that lies inside the band.
            const double low = across - 0.5 > band_from ? across - 0.5 : band_from;
            const double high = across + 0.5 < band_to ? across + 0.5 : band_to;
            const float weight = (float)(high - low);
            if (weight <= 0)
                continue;
            total_weight += weight;
            const int line = across - across_first;
            for (int k = 0; k < count; ++k) {
                const int at = start + step * k - along_low;
                const unsigned char value = horizontal ? grey.at<unsigned char>(line, at) : grey.at<unsigned char>(at, line);
                g_profile[k] += weight * value;
            }
        }
        for (int k = 0; k < count; ++k)
            g_profile[k] = (float)(g_profile[k] / total_weight);
        noise = band_noise(grey, horizontal, count, lines, band_from - across_first, band_to - across_first,
                           &pixel_noise);
        find_profile_edge_in_noise(g_profile.data(), count, search_begin, search_end, &options->fit, noise, &edge);
        if (edge.reason == MEASURE_OK &&
            !lines_see_one_edge(grey, horizontal, start, step, along_low, lines, count, edge, pixel_noise,
                                options->line_tolerance))
            edge.reason = MEASURE_LINES_DISAGREE;
    } catch (const std::exception &) {
        result->reason = MEASURE_NO_MEMORY;
        return;
    }
    result->reason = edge.reason;
    if (edge.reason != MEASURE_OK)
        return;
    const double along_edge = start + step * edge.position;
    result->found = 1;
    result->position.x = horizontal ? along_edge : centre_x;
    result->position.y = horizontal ? centre_y : along_edge;
    result->distance = step * (along_edge - along_centre);
    result->contrast = edge.contrast;
    result->width = edge.width;
    result->sigma = edge.sigma;
}
