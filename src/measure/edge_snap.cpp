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

std::vector<float> g_profile;
std::vector<float> g_row_steps;
cv::Mat g_grey;

// The noise of the band's profile, levels per sample: the picture's noise per pixel
// from the differences between neighbouring lines of the band (the smaller three
// quarters of their sizes: an edge slanting across the band changes only a few),
// divided as the band's weighted average of its lines divides it. Measured on the
// profile instead, its structure (texture along the arm, a second edge, a halo) would
// count as noise and let a step that does not explain it pass. Texture that differs
// from line to line averages out like noise; what the lines share stays in the
// profile for the fit to judge. 0 (the profile's own measure) for fewer than 3 lines
// or a picture without noise.
double band_noise(const cv::Mat &grey, bool horizontal, int count, int lines, double band_from, double band_to)
{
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

} // namespace

void edge_snap_default_options(EdgeSnapOptions *options)
{
    options->band_width = 9;
    options->search_length = 40;
    options->search_behind = 3;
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
        !(options->search_behind >= 0 && options->search_behind < 1e9) || !edge_fit_options_valid(&options->fit)) {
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
    double noise = 0;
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
        noise = band_noise(grey, horizontal, count, across_last - across_first + 1, band_from - across_first,
                           band_to - across_first);
    } catch (const std::exception &) {
        result->reason = MEASURE_NO_MEMORY;
        return;
    }

    ProfileEdge edge;
    find_profile_edge_in_noise(g_profile.data(), count, search_begin, search_end, &options->fit, noise, &edge);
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
