#include "windows/measurements.h"

#include "capture/machine_rest.h"
#include "common/host_access.h"
#include "common/shared_state.h"
#include "common/message_catalogue.h"
#include "motion/coordinate_rotation.h"
#include "motion/verified_zero.h"
#include "motion/work_zero.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/measure_bore.h"
#include "windows/macro_tools.h"
#include "windows/measure_calibration.h"
#include "windows/measure_edge.h"
#include "windows/measure_lines.h"
#include "windows/measure_request.h"
#include "windows/measure_tilt.h"
#include "windows/measure_verify.h"
#include "windows/measure_verify_corner.h"

namespace {

// What shows the measurements (the tool window), told after each change.
void (*g_show_changes)();

void show_measurements_changed()
{
    if (g_show_changes)
        g_show_changes();
}

#define LORVANE_MEASURE_KIND_ENTRY(id, needs_frame, prepare, run, run_again, average, deliver, text) \
    {needs_frame, prepare, run, run_again, average, deliver, text},
const MeasureKind MEASURE_KINDS[MEASURE_KIND_COUNT] = {LORVANE_MEASURE_KINDS(LORVANE_MEASURE_KIND_ENTRY)};
#undef LORVANE_MEASURE_KIND_ENTRY

// The steps of the tool window's modes, in MeasureMode order.
struct ModeSteps {
    int (*add_point_kind)();   // the kind "Add point" starts, after what it does itself
    int solve_kind;            // the kind "Solve" starts, MEASURE_KIND_NONE for none
    void (*clear)();
    void (*session_text)(char *text, size_t size);
    int (*point_count)();
    void (*point_text)(int index, char *text, size_t size);
    // The work zero the mode's result gives, false without one; NULL for a mode without.
    bool (*zero)(bool *set_x, double *x, bool *set_y, double *y);
    // A new work zero moved the DROs' frame: the mode's points follow.
    void (*shift)(double dx, double dy);
    // The rotation that aligns the part, false without one; NULL for a mode without.
    bool (*alignment)(double *angle_deg, double *centre_x, double *centre_y);
    // A macro's step: the edge shown taken as the next point when it is fresh, without
    // a word otherwise; NULL for a mode a macro does not drive.
    void (*take_shown_edge)();
    // The kind that adds points along the arm (windows/measure_lines.h),
    // MEASURE_KIND_NONE for a mode without.
    int along_arm_kind;
};

const ModeSteps MODE_STEPS[MEASURE_MODE_COUNT] = {
    {calibration_add_point_kind, MEASURE_KIND_CALIBRATION_SOLVE, clear_calibration_points, calibration_session_text,
     calibration_point_count, calibration_point_text, NULL, shift_calibration_points, NULL, NULL, MEASURE_KIND_NONE},
    {tilt_add_point_kind, MEASURE_KIND_NONE, clear_tilt_points, tilt_session_text, tilt_point_count, tilt_point_text,
     NULL, shift_tilt_points, NULL, NULL, MEASURE_KIND_NONE},
    {bore_add_point_kind, MEASURE_KIND_BORE, clear_bore_points, bore_session_text, bore_point_count, bore_point_text,
     bore_zero, shift_bore_points, NULL, NULL, MEASURE_KIND_NONE},
    {line_add_point_kind, MEASURE_KIND_LINE, clear_line_points, line_session_text, line_point_count, line_point_text,
     line_zero, shift_line_points, line_alignment, take_shown_edge_for_line, MEASURE_KIND_LINE_ALONG_ARM},
    {corner_add_point_kind, MEASURE_KIND_CORNER, clear_corner_points, corner_session_text, corner_point_count,
     corner_point_text, corner_zero, shift_corner_points, corner_alignment, take_shown_edge_for_corner,
     MEASURE_KIND_CORNER_ALONG_ARM},
};

// The latest result that gives a work zero (a mode's, or the centre found) and the
// latest that gives an alignment (a mode's): what a macro's Set zero and Align use.
enum { ZERO_FROM_VERIFIED = -3, ZERO_FROM_CENTRE = -2, FROM_NOTHING = -1 };
int g_zero_source = FROM_NOTHING;
int g_alignment_source = FROM_NOTHING;

const ModeSteps &steps(int mode)
{
    return MODE_STEPS[mode >= 0 && mode < MEASURE_MODE_COUNT ? mode : MEASURE_MODE_CALIBRATION];
}

// A measurement on frames asked for while the machine is not at rest: it is filled and
// handed over once it is, so that its DROs are those the frames are taken at.
struct WaitingMeasurement {
    bool waiting;
    int id, direction, trigger_led;
    LONGLONG asked_at;
};
WaitingMeasurement g_waiting;
// The last one handed over, to be asked for again if the machine moves before its
// first frame.
WaitingMeasurement g_handed;

// The request of kind `id` asked for at `asked_at`, filled, prepared by its kind and
// handed over (true), or refused.
bool hand_over_measurement(int id, int direction, int trigger_led, LONGLONG asked_at)
{
    const MeasureKind *kind = &MEASURE_KINDS[id];
    MeasureRequest q;
    fill_measure_request(kind, trigger_led, &q);
    q.direction = direction;
    q.asked_at = asked_at;
    q.rest_since = kind->needs_frame ? machine_rest().since : 0;
    q.settle_limit_seconds = g_settings.measure_settle_limit_s;
    q.settle_dwell_seconds = g_settings.measure_settle_dwell_s;
    q.frames_to_average = g_settings.measure_frames_averaged;
    int refusal = kind->prepare ? kind->prepare(&q) : (int)MEASURE_OK;
    if (refusal == MEASURE_OK && !measure_limits_usable())
        refusal = MEASURE_BAD_LIMIT;
    if (refusal == MEASURE_OK && !measure_job_request(&q))
        refusal = MEASURE_BUSY;
    if (refusal != MEASURE_OK) {
        refuse_measurement(refusal, trigger_led);
        return false;
    }
    g_handed = {true, id, direction, trigger_led, asked_at};
    // What was shown before no longer stands once something new is measured.
    if (kind->text)
        forget_shown_measure_result();
    show_measure_message(0);
    return true;
}

// The request of kind `id`: handed over, or kept until the machine is at rest (true),
// or refused.
bool request_measurement(int id, int direction, int trigger_led)
{
    if (id < 0 || id >= MEASURE_KIND_COUNT)
        return false;
    if (!measure_limits_usable()) {
        refuse_measurement(MEASURE_BAD_LIMIT, trigger_led);
        return false;
    }
    if (measurement_under_way()) {
        refuse_measurement(MEASURE_BUSY, trigger_led);
        return false;
    }
    // The machine as it stands now: a jog since the last update ends its rest.
    watch_machine_rest();
    const LONGLONG now = counter_now();
    if (MEASURE_KINDS[id].needs_frame && machine_rest().since == 0) {
        g_waiting = {true, id, direction, trigger_led, now};
        if (MEASURE_KINDS[id].text)
            forget_shown_measure_result();
        show_measure_message(0);
        return true;
    }
    return hand_over_measurement(id, direction, trigger_led, now);
}

// The zero at (x, y) on the axes asked for, after its question; then everything kept
// in the DROs' frame follows, so that it stays where it is on the part. Not while a
// measurement is under way: its result would come in the frame of before.
void follow_new_zero(bool set_x, double x, bool set_y, double y)
{
    const double dx = set_x ? -x : 0, dy = set_y ? -y : 0;
    for (const ModeSteps &mode : MODE_STEPS)
        mode.shift(dx, dy);
    shift_shown_measure_result(dx, dy);
    verify_zero_shift(dx, dy);
    show_measure_message(0);
}

void set_zero(bool set_x, double x, bool set_y, double y)
{
    if (measurement_under_way())
        return refuse_measurement(MEASURE_BUSY, 0);
    if (set_work_zero(set_x, x, set_y, y))
        follow_new_zero(set_x, x, set_y, y);
}

// The zero the latest result gives; false without one.
bool latest_zero(bool *set_x, double *x, bool *set_y, double *y)
{
    if (g_zero_source == ZERO_FROM_VERIFIED)
        return verified_point(set_x, x, set_y, y);
    if (g_zero_source == ZERO_FROM_CENTRE) {
        MeasurePoint centre;
        if (!shown_centre(&centre))
            return false;
        *set_x = *set_y = true;
        *x = centre.x;
        *y = centre.y;
        return true;
    }
    return g_zero_source >= 0 && steps(g_zero_source).zero && steps(g_zero_source).zero(set_x, x, set_y, y);
}

// What a result of kind `id` (delivered as measured) gives the macros' Set zero and Align.
void note_result_source(int id)
{
    if (id == MEASURE_KIND_CENTRE)
        g_zero_source = ZERO_FROM_CENTRE;
    for (int mode = 0; mode < MEASURE_MODE_COUNT; ++mode) {
        if (MODE_STEPS[mode].solve_kind != id)
            continue;
        bool set_x, set_y;
        double x, y, angle;
        if (MODE_STEPS[mode].zero && MODE_STEPS[mode].zero(&set_x, &x, &set_y, &y))
            g_zero_source = mode;
        if (MODE_STEPS[mode].alignment && MODE_STEPS[mode].alignment(&angle, &x, &y))
            g_alignment_source = mode;
    }
}

// The DROs' frame turned (a rotation put into effect or cancelled): what was measured
// in the frame of before, the points of every mode, the result shown and a verified
// zero, is forgotten.
void forget_results_of_old_frame()
{
    for (const ModeSteps &mode : MODE_STEPS)
        mode.clear();
    forget_shown_measure_result();
    end_verify();
    g_zero_source = g_alignment_source = FROM_NOTHING;
    show_measure_message(0);
}

// A macro's fit of an edge line or a corner: the edge shown taken first, then the
// mode's Solve with the macro's LED.
void macro_fit(int mode, int led)
{
    steps(mode).take_shown_edge();
    request_measurement(steps(mode).solve_kind, 0, led);
    show_measurements_changed();
}

} // namespace

void set_measurements_changed_handler(void (*show_changes)())
{
    g_show_changes = show_changes;
}

void note_verified_zero()
{
    g_zero_source = ZERO_FROM_VERIFIED;
}

void notify_measurements_changed()
{
    show_measurements_changed();
}

bool measure_feature_again(int kind_id, int direction)
{
    const bool asked = request_measurement(kind_id, direction, 0);
    show_measurements_changed();
    return asked;
}

const MeasureKind *measure_kind(int id)
{
    return id >= 0 && id < MEASURE_KIND_COUNT ? &MEASURE_KINDS[id] : NULL;
}

void measure_snap(int direction, int trigger_led)
{
    request_measurement(MEASURE_KIND_SNAP, direction, trigger_led);
    show_measurements_changed();
}

void measure_centre(int trigger_led)
{
    request_measurement(MEASURE_KIND_CENTRE, 0, trigger_led);
    show_measurements_changed();
}

void measure_add_point(int mode)
{
    request_measurement(steps(mode).add_point_kind(), 0, 0);
    show_measurements_changed();
}

void measure_solve(int mode)
{
    request_measurement(steps(mode).solve_kind, 0, 0);
    show_measurements_changed();
}

bool along_arm_available(int mode)
{
    int direction;
    return steps(mode).along_arm_kind != MEASURE_KIND_NONE && shown_snap_direction(&direction);
}

void measure_along_arm(int mode)
{
    request_measurement(steps(mode).along_arm_kind, 0, 0);
    show_measurements_changed();
}

void measure_clear_points(int mode)
{
    steps(mode).clear();
    show_measure_message(0);
    show_measurements_changed();
}

void forget_measure_calibrations()
{
    forget_calibrations();
    show_measurements_changed();
}

bool measurement_under_way()
{
    return g_waiting.waiting || measure_job_busy();
}

void hand_over_waiting_measurement()
{
    if (measure_job_take_lost_rest())
        g_waiting = g_handed;
    if (!g_waiting.waiting)
        return;
    if (machine_rest().since != 0) {
        g_waiting.waiting = false;
        hand_over_measurement(g_waiting.id, g_waiting.direction, g_waiting.trigger_led, g_waiting.asked_at);
        show_measurements_changed();
    } else if (counter_seconds(g_waiting.asked_at, counter_now()) > g_settings.measure_settle_limit_s) {
        g_waiting.waiting = false;
        refuse_measurement(MEASURE_NEVER_SETTLED, g_waiting.trigger_led);
        show_measurements_changed();
    }
}

void deliver_measure_result()
{
    MeasureResult r;
    if (!measure_job_take_result(&r) || r.request.session != measure_session())
        return;
    if (r.request.kind && r.request.kind->deliver)
        r.request.kind->deliver(r);
    if (r.reason == MEASURE_OK && r.request.kind)
        note_result_source((int)(r.request.kind - MEASURE_KINDS));
    verify_result_delivered(r);
    if (r.request.trigger_led)
        host_set_led(r.request.trigger_led, 0);
    show_measurements_changed();
}

void end_measurements()
{
    begin_measure_session();
    g_waiting.waiting = false;
    measure_job_cancel();
    forget_machine_rest();
    forget_shown_measure_result();
    end_verify();
    show_measure_message(0);
    for (const ModeSteps &mode : MODE_STEPS)
        mode.clear();
    g_zero_source = g_alignment_source = FROM_NOTHING;
}

void macro_edge_line(int led)
{
    macro_fit(MEASURE_MODE_EDGE_LINE, led);
}

void macro_corner(int led)
{
    macro_fit(MEASURE_MODE_CORNER, led);
}

void macro_set_zero(int led)
{
    bool set_x = false, set_y = false;
    double x = 0, y = 0;
    int status = MEASURE_NOTHING_TO_ACT_ON;
    if (latest_zero(&set_x, &x, &set_y, &y)) {
        status = set_work_zero_unasked(set_x, x, set_y, y);
        if (status == MEASURE_OK)
            follow_new_zero(set_x, x, set_y, y);
    }
    write_macro_result(MACRO_TOOL_SET_ZERO, led, status, 0, 0, 0);
    show_measurements_changed();
}

void macro_align(int led)
{
    double angle, x, y;
    int status = MEASURE_NOTHING_TO_ACT_ON;
    if (g_alignment_source >= 0 && steps(g_alignment_source).alignment(&angle, &x, &y))
        status = rotate_coordinates_unasked(x, y, angle);
    if (status == MEASURE_OK)
        forget_results_of_old_frame();
    write_macro_result(MACRO_TOOL_ALIGN, led, status, 0, 0, 0);
    show_measurements_changed();
}

void macro_cancel_rotation(int led)
{
    const int status = cancel_rotation_unasked();
    if (status == MEASURE_OK)
        forget_results_of_old_frame();
    write_macro_result(MACRO_TOOL_CANCEL_ROTATION, led, status, 0, 0, 0);
    show_measurements_changed();
}

void measure_result_text(char *text, size_t size)
{
    text[0] = '\0';
    const MeasureResult *shown = shown_measure_result();
    if (shown && shown->request.kind && shown->request.kind->text)
        shown->request.kind->text(*shown, text, size);
}

void measure_message_text(char *text, size_t size)
{
    text[0] = '\0';
    if (int message = measure_message())
        append_text(text, size, "%s", catalogue_text(message));
}

void measure_session_text(int mode, char *text, size_t size)
{
    text[0] = '\0';
    if (mode >= 0 && mode < MEASURE_MODE_COUNT)
        steps(mode).session_text(text, size);
}

void measure_calibrations_text(char *text, size_t size)
{
    text[0] = '\0';
    stored_calibrations_text(text, size);
}

int measure_point_count(int mode)
{
    return steps(mode).point_count();
}

void measure_point_text(int mode, int index, char *text, size_t size)
{
    text[0] = '\0';
    if (index >= 0 && index < measure_point_count(mode))
        steps(mode).point_text(index, text, size);
}

bool session_zero_available(int mode)
{
    bool set_x = false, set_y = false;
    double x = 0, y = 0;
    return steps(mode).zero && steps(mode).zero(&set_x, &x, &set_y, &y);
}

void set_zero_at_session_result(int mode)
{
    bool set_x = false, set_y = false;
    double x = 0, y = 0;
    if (steps(mode).zero && steps(mode).zero(&set_x, &x, &set_y, &y))
        set_zero(set_x, x, set_y, y);
    show_measurements_changed();
}

bool measured_centre_available()
{
    MeasurePoint centre;
    return shown_centre(&centre);
}

void set_zero_at_measured_centre()
{
    MeasurePoint centre;
    if (shown_centre(&centre))
        set_zero(true, centre.x, true, centre.y);
    show_measurements_changed();
}

void set_zero_at_verified_point()
{
    bool set_x, set_y;
    double x, y;
    if (verified_point(&set_x, &x, &set_y, &y))
        set_zero(set_x, x, set_y, y);
    show_measurements_changed();
}

bool alignment_available(int mode)
{
    double angle, x, y;
    return steps(mode).alignment && steps(mode).alignment(&angle, &x, &y);
}

void align_at_session_result(int mode)
{
    double angle, x, y;
    if (steps(mode).alignment && steps(mode).alignment(&angle, &x, &y)) {
        if (measurement_under_way())
            refuse_measurement(MEASURE_BUSY, 0);
        else if (rotate_coordinates(x, y, angle))
            forget_results_of_old_frame();
    }
    show_measurements_changed();
}

void cancel_alignment()
{
    if (cancel_rotation())
        forget_results_of_old_frame();
    show_measurements_changed();
}

void rotation_text(int mode, char *text, size_t size)
{
    text[0] = '\0';
    double angle, x, y;
    if (!rotation_in_effect())
        return;
    rotation_shown(&angle, &x, &y);
    append_text(text, size, catalogue_text(MSG_MEASURE_ROTATION_SHOWN), angle, x, y);
    // A line measured in the turned frame gives the part's turn that remains.
    double remaining, centre_x, centre_y;
    if (steps(mode).alignment && steps(mode).alignment(&remaining, &centre_x, &centre_y)) {
        append_text(text, size, "\n");
        append_text(text, size, catalogue_text(MSG_MEASURE_PART_TURN), angle + remaining, angle, remaining);
    }
}
