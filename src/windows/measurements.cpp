#include "windows/measurements.h"

#include "capture/measure_job.h"
#include "common/host_access.h"
#include "common/message_catalogue.h"
#include "display/measure_marks.h"
#include "motion/offset_move.h"
#include "motion/work_zero.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/edge_lines.h"
#include "windows/measure_window.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static_assert(MSG_MEASURE_OUTCOME_FIRST + MEASURE_OUTCOME_COUNT == MSG_MEASURE_SNAP_TO_EDGE,
              "one catalogue text per outcome of a measurement");
static_assert((int)MEASURE_OUTCOME_COUNT == (int)MEASURE_LATER_REASON_FIRST, "the core's later reasons follow the outcomes");
static_assert(MSG_MEASURE_LATER_OUTCOME_FIRST + MEASURE_LATER_REASON_END - MEASURE_LATER_REASON_FIRST ==
                  MSG_MEASURE_MODE_EDGE_LINE,
              "one catalogue text per later reason of the core");
static_assert((int)MEASURE_MAX_CALIBRATIONS == (int)MEASURE_STORED_CALIBRATIONS, "as many calibrations as are stored");

namespace {

// Limits of the core that are lengths, in millimetres (the machine's unit follows).
const double CALIBRATION_Z_SPREAD_MM = 0.005;
const double BORE_OUTLIER_FLOOR_MM = 0.02;
// How far X and Y may wander between the tilt's two sightings.
const double TILT_XY_TOLERANCE_MM = 0.005;
// A DRO change smaller than this leaves the marks where they are.
const double MARK_POSITION_TOLERANCE = 1e-9;

// The last edge or centre, while it is the one shown.
bool g_have_last;
MeasureResult g_last;
// The last edge has been added as a point (to a bore, an edge line or a corner).
bool g_last_added;

// The message line: a catalogue text id, 0 for none.
int g_message;

struct CalibrationSession {
    int count;
    CalibrationPoint points[MEASURE_MAX_CALIBRATION_POINTS];
    int frame_width, frame_height;
    bool solved;                     // result below is the last solve of these points
    CalibrationResult result;
};

struct TiltSession {
    bool first_taken;
    double dro[3];
    MeasurePoint pixel;
    int frame_width, frame_height;
    bool measured;
    TiltResult result;
};

struct BoreSession {
    int count;
    MeasurePoint points[MEASURE_MAX_BORE_POINTS];
    bool fitted;
    BoreResult result;
};

CalibrationSession g_calibration;
TiltSession g_tilt;
BoreSession g_bore;

// The DROs where the marks were measured.
double g_marks_dro[3];

// Counts the camera's closes: a result measured before the last one (the camera
// closed while it was measured) belongs to no session any more.
unsigned g_session;

void append(char *text, size_t size, const char *format, ...)
{
    size_t used = strnlen(text, size);
    if (used + 1 >= size)
        return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text + used, size - used, format, arguments);
    va_end(arguments);
}

// The catalogue text of an outcome; one this version does not know reads as unusable values.
int outcome_text_id(int outcome)
{
    if (outcome >= MEASURE_LATER_REASON_FIRST && outcome < MEASURE_LATER_REASON_END)
        return MSG_MEASURE_LATER_OUTCOME_FIRST + outcome - MEASURE_LATER_REASON_FIRST;
    if (outcome < 0 || outcome >= MEASURE_OUTCOME_COUNT)
        outcome = MEASURE_BAD_INPUT;
    return MSG_MEASURE_OUTCOME_FIRST + outcome;
}

const char *outcome_text(int outcome)
{
    return catalogue_text(outcome_text_id(outcome));
}

// The factor from a length stored in `units` to the machine's unit now.
double unit_factor(int units)
{
    int now = host_works_in_inches() ? UNITS_INCH : UNITS_MM;
    if (units == now)
        return 1;
    return now == UNITS_INCH ? 1 / MILLIMETRES_PER_INCH : MILLIMETRES_PER_INCH;
}

// The stored calibrations in the machine's unit: MEASURE_OK, or
// MEASURE_BAD_CALIBRATION for values a registry edit or an old version left that are
// no matrix (the count, a unit, a number that is none, a matrix without inverse).
int stored_calibrations(Calibration *calibrations, int *count)
{
    *count = 0;
    int stored = g_settings.measure_calibrations;
    int units = g_settings.measure_calibration_units;
    if (stored == 0)
        return MEASURE_OK;
    if (stored < 0 || stored > MEASURE_MAX_CALIBRATIONS || (units != UNITS_MM && units != UNITS_INCH))
        return MEASURE_BAD_CALIBRATION;
    const double factor = unit_factor(units);
    for (int i = 0; i < stored; ++i) {
        StoredCalibration c;
        get_stored_calibration(i, &c);
        const double det = c.xx * c.yy - c.xy * c.yx;
        if (!isfinite(c.xx) || !isfinite(c.xy) || !isfinite(c.yx) || !isfinite(c.yy) || !isfinite(c.z) || !isfinite(det) ||
            det == 0)
            return MEASURE_BAD_CALIBRATION;
        calibrations[i].matrix = {c.xx * factor, c.xy * factor, c.yx * factor, c.yy * factor};
        calibrations[i].z = c.z * factor;
    }
    *count = stored;
    return MEASURE_OK;
}

bool limit_valid(double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;
}

// The limits as the tool window's fields accept them; an edited registry may hold
// anything.
bool limits_usable()
{
    static const int rows[] = {ROW_MEASURE_MIN_CONTRAST, ROW_MEASURE_BAND_WIDTH, ROW_MEASURE_MAX_RESIDUAL_PIXELS,
                               ROW_MEASURE_BORE_MAX_RESIDUAL_MM, ROW_MEASURE_MIN_Z_STEP_MM};
    for (int row : rows) {
        const SettingEntry *entry = setting_row(row);
        double value = entry->type == REG_DWORD ? (double)setting_word(row) : *static_cast<const double *>(entry->live);
        if (!measure_setting_valid(row, value))
            return false;
    }
    return true;
}

void fill_request(int kind, int trigger_led, MeasureRequest *q)
{
    *q = MeasureRequest();
    q->kind = kind;
    q->session = g_session;
    q->trigger_led = trigger_led;
    for (int axis = 0; axis < 3; ++axis)
        q->dro[axis] = host_get_dro(DRO_AXIS_X + axis);
    double x, y;
    q->spindle_reason = offset_targets(&x, &y) ? (int)MEASURE_OK : (int)MEASURE_NO_OFFSET_DIRECTION;
    // An offset or a DRO that is no number would give positions that are none.
    if (q->spindle_reason == MEASURE_OK && !(isfinite(x) && isfinite(y)))
        q->spindle_reason = MEASURE_BAD_INPUT;
    q->crosshair_machine.x = x;
    q->crosshair_machine.y = y;
    q->calibration_reason = stored_calibrations(q->calibrations, &q->calibration_count);
    q->calibration_width = g_settings.measure_calibration_width;
    q->calibration_height = g_settings.measure_calibration_height;

    edge_snap_default_options(&q->snap);
    q->snap.band_width = g_settings.measure_band_width;
    q->snap.fit.min_contrast = g_settings.measure_min_contrast;
    circle_find_default_options(&q->circle);
    q->circle.fit.min_contrast = g_settings.measure_min_contrast;
    mark_track_default_options(&q->track);
    calibration_default_options(&q->calibration);
    q->calibration.max_residual_pixels = g_settings.measure_max_residual_pixels;
    q->calibration.max_z_spread = machine_units_from_mm(CALIBRATION_Z_SPREAD_MM);
    bore_default_options(&q->bore);
    q->bore.max_residual = machine_units_from_mm(g_settings.measure_bore_max_residual_mm);
    q->bore.outlier_floor = machine_units_from_mm(BORE_OUTLIER_FLOOR_MM);
    q->tilt.min_z_step = machine_units_from_mm(g_settings.measure_min_z_step_mm);
}

// A refusal before anything was measured, for the operator or a macro.
void refuse(int outcome, int trigger_led)
{
    show_measure_message(outcome_text_id(outcome));
    if (trigger_led) {
        if (int status = measure_number(ROW_MEASURE_DRO_STATUS))
            host_set_dro(status, outcome);
        host_set_led(trigger_led, 0);
    }
}

void submit(MeasureRequest *q)
{
    if (!limits_usable())
        return refuse(MEASURE_BAD_LIMIT, q->trigger_led);
    if (!measure_job_request(q))
        return refuse(MEASURE_BUSY, q->trigger_led);
    // What was found before no longer stands once something new is measured.
    if (q->kind == MEASURE_JOB_SNAP || q->kind == MEASURE_JOB_CENTRE) {
        clear_measure_marks();
        g_have_last = false;
    }
    show_measure_message(0);
}

double to_picture(double frame_coordinate, double scale)
{
    return (frame_coordinate + 0.5) * scale - 0.5;
}

void show_marks(const MeasureResult &r)
{
    for (int axis = 0; axis < 3; ++axis)
        g_marks_dro[axis] = r.request.dro[axis];
    if (r.request.kind == MEASURE_JOB_SNAP)
        show_edge_mark(to_picture(r.edge.position.x, r.picture_scale_x), to_picture(r.edge.position.y, r.picture_scale_y),
                       r.request.direction);
    else
        show_circle_mark(to_picture(r.circle.centre.x, r.picture_scale_x),
                         to_picture(r.circle.centre.y, r.picture_scale_y), r.circle.radius * r.picture_scale_x,
                         r.circle.radius * r.picture_scale_y);
}

// The status DRO gets 0 for a result in machine units, otherwise why not; the
// positions only come with a result in machine units. The status goes last, so a
// macro reading it finds the positions already there.
void write_result_dros(const MeasureResult &r)
{
    int status = r.reason;
    if (status == MEASURE_OK && !r.in_machine_units)
        status = r.machine_reason;
    if (r.in_machine_units) {
        if (int dro = measure_number(ROW_MEASURE_DRO_X))
            host_set_dro(dro, r.machine.x);
        if (int dro = measure_number(ROW_MEASURE_DRO_Y))
            host_set_dro(dro, r.machine.y);
        int diameter = measure_number(ROW_MEASURE_DRO_DIAMETER);
        if (r.request.kind == MEASURE_JOB_CENTRE && diameter)
            host_set_dro(diameter, r.machine_diameter);
    }
    if (int dro = measure_number(ROW_MEASURE_DRO_STATUS))
        host_set_dro(dro, status);
}

void take_edge_or_centre(const MeasureResult &r)
{
    write_result_dros(r);
    if (r.reason != MEASURE_OK) {
        show_measure_message(outcome_text_id(r.reason));
        return;
    }
    g_last = r;
    g_have_last = true;
    g_last_added = false;
    show_marks(r);
}

void take_mark(const MeasureResult &r)
{
    if (r.reason != MEASURE_OK)
        return show_measure_message(outcome_text_id(r.reason));
    if (r.request.mark_slot == MARK_SLOT_TILT) {
        g_tilt = TiltSession();
        g_tilt.first_taken = true;
        for (int axis = 0; axis < 3; ++axis)
            g_tilt.dro[axis] = r.request.dro[axis];
        g_tilt.pixel = r.mark.position;
        g_tilt.frame_width = r.frame_width;
        g_tilt.frame_height = r.frame_height;
        return;
    }
    g_calibration = CalibrationSession();
    g_calibration.count = 1;
    g_calibration.points[0] = {r.request.dro[0], r.request.dro[1], r.request.dro[2], r.mark.position.x,
                               r.mark.position.y};
    g_calibration.frame_width = r.frame_width;
    g_calibration.frame_height = r.frame_height;
}

void take_tracked_mark(const MeasureResult &r)
{
    if (r.reason != MEASURE_OK)
        return show_measure_message(outcome_text_id(r.reason));
    if (r.frame_width != g_calibration.frame_width || r.frame_height != g_calibration.frame_height)
        return show_measure_message(outcome_text_id(MEASURE_OTHER_IMAGE_SIZE));
    if (g_calibration.count <= 0 || g_calibration.count >= MEASURE_MAX_CALIBRATION_POINTS)
        return show_measure_message(outcome_text_id(MEASURE_TOO_MANY_POINTS));
    g_calibration.points[g_calibration.count++] = {r.request.dro[0], r.request.dro[1], r.request.dro[2],
                                                   r.mark.position.x, r.mark.position.y};
    g_calibration.solved = false;
}

// The new matrix joins the stored ones: it replaces one taken at about the same Z (or
// at another image size, or in a stored set that is not usable), and otherwise the
// older of two. All are kept in the machine's unit of now.
void store_calibration(const CalibrationResult &solved)
{
    Calibration kept[MEASURE_MAX_CALIBRATIONS];
    int count = 0;
    if (stored_calibrations(kept, &count) != MEASURE_OK ||
        g_settings.measure_calibration_width != g_calibration.frame_width ||
        g_settings.measure_calibration_height != g_calibration.frame_height)
        count = 0;
    const double same_z = machine_units_from_mm(g_settings.measure_min_z_step_mm);
    int slot = count;
    for (int i = 0; i < count; ++i)
        if (fabs(kept[i].z - solved.z) < same_z)
            slot = i;
    if (slot == MEASURE_MAX_CALIBRATIONS) {
        kept[0] = kept[1];
        slot = 1;
    }
    kept[slot].matrix = solved.matrix;
    kept[slot].z = solved.z;
    if (slot == count)
        ++count;
    for (int i = 0; i < MEASURE_MAX_CALIBRATIONS; ++i) {
        StoredCalibration stored = {};
        if (i < count)
            stored = {kept[i].matrix.xx, kept[i].matrix.xy, kept[i].matrix.yx, kept[i].matrix.yy, kept[i].z};
        set_stored_calibration(i, &stored);
    }
    g_settings.measure_calibrations = count;
    g_settings.measure_calibration_width = g_calibration.frame_width;
    g_settings.measure_calibration_height = g_calibration.frame_height;
    g_settings.measure_calibration_units = host_works_in_inches() ? UNITS_INCH : UNITS_MM;
    put_reg_measure_calibrations();
}

void take_solve(const MeasureResult &r)
{
    g_calibration.solved = true;
    g_calibration.result = r.calibration;
    if (r.reason != MEASURE_OK)
        return show_measure_message(outcome_text_id(r.reason));
    store_calibration(r.calibration);
}

void take_tilt(const MeasureResult &r)
{
    if (r.reason != MEASURE_OK)
        return show_measure_message(outcome_text_id(r.reason));
    if (r.frame_width != g_tilt.frame_width || r.frame_height != g_tilt.frame_height)
        return show_measure_message(outcome_text_id(MEASURE_OTHER_IMAGE_SIZE));
    g_tilt.measured = true;
    g_tilt.result = r.tilt;
}

void take_bore(const MeasureResult &r)
{
    g_bore.fitted = r.reason == MEASURE_OK;
    g_bore.result = r.bore;
    if (r.reason != MEASURE_OK)
        show_measure_message(outcome_text_id(r.reason));
}

int edge_session(int mode)
{
    return mode == MEASURE_MODE_CORNER ? EDGE_SESSION_CORNER : EDGE_SESSION_LINE;
}

bool edge_mode(int mode)
{
    return mode == MEASURE_MODE_EDGE_LINE || mode == MEASURE_MODE_CORNER;
}

// The last edge snapped, in machine units, as a point of the mode's; each edge is
// added once.
void add_edge_point(int mode)
{
    if (!g_have_last || g_last.request.kind != MEASURE_JOB_SNAP || !g_last.in_machine_units || g_last_added)
        return refuse(MEASURE_NO_EDGE_TO_ADD, 0);
    if (mode == MEASURE_MODE_BORE) {
        if (g_bore.count >= MEASURE_MAX_BORE_POINTS)
            return refuse(MEASURE_TOO_MANY_POINTS, 0);
        g_bore.points[g_bore.count++] = g_last.machine;
        g_bore.fitted = false;
    } else if (int refused = edge_add_point(edge_session(mode), g_last.machine)) {
        return refuse(refused, 0);
    }
    g_last_added = true;
    show_measure_message(0);
}

// Everything kept in the DROs' frame follows a new work zero: what was measured stays
// where it is on the part.
void shift_measurements(double dx, double dy)
{
    for (int i = 0; i < g_calibration.count; ++i) {
        g_calibration.points[i].machine_x += dx;
        g_calibration.points[i].machine_y += dy;
    }
    g_tilt.dro[0] += dx;
    g_tilt.dro[1] += dy;
    for (int i = 0; i < g_bore.count; ++i) {
        g_bore.points[i].x += dx;
        g_bore.points[i].y += dy;
    }
    g_bore.result.centre.x += dx;
    g_bore.result.centre.y += dy;
    g_last.machine.x += dx;
    g_last.machine.y += dy;
    g_last.request.crosshair_machine.x += dx;
    g_last.request.crosshair_machine.y += dy;
    g_last.request.dro[0] += dx;
    g_last.request.dro[1] += dy;
    edge_shift(dx, dy);
    g_marks_dro[0] += dx;
    g_marks_dro[1] += dy;
}

void set_zero(bool set_x, double x, bool set_y, double y)
{
    if (!set_work_zero(set_x, x, set_y, y))
        return;
    shift_measurements(set_x ? -x : 0, set_y ? -y : 0);
    show_measure_message(0);
}

void add_tilt_point()
{
    MeasureRequest q;
    if (!g_tilt.first_taken) {
        fill_request(MEASURE_JOB_TAKE_MARK, 0, &q);
        q.mark_slot = MARK_SLOT_TILT;
        return submit(&q);
    }
    fill_request(MEASURE_JOB_TILT, 0, &q);
    const double tolerance = machine_units_from_mm(TILT_XY_TOLERANCE_MM);
    if (fabs(q.dro[0] - g_tilt.dro[0]) > tolerance || fabs(q.dro[1] - g_tilt.dro[1]) > tolerance)
        return refuse(MEASURE_XY_MOVED, 0);
    q.mark_slot = MARK_SLOT_TILT;
    q.tilt.first_z = g_tilt.dro[2];
    q.tilt.second_z = q.dro[2];
    q.tilt.first_pixel = g_tilt.pixel;
    submit(&q);
}

void add_calibration_point()
{
    if (g_calibration.count >= MEASURE_MAX_CALIBRATION_POINTS)
        return refuse(MEASURE_TOO_MANY_POINTS, 0);
    MeasureRequest q;
    fill_request(g_calibration.count == 0 ? MEASURE_JOB_TAKE_MARK : MEASURE_JOB_TRACK_MARK, 0, &q);
    q.mark_slot = MARK_SLOT_CALIBRATION;
    submit(&q);
}

const char *direction_text(int direction)
{
    static const int words[] = {MSG_MEASURE_LEFT, MSG_MEASURE_RIGHT, MSG_MEASURE_UP, MSG_MEASURE_DOWN};
    return direction >= 0 && direction < 4 ? catalogue_text(words[direction]) : "";
}

void machine_line(const MeasureResult &r, char *text, size_t size)
{
    if (!r.in_machine_units) {
        append(text, size, catalogue_text(MSG_MEASURE_NOT_IN_MACHINE_UNITS), outcome_text(r.machine_reason));
    } else if (r.request.kind == MEASURE_JOB_SNAP) {
        append(text, size, catalogue_text(MSG_MEASURE_EDGE_MACHINE), r.machine.x, r.machine.y, r.machine_distance);
    } else {
        append(text, size, catalogue_text(MSG_MEASURE_CENTRE_MACHINE), r.machine.x, r.machine.y, r.machine_diameter);
    }
}

} // namespace

bool measure_setting_valid(int row, double value)
{
    switch (row) {
    case ROW_MEASURE_MIN_CONTRAST:
        return limit_valid(value, 1, MEASURE_LEVELS_MAX);
    case ROW_MEASURE_BAND_WIDTH:
        return limit_valid(value, 1, MEASURE_BAND_WIDTH_MAX);
    case ROW_MEASURE_MAX_RESIDUAL_PIXELS:
    case ROW_MEASURE_BORE_MAX_RESIDUAL_MM:
    case ROW_MEASURE_MIN_Z_STEP_MM:
        return value > 0 && value <= MEASURE_LIMIT_MAX;
    default:
        return limit_valid(value, 0, MEASURE_NUMBER_MAX);
    }
}

int measure_number(int row)
{
    int number = setting_word(row);
    return number >= 1 && number <= MEASURE_NUMBER_MAX ? number : 0;
}

void measure_snap(int direction, int trigger_led)
{
    MeasureRequest q;
    fill_request(MEASURE_JOB_SNAP, trigger_led, &q);
    q.direction = direction;
    submit(&q);
    refresh_measure_window();
}

void measure_centre(int trigger_led)
{
    MeasureRequest q;
    fill_request(MEASURE_JOB_CENTRE, trigger_led, &q);
    submit(&q);
    refresh_measure_window();
}

void measure_add_point(int mode)
{
    if (mode == MEASURE_MODE_BORE || edge_mode(mode))
        add_edge_point(mode);
    else if (mode == MEASURE_MODE_TILT)
        add_tilt_point();
    else
        add_calibration_point();
    refresh_measure_window();
}

void measure_solve(int mode)
{
    MeasureRequest q;
    if (mode == MEASURE_MODE_CALIBRATION) {
        fill_request(MEASURE_JOB_SOLVE, 0, &q);
        q.point_count = g_calibration.count;
        memcpy(q.points, g_calibration.points, sizeof q.points);
        submit(&q);
    } else if (mode == MEASURE_MODE_BORE) {
        fill_request(MEASURE_JOB_BORE, 0, &q);
        q.bore_count = g_bore.count;
        memcpy(q.bore_points, g_bore.points, sizeof q.bore_points);
        submit(&q);
    } else if (edge_mode(mode)) {
        const int refused = edge_solve(edge_session(mode));
        show_measure_message(refused ? outcome_text_id(refused) : 0);
    }
    refresh_measure_window();
}

void measure_clear_points(int mode)
{
    if (edge_mode(mode))
        edge_clear(edge_session(mode));
    else if (mode == MEASURE_MODE_CALIBRATION)
        g_calibration = CalibrationSession();
    else if (mode == MEASURE_MODE_TILT)
        g_tilt = TiltSession();
    else
        g_bore = BoreSession();
    show_measure_message(0);
    refresh_measure_window();
}

void forget_calibrations()
{
    const StoredCalibration none = {};
    for (int i = 0; i < MEASURE_STORED_CALIBRATIONS; ++i)
        set_stored_calibration(i, &none);
    g_settings.measure_calibrations = 0;
    g_settings.measure_calibration_width = 0;
    g_settings.measure_calibration_height = 0;
    g_settings.measure_calibration_units = 0;
    put_reg_measure_calibrations();
    refresh_measure_window();
}

void move_to_measured_point()
{
    if (measured_point_available())
        move_spindle_to(g_last.machine.x, g_last.machine.y);
}

void deliver_measure_result()
{
    MeasureResult r;
    if (!measure_job_take_result(&r) || r.request.session != g_session)
        return;
    switch (r.request.kind) {
    case MEASURE_JOB_SNAP:
    case MEASURE_JOB_CENTRE:
        take_edge_or_centre(r);
        break;
    case MEASURE_JOB_TAKE_MARK:
        take_mark(r);
        break;
    case MEASURE_JOB_TRACK_MARK:
        take_tracked_mark(r);
        break;
    case MEASURE_JOB_TILT:
        take_tilt(r);
        break;
    case MEASURE_JOB_SOLVE:
        take_solve(r);
        break;
    case MEASURE_JOB_BORE:
        take_bore(r);
        break;
    default:
        break;
    }
    if (r.request.trigger_led)
        host_set_led(r.request.trigger_led, 0);
    refresh_measure_window();
}

void drop_marks_after_machine_moved()
{
    if (!measure_marks_shown())
        return;
    for (int axis = 0; axis < 3; ++axis) {
        if (fabs(host_get_dro(DRO_AXIS_X + axis) - g_marks_dro[axis]) > MARK_POSITION_TOLERANCE) {
            clear_measure_marks();
            return;
        }
    }
}

void end_measurements()
{
    ++g_session;
    measure_job_cancel();
    clear_measure_marks();
    g_have_last = false;
    g_message = 0;
    g_calibration = CalibrationSession();
    g_tilt = TiltSession();
    g_bore = BoreSession();
    edge_forget();
}

void show_measure_message(int text_id)
{
    g_message = text_id;
}

void measure_result_text(char *text, size_t size)
{
    text[0] = '\0';
    if (!g_have_last)
        return;
    const MeasureResult &r = g_last;
    if (r.request.kind == MEASURE_JOB_SNAP)
        append(text, size, catalogue_text(MSG_MEASURE_EDGE_PIXELS), direction_text(r.request.direction),
               r.edge.distance, r.edge.position.x, r.edge.position.y, r.edge.contrast);
    else
        append(text, size, catalogue_text(MSG_MEASURE_CENTRE_PIXELS), r.circle.centre.x, r.circle.centre.y,
               2 * r.circle.radius, r.circle.residual, r.circle.rays_used);
    append(text, size, "\n");
    machine_line(r, text, size);
    append(text, size, "\n");
    append(text, size, catalogue_text(MSG_MEASURE_COST), r.seconds * 1000);
}

void measure_message_text(char *text, size_t size)
{
    text[0] = '\0';
    if (g_message)
        append(text, size, "%s", catalogue_text(g_message));
}

void measure_session_text(int mode, char *text, size_t size)
{
    text[0] = '\0';
    if (edge_mode(mode)) {
        edge_session_text(edge_session(mode), text, size);
    } else if (mode == MEASURE_MODE_CALIBRATION && g_calibration.solved &&
        (g_calibration.result.found || g_calibration.result.reason == MEASURE_RESIDUAL_TOO_LARGE)) {
        const CalibrationResult &c = g_calibration.result;
        append(text, size, catalogue_text(MSG_MEASURE_CALIBRATION_RESULT), c.shape.scale_x, c.shape.scale_y,
               c.shape.rotation_deg, c.shape.skew_deg,
               catalogue_text(c.shape.mirrored ? MSG_MEASURE_MIRRORED : MSG_MEASURE_NOT_MIRRORED), c.residual_machine,
               c.residual_pixels, c.points_used);
    } else if (mode == MEASURE_MODE_TILT && g_tilt.measured) {
        const TiltResult &t = g_tilt.result;
        append(text, size, catalogue_text(MSG_MEASURE_TILT_RESULT), t.tilt_deg, t.tilt_direction_deg,
               t.offset_change_x, t.offset_change_y, 100 * t.scale_change_per_z);
    } else if (mode == MEASURE_MODE_BORE && g_bore.fitted) {
        const BoreResult &b = g_bore.result;
        append(text, size, catalogue_text(MSG_MEASURE_BORE_RESULT), b.centre.x, b.centre.y, b.diameter, b.residual,
               b.points_used);
    }
}

void measure_calibrations_text(char *text, size_t size)
{
    text[0] = '\0';
    Calibration calibrations[MEASURE_MAX_CALIBRATIONS];
    int count = 0;
    int reason = stored_calibrations(calibrations, &count);
    if (reason != MEASURE_OK) {
        append(text, size, "%s", outcome_text(reason));
        return;
    }
    if (count == 0) {
        append(text, size, "%s", catalogue_text(MSG_MEASURE_NO_CALIBRATION_STORED));
        return;
    }
    char heights[64] = "";
    for (int i = 0; i < count; ++i)
        append(heights, sizeof heights, i ? ", %.3f" : "%.3f", calibrations[i].z);
    append(text, size, catalogue_text(MSG_MEASURE_CALIBRATIONS_STORED), heights);
}

int measure_point_count(int mode)
{
    if (edge_mode(mode))
        return edge_point_count(edge_session(mode));
    if (mode == MEASURE_MODE_CALIBRATION)
        return g_calibration.count;
    if (mode == MEASURE_MODE_TILT)
        return g_tilt.first_taken ? 1 : 0;
    return g_bore.count;
}

void measure_point_text(int mode, int index, char *text, size_t size)
{
    text[0] = '\0';
    if (index < 0 || index >= measure_point_count(mode))
        return;
    if (edge_mode(mode)) {
        edge_point_text(edge_session(mode), index, text, size);
    } else if (mode == MEASURE_MODE_CALIBRATION) {
        const CalibrationPoint &p = g_calibration.points[index];
        append(text, size, "%d: X %.4f  Y %.4f  Z %.4f  (%.2f, %.2f) px", index + 1, p.machine_x, p.machine_y,
               p.machine_z, p.pixel_x, p.pixel_y);
        if (g_calibration.solved && g_calibration.result.points_used > 0 && !g_calibration.result.point_used[index])
            append(text, size, "  %s", catalogue_text(MSG_MEASURE_POINT_NOT_USED));
    } else if (mode == MEASURE_MODE_TILT) {
        append(text, size, "Z1: X %.4f  Y %.4f  Z %.4f  (%.2f, %.2f) px", g_tilt.dro[0], g_tilt.dro[1], g_tilt.dro[2],
               g_tilt.pixel.x, g_tilt.pixel.y);
    } else {
        append(text, size, "%d: X %.4f  Y %.4f", index + 1, g_bore.points[index].x, g_bore.points[index].y);
        if (g_bore.fitted && !g_bore.result.point_used[index])
            append(text, size, "  %s", catalogue_text(MSG_MEASURE_POINT_NOT_USED));
    }
}

bool measured_point_available()
{
    return g_have_last && g_last.in_machine_units;
}

int measured_point_move_text()
{
    return g_have_last && g_last.request.kind == MEASURE_JOB_CENTRE ? MSG_MEASURE_MOVE_TO_CENTRE
                                                                     : MSG_MEASURE_MOVE_TO_EDGE;
}

bool session_zero_available(int mode)
{
    bool set_x, set_y;
    double x, y;
    if (edge_mode(mode))
        return edge_zero(edge_session(mode), &set_x, &x, &set_y, &y);
    return mode == MEASURE_MODE_BORE && g_bore.fitted;
}

void set_zero_at_session_result(int mode)
{
    bool set_x, set_y;
    double x, y;
    if (edge_mode(mode) && edge_zero(edge_session(mode), &set_x, &x, &set_y, &y))
        set_zero(set_x, x, set_y, y);
    else if (mode == MEASURE_MODE_BORE && g_bore.fitted)
        set_zero(true, g_bore.result.centre.x, true, g_bore.result.centre.y);
    refresh_measure_window();
}

bool measured_centre_available()
{
    return measured_point_available() && g_last.request.kind == MEASURE_JOB_CENTRE;
}

void set_zero_at_measured_centre()
{
    if (measured_centre_available())
        set_zero(true, g_last.machine.x, true, g_last.machine.y);
    refresh_measure_window();
}
