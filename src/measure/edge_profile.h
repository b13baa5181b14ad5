// The strongest edge of a grey-value profile, to a fraction of a sample.
//
// The edge is found on the profile's gradient smoothed over about a sample (so that
// noise makes no peaks of its own) and then placed by fitting a blurred step to the
// profile around it: a step from level L to L + C at position e, blurred by a
// Gaussian of width s and averaged over each sample's unit length, fitted to the
// samples by least squares. The fit uses every sample across the edge, where a
// parabola through the gradient peak uses three: it is unbiased for a sharp or a
// blurred step at any fractional position, is two to three times less noisy on a
// blurred one, and places a ramp (a chamfer) at its middle instead of anywhere along
// its flat gradient.
//
// Light that changes along the profile scales the two levels differently and would
// move the edge; the fit also tries a linear change of brightness and keeps it where
// it explains the samples better than their noise could. The fit's window ends short
// of a neighbouring edge (a burr's, a reflection's); where the neighbour is so close
// that the fit could not see this edge's level on that side, the edge is placed by a
// parabola through its gradient peak instead, which needs no level.
#pragma once

#include "measure/measure_types.h"

enum EdgePolarity {
    EDGE_EITHER = 0,
    EDGE_RISING = 1,    // darker to brighter in the order of the samples
    EDGE_FALLING = 2,   // brighter to darker
};

struct EdgeFitOptions {
    double min_contrast;     // grey levels; a fainter step is MEASURE_CONTRAST_TOO_LOW
    double ambiguity_ratio;  // a separate edge at least this fraction as strong: ambiguous
    double max_width;        // samples; a step blurred wider than this is no edge
    int polarity;            // EdgePolarity
};

// 20 levels, 0.8, 6 samples, either polarity.
void edge_fit_default_options(EdgeFitOptions *options);

struct ProfileEdge {
    int reason;          // MEASURE_OK or why there is no edge
    double position;     // sample index of the edge, fractional
    double contrast;     // C: the level after the edge minus the level before it
    double width;        // s, in samples
    double strength;     // peak of the smoothed gradient, levels per sample
};

// Finds the strongest edge of `profile` (`count` samples) whose peak lies at an index
// from `search_begin` to `search_end`; samples outside that range still serve the
// fit. Reasons: MEASURE_NO_CLEAR_EDGE, MEASURE_CONTRAST_TOO_LOW,
// MEASURE_AMBIGUOUS_EDGE, MEASURE_EDGE_AT_SEARCH_END (the edge is too near the end of
// the profile to be fitted, or may lie beyond it), MEASURE_NO_MEMORY.
void find_profile_edge(const float *profile, int count, int search_begin, int search_end,
                       const EdgeFitOptions *options, ProfileEdge *edge);
