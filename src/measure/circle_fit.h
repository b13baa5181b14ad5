// Circles through points: a least-squares fit that drops the points that do not
// belong, and the circle through three or more machine positions of a bore's wall.
//
// The fit starts algebraically (Kasa: the circle equation is linear in its
// coefficients; coordinates are centred and scaled first) and is then refined
// geometrically (Levenberg-Marquardt on the points' distances from the circle),
// which removes the algebraic fit's bias on short arcs. Outliers are dropped in
// rounds: a point farther from the circle than both a floor and 3 robust standard
// deviations (1.4826 x the median absolute residual) is left out, and every point
// is judged again against each new circle. With 5 to 16 points a single outlier
// drags the whole circle and hides among the residuals it inflates, so there the
// point without which the rest fit at least twice as closely is left out first.
#pragma once

#include "measure/measure_types.h"

enum {
    MEASURE_MAX_CIRCLE_POINTS = 256,
};

struct CircleFit {
    int reason;              // MEASURE_OK, MEASURE_TOO_FEW_POINTS, MEASURE_COLLINEAR_POINTS,
                             // MEASURE_TOO_MANY_POINTS_GIVEN, MEASURE_BAD_INPUT
    MeasurePoint centre;
    double radius;
    double residual;         // root mean square distance of the points used from the circle
    int points_used;
    double largest_gap_deg;  // the largest angle, seen from the centre, without a point used
};

// Fits a circle to points[0..count), leaving out outliers unless `reject_outliers` is
// 0; used[i] says whether point i was kept. More than MEASURE_MAX_CIRCLE_POINTS points
// are MEASURE_TOO_MANY_POINTS_GIVEN (none is dropped unsaid), an outlier floor that is
// not a number of 0 or more MEASURE_BAD_INPUT.
// Points that lie on one line (their spread across the line under 1/1000 of the
// spread along it) are MEASURE_COLLINEAR_POINTS.
void fit_circle(const MeasurePoint *points, int count, int reject_outliers, double outlier_floor,
                unsigned char *used, CircleFit *fit);

struct WeightedCircleFit {
    int reason;              // as CircleFit's
    MeasurePoint centre;
    double radius;
    double residual;         // root mean square distance of the points used from the circle
    double spread;           // how far the points used scatter beyond their own standard deviations
                             // (root mean square): a rim that is not quite round, texture on it
    double centre_sigma;     // standard deviation of the centre, the larger of its two axes
    double rim_residual;     // root mean square distance of the points used from the rim model
    double leakage;          // how far the centre moves per pixel of amplitude of a harmonic of
                             // the rim that the model leaves out (4 to 8 times round, at its worst
                             // phase): nil for points evenly all round, larger with gaps
    double left_out_shift;   // how far the centre would move were the points left out in runs (two
                             // or more neighbours round the rim on the same side: a dent, a flat)
                             // taken in; nil without such runs
    int points_used;
    double largest_gap_deg;
};

// Fits a circle to points[0..count) of which each has its own standard deviation
// (sigmas[i], above 0) by weighted least squares, leaving out the points that
// disagree with the circle by more than three times what their deviation and the
// spread of the others allow, in rounds, each round judging every point again. The
// start is fit_circle's with `outlier_floor`. The weight of point i is 1 / (sigma_i^2 +
// spread^2 + floor_sigma^2), the spread found from the points' robust scatter; the
// centre's standard deviation comes from the fit's covariance, scaled by its residuals
// where they exceed what the weights expect, and widened for residuals that follow
// each other round the circle (an out-of-round rim: neighbours are not independent,
// so fewer of them tell the centre than are counted).
void fit_circle_weighted(const MeasurePoint *points, const double *sigmas, int count, double outlier_floor,
                         double floor_sigma, unsigned char *used, WeightedCircleFit *fit);

struct BoreOptions {
    double max_residual;      // machine units, root mean square
    double min_arc_deg;       // the points must span at least this arc
    double outlier_floor;     // machine units; outliers are dropped from 5 points on
};

// 0.02 (millimetres), 90 degrees, 0.02.
void bore_default_options(BoreOptions *options);

struct BoreResult {
    int found;
    int reason;               // MEASURE_OK, MEASURE_TOO_FEW_POINTS, MEASURE_COLLINEAR_POINTS,
                              // MEASURE_POOR_COVERAGE, MEASURE_RESIDUAL_TOO_LARGE, MEASURE_BAD_INPUT
    MeasurePoint centre;      // machine coordinates
    double diameter;
    double residual;
    int points_used;
    unsigned char point_used[MEASURE_MAX_CIRCLE_POINTS];
};

// The bore (or boss) through edge points found at several machine positions, in
// machine coordinates: three points give their circle exactly, more are fitted, and
// from five on outliers are dropped (more than a quarter of them dropped:
// MEASURE_RESIDUAL_TOO_LARGE).
void fit_bore(const MeasurePoint *points, int count, const BoreOptions *options, BoreResult *result);
