#include "windows/measure_edge.h"

#include "capture/machine_rest.h"
#include "common/host_access.h"
#include "common/message_catalogue.h"
#include "display/measure_marks.h"
#include "motion/offset_move.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/measure_request.h"

#include <math.h>

namespace {

// A DRO change smaller than this, or within the DROs' jitter at rest, leaves the marks
// where they are.
const double MARK_POSITION_TOLERANCE = 1e-9;

// The last edge or centre, while it is the one shown.
bool g_have_last;
MeasureResult g_last;
bool g_last_added_as_point;

// The DROs where the marks were measured.
double g_marks_dro[3];

const SnapOrCentreResult &found(const MeasureResult &r)
{
    return kind_part<SnapOrCentreResult>(r.own);
}

SnapOrCentreResult &found(MeasureResult &r)
{
    return kind_part<SnapOrCentreResult>(r.own);
}

const SnapOrCentreRequest &options(const MeasureRequest &request)
{
    return kind_part<SnapOrCentreRequest>(request.own);
}

bool is_snap(const MeasureResult &r)
{
    return r.request.kind && r.request.kind->run == run_snap;
}

double to_picture(double frame_coordinate, double scale)
{
    return (frame_coordinate + 0.5) * scale - 0.5;
}

void show_marks(const MeasureResult &r)
{
    for (int axis = 0; axis < 3; ++axis)
        g_marks_dro[axis] = r.request.dro[axis];
    if (is_snap(r))
        show_edge_mark(to_picture(found(r).edge.position.x, r.picture_scale_x), to_picture(found(r).edge.position.y, r.picture_scale_y),
                       r.request.direction);
    else
        show_circle_mark(to_picture(found(r).circle.centre.x, r.picture_scale_x),
                         to_picture(found(r).circle.centre.y, r.picture_scale_y), found(r).circle.radius * r.picture_scale_x,
                         found(r).circle.radius * r.picture_scale_y);
}

// The status DRO gets 0 for a result in machine units, otherwise why not; the
// positions only come with a result in machine units. The status goes last, so a
// macro reading it finds the positions already there.
void write_result_dros(const MeasureResult &r)
{
    int status = r.reason;
    if (status == MEASURE_OK && !found(r).in_machine_units)
        status = r.machine_reason;
    if (found(r).in_machine_units) {
        if (int dro = measure_number(ROW_MEASURE_DRO_X))
            host_set_dro(dro, found(r).machine.x);
        if (int dro = measure_number(ROW_MEASURE_DRO_Y))
            host_set_dro(dro, found(r).machine.y);
        int diameter = measure_number(ROW_MEASURE_DRO_DIAMETER);
        if (!is_snap(r) && diameter)
            host_set_dro(diameter, found(r).machine_diameter);
    }
    // The uncertainty, twice the standard deviation in machine units, with the result.
    if (found(r).in_machine_units)
        if (int dro = measure_number(ROW_MEASURE_DRO_UNCERTAINTY))
            host_set_dro(dro, 2 * found(r).machine_sigma);
    if (int dro = measure_number(ROW_MEASURE_DRO_STATUS))
        host_set_dro(dro, status);
}

// The uncertainty line: twice the standard deviation in pixels, and in machine units
// with a calibration.
void uncertainty_line(const MeasureResult &r, double sigma_pixels, char *text, size_t size)
{
    append_text(text, size, "\n");
    if (found(r).in_machine_units)
        append_text(text, size, catalogue_text(MSG_MEASURE_UNCERTAINTY_MACHINE), 2 * sigma_pixels, 2 * found(r).machine_sigma);
    else
        append_text(text, size, catalogue_text(MSG_MEASURE_UNCERTAINTY_PIXELS), 2 * sigma_pixels);
}

// The length in machine units of a step of one pixel along (ux, uy) in the image.
double machine_length_of_pixel(const PixelMatrix &m, double ux, double uy)
{
    return hypot(m.xx * ux + m.xy * uy, m.yx * ux + m.yy * uy);
}

const char *direction_text(int direction)
{
    static const int words[] = {MSG_MEASURE_LEFT, MSG_MEASURE_RIGHT, MSG_MEASURE_UP, MSG_MEASURE_DOWN};
    return direction >= 0 && direction < 4 ? catalogue_text(words[direction]) : "";
}

// The result's second and third lines: where it is in machine units, and its cost.
void machine_and_cost_lines(const MeasureResult &r, char *text, size_t size)
{
    append_text(text, size, "\n");
    if (!found(r).in_machine_units)
        append_text(text, size, catalogue_text(MSG_MEASURE_NOT_IN_MACHINE_UNITS), outcome_text(r.machine_reason));
    else if (is_snap(r))
        append_text(text, size, catalogue_text(MSG_MEASURE_EDGE_MACHINE), found(r).machine.x, found(r).machine.y, found(r).machine_distance);
    else
        append_text(text, size, catalogue_text(MSG_MEASURE_CENTRE_MACHINE), found(r).machine.x, found(r).machine.y,
                    found(r).machine_diameter);
    append_text(text, size, "\n");
    if (r.frames_used > 1)
        append_text(text, size, catalogue_text(MSG_MEASURE_FRAMES_MEAN), r.frames_used, found(r).spread_pixels,
                    r.seconds * 1000, r.waited_seconds);
    else
        append_text(text, size, catalogue_text(MSG_MEASURE_COST), r.seconds * 1000, r.waited_seconds);
}

} // namespace

void snap_options_from_settings(EdgeSnapOptions *options)
{
    edge_snap_default_options(options);
    options->band_width = g_settings.measure_band_width;
    options->search_length = g_settings.measure_search_length;
    options->fit.min_contrast = g_settings.measure_min_contrast;
}

int prepare_edge_or_centre(MeasureRequest *request)
{
    SnapOrCentreRequest &own = kind_part<SnapOrCentreRequest>(request->own);
    snap_options_from_settings(&own.snap);
    circle_find_default_options(&own.circle);
    own.circle.fit.min_contrast = g_settings.measure_min_contrast;
    return MEASURE_OK;
}

int run_snap(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result)
{
    SnapOrCentreResult &part = found(*result);
    snap_edge(frame, result->crosshair_pixel.x, result->crosshair_pixel.y, request.direction, &options(request).snap,
              &part.edge);
    if (!part.edge.found)
        return part.edge.reason;
    PixelMatrix matrix;
    if (measure_machine_conversion(request, result, &matrix) == MEASURE_OK) {
        part.machine =
            pixel_to_machine(&matrix, request.crosshair_machine, result->crosshair_pixel, part.edge.position);
        part.machine_distance =
            hypot(part.machine.x - request.crosshair_machine.x, part.machine.y - request.crosshair_machine.y);
        const bool horizontal = request.direction == EDGE_LEFT || request.direction == EDGE_RIGHT;
        part.machine_sigma =
            part.edge.sigma * machine_length_of_pixel(matrix, horizontal ? 1 : 0, horizontal ? 0 : 1);
        part.in_machine_units = 1;
    }
    return MEASURE_OK;
}

int run_centre(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result)
{
    SnapOrCentreResult &part = found(*result);
    find_circle_centre(frame, result->crosshair_pixel.x, result->crosshair_pixel.y, &options(request).circle,
                       &part.circle);
    if (!part.circle.found)
        return part.circle.reason;
    PixelMatrix matrix;
    if (measure_machine_conversion(request, result, &matrix) == MEASURE_OK) {
        MachineCircle circle;
        circle_in_machine_units(&part.circle, &matrix, request.crosshair_machine, result->crosshair_pixel,
                                &circle);
        if (circle.found) {
            part.machine = circle.centre;
            part.machine_diameter = circle.diameter;
            // Per axis: the mean of the two axes' scales.
            part.machine_sigma = part.circle.sigma * 0.5 *
                                    (machine_length_of_pixel(matrix, 1, 0) + machine_length_of_pixel(matrix, 0, 1));
            part.in_machine_units = 1;
        } else {
            result->machine_reason = circle.reason;
        }
    }
    return MEASURE_OK;
}

int average_snap(const MeasureResult *frames, int count, MeasureResult *result)
{
    SnapOrCentreResult &part = found(*result);
    const bool horizontal = result->request.direction == EDGE_LEFT || result->request.direction == EDGE_RIGHT;
    double along[MEASURE_MAX_FRAMES_AVERAGED], sigmas[MEASURE_MAX_FRAMES_AVERAGED];
    double distance = 0, machine_x = 0, machine_y = 0, machine_distance = 0;
    for (int i = 0; i < count; ++i) {
        const SnapOrCentreResult &frame = found(frames[i]);
        along[i] = horizontal ? frame.edge.position.x : frame.edge.position.y;
        sigmas[i] = frame.edge.sigma;
        distance += frame.edge.distance;
        machine_x += frame.machine.x;
        machine_y += frame.machine.y;
        machine_distance += frame.machine_distance;
    }
    FrameMean mean;
    measure_frame_mean(along, sigmas, count, &mean);
    // The machine's units per pixel along the arm, as each frame's own sigma gave them.
    const double machine_per_pixel = part.edge.sigma > 0 ? part.machine_sigma / part.edge.sigma : 0;
    (horizontal ? part.edge.position.x : part.edge.position.y) = mean.mean;
    part.edge.distance = distance / count;
    part.edge.sigma = mean.sigma;
    part.spread_pixels = mean.spread;
    part.machine.x = machine_x / count;
    part.machine.y = machine_y / count;
    part.machine_distance = machine_distance / count;
    part.machine_sigma = mean.sigma * machine_per_pixel;
    return mean.agree ? (int)MEASURE_OK : (int)MEASURE_FRAMES_DISAGREE;
}

int average_centre(const MeasureResult *frames, int count, MeasureResult *result)
{
    SnapOrCentreResult &part = found(*result);
    double xs[MEASURE_MAX_FRAMES_AVERAGED], ys[MEASURE_MAX_FRAMES_AVERAGED], sigmas[MEASURE_MAX_FRAMES_AVERAGED];
    double radius = 0, machine_x = 0, machine_y = 0, machine_diameter = 0;
    for (int i = 0; i < count; ++i) {
        const SnapOrCentreResult &frame = found(frames[i]);
        xs[i] = frame.circle.centre.x;
        ys[i] = frame.circle.centre.y;
        sigmas[i] = frame.circle.sigma;
        radius += frame.circle.radius;
        machine_x += frame.machine.x;
        machine_y += frame.machine.y;
        machine_diameter += frame.machine_diameter;
    }
    FrameMean x, y;
    measure_frame_mean(xs, sigmas, count, &x);
    measure_frame_mean(ys, sigmas, count, &y);
    const double machine_per_pixel = part.circle.sigma > 0 ? part.machine_sigma / part.circle.sigma : 0;
    part.circle.centre.x = x.mean;
    part.circle.centre.y = y.mean;
    part.circle.radius = radius / count;
    // Per axis, as a single frame's.
    part.circle.sigma = sqrt(0.5 * (x.sigma * x.sigma + y.sigma * y.sigma));
    part.spread_pixels = sqrt(0.5 * (x.spread * x.spread + y.spread * y.spread));
    part.machine.x = machine_x / count;
    part.machine.y = machine_y / count;
    part.machine_diameter = machine_diameter / count;
    part.machine_sigma = part.circle.sigma * machine_per_pixel;
    return x.agree && y.agree ? (int)MEASURE_OK : (int)MEASURE_FRAMES_DISAGREE;
}

void deliver_edge_or_centre(const MeasureResult &r)
{
    write_result_dros(r);
    if (r.reason != MEASURE_OK) {
        show_measure_message(outcome_text_id(r.reason));
        return;
    }
    g_last = r;
    g_have_last = true;
    g_last_added_as_point = false;
    show_marks(r);
}

void edge_text(const MeasureResult &r, char *text, size_t size)
{
    append_text(text, size, catalogue_text(MSG_MEASURE_EDGE_PIXELS), direction_text(r.request.direction),
                found(r).edge.distance, found(r).edge.position.x, found(r).edge.position.y, found(r).edge.contrast);
    uncertainty_line(r, found(r).edge.sigma, text, size);
    machine_and_cost_lines(r, text, size);
}

void centre_text(const MeasureResult &r, char *text, size_t size)
{
    append_text(text, size, catalogue_text(MSG_MEASURE_CENTRE_PIXELS), found(r).circle.centre.x, found(r).circle.centre.y,
                2 * found(r).circle.radius, found(r).circle.residual, found(r).circle.rays_used);
    uncertainty_line(r, found(r).circle.sigma, text, size);
    append_text(text, size, catalogue_text(MSG_MEASURE_OUT_OF_ROUND), found(r).circle.out_of_roundness);
    machine_and_cost_lines(r, text, size);
}

const MeasureResult *shown_measure_result()
{
    return g_have_last ? &g_last : NULL;
}

void forget_shown_measure_result()
{
    clear_measure_marks();
    g_have_last = false;
}

int shown_edge_for_point(MeasurePoint *point, MeasurePoint *offset)
{
    if (!g_have_last || !is_snap(g_last) || !found(g_last).in_machine_units || g_last_added_as_point)
        return MEASURE_NO_EDGE_TO_ADD;
    *point = found(g_last).machine;
    if (offset)
        *offset = {point->x - g_last.request.crosshair_machine.x, point->y - g_last.request.crosshair_machine.y};
    return MEASURE_OK;
}

void shown_edge_added_as_point()
{
    g_last_added_as_point = true;
}

bool shown_snap_direction(int *direction)
{
    if (!g_have_last || !is_snap(g_last))
        return false;
    *direction = g_last.request.direction;
    return true;
}

void drop_marks_after_machine_moved()
{
    if (!measure_marks_shown())
        return;
    const double tolerance = fmax(MARK_POSITION_TOLERANCE, machine_rest_tolerance());
    for (int axis = 0; axis < 3; ++axis) {
        if (fabs(host_get_dro(DRO_AXIS_X + axis) - g_marks_dro[axis]) > tolerance) {
            clear_measure_marks();
            return;
        }
    }
}

void move_to_measured_point()
{
    if (measured_point_available())
        move_spindle_to(found(g_last).machine.x, found(g_last).machine.y);
}

bool shown_centre(MeasurePoint *centre)
{
    if (!measured_point_available() || !g_last.request.kind || g_last.request.kind->run != run_centre)
        return false;
    *centre = found(g_last).machine;
    return true;
}

void shift_shown_measure_result(double dx, double dy)
{
    found(g_last).machine.x += dx;
    found(g_last).machine.y += dy;
    g_last.request.crosshair_machine.x += dx;
    g_last.request.crosshair_machine.y += dy;
    g_last.request.dro[0] += dx;
    g_last.request.dro[1] += dy;
    // The machine has not moved: the marks stay.
    g_marks_dro[0] += dx;
    g_marks_dro[1] += dy;
}

bool measured_point_available()
{
    return g_have_last && found(g_last).in_machine_units;
}

int measured_point_move_text()
{
    return g_have_last && g_last.request.kind && g_last.request.kind->run == run_centre ? MSG_MEASURE_MOVE_TO_CENTRE
                                                                                        : MSG_MEASURE_MOVE_TO_EDGE;
}
