// Mark tracking: where a patch of one frame (the mark) is in a later frame, to a
// small fraction of a pixel, and how much larger it looks there.
//
// The mark is found by normalised cross-correlation (cv::matchTemplate,
// TM_CCOEFF_NORMED) with a quadratic fitted to the 3 x 3 scores round the best, and
// then refined by Gauss-Newton image alignment (Lucas-Kanade) of the patch to the
// frame in position, size (a Z move changes it), brightness and contrast, with
// bilinear sampling. A position the alignment leaves uncertain (a mark with structure
// in one direction only, faint texture) is refused; a mark that matches in a second,
// distinct place (a repeated texture) is ambiguous. The correlation alone is biased towards whole pixels (its peak
// is pointed, not parabolic); the alignment is not, and follows the change of size
// that a Z move gives.
#pragma once

#include "measure/measure_types.h"

#include <opencv2/core.hpp>

struct MarkTemplate {
    cv::Mat patch;          // grey, square
    MeasurePoint origin;    // where the patch's centre was in its frame: the point tracked
};

struct MarkTrackOptions {
    int template_size;        // pixels, even, 16 to 256 (64)
    double search_radius;     // pixels round the template's origin; 0: the whole frame
    double min_score;         // correlation the mark must reach (0.6)
    double ambiguity_ratio;   // a match elsewhere this good, relative to the best: ambiguous (0.9)
    double min_contrast;      // the patch's standard deviation, levels (8)
    double min_structure;     // weakest over strongest gradient direction in the patch (0.1)
    double max_sigma;         // pixels: a less certain position is MEASURE_TOO_UNCERTAIN (0.03)
};

void mark_track_default_options(MarkTrackOptions *options);

// Takes the mark's template from `frame` round (x, y). MEASURE_OK, MEASURE_BAD_FRAME,
// MEASURE_BAD_INPUT, MEASURE_OUT_OF_VIEW (the patch reaches past the frame),
// MEASURE_NO_MARK (too little contrast, or structure in one direction only, such as
// a single straight edge), MEASURE_NO_MEMORY.
int take_mark_template(const cv::Mat &frame, double x, double y, const MarkTrackOptions *options,
                       MarkTemplate *mark);

struct MarkPosition {
    int found;
    int reason;             // MEASURE_OK, MEASURE_MARK_NOT_FOUND, MEASURE_MARK_AMBIGUOUS,
                            // MEASURE_TOO_UNCERTAIN, MEASURE_OUT_OF_VIEW, MEASURE_BAD_FRAME,
                            // MEASURE_BAD_INPUT, MEASURE_NO_MEMORY
    MeasurePoint position;  // where the template's origin is in this frame
    double scale;           // the mark's size here over its size in the template
    double score;           // the correlation at the best whole-pixel match
    MeasurePoint coarse;    // the correlation's own sub-pixel estimate, before alignment
    double sigma;           // the position's standard deviation along its less certain axis, pixels,
                            // against the place the mark was taken at (the template's own
                            // noise included): from the alignment's residual, counted over
                            // blocks of 8 x 8 pixels so that noise spread over neighbours
                            // (JPEG, sharpening) and texture the alignment does not follow
                            // count for what they are
};

void track_mark(const cv::Mat &frame, const MarkTemplate *mark, const MarkTrackOptions *options,
                MarkPosition *position);
