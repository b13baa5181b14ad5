#include "measure/circle_fit.h"

#include "measure/positive_solve.h"

#include <opencv2/core.hpp>

#include <math.h>

#include <algorithm>

namespace {

const int MAX_ROUNDS = 10;
const int MAX_ITERATIONS = 50;
const double ROBUST_SIGMAS = 3.0;
const double MAD_TO_SIGMA = 1.4826;
// Spread across the points' line below this fraction of the spread along it: collinear.
const double COLLINEAR_RATIO = 1e-3;
const double DEGREES_PER_RADIAN = 57.295779513082320877;
const double PI = 3.14159265358979323846;

// sqrt(x^2 + y^2): the C library's hypot is many times slower, and these lengths
// (pixels and machine units) are far from overflowing.
double length(double x, double y)
{
    return sqrt(x * x + y * y);
}
// Point counts for which one point at a time is left out first, and how much better
// (as a fraction of the residual) the rest must fit without it.
const int MIN_LEAVE_ONE_OUT = 5;
const int MAX_LEAVE_ONE_OUT = 16;
const double LEAVE_OUT_GAIN = 0.5;
// More outliers than this share of a bore's points and they do not lie on a circle.
const double MAX_OUTLIER_SHARE = 0.25;

double g_work[MEASURE_MAX_CIRCLE_POINTS];

bool finite_point(const MeasurePoint &p)
{
    return is_finite(p.x) && is_finite(p.y);
}

int used_count(const unsigned char *used, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += used[i];
    return n;
}

// The mean of the used points, and how many there are; there is at least one.
int used_mean(const MeasurePoint *points, int count, const unsigned char *used, double *mx, double *my)
{
    double sum_x = 0, sum_y = 0;
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (used[i]) {
            sum_x += points[i].x;
            sum_y += points[i].y;
            ++n;
        }
    *mx = sum_x / n;
    *my = sum_y / n;
    return n;
}

// Spread of the used points across and along their best line (square roots of the
// scatter matrix's eigenvalues).
void point_spread(const MeasurePoint *points, int count, const unsigned char *used, double *across, double *along)
{
    double mx, my;
    used_mean(points, count, used, &mx, &my);
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < count; ++i)
        if (used[i]) {
            const double dx = points[i].x - mx, dy = points[i].y - my;
            sxx += dx * dx;
            sxy += dx * dy;
            syy += dy * dy;
        }
    const double half_trace = 0.5 * (sxx + syy);
    const double root = sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
    const double small = half_trace - root;
    *across = sqrt(small > 0 ? small : 0);
    *along = sqrt(half_trace + root);
}

// Kasa's algebraic fit in coordinates centred on the points and scaled to about 1.
bool algebraic_circle(const MeasurePoint *points, int count, const unsigned char *used, double *a, double *b,
                      double *r)
{
    double mx, my;
    int n = used_mean(points, count, used, &mx, &my);
    double scale = 0;
    for (int i = 0; i < count; ++i)
        if (used[i])
            scale += fabs(points[i].x - mx) + fabs(points[i].y - my);
    scale = scale > 0 ? scale / n : 1;
    cv::Matx33d normal = cv::Matx33d::zeros();
    cv::Vec3d right(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        if (!used[i])
            continue;
        const double x = (points[i].x - mx) / scale, y = (points[i].y - my) / scale, z = x * x + y * y;
        const double row[3] = {x, y, 1};
        for (int p = 0; p < 3; ++p) {
            right[p] -= row[p] * z;
            for (int q = 0; q < 3; ++q)
                normal(p, q) += row[p] * row[q];
        }
    }
    if (cv::determinant(normal) == 0)
        return false;
    const cv::Vec3d solution = normal.solve(right, cv::DECOMP_LU);
    const double cx = -0.5 * solution[0], cy = -0.5 * solution[1];
    const double r2 = cx * cx + cy * cy - solution[2];
    if (!(r2 > 0))
        return false;
    *a = mx + scale * cx;
    *b = my + scale * cy;
    *r = scale * sqrt(r2);
    return is_finite(*a) && is_finite(*b) && is_finite(*r);
}

double geometric_cost(const MeasurePoint *points, int count, const unsigned char *used, double a, double b, double r)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        if (used[i]) {
            const double d = length(points[i].x - a, points[i].y - b) - r;
            sum += d * d;
        }
    return sum;
}

// Levenberg-Marquardt on the distances of the used points from the circle.
void geometric_circle(const MeasurePoint *points, int count, const unsigned char *used, double *a, double *b,
                      double *r)
{
    double cost = geometric_cost(points, count, used, *a, *b, *r);
    double damping = 1e-3;
    for (int iteration = 0; iteration < MAX_ITERATIONS; ++iteration) {
        cv::Matx33d normal = cv::Matx33d::zeros();
        cv::Vec3d slope(0, 0, 0);
        for (int i = 0; i < count; ++i) {
            if (!used[i])
                continue;
            const double dx = points[i].x - *a, dy = points[i].y - *b;
            const double d = length(dx, dy);
            if (d <= 0)
                continue;
            const double residual = d - *r;
            // The residual d - r falls by this much per unit step of a, b and r.
            const double row[3] = {dx / d, dy / d, 1};
            for (int p = 0; p < 3; ++p) {
                slope[p] += row[p] * residual;
                for (int q = 0; q < 3; ++q)
                    normal(p, q) += row[p] * row[q];
            }
        }
        bool improved = false;
        double largest_step = 0;
        for (int attempt = 0; attempt < 10 && !improved; ++attempt) {
            cv::Matx33d damped = normal;
            for (int p = 0; p < 3; ++p)
                damped(p, p) *= 1 + damping;
            const cv::Vec3d step = damped.solve(slope, cv::DECOMP_LU);
            const double ta = *a + step[0], tb = *b + step[1], tr = *r + step[2];
            const double trial = geometric_cost(points, count, used, ta, tb, tr);
            if (is_finite(trial) && trial <= cost) {
                largest_step = std::max(fabs(step[0]), std::max(fabs(step[1]), fabs(step[2])));
                *a = ta;
                *b = tb;
                *r = tr;
                cost = trial;
                damping *= 0.3;
                improved = true;
            } else {
                damping *= 10;
            }
        }
        if (!improved || largest_step <= 1e-12 * (1 + fabs(*r)))
            return;
    }
}

double largest_gap_deg(const MeasurePoint *points, int count, const unsigned char *used, double a, double b)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (used[i])
            g_work[n++] = atan2(points[i].y - b, points[i].x - a) * DEGREES_PER_RADIAN;
    if (n == 0)
        return 360;
    std::sort(g_work, g_work + n);
    double gap = g_work[0] + 360 - g_work[n - 1];
    for (int i = 1; i < n; ++i)
        gap = std::max(gap, g_work[i] - g_work[i - 1]);
    return gap;
}

// Root mean square distance of the used points from their fitted circle; -1 when
// they give none.
double fitted_residual(const MeasurePoint *points, int count, const unsigned char *used)
{
    int n = used_count(used, count);
    double a, b, r, across, along;
    if (n < 3)
        return -1;
    point_spread(points, count, used, &across, &along);
    if (!(across > COLLINEAR_RATIO * along) || !algebraic_circle(points, count, used, &a, &b, &r))
        return -1;
    geometric_circle(points, count, used, &a, &b, &r);
    return sqrt(geometric_cost(points, count, used, a, b, r) / n);
}

// Among a few points one outlier drags the whole circle with it, so that the
// residuals all grow and none stands out. Each point is left out in turn; the one
// without which the others fit far better starts out dropped (the rounds of
// fit_circle may take it back).
void leave_out_worst(const MeasurePoint *points, int count, unsigned char *used)
{
    int n = used_count(used, count);
    if (n < MIN_LEAVE_ONE_OUT || n > MAX_LEAVE_ONE_OUT)
        return;
    const double all = fitted_residual(points, count, used);
    double best = all * LEAVE_OUT_GAIN;
    int worst = -1;
    for (int i = 0; i < count; ++i) {
        if (!used[i])
            continue;
        used[i] = 0;
        const double without = fitted_residual(points, count, used);
        used[i] = 1;
        if (without >= 0 && without < best) {
            best = without;
            worst = i;
        }
    }
    if (worst >= 0)
        used[worst] = 0;
}

} // namespace

void fit_circle(const MeasurePoint *points, int count, int reject_outliers, double outlier_floor,
                unsigned char *used, CircleFit *fit)
{
    *fit = CircleFit();
    fit->reason = MEASURE_TOO_FEW_POINTS;
    if (!points || !used || count < 0)
        return;
    // More points than the fit takes are refused, not cut short.
    if (count > MEASURE_MAX_CIRCLE_POINTS) {
        fit->reason = MEASURE_TOO_MANY_POINTS_GIVEN;
        return;
    }
    if (!is_finite(outlier_floor) || outlier_floor < 0) {
        fit->reason = MEASURE_BAD_INPUT;
        return;
    }
    for (int i = 0; i < count; ++i)
        used[i] = finite_point(points[i]) ? 1 : 0;
    double a = 0, b = 0, r = 0;
    if (reject_outliers)
        leave_out_worst(points, count, used);
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        int n = used_count(used, count);
        if (n < 3) {
            fit->reason = MEASURE_TOO_FEW_POINTS;
            return;
        }
        double across = 0, along = 0;
        point_spread(points, count, used, &across, &along);
        if (!(across > COLLINEAR_RATIO * along) || !algebraic_circle(points, count, used, &a, &b, &r)) {
            fit->reason = MEASURE_COLLINEAR_POINTS;
            return;
        }
        geometric_circle(points, count, used, &a, &b, &r);
        if (!reject_outliers)
            break;
        int m = 0;
        for (int i = 0; i < count; ++i)
            if (used[i])
                g_work[m++] = fabs(length(points[i].x - a, points[i].y - b) - r);
        std::nth_element(g_work, g_work + m / 2, g_work + m);
        const double limit = std::max(outlier_floor, ROBUST_SIGMAS * MAD_TO_SIGMA * g_work[m / 2]);
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            const unsigned char keep =
                finite_point(points[i]) && fabs(length(points[i].x - a, points[i].y - b) - r) <= limit ? 1 : 0;
            changed = changed || keep != used[i];
            used[i] = keep;
        }
        if (!changed)
            break;
    }
    int n = used_count(used, count);
    if (n < 3) {
        fit->reason = MEASURE_TOO_FEW_POINTS;
        return;
    }
    fit->reason = MEASURE_OK;
    fit->centre.x = a;
    fit->centre.y = b;
    fit->radius = r;
    fit->points_used = n;
    fit->residual = sqrt(geometric_cost(points, count, used, a, b, r) / n);
    fit->largest_gap_deg = largest_gap_deg(points, count, used, a, b);
}

namespace {

// Points further than this many of their standard deviations from the circle are
// left out; the spread of residuals that follow each other round the circle counts
// up to this correlation between neighbours.
const double WEIGHTED_REJECTION = 3.0;
const double MAX_NEIGHBOUR_CORRELATION = 0.9;

// The rim model: the radius at angle t is r + c2 cos 2t + s2 sin 2t + c3 cos 3t +
// s3 sin 3t, an oval or three-lobed rim (struck or turned off round) round the
// centre. Each lobe's size has a prior whose standard deviation is RIM_PRIOR_SCALE
// times the points' root mean square distance from the plain circle (at least
// RIM_PRIOR_FLOOR pixels): a rim that is round within its noise gets no lobes its
// few points could alias with the centre, one that is not may have them as large as
// it shows.
const int RIM_PARAMETERS = 7;   // a, b, r, c2, s2, c3, s3
const int RIM_HIGHEST_HARMONIC = 3;
const double RIM_PRIOR_SCALE = 2.0;
const double RIM_PRIOR_FLOOR = 0.005;
const int RIM_ITERATIONS = 20;
typedef cv::Matx<double, RIM_PARAMETERS, RIM_PARAMETERS> RimMatrix;
typedef cv::Vec<double, RIM_PARAMETERS> RimVector;

// The model's radius at the direction (ux, uy) from the centre, and its derivatives
// (what a point's distance from the centre changes by per unit of each value).
double rim_row(const RimVector &rim, double ux, double uy, double *row)
{
    const double c2 = ux * ux - uy * uy, s2 = 2 * ux * uy;
    const double c3 = ux * c2 - uy * s2, s3 = uy * c2 + ux * s2;
    row[0] = ux;
    row[1] = uy;
    row[2] = 1;
    row[3] = c2;
    row[4] = s2;
    row[5] = c3;
    row[6] = s3;
    return rim[2] + rim[3] * c2 + rim[4] * s2 + rim[5] * c3 + rim[6] * s3;
}

// Each used point's distance from the rim model (residuals[i], unused points 0).
void rim_residuals(const MeasurePoint *points, int count, const unsigned char *used, const RimVector &rim,
                   double *residuals)
{
    double row[RIM_PARAMETERS];
    for (int i = 0; i < count; ++i) {
        residuals[i] = 0;
        if (!finite_point(points[i]))
            continue;
        const double dx = points[i].x - rim[0], dy = points[i].y - rim[1], d = length(dx, dy);
        if (d > 0)
            residuals[i] = d - rim_row(rim, dx / d, dy / d, row);
    }
}

// The weighted normal equations of the rim model at `rim` for the used points, with
// the lobes' prior; returns the cost they minimise (the weighted squared residuals
// plus the prior's share).
double rim_normal(const MeasurePoint *points, int count, const unsigned char *used, const double *weights,
                  double prior, const RimVector &rim, RimMatrix *normal, RimVector *slope)
{
    *normal = RimMatrix::zeros();
    *slope = RimVector::all(0);
    double cost = 0, row[RIM_PARAMETERS];
    for (int i = 0; i < count; ++i) {
        if (!used[i])
            continue;
        const double dx = points[i].x - rim[0], dy = points[i].y - rim[1], d = length(dx, dy);
        if (d <= 0)
            continue;
        // A step of the centre by (da, db) shortens the distance by ux da + uy db.
        const double residual = d - rim_row(rim, dx / d, dy / d, row);
        cost += weights[i] * residual * residual;
        for (int p = 0; p < RIM_PARAMETERS; ++p) {
            (*slope)[p] += weights[i] * row[p] * residual;
            for (int q = 0; q <= p; ++q)
                (*normal)(p, q) += weights[i] * row[p] * row[q];
        }
    }
    const double precision = 1 / (prior * prior);
    for (int p = 3; p < RIM_PARAMETERS; ++p) {
        (*normal)(p, p) += precision;
        (*slope)[p] -= rim[p] * precision;
        cost += rim[p] * rim[p] * precision;
    }
    for (int p = 0; p < RIM_PARAMETERS; ++p)
        for (int q = p + 1; q < RIM_PARAMETERS; ++q)
            (*normal)(p, q) = (*normal)(q, p);
    return cost;
}

// Gauss-Newton, its steps halved where they do not lower the cost, on the weighted
// distances of the used points from the rim model with the lobes' prior; `inverse`
// gets the inverse of the normal matrix at the end (the values' covariance for
// weights that are the points' inverse variances). False when the points do not
// determine the model.
bool fit_rim(const MeasurePoint *points, int count, const unsigned char *used, const double *weights, double prior,
             RimVector *rim, RimMatrix *inverse)
{
    RimMatrix normal;
    RimVector slope;
    double cost = rim_normal(points, count, used, weights, prior, *rim, &normal, &slope);
    for (int iteration = 0; iteration < RIM_ITERATIONS; ++iteration) {
        RimVector step = slope;
        RimMatrix factor = normal;
        if (!solve_positive(factor.val, RIM_PARAMETERS, step.val))
            return false;
        bool improved = false;
        for (int halving = 0; halving < 8 && !improved; ++halving, step *= 0.5) {
            const RimVector trial = *rim + step;
            RimMatrix trial_normal;
            RimVector trial_slope;
            const double trial_cost = rim_normal(points, count, used, weights, prior, trial, &trial_normal, &trial_slope);
            if (is_finite(trial_cost) && trial_cost <= cost) {
                *rim = trial;
                normal = trial_normal;
                slope = trial_slope;
                cost = trial_cost;
                improved = true;
            }
        }
        double largest = 0;
        for (int p = 0; p < RIM_PARAMETERS; ++p)
            largest = std::max(largest, fabs(step[p]));
        if (!improved || largest <= 1e-9 * (1 + fabs((*rim)[2])))
            break;
    }
    *inverse = normal.inv(cv::DECOMP_CHOLESKY);
    return is_finite((*rim)[0]) && is_finite((*rim)[1]) && is_finite((*rim)[2]);
}

struct AngleResidual {
    double angle;
    double normalised;   // residual over its standard deviation
};
AngleResidual g_round[MEASURE_MAX_CIRCLE_POINTS];
struct AngleIndex {
    double angle;
    int index;
};
AngleIndex g_order[MEASURE_MAX_CIRCLE_POINTS];

// The spread of the used points beyond their own deviations: the robust scatter of
// their residuals (1.4826 x the median absolute residual) less their median deviation,
// both squared.
double extra_spread(const double *residuals, const double *sigmas, int count, const unsigned char *used)
{
    int m = 0;
    for (int i = 0; i < count; ++i)
        if (used[i])
            g_work[m++] = fabs(residuals[i]);
    if (m == 0)
        return 0;
    std::nth_element(g_work, g_work + m / 2, g_work + m);
    const double scatter = MAD_TO_SIGMA * g_work[m / 2];
    m = 0;
    for (int i = 0; i < count; ++i)
        if (used[i])
            g_work[m++] = sigmas[i];
    std::nth_element(g_work, g_work + m / 2, g_work + m);
    const double own = g_work[m / 2];
    return sqrt(std::max(0.0, scatter * scatter - own * own));
}

// The correlation of neighbouring residuals round the circle (each over its standard
// deviation), from 0 (independent) up to MAX_NEIGHBOUR_CORRELATION.
double neighbour_correlation(const MeasurePoint *points, const double *residuals, const double *weights, int count,
                             const unsigned char *used, double a, double b)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (used[i])
            g_round[n++] = {atan2(points[i].y - b, points[i].x - a), residuals[i] * sqrt(weights[i])};
    if (n < 3)
        return 0;
    std::sort(g_round, g_round + n, [](const AngleResidual &p, const AngleResidual &q) { return p.angle < q.angle; });
    double lagged = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        squares += g_round[i].normalised * g_round[i].normalised;
        lagged += g_round[i].normalised * g_round[(i + 1) % n].normalised;
    }
    const double correlation = squares > 0 ? lagged / squares : 0;
    return std::min(MAX_NEIGHBOUR_CORRELATION, std::max(0.0, correlation));
}

// The centre's response to a rim harmonic the model leaves out (4 to
// LEAKAGE_HIGHEST_HARMONIC times round, of unit amplitude, at its worst phase),
// through the weighted fit at `rim` with its normal matrix's inverse: with rays
// evenly all round it is nil, each harmonic being orthogonal to the centre's; gaps
// let it through.
const int LEAKAGE_HIGHEST_HARMONIC = 8;
double harmonic_leakage(const MeasurePoint *points, int count, const unsigned char *used, const double *weights,
                        const RimVector &rim, const RimMatrix &inverse)
{
    double worst = 0;
    for (int k = RIM_HIGHEST_HARMONIC + 1; k <= LEAKAGE_HIGHEST_HARMONIC; ++k) {
        RimVector along_cos = RimVector::all(0), along_sin = RimVector::all(0);
        double row[RIM_PARAMETERS];
        for (int i = 0; i < count; ++i) {
            if (!used[i])
                continue;
            const double dx = points[i].x - rim[0], dy = points[i].y - rim[1], d = length(dx, dy);
            if (d <= 0)
                continue;
            rim_row(rim, dx / d, dy / d, row);
            const double angle = atan2(dy, dx);
            const double c = cos(k * angle), s = sin(k * angle);
            for (int p = 0; p < RIM_PARAMETERS; ++p) {
                along_cos[p] += weights[i] * row[p] * c;
                along_sin[p] += weights[i] * row[p] * s;
            }
        }
        const RimVector shift_cos = inverse * along_cos, shift_sin = inverse * along_sin;
        // The largest singular value of the 2 x 2 map from (cos, sin) amplitude to the centre.
        const double a = shift_cos[0], b = shift_sin[0], c = shift_cos[1], d = shift_sin[1];
        const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
        const double largest = sqrt(0.5 * (sum + sqrt(std::max(0.0, sum * sum - 4 * det * det))));
        worst = std::max(worst, largest);
    }
    return worst;
}

// The weighted fit's rounds from `rim`: each point weighted by its deviation and the
// others' spread beyond theirs, those beyond WEIGHTED_REJECTION of it left out, the rim
// fitted again, until the points kept no longer change. `residuals` and `weights` get
// every point's, `last_spread` the spread of the last round; returns MEASURE_OK, MEASURE_TOO_FEW_POINTS or MEASURE_COLLINEAR_POINTS.
int weighted_rounds(const MeasurePoint *points, const double *sigmas, int count, double floor_sigma, double prior,
                    unsigned char *used, RimVector *rim_fit, RimMatrix *inverse, double *residuals, double *weights,
                    double *last_spread)
{
    RimVector &rim = *rim_fit;
    double &spread = *last_spread;
    spread = 0;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        rim_residuals(points, count, used, rim, residuals);
        spread = extra_spread(residuals, sigmas, count, used);
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            weights[i] = 1 / (sigmas[i] * sigmas[i] + spread * spread + floor_sigma * floor_sigma);
            const unsigned char keep =
                finite_point(points[i]) &&
                        residuals[i] * residuals[i] * weights[i] <= WEIGHTED_REJECTION * WEIGHTED_REJECTION
                    ? 1
                    : 0;
            changed = changed || keep != used[i];
            used[i] = keep;
        }
        if (used_count(used, count) < 3)
            return MEASURE_TOO_FEW_POINTS;
        double across, along;
        point_spread(points, count, used, &across, &along);
        if (!(across > COLLINEAR_RATIO * along) || !fit_rim(points, count, used, weights, prior, &rim, inverse))
            return MEASURE_COLLINEAR_POINTS;
        if (!changed && round > 0)
            break;
    }
    return MEASURE_OK;
}

// How far the centre moves when the fit starts again with the points left out in runs
// taken in: two or more neighbours round the rim (in angle, among the points given)
// left out on the same side of it are a dent, a flat or something touching the rim,
// not stray edges. Something else (a neighbour touching a sweet) is left out again;
// a dent the rim model takes in as well gives the rim two fits, and the centre
// depends on which one a frame's noise picks.
double left_out_shift(const MeasurePoint *points, const double *sigmas, int count, double floor_sigma, double prior,
                      const unsigned char *used, const RimVector &rim)
{
    double residuals[MEASURE_MAX_CIRCLE_POINTS], weights[MEASURE_MAX_CIRCLE_POINTS];
    rim_residuals(points, count, used, rim, residuals);
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (finite_point(points[i]))
            g_order[n++] = {atan2(points[i].y - rim[1], points[i].x - rim[0]), i};
    if (n < 3)
        return 0;
    std::sort(g_order, g_order + n, [](const AngleIndex &p, const AngleIndex &q) { return p.angle < q.angle; });
    unsigned char with_runs[MEASURE_MAX_CIRCLE_POINTS];
    for (int i = 0; i < count; ++i)
        with_runs[i] = used[i];
    bool any = false;
    for (int k = 0; k < n; ++k) {
        const int i = g_order[k].index;
        if (used[i])
            continue;
        for (int step = -1; step <= 1; step += 2) {
            const int j = g_order[(k + step + n) % n].index;
            if (!used[j] && (residuals[i] > 0) == (residuals[j] > 0)) {
                with_runs[i] = 1;
                any = true;
            }
        }
    }
    if (!any)
        return 0;
    // The weights of the first fit's last round, for the rim through the runs too.
    const double spread = extra_spread(residuals, sigmas, count, used);
    for (int i = 0; i < count; ++i)
        weights[i] = 1 / (sigmas[i] * sigmas[i] + spread * spread + floor_sigma * floor_sigma);
    RimVector other = rim;
    RimMatrix inverse;
    double other_spread;
    if (!fit_rim(points, count, with_runs, weights, prior, &other, &inverse) ||
        weighted_rounds(points, sigmas, count, floor_sigma, prior, with_runs, &other, &inverse, residuals, weights,
                        &other_spread) != MEASURE_OK)
        return 0;
    return length(other[0] - rim[0], other[1] - rim[1]);
}

} // namespace

void fit_circle_weighted(const MeasurePoint *points, const double *sigmas, int count, double outlier_floor,
                         double floor_sigma, unsigned char *used, WeightedCircleFit *fit)
{
    *fit = WeightedCircleFit();
    fit->reason = MEASURE_BAD_INPUT;
    if (!points || !sigmas || !used || count < 0 || !is_finite(floor_sigma) || floor_sigma < 0)
        return;
    for (int i = 0; i < count && i < MEASURE_MAX_CIRCLE_POINTS; ++i)
        if (!(sigmas[i] > 0) || !is_finite(sigmas[i]))
            return;
    CircleFit start;
    fit_circle(points, count, 1, outlier_floor, used, &start);
    fit->reason = start.reason;
    if (start.reason != MEASURE_OK)
        return;
    RimVector rim = RimVector::all(0);
    rim[0] = start.centre.x;
    rim[1] = start.centre.y;
    rim[2] = start.radius;
    RimMatrix inverse = RimMatrix::eye();
    // The lobes' prior follows how far the points stray from the plain circle beyond
    // what their own deviations explain: noise alone gives a round rim no lobes, which
    // under weights that differ round the rim (light brighter on one side) would
    // alias with the centre.
    double own_variance = 0;
    for (int i = 0; i < count; ++i)
        if (used[i])
            own_variance += sigmas[i] * sigmas[i] + floor_sigma * floor_sigma;
    own_variance /= start.points_used;
    const double unexplained = sqrt(std::max(0.0, start.residual * start.residual - own_variance));
    const double prior = std::max(RIM_PRIOR_FLOOR, RIM_PRIOR_SCALE * unexplained);
    double residuals[MEASURE_MAX_CIRCLE_POINTS], weights[MEASURE_MAX_CIRCLE_POINTS];
    double spread;
    fit->reason =
        weighted_rounds(points, sigmas, count, floor_sigma, prior, used, &rim, &inverse, residuals, weights, &spread);
    if (fit->reason != MEASURE_OK)
        return;
    fit->left_out_shift = left_out_shift(points, sigmas, count, floor_sigma, prior, used, rim);
    const int n = used_count(used, count);
    rim_residuals(points, count, used, rim, residuals);
    double chi_square = 0, squares = 0, chi_rim = 0;
    for (int i = 0; i < count; ++i)
        if (used[i]) {
            chi_square += weights[i] * residuals[i] * residuals[i];
            chi_rim += residuals[i] * residuals[i];
            const double off = length(points[i].x - rim[0], points[i].y - rim[1]) - rim[2];
            squares += off * off;
        }
    // The covariance, scaled by the residuals where they are larger than the weights
    // expect, and widened for residuals that follow each other round the rim: the
    // centre is the residuals' first harmonic round the rim, and residuals correlated r
    // from neighbour to neighbour (of n round it) have at that harmonic
    // (1 - r^2) / (1 - 2 r cos(2 pi / n) + r^2) times the variance of independent ones
    // (never taken as less: a few points tell too little of how their residuals follow
    // each other).
    const double excess = n > RIM_PARAMETERS ? std::max(1.0, chi_square / (n - RIM_PARAMETERS)) : 1;
    const double correlation = neighbour_correlation(points, residuals, weights, count, used, rim[0], rim[1]);
    const double harmonic = cos(2 * PI / n);
    const double widening = std::max(
        1.0, (1 - correlation * correlation) / (1 - 2 * correlation * harmonic + correlation * correlation));
    fit->leakage = harmonic_leakage(points, count, used, weights, rim, inverse);
    fit->rim_residual = sqrt(chi_rim / n);
    fit->reason = MEASURE_OK;
    fit->centre.x = rim[0];
    fit->centre.y = rim[1];
    fit->radius = rim[2];
    fit->residual = sqrt(squares / n);
    fit->spread = spread;
    fit->centre_sigma = sqrt(std::max(inverse(0, 0), inverse(1, 1)) * excess * widening);
    fit->points_used = n;
    fit->largest_gap_deg = largest_gap_deg(points, count, used, rim[0], rim[1]);
}

void bore_default_options(BoreOptions *options)
{
    options->max_residual = 0.02;
    options->min_arc_deg = 90;
    options->outlier_floor = 0.02;
}

void fit_bore(const MeasurePoint *points, int count, const BoreOptions *options, BoreResult *result)
{
    *result = BoreResult();
    if (!points || !options || count < 0 || count > MEASURE_MAX_CIRCLE_POINTS ||
        !(options->max_residual > 0 && options->max_residual < 1e6) ||
        !(options->min_arc_deg >= 0 && options->min_arc_deg <= 360) ||
        !(options->outlier_floor > 0 && options->outlier_floor < 1e6)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    // Three or four points leave no way to tell which one is wrong.
    const int reject = count >= 5;
    CircleFit fit;
    fit_circle(points, count, reject, options->outlier_floor, result->point_used, &fit);
    result->reason = fit.reason;
    if (fit.reason != MEASURE_OK)
        return;
    result->centre = fit.centre;
    result->diameter = 2 * fit.radius;
    result->residual = fit.residual;
    result->points_used = fit.points_used;
    if (360 - fit.largest_gap_deg < options->min_arc_deg) {
        result->reason = MEASURE_POOR_COVERAGE;
        return;
    }
    if (fit.residual > options->max_residual || count - fit.points_used > MAX_OUTLIER_SHARE * count) {
        result->reason = MEASURE_RESIDUAL_TOO_LARGE;
        return;
    }
    result->found = 1;
}
