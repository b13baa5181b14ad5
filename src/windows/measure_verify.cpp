#include "windows/measure_verify.h"

#include "common/host_access.h"
#include "common/message_catalogue.h"
#include "motion/verified_zero.h"
#include "motion/offset_move.h"
#include "settings/host_rules.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/macro_tools.h"
#include "windows/measure_edge.h"
#include "windows/measure_lines.h"
#include "windows/measure_request.h"
#include "windows/measure_verify_corner.h"
#include "windows/measurements.h"

#include <math.h>

namespace {

// Which result a verification takes: the later of the edge or centre shown and the
// Corner mode's corner.
enum LatestResult { LATEST_NONE, LATEST_EDGE_OR_CENTRE, LATEST_CORNER };
LatestResult g_latest = LATEST_NONE;

// What the verification measures again: the kind and arm of the result it started on.
int g_kind = MEASURE_KIND_CENTRE;
int g_direction;
// A request of the verification's is under way: the next result is its.
bool g_asked;
// The state the tool window was last told of, so that an end is told once.
int g_told_state = VERIFY_IDLE;
// The macro's LED that started the verification, 0 for the operator.
int g_led;

const SnapOrCentreResult &found(const MeasureResult &r)
{
    return kind_part<SnapOrCentreResult>(r.own);
}

bool is_snap(const MeasureResult &r)
{
    return r.request.kind == measure_kind(MEASURE_KIND_SNAP);
}

VerifySample sample_of(const MeasureResult &r)
{
    VerifySample s = {};
    s.status = r.reason;
    s.crosshair = r.request.crosshair_machine;
    s.dro_x = r.request.dro[0];
    s.dro_y = r.request.dro[1];
    if (r.request.kind == measure_kind(MEASURE_KIND_VERIFY_CORNER)) {
        const CornerResult &corner = kind_part<CornerVerifyFound>(r.own).corner;
        s.feature = corner.corner;
        s.sigma = fmax(corner.sigma_x, corner.sigma_y);
        return s;
    }
    if (s.status == MEASURE_OK && !found(r).in_machine_units)
        s.status = r.machine_reason != MEASURE_OK ? r.machine_reason : (int)MEASURE_BAD_INPUT;
    s.feature = found(r).machine;
    s.sigma = found(r).machine_sigma;
    return s;
}

// The machine axis an arm of the image runs along: by the calibration, which knows how
// the camera is turned.
bool arm_runs_along_x(const MeasureResult &r)
{
    const bool horizontal = r.request.direction == EDGE_LEFT || r.request.direction == EDGE_RIGHT;
    if (r.request.calibration_count < 1)
        return horizontal;
    const PixelMatrix &m = r.request.calibrations[0].matrix;
    return horizontal ? fabs(m.xx) >= fabs(m.yx) : fabs(m.xy) > fabs(m.yy);
}

// The corner is what a verification takes: the later result, or the only one.
bool corner_to_verify()
{
    bool set_x, set_y;
    double x, y;
    return corner_zero(&set_x, &x, &set_y, &y) && (g_latest == LATEST_CORNER || !measured_point_available());
}

// The corner as a first sample: where it was found, seen from where the machine stands
// now; its status the refusal of a corner the verification cannot measure.
VerifySample corner_sample()
{
    MeasureRequest request;
    fill_measure_request(measure_kind(MEASURE_KIND_VERIFY_CORNER), 0, &request);
    VerifySample s = {};
    s.status = request.spindle_reason;
    if (s.status == MEASURE_OK)
        s.status = prepare_verify_corner(&request);
    LineFit first, second;
    CornerResult corner = {};
    if (!corner_lines(&first, &second, &corner) && s.status == MEASURE_OK)
        s.status = MEASURE_NOTHING_TO_ACT_ON;
    s.feature = corner.corner;
    s.crosshair = request.crosshair_machine;
    s.dro_x = request.dro[0];
    s.dro_y = request.dro[1];
    s.sigma = fmax(corner.sigma_x, corner.sigma_y);
    return s;
}

bool measure_again()
{
    g_asked = measure_feature_again(g_kind, g_direction);
    return g_asked;
}

// The end of a verification, once: the message line and the tool's DROs (the point
// and its uncertainty with status 0, otherwise only the status), the macro's LED out;
// a verified point becomes what the macros' Set zero takes.
void verification_ended(const VerifyProgress &p)
{
    const int status = p.state == VERIFY_DONE ? (int)MEASURE_OK : p.status;
    write_macro_result(MACRO_TOOL_VERIFY, g_led, status, p.point.x, p.point.y, 2 * p.sigma);
    g_led = 0;
    if (status == MEASURE_OK)
        note_verified_zero();
    show_measure_message(status == MEASURE_OK ? 0 : outcome_text_id(status));
}

void loop_changed()
{
    VerifyProgress p;
    verify_zero_progress(&p);
    if (p.state != g_told_state && (p.state == VERIFY_DONE || p.state == VERIFY_FAILED))
        verification_ended(p);
    g_told_state = p.state;
    notify_measurements_changed();
}

// Starts on the result shown (there is one): MEASURE_OK, or the refusal; 0 also after
// a refusal a box has shown.
int begin_verification(bool ask, int led)
{
    bool on_x = true, on_y = true;
    VerifySample first;
    if (corner_to_verify()) {
        g_kind = MEASURE_KIND_VERIFY_CORNER;
        g_direction = 0;
        first = corner_sample();
        if (first.status != MEASURE_OK)
            return first.status;
    } else {
        const MeasureResult *shown = shown_measure_result();
        g_kind = is_snap(*shown) ? MEASURE_KIND_SNAP : MEASURE_KIND_CENTRE;
        g_direction = shown->request.direction;
        if (g_kind == MEASURE_KIND_SNAP) {
            on_x = arm_runs_along_x(*shown);
            on_y = !on_x;
        }
        first = sample_of(*shown);
    }
    g_asked = false;
    g_told_state = VERIFY_IDLE;
    g_led = led;
    show_measure_message(0);
    int refusal = MEASURE_OK;
    if (!verify_zero_start(on_x, on_y, first, ask, measure_again, loop_changed, &refusal)) {
        g_led = 0;
        return refusal != MEASURE_OK ? refusal : (int)MEASURE_MACHINE_NOT_READY;
    }
    return MEASURE_OK;
}

} // namespace

bool verify_running()
{
    VerifyProgress p;
    verify_zero_progress(&p);
    return p.state == VERIFY_MOVING || p.state == VERIFY_MEASURING;
}

bool verify_available()
{
    return (measured_point_available() || corner_to_verify()) && !verify_running();
}

void start_verify()
{
    if (!verify_available())
        return;
    if (measurement_under_way())
        return refuse_measurement(MEASURE_BUSY, 0);
    const int status = begin_verification(true, 0);
    if (status != MEASURE_OK && status != MEASURE_MACHINE_NOT_READY)
        refuse_measurement(status, 0);
    notify_measurements_changed();
}

void macro_verify(int led)
{
    int status = MEASURE_OK;
    if (!verify_available())
        status = verify_running() ? (int)MEASURE_BUSY : (int)MEASURE_NOTHING_TO_ACT_ON;
    else if (measure_job_busy())
        status = MEASURE_BUSY;
    else if (!machine_free_for_action() || host_led_lit(LED_MACHINE_COORDS))
        status = MEASURE_MACHINE_NOT_READY;
    else
        status = begin_verification(false, led);
    if (status != MEASURE_OK)
        write_macro_result(MACRO_TOOL_VERIFY, led, status, 0, 0, 0);
    notify_measurements_changed();
}

void stop_verify()
{
    verify_zero_stop();
}

void end_verify()
{
    // A macro waiting for it learns that it stopped.
    verify_zero_stop();
    verify_zero_forget();
    g_asked = false;
    g_told_state = VERIFY_IDLE;
    g_latest = LATEST_NONE;
}

void verify_result_delivered(const MeasureResult &r)
{
    if (r.reason == MEASURE_OK && (is_snap(r) || r.request.kind == measure_kind(MEASURE_KIND_CENTRE)))
        g_latest = LATEST_EDGE_OR_CENTRE;
    bool set_x, set_y;
    double x, y;
    if (r.request.kind == measure_kind(MEASURE_KIND_CORNER) && corner_zero(&set_x, &x, &set_y, &y))
        g_latest = LATEST_CORNER;
    if (!g_asked)
        return;
    g_asked = false;
    verify_zero_sample(sample_of(r));
}

bool verified_point(bool *set_x, double *x, bool *set_y, double *y)
{
    VerifyProgress p;
    verify_zero_progress(&p);
    if (p.state != VERIFY_DONE)
        return false;
    *set_x = p.on_x;
    *set_y = p.on_y;
    *x = p.point.x;
    *y = p.point.y;
    return true;
}

void verify_text(char *text, size_t size)
{
    text[0] = '\0';
    VerifyProgress p;
    verify_zero_progress(&p);
    switch (p.state) {
    case VERIFY_MOVING:
        append_text(text, size, catalogue_text(MSG_VERIFY_MOVING), p.moves, (int)VERIFY_MAX_MOVES);
        break;
    case VERIFY_MEASURING:
        append_text(text, size, catalogue_text(MSG_VERIFY_MEASURING), p.moves, p.frames, (int)VERIFY_FRAMES);
        break;
    case VERIFY_DONE:
        if (p.on_x && p.on_y)
            append_text(text, size, catalogue_text(MSG_VERIFY_DONE_CENTRE), p.moves, p.point.x, p.point.y, 2 * p.sigma,
                        p.off.x, p.off.y);
        else
            append_text(text, size, catalogue_text(MSG_VERIFY_DONE_EDGE), p.moves, p.on_x ? "X" : "Y",
                        p.on_x ? p.point.x : p.point.y, 2 * p.sigma, p.on_x ? p.off.x : p.off.y);
        break;
    case VERIFY_FAILED:
        if (p.status == MEASURE_ZERO_NOT_VERIFIED || p.status == MEASURE_VERIFY_INTERRUPTED)
            append_text(text, size, "%s", outcome_text(p.status));
        else
            append_text(text, size, catalogue_text(MSG_VERIFY_NOT_MEASURED), outcome_text(p.status));
        if (p.seen) {
            append_text(text, size, "\n");
            append_text(text, size, catalogue_text(MSG_VERIFY_LAST_OFF), p.off.x, p.off.y, p.moves);
        }
        break;
    default:
        break;
    }
}
