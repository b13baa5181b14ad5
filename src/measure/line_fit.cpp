#include "measure/line_fit.h"

#include <math.h>
#include <string.h>

namespace {

const double DEGREES_PER_RADIAN = 57.295779513082320877;
// Rounds of the scale fit, each weighting the points by the scatter the last one left.
const int SCALE_FIT_ROUNDS = 3;

bool finite_point(const MeasurePoint &p)
{
    return is_finite(p.x) && is_finite(p.y);
}

bool options_usable(const LineOptions *options)
{
    return options && options->point_sigma >= 0 && options->point_sigma < 1e6 && options->min_span >= 0 &&
           options->min_span < 1e9 && options->max_residual > 0 && options->max_residual < 1e9 &&
           options->scale_sigma >= 0 && options->scale_sigma < 1;
}

// The line's direction from the scatter matrix's major axis.
MeasurePoint major_axis(double sxx, double sxy, double syy)
{
    const double angle = 0.5 * atan2(2 * sxy, sxx - syy);
    return {cos(angle), sin(angle)};
}

// The direction turned to point into +X, or into +Y for a line nearer to Y, so that the
// angle reads the same whichever way the points were taken; the angles into `fit`.
void orient(MeasurePoint d, LineFit *fit)
{
    if (d.x < 0 || (d.x == 0 && d.y < 0)) {
        d.x = -d.x;
        d.y = -d.y;
    }
    fit->angle_deg = atan2(d.y, d.x) * DEGREES_PER_RADIAN;
    if (fit->angle_deg <= -90)
        fit->angle_deg += 180;
    fit->nearer_axis = fabs(fit->angle_deg) > 45 ? 1 : 0;
    fit->axis_angle_deg = fit->nearer_axis ? fit->angle_deg - (fit->angle_deg > 0 ? 90 : -90) : fit->angle_deg;
    if (fit->nearer_axis && d.y < 0) {
        d.x = -d.x;
        d.y = -d.y;
    }
    fit->direction = d;
}

// The inverse of the symmetric 3 x 3 matrix m; false when it has none.
bool invert(const double m[3][3], double inverse[3][3])
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1], c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2],
                 c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (!(fabs(det) > 0) || !is_finite(det))
        return false;
    inverse[0][0] = c00 / det;
    inverse[0][1] = inverse[1][0] = c01 / det;
    inverse[0][2] = inverse[2][0] = c02 / det;
    inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    inverse[1][2] = inverse[2][1] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return true;
}

// Across the line through the points' mean, each point i is at r_i = c + theta t_i +
// k a_i: c the line's shift across, theta its turn (radians), k the scale error, t_i
// the point's place along and a_i its offset from the crosshair across the line. The
// normal matrix of that least-squares problem, each row weighted by 1 / noise^2, with
// k's bound added.
void normal_matrix(const double *along, const double *offset_across, int count, double noise, double scale_sigma,
                   double m[3][3])
{
    memset(m, 0, 9 * sizeof(double));
    for (int i = 0; i < count; ++i) {
        const double row[3] = {1, along[i], offset_across[i]};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                m[a][b] += row[a] * row[b] / (noise * noise);
    }
    m[2][2] += 1 / (scale_sigma * scale_sigma);
}

// The shift, turn and scale error (p[0..2]) that fit the points' distances `across`
// the line best, each weighted by 1 / noise^2; false when there is no solution.
bool solve_shift_turn_scale(const double *along, const double *offset_across, const double *across, int count,
                            double noise, double scale_sigma, double p[3])
{
    double m[3][3], inverse[3][3], b[3] = {0, 0, 0};
    normal_matrix(along, offset_across, count, noise, scale_sigma, m);
    if (!invert(m, inverse))
        return false;
    for (int i = 0; i < count; ++i) {
        const double row[3] = {1, along[i], offset_across[i]};
        for (int a = 0; a < 3; ++a)
            b[a] += row[a] * across[i] / (noise * noise);
    }
    for (int a = 0; a < 3; ++a)
        p[a] = inverse[a][0] * b[0] + inverse[a][1] * b[1] + inverse[a][2] * b[2];
    return true;
}

} // namespace

void line_default_options(LineOptions *options)
{
    options->point_sigma = 0.001;
    options->min_span = 1;
    options->max_residual = 0.02;
    options->scale_sigma = 0.01;
}

void fit_line(const MeasurePoint *points, const MeasurePoint *offsets, int count, const LineOptions *options,
              LineFit *fit)
{
    *fit = LineFit();
    if (!points || !options_usable(options) || count > MEASURE_MAX_LINE_POINTS) {
        fit->reason = MEASURE_BAD_INPUT;
        return;
    }
    if (count < 3) {
        fit->reason = MEASURE_TOO_FEW_POINTS;
        return;
    }
    double mx = 0, my = 0;
    for (int i = 0; i < count; ++i) {
        if (!finite_point(points[i]) || (offsets && !finite_point(offsets[i]))) {
            fit->reason = MEASURE_BAD_INPUT;
            return;
        }
        mx += points[i].x;
        my += points[i].y;
    }
    mx /= count;
    my /= count;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - mx, dy = points[i].y - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    orient(major_axis(sxx, sxy, syy), fit);
    MeasurePoint d = fit->direction;
    double along[MEASURE_MAX_LINE_POINTS], across[MEASURE_MAX_LINE_POINTS];
    double along_min = 0, along_max = 0, along_squares = 0, across_squares = 0, largest = 0;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - mx, dy = points[i].y - my;
        along[i] = dx * d.x + dy * d.y;
        across[i] = d.x * dy - d.y * dx;
        fit->point_residual[i] = across[i];
        along_min = along[i] < along_min ? along[i] : along_min;
        along_max = along[i] > along_max ? along[i] : along_max;
        along_squares += along[i] * along[i];
        across_squares += across[i] * across[i];
        largest = fabs(across[i]) > largest ? fabs(across[i]) : largest;
    }
    fit->centre = {mx, my};
    fit->residual = sqrt(across_squares / count);
    fit->largest_residual = largest;
    fit->span = along_max - along_min;
    fit->points_used = count;
    // Points all at one place have no direction; a span that is small against their
    // scatter across it gives one that is chance.
    if (fit->span < options->min_span || !(fit->span > 0) || along_squares <= 4 * across_squares) {
        fit->reason = MEASURE_POINTS_TOO_CLOSE;
        return;
    }
    const bool scale_term = offsets && options->scale_sigma > 0 && options->point_sigma > 0;
    if (!scale_term) {
        double s = sqrt(across_squares / (count - 2));
        if (s < options->point_sigma)
            s = options->point_sigma;
        fit->position_sigma = s / sqrt((double)count);
        fit->angle_sigma_deg = s / sqrt(along_squares) * DEGREES_PER_RADIAN;
    } else {
        double offset_across[MEASURE_MAX_LINE_POINTS];
        for (int i = 0; i < count; ++i)
            offset_across[i] = d.x * offsets[i].y - d.y * offsets[i].x;
        // Shift, turn and scale error. How closely the points tell the scale error
        // depends on how well they agree: each round weights them by the scatter the
        // last one left (never less than their own uncertainty), so that points off by
        // something else (a backlash, a burr) are not taken for a scale error and then
        // carried to the crosshair.
        double p[3], m[3][3], inverse[3][3], noise = options->point_sigma;
        for (int round = 0; round < SCALE_FIT_ROUNDS; ++round) {
            if (!solve_shift_turn_scale(along, offset_across, across, count, noise, options->scale_sigma, p)) {
                fit->reason = MEASURE_BAD_INPUT;
                return;
            }
            double squares = 0;
            for (int i = 0; i < count; ++i) {
                const double r = across[i] - p[0] - p[1] * along[i] - p[2] * offset_across[i];
                squares += r * r;
            }
            noise = fmax(sqrt(squares / (count > 3 ? count - 3 : 1)), options->point_sigma);
        }
        const MeasurePoint normal = {-d.y, d.x};
        fit->centre = {mx + p[0] * normal.x, my + p[0] * normal.y};
        const double length = hypot(1, p[1]);
        orient({(d.x + p[1] * normal.x) / length, (d.y + p[1] * normal.y) / length}, fit);
        fit->scale_error = p[2];
        // Each point moved back by the scale error, against the line found.
        d = fit->direction;
        double squares = 0;
        largest = 0;
        for (int i = 0; i < count; ++i) {
            const double dx = points[i].x - fit->centre.x, dy = points[i].y - fit->centre.y;
            const double r = d.x * dy - d.y * dx - p[2] * (d.x * offsets[i].y - d.y * offsets[i].x);
            fit->point_residual[i] = r;
            squares += r * r;
            largest = fabs(r) > largest ? fabs(r) : largest;
        }
        fit->residual = sqrt(squares / count);
        fit->largest_residual = largest;
        const double s = fmax(sqrt(squares / (count > 3 ? count - 3 : 1)), options->point_sigma);
        normal_matrix(along, offset_across, count, s, options->scale_sigma, m);
        if (!invert(m, inverse)) {
            fit->reason = MEASURE_BAD_INPUT;
            return;
        }
        // The position as for a snap, with the scale as found (what the bound alone
        // leaves open is the calibration's, not these points'); the direction with
        // what finding the scale costs it.
        fit->position_sigma = sqrt(inverse[0][0] - inverse[0][2] * inverse[0][2] / inverse[2][2]);
        fit->angle_sigma_deg = sqrt(inverse[1][1]) * DEGREES_PER_RADIAN;
    }
    if (fit->residual > options->max_residual) {
        fit->reason = MEASURE_RESIDUAL_TOO_LARGE;
        return;
    }
    fit->found = 1;
    fit->reason = MEASURE_OK;
}

double line_sigma_at(const LineFit *line, MeasurePoint point)
{
    const double t = (point.x - line->centre.x) * line->direction.x + (point.y - line->centre.y) * line->direction.y;
    const double angle_sigma = line->angle_sigma_deg / DEGREES_PER_RADIAN;
    return sqrt(line->position_sigma * line->position_sigma + t * t * angle_sigma * angle_sigma);
}

void intersect_lines(const LineFit *first, const LineFit *second, double min_angle_deg, CornerResult *result)
{
    *result = CornerResult();
    if (!first || !second || !first->found || !second->found || !(min_angle_deg >= 0 && min_angle_deg <= 90)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    const MeasurePoint d1 = first->direction, d2 = second->direction;
    const double sine = d1.x * d2.y - d1.y * d2.x;
    double angle = asin(fabs(sine) > 1 ? 1 : fabs(sine)) * DEGREES_PER_RADIAN;
    result->angle_deg = angle;
    if (!(angle >= min_angle_deg) || sine == 0) {
        result->reason = MEASURE_LINES_PARALLEL;
        return;
    }
    // first->centre + a d1 = second->centre + b d2, solved for a.
    const double ex = second->centre.x - first->centre.x, ey = second->centre.y - first->centre.y;
    const double a = (ex * d2.y - ey * d2.x) / sine;
    result->corner = {first->centre.x + a * d1.x, first->centre.y + a * d1.y};
    // A shift of the first line across itself by delta moves the corner along the
    // second line by delta / sine, and the other way round.
    const double s1 = line_sigma_at(first, result->corner) / fabs(sine);
    const double s2 = line_sigma_at(second, result->corner) / fabs(sine);
    result->sigma_x = sqrt(s1 * s1 * d2.x * d2.x + s2 * s2 * d1.x * d1.x);
    result->sigma_y = sqrt(s1 * s1 * d2.y * d2.y + s2 * s2 * d1.y * d1.y);
    if (!finite_point(result->corner)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    result->found = 1;
    result->reason = MEASURE_OK;
}
