// What every measurement shares: the reason codes it answers with and a point.
//
// Coordinates in an image are pixels with OpenCV's convention: the centre of the
// pixel in column i and row j is at (i, j), so that pixel covers [i - 0.5, i + 0.5]
// in x. Rows run downwards; a frame that arrives bottom row first is handed over
// upright (or its y coordinates are mirrored by the caller).
//
// Every measurement takes the frame as grabbed (8 bits, 1 or 3 channels in B, G, R
// order, any row step) and keeps scratch buffers of its own between calls, so the
// measurement functions are for one caller at a time: the thread that measures.
#pragma once

#include <cmath>

// The core's reasons from MEASURE_MODEL_LISTED_REASON_FIRST on, in the order of their
// numbers, each with the message catalogue's name of its text.
#define MEASURE_MODEL_LISTED_REASONS(X) \
    /* the band's lines do not each see one straight edge (a reflection, dirt, a chip) */ \
    X(MEASURE_LINES_DISAGREE, 44, MSG_OUTCOME_LINES_DISAGREE)

// Why a measurement gave no result. The texts belong to the message catalogue.
enum MeasureReason {
    MEASURE_OK = 0,
    MEASURE_BAD_FRAME,            // empty, not 8 bits, or not 1 or 3 channels
    MEASURE_BAD_INPUT,            // a position, count or option that is not usable
    MEASURE_OUT_OF_VIEW,          // what is to be measured reaches past the frame
    MEASURE_NO_CLEAR_EDGE,        // nothing along the arm looks like an edge
    MEASURE_CONTRAST_TOO_LOW,     // the strongest edge is fainter than the threshold
    MEASURE_AMBIGUOUS_EDGE,       // a second edge of similar strength
    MEASURE_EDGE_AT_SEARCH_END,   // the edge lies where the search runs out of image
    MEASURE_TOO_FEW_EDGES,        // too few rays found an edge
    MEASURE_POOR_COVERAGE,        // the points found cover too little of the circle
    MEASURE_RESIDUAL_TOO_LARGE,   // the points do not fit the model closely enough
    MEASURE_CENTRE_OUTSIDE,       // the crosshair is not inside the circle found
    MEASURE_TOO_FEW_POINTS,       // fewer than three usable points
    MEASURE_COLLINEAR_POINTS,     // the points lie on (or near) one line
    MEASURE_Z_CHANGED,            // Z moved between the points of one calibration
    MEASURE_NO_MARK,              // the patch at the crosshair has too little structure
    MEASURE_MARK_NOT_FOUND,       // the mark is not in view (or too unlike itself)
    MEASURE_MARK_AMBIGUOUS,       // the mark matches in two places
    MEASURE_NO_CALIBRATION,       // a pixel-to-machine matrix is needed first
    MEASURE_Z_STEP_TOO_SMALL,     // the Z jog is too small to measure the tilt
    MEASURE_NO_MEMORY,            // a buffer could not be had
    MEASURE_REASON_COUNT,
    // Reasons added after the product's own outcomes had been numbered on from
    // MEASURE_REASON_COUNT (21 to 29): they follow those, so that every number a macro
    // has been given as a status keeps its meaning.
    MEASURE_LATER_REASON_FIRST = 30,
    MEASURE_POINTS_TOO_CLOSE = MEASURE_LATER_REASON_FIRST,  // the points span too little of the line
    MEASURE_LINES_PARALLEL,       // two lines too near parallel to meet at one point
    MEASURE_LATER_REASON_END,
    // Reasons added after the product had numbered outcomes of its own on from
    // MEASURE_LATER_REASON_END (32 on): from 40 on, for the same reason, leaving the
    // product's later outcomes room up to 39.
    MEASURE_MODEL_REASON_FIRST = 40,
    MEASURE_PROFILE_NOT_EXPLAINED = MEASURE_MODEL_REASON_FIRST,  // the fitted step does not explain the
                                                                 // profile (a halo, texture)
    MEASURE_EDGES_TOO_CLOSE,      // a second edge too near to tell the two apart
    MEASURE_TOO_UNCERTAIN,        // the result's standard deviation is above the limit
    MEASURE_TOO_MANY_POINTS_GIVEN,// more points than a fit takes
    // From 44 on the reasons' texts came after others in the message catalogue: each is
    // given with its number and its text in MEASURE_MODEL_LISTED_REASONS above (one list),
    // and none follows from the order (several were added at the same time).
    MEASURE_MODEL_LISTED_REASON_FIRST = 44,
#define MEASURE_MODEL_LISTED_REASON_VALUE(reason, value, text_id) reason = value,
    MEASURE_MODEL_LISTED_REASONS(MEASURE_MODEL_LISTED_REASON_VALUE)
#undef MEASURE_MODEL_LISTED_REASON_VALUE
    MEASURE_MODEL_REASON_END      // one past the highest listed reason (the list's last)
};

struct MeasurePoint {
    double x;
    double y;
};

// Neither infinite nor NaN. Defined once for the whole core: a helper of its own named
// finite() would clash with the one glibc declares.
inline bool is_finite(double value)
{
    return std::isfinite(value);
}
