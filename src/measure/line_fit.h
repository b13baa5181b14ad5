// Straight edges through points, and corners where two of them meet.
//
// The line is the total least-squares line (the points' mean and the major axis of
// their scatter), so an edge at any angle is fitted alike. Its uncertainty follows
// from the points' scatter across it: with s the standard deviation of one point
// across the line (from the residuals, n - 2 degrees of freedom, but never less than
// the points' own uncertainty, which three points lying on a line by chance would
// otherwise hide), the position at the points' mean is uncertain by s / sqrt(n) and
// the direction by s / sqrt(sum of t_i^2) radians, t_i being the points' distances
// along the line from their mean. Those two are independent, so a point of the line
// at distance t from the mean is uncertain across the line by
// sqrt(s^2 / n + t^2 s^2 / sum t_i^2).
//
// A calibration's scale is rarely exact where the points are taken (another height,
// another focus): a point seen at an offset d from the crosshair is then off by that
// scale error times d. Points seen at different distances from the crosshair tell the
// error apart from the line, so with each point's offset given the fit takes the error
// across the line as a third unknown, k times the offset across it, with k held near 0
// by how far the scale may be off (scale_sigma). Points all seen at one distance leave k
// to that bound, and the line is the plain one; so do offsets that grow evenly along the
// line, which look like a turn. The direction's uncertainty then comes from the three
// unknowns' covariance, with what finding k costs it; the position's takes the scale as
// found, as a snap's takes the calibration (the covariance between position and
// direction, small for points spread along the line, is left out where a point of the
// line is used).
//
// A corner is the intersection of two lines; each line's uncertainty across itself
// at the corner moves the corner along the other line by that amount over the sine
// of the angle between them.
//
// Plain arithmetic without scratch buffers: any thread may call these.
#pragma once

#include "measure/measure_types.h"

enum {
    MEASURE_MAX_LINE_POINTS = 32,
};

struct LineOptions {
    double point_sigma;     // one point's own uncertainty across the line, units of the points
    double min_span;        // the points must reach at least this far apart along the line
    double max_residual;    // root mean square distance from the line
    double scale_sigma;     // how far the points' scale may be off, relative (1 sigma); 0: exact
};

// 0.001, 1, 0.02 (millimetres), 0.01.
void line_default_options(LineOptions *options);

struct LineFit {
    int found;
    int reason;               // MEASURE_OK, MEASURE_TOO_FEW_POINTS, MEASURE_POINTS_TOO_CLOSE,
                              // MEASURE_RESIDUAL_TOO_LARGE, MEASURE_BAD_INPUT
    MeasurePoint centre;      // on the line, across from the points' mean
    MeasurePoint direction;   // unit vector along the line, pointing into +X (or +Y when along Y)
    double angle_deg;         // of the direction against +X: -90 (exclusive) to 90
    int nearer_axis;          // 0 when the line runs nearer to X, 1 nearer to Y
    double axis_angle_deg;    // against that axis, anticlockwise positive: -45 to 45
    double residual;          // root mean square distance of the points from the line
    double largest_residual;
    double span;              // from the first point to the last along the line
    double position_sigma;    // 1 sigma across the line at its centre
    double angle_sigma_deg;   // 1 sigma of the direction
    double scale_error;       // the fitted relative scale error along the line's normal (0 without it)
    int points_used;
    double point_residual[MEASURE_MAX_LINE_POINTS];   // signed distance of each point, left of the direction positive
};

// Fits a line to points[0..count) (3 to MEASURE_MAX_LINE_POINTS). `offsets`, NULL or
// one per point: where the point lay from the crosshair it was seen from (the points'
// units), for the scale term. A refused fit with MEASURE_RESIDUAL_TOO_LARGE still
// carries the line and the residuals, to be shown.
void fit_line(const MeasurePoint *points, const MeasurePoint *offsets, int count, const LineOptions *options,
              LineFit *fit);

// The uncertainty (1 sigma) across the fitted line at `point` (projected onto it).
double line_sigma_at(const LineFit *line, MeasurePoint point);

struct CornerResult {
    int found;
    int reason;              // MEASURE_OK, MEASURE_LINES_PARALLEL, MEASURE_BAD_INPUT
    MeasurePoint corner;
    double sigma_x, sigma_y; // 1 sigma of the corner's coordinates
    double angle_deg;        // between the two lines: 0 to 90
};

// The corner where two fitted lines meet; lines closer to parallel than
// `min_angle_deg` (0 to 90) are MEASURE_LINES_PARALLEL.
void intersect_lines(const LineFit *first, const LineFit *second, double min_angle_deg, CornerResult *result);
