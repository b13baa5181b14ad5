#include "measure/line_fit.h"

#include <math.h>

namespace {

const double DEGREES_PER_RADIAN = 57.295779513082320877;

bool finite_point(const MeasurePoint &p)
{
    return is_finite(p.x) && is_finite(p.y);
}

bool options_usable(const LineOptions *options)
{
    return options && options->point_sigma >= 0 && options->point_sigma < 1e6 && options->min_span >= 0 &&
           options->min_span < 1e9 && options->max_residual > 0 && options->max_residual < 1e9;
}

// The line's direction from the scatter matrix's major axis, turned to point into +X,
// so that the angle reads the same whichever way the points were taken.
MeasurePoint major_axis(double sxx, double sxy, double syy)
{
    const double angle = 0.5 * atan2(2 * sxy, sxx - syy);
    MeasurePoint d = {cos(angle), sin(angle)};
    if (d.x < 0 || (d.x == 0 && d.y < 0)) {
        d.x = -d.x;
        d.y = -d.y;
    }
    return d;
}

} // namespace

void line_default_options(LineOptions *options)
{
    options->point_sigma = 0.001;
    options->min_span = 1;
    options->max_residual = 0.02;
}

void fit_line(const MeasurePoint *points, int count, const LineOptions *options, LineFit *fit)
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
        if (!finite_point(points[i])) {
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
    MeasurePoint d = major_axis(sxx, sxy, syy);
    fit->angle_deg = atan2(d.y, d.x) * DEGREES_PER_RADIAN;
    if (fit->angle_deg <= -90)
        fit->angle_deg += 180;
    fit->nearer_axis = fabs(fit->angle_deg) > 45 ? 1 : 0;
    fit->axis_angle_deg = fit->nearer_axis ? fit->angle_deg - (fit->angle_deg > 0 ? 90 : -90) : fit->angle_deg;
    if (fit->nearer_axis && d.y < 0) {
        d.x = -d.x;
        d.y = -d.y;
    }
    double along_min = 0, along_max = 0, along_squares = 0, across_squares = 0, largest = 0;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - mx, dy = points[i].y - my;
        const double along = dx * d.x + dy * d.y;
        const double across = d.x * dy - d.y * dx;
        fit->point_residual[i] = across;
        along_min = along < along_min ? along : along_min;
        along_max = along > along_max ? along : along_max;
        along_squares += along * along;
        across_squares += across * across;
        largest = fabs(across) > largest ? fabs(across) : largest;
    }
    fit->centre = {mx, my};
    fit->direction = d;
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
    double s = sqrt(across_squares / (count - 2));
    if (s < options->point_sigma)
        s = options->point_sigma;
    fit->position_sigma = s / sqrt((double)count);
    fit->angle_sigma_deg = s / sqrt(along_squares) * DEGREES_PER_RADIAN;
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
