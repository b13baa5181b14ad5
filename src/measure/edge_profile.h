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
// of a neighbouring edge (a burr's, a reflection's, the far side of a line); a halo's
// lobe beside the edge (a webcam's sharpening) is no neighbour and stays in it.
//
// A result must be explained by its model: the step fitted to the edge's core alone
// must land where the whole window's fit did (within 0.1 samples and its own standard
// deviation); the two steps fitted each to the core and the window's samples on one
// side only must agree within max_side_shift and two standard deviations of their
// difference (structure on one side beyond the core, such as relief sloping into a
// coin's rim, pulls the one and not the other); and what the fit leaves must stay
// within three times the profile's noise (measured on it, away from the edge) plus
// 3 % of the contrast. A halo, texture, a corner in the band or a second edge inside
// the window fails one of these, and the edge is refused
// (MEASURE_PROFILE_NOT_EXPLAINED); a neighbour so close
// that the fit cannot see one side's level is MEASURE_EDGES_TOO_CLOSE. The position's
// standard deviation above max_sigma is MEASURE_TOO_UNCERTAIN: with the noise known
// from elsewhere, from what the fit leaves at each sample weighed by that sample's pull
// on the position (never less than the noise); otherwise from the fit, with its
// residual as the noise. There is one estimator: no fallback whose switching would
// make the result jump with the edge's sub-pixel position.
#pragma once

#include "measure/measure_types.h"

enum EdgePolarity {
    EDGE_EITHER = 0,
    EDGE_RISING = 1,    // darker to brighter in the order of the samples
    EDGE_FALLING = 2,   // brighter to darker
};

// The largest max_side_shift, which leaves the sides' test out: a caller that judges
// each edge against others (the rim of a circle) need not pay for its two fits.
const double EDGE_SIDES_UNTESTED = 100;

// The fit's half-window, samples: the one it starts with, and the widest it grows to
// for a blurred edge.
const int EDGE_FIT_START_HALF_WINDOW = 6;
const int EDGE_FIT_MAX_HALF_WINDOW = 15;

// The half-window the fit takes for an edge of blur `width` (samples): one that
// reaches the flat levels on both sides, from EDGE_FIT_START_HALF_WINDOW up to
// EDGE_FIT_MAX_HALF_WINDOW.
int edge_fit_half_window(double width);

struct EdgeFitOptions {
    double min_contrast;     // grey levels; a fainter step is MEASURE_CONTRAST_TOO_LOW
    double ambiguity_ratio;  // a separate edge at least this fraction as strong: ambiguous
    double max_width;        // samples; a step blurred wider than this is no edge
    int polarity;            // EdgePolarity
    double max_sigma;        // samples; a less certain position is MEASURE_TOO_UNCERTAIN
    double max_side_shift;   // samples; fits that each see only one side beyond the core lying farther
                             // apart (beyond their standard deviation) is MEASURE_PROFILE_NOT_EXPLAINED;
                             // EDGE_SIDES_UNTESTED: the sides are not compared (nor fitted)
    int end_reach;           // samples; a gradient peak nearer the profile's end than this is
                             // MEASURE_EDGE_AT_SEARCH_END without a fit (1: only a peak at the end itself)
};

// 20 levels, 0.8, 6 samples, either polarity, 0.1 samples, 0.1 samples, 1 sample.
void edge_fit_default_options(EdgeFitOptions *options);

// True for options every value of which is a number in its range: min_contrast 0 to
// 255, ambiguity_ratio above 0 up to 1, max_width above 0 up to 100, a polarity,
// max_sigma above 0 up to 100, max_side_shift above 0 up to EDGE_SIDES_UNTESTED, end_reach 1 to 100.
bool edge_fit_options_valid(const EdgeFitOptions *options);

struct ProfileEdge {
    int reason;          // MEASURE_OK or why there is no edge
    double position;     // sample index of the edge, fractional
    double contrast;     // C: the level after the edge minus the level before it
    double width;        // s, in samples
    double strength;     // peak of the smoothed gradient, levels per sample
    double sigma;        // standard deviation of the position, samples, from the fit and the noise
    double misfit;       // the fit's residual, levels (root mean square per degree of freedom)
    double noise;        // the profile's noise round the edge, levels per sample
    int window_begin;    // the first sample the fit used
    int window_count;    // how many it used (0 without a fit)
};

// The `most` strongest peaks of the profile's smoothed gradient from search_begin to
// search_end (as the wanted polarity sees it, at least `floor` levels per sample), at
// whole samples: candidates for an edge, for a search that chooses among them by
// other means. Their indices and signed gradients go into positions and gradients,
// strongest first; returns how many there are.
int profile_edge_candidates(const float *profile, int count, int search_begin, int search_end, int polarity,
                            double floor, int most, int *positions, double *gradients);

// Finds the strongest edge of `profile` (`count` samples) whose peak lies at an index
// from `search_begin` to `search_end`; samples outside that range still serve the
// fit. Reasons: MEASURE_NO_CLEAR_EDGE, MEASURE_CONTRAST_TOO_LOW,
// MEASURE_AMBIGUOUS_EDGE, MEASURE_EDGE_AT_SEARCH_END (the edge is too near the end of
// the profile to be fitted, or may lie beyond it), MEASURE_EDGES_TOO_CLOSE (a
// neighbouring edge leaves the fit too little of one side's level),
// MEASURE_PROFILE_NOT_EXPLAINED (the fitted step does not explain the profile: see
// above), MEASURE_BAD_INPUT (options not valid), MEASURE_NO_MEMORY.
void find_profile_edge(const float *profile, int count, int search_begin, int search_end,
                       const EdgeFitOptions *options, ProfileEdge *edge);

// The same with the profile's noise per sample (levels) known from elsewhere, as from
// the lines of the band it averages; `noise` 0 or less: measured on the profile.
void find_profile_edge_in_noise(const float *profile, int count, int search_begin, int search_end,
                                const EdgeFitOptions *options, double noise, ProfileEdge *edge);

// One blurred step fitted, as above, to samples `first` to `last` of a profile (at most
// 2 * 15 + 1), started from `position` and `width` (samples): where it lies, how
// wide and strong it is, and the standard deviations of the three with `noise` (levels
// per sample) as the noise. False for too few samples, too many, or a fit that does not
// end in numbers.
struct ProfileStep {
    double position, width, contrast;
    double sigma, width_sigma, contrast_sigma;
    double misfit;   // the fit's residual, levels (root mean square per degree of freedom)
};
bool fit_profile_step(const float *profile, int first, int last, double position, double width, double noise,
                      ProfileStep *step);
