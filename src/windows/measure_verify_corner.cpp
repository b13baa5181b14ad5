#include "windows/measure_verify_corner.h"

#include "windows/measure_edge.h"
#include "windows/measure_lines.h"
#include "windows/measure_request.h"

#include <math.h>

namespace {

// From the corner to the first place snapped along an edge, beyond the band's width: no
// band reaches across the other edge or its blur.
const double CORNER_CLEARANCE_PIXELS = 4;
// A snap across an edge starts this far before the place it is expected at when the
// snap's search runs to the frame's border (a search length of 0).
const double DEFAULT_START_BEFORE_PIXELS = 20;
// The points' mean this near the corner (a share of their span) leaves open which side
// of it the edge is on.
const double LEAST_SIDE_SHARE = 0.25;
// The first pass places the snaps by the corner found before, the second by the first's.
const int PASSES = 2;

const CornerVerifyRequest &options(const MeasureRequest &request)
{
    return kind_part<CornerVerifyRequest>(request.own);
}

CornerVerifyFound &found(MeasureResult &result)
{
    return kind_part<CornerVerifyFound>(result.own);
}

MeasurePoint times(const PixelMatrix &m, MeasurePoint v)
{
    return {m.xx * v.x + m.xy * v.y, m.yx * v.x + m.yy * v.y};
}

MeasurePoint unit(MeasurePoint v)
{
    const double length = hypot(v.x, v.y);
    return length > 0 ? MeasurePoint{v.x / length, v.y / length} : MeasurePoint{0, 0};
}

bool invert(const PixelMatrix &m, PixelMatrix *inverse)
{
    const double determinant = m.xx * m.yy - m.xy * m.yx;
    if (!(fabs(determinant) > 0) || !is_finite(determinant))
        return false;
    *inverse = {m.yy / determinant, -m.xy / determinant, -m.yx / determinant, m.xx / determinant};
    return true;
}

// Where a machine point is seen in the frame.
MeasurePoint pixel_of(const MeasureRequest &request, const MeasureResult &result, const PixelMatrix &inverse,
                      MeasurePoint machine)
{
    const MeasurePoint step = times(inverse, {machine.x - request.crosshair_machine.x,
                                              machine.y - request.crosshair_machine.y});
    return {result.crosshair_pixel.x + step.x, result.crosshair_pixel.y + step.y};
}

// Within the middle half of the frame, where the edges are snapped.
bool in_middle(MeasurePoint pixel, const cv::Mat &frame, const MeasureResult &result)
{
    return fabs(pixel.x - result.crosshair_pixel.x) <= ARM_STEP_REACH * frame.cols &&
           fabs(pixel.y - result.crosshair_pixel.y) <= ARM_STEP_REACH * frame.rows;
}

// The line of the edge that runs from `corner` (pixels) along `direction` (a unit
// vector in pixels): snapped across at places from beyond the band's width off the
// corner to the end of the middle half, the horizontal arm's edge from above (snapping
// down), the vertical arm's from the left, each snap starting half its search before
// the place the edge is expected at.
int fit_edge(const cv::Mat &frame, const MeasureRequest &request, const MeasureResult &result,
             const PixelMatrix &matrix, bool horizontal_arm, MeasurePoint corner, MeasurePoint direction,
             LineFit *line)
{
    const EdgeSnapOptions &snap = options(request).snap;
    const double along = horizontal_arm ? direction.x : direction.y;
    const double across = horizontal_arm ? direction.y : direction.x;
    const double sign = along > 0 ? 1 : -1;
    const int size = horizontal_arm ? frame.cols : frame.rows;
    const double from = horizontal_arm ? corner.x : corner.y;
    const double crosshair = horizontal_arm ? result.crosshair_pixel.x : result.crosshair_pixel.y;
    const double near_end = from + sign * (snap.band_width + CORNER_CLEARANCE_PIXELS);
    const double far_end = crosshair + sign * ARM_STEP_REACH * size;
    const double margin = snap.band_width / 2 + 1;
    const double low = fmax(fmin(near_end, far_end), margin);
    const double high = fmin(fmax(near_end, far_end), size - 1 - margin);
    if (sign * (far_end - near_end) <= 0)
        return MEASURE_CORNER_EDGE_NOT_FOUND;
    const double before = snap.search_length > 0 ? snap.search_length / 2 : DEFAULT_START_BEFORE_PIXELS;
    MeasurePoint origin = corner;
    (horizontal_arm ? origin.y : origin.x) -= before;
    AlongArmFound points;
    snap_at_places(frame, request, result, matrix, snap, horizontal_arm ? EDGE_DOWN : EDGE_RIGHT, origin,
                   across / along, low, high, &points);
    if (points.count < 3)
        return MEASURE_CORNER_EDGE_NOT_FOUND;
    // Near the crosshair, where a scale error moves the points by next to nothing.
    fit_line(points.points, NULL, points.count, &options(request).line, line);
    return line->found ? (int)MEASURE_OK : line->reason;
}

} // namespace

int prepare_verify_corner(MeasureRequest *request)
{
    CornerVerifyRequest &own = kind_part<CornerVerifyRequest>(request->own);
    LineFit lines[2];
    CornerResult corner;
    if (!corner_lines(&lines[0], &lines[1], &corner))
        return MEASURE_NOTHING_TO_ACT_ON;
    snap_options_from_settings(&own.snap);
    line_options_from_settings(&own.line);
    own.corner = corner.corner;
    for (int k = 0; k < 2; ++k) {
        // The edge runs from the corner towards its points.
        const MeasurePoint d = lines[k].direction;
        const double towards = d.x * (lines[k].centre.x - corner.corner.x) + d.y * (lines[k].centre.y - corner.corner.y);
        if (!(fabs(towards) >= LEAST_SIDE_SHARE * lines[k].span))
            return MEASURE_CORNER_NOT_IN_VIEW;
        own.along[k] = towards > 0 ? d : MeasurePoint{-d.x, -d.y};
    }
    return MEASURE_OK;
}

int run_verify_corner(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result)
{
    const CornerVerifyRequest &own = options(request);
    CornerVerifyFound &part = found(*result);
    part = CornerVerifyFound();
    PixelMatrix matrix, inverse;
    if (int reason = measure_machine_conversion(request, result, &matrix))
        return reason;
    if (!invert(matrix, &inverse))
        return MEASURE_BAD_CALIBRATION;
    const MeasurePoint first = unit(times(inverse, own.along[0])), second = unit(times(inverse, own.along[1]));
    // The edge nearer the picture's rows runs along the horizontal arm.
    const bool first_horizontal = fabs(first.x) >= fabs(second.x);
    MeasurePoint directions[2] = {first_horizontal ? first : second, first_horizontal ? second : first};
    if (!(fabs(directions[0].x) > fabs(directions[0].y) && fabs(directions[1].y) > fabs(directions[1].x)))
        return MEASURE_CORNER_NOT_IN_VIEW;
    MeasurePoint corner = pixel_of(request, *result, inverse, own.corner);
    for (int pass = 0; pass < PASSES; ++pass) {
        if (!in_middle(corner, frame, *result))
            return MEASURE_CORNER_NOT_IN_VIEW;
        for (int arm = 0; arm < 2; ++arm)
            if (int reason = fit_edge(frame, request, *result, matrix, arm == 0, corner, directions[arm],
                                      &part.lines[arm]))
                return reason;
        intersect_lines(&part.lines[0], &part.lines[1], MIN_CORNER_ANGLE_DEG, &part.corner);
        if (!part.corner.found)
            return part.corner.reason;
        corner = pixel_of(request, *result, inverse, part.corner.corner);
        // The next pass follows the lines found, each still running away from the corner.
        for (int arm = 0; arm < 2; ++arm) {
            const MeasurePoint d = unit(times(inverse, part.lines[arm].direction));
            const bool same = d.x * directions[arm].x + d.y * directions[arm].y >= 0;
            directions[arm] = same ? d : MeasurePoint{-d.x, -d.y};
        }
    }
    return in_middle(corner, frame, *result) ? (int)MEASURE_OK : (int)MEASURE_CORNER_NOT_IN_VIEW;
}

int average_verify_corner(const MeasureResult *frames, int count, MeasureResult *result)
{
    double xs[MEASURE_MAX_FRAMES_AVERAGED], ys[MEASURE_MAX_FRAMES_AVERAGED];
    double sigma_xs[MEASURE_MAX_FRAMES_AVERAGED], sigma_ys[MEASURE_MAX_FRAMES_AVERAGED];
    for (int i = 0; i < count; ++i) {
        const CornerResult &corner = kind_part<CornerVerifyFound>(frames[i].own).corner;
        xs[i] = corner.corner.x;
        ys[i] = corner.corner.y;
        sigma_xs[i] = corner.sigma_x;
        sigma_ys[i] = corner.sigma_y;
    }
    FrameMean x, y;
    measure_frame_mean(xs, sigma_xs, count, &x);
    measure_frame_mean(ys, sigma_ys, count, &y);
    CornerResult &corner = found(*result).corner;
    corner.corner = {x.mean, y.mean};
    corner.sigma_x = x.sigma;
    corner.sigma_y = y.sigma;
    return x.agree && y.agree ? (int)MEASURE_OK : (int)MEASURE_FRAMES_DISAGREE;
}

void deliver_verify_corner(const MeasureResult &result)
{
    if (result.reason != MEASURE_OK)
        show_measure_message(outcome_text_id(result.reason));
}
