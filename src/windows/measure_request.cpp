#include "windows/measure_request.h"

#include "capture/camera_settings.h"
#include "common/host_access.h"
#include "common/message_catalogue.h"
#include "motion/coordinate_rotation.h"
#include "motion/offset_move.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/macro_tools.h"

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
static_assert(MSG_OUTCOME_PROFILE_NOT_EXPLAINED + MEASURE_MODEL_LISTED_REASON_FIRST - MEASURE_MODEL_REASON_FIRST ==
                  MSG_MEASURE_SEARCH_LENGTH,
              "one catalogue text per reason of the core from MEASURE_MODEL_REASON_FIRST on to the listed ones");
static_assert((int)MEASURE_MODEL_REASON_END <= 60, "the core's reasons from 40 keep below the product's outcomes from 60");
static_assert((int)MEASURE_MAX_CALIBRATIONS == (int)MEASURE_STORED_CALIBRATIONS, "as many calibrations as are stored");

namespace {

unsigned g_session;
int g_message;

struct LaterOutcomeText {
    int outcome;
    int text_id;
};

constexpr LaterOutcomeText g_later_outcome_texts[] = {
#define MEASURE_LATER_OUTCOME_TEXT(outcome, value, text_id) {outcome, text_id},
    MEASURE_LATER_OUTCOMES(MEASURE_LATER_OUTCOME_TEXT)
#undef MEASURE_LATER_OUTCOME_TEXT
};

constexpr LaterOutcomeText g_listed_reason_texts[] = {
#define MEASURE_MODEL_LISTED_REASON_TEXT(reason, value, text_id) {reason, text_id},
    MEASURE_MODEL_LISTED_REASONS(MEASURE_MODEL_LISTED_REASON_TEXT)
#undef MEASURE_MODEL_LISTED_REASON_TEXT
};

// The listed reasons rise from MEASURE_MODEL_LISTED_REASON_FIRST, each once, so that
// the enum's end lies past every one of them.
constexpr bool listed_reasons_rise()
{
    int previous = MEASURE_MODEL_LISTED_REASON_FIRST - 1;
    for (const LaterOutcomeText &listed : g_listed_reason_texts) {
        if (listed.outcome <= previous)
            return false;
        previous = listed.outcome;
    }
    return previous < MEASURE_MODEL_REASON_END;
}
static_assert(listed_reasons_rise(), "the core's listed reasons rise from 44, each once");

// A later outcome numbered into a range the core or the first outcomes use, or twice,
// would give a macro one status for two things.
constexpr bool later_outcomes_keep_clear_of_the_others()
{
    for (size_t i = 0; i < sizeof g_later_outcome_texts / sizeof g_later_outcome_texts[0]; ++i) {
        int outcome = g_later_outcome_texts[i].outcome;
        if (outcome < MEASURE_OUTCOME_COUNT ||
            (outcome >= MEASURE_LATER_REASON_FIRST && outcome < MEASURE_LATER_REASON_END) ||
            (outcome >= MEASURE_MODEL_REASON_FIRST && outcome < MEASURE_MODEL_REASON_END))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (g_later_outcome_texts[j].outcome == outcome)
                return false;
    }
    return true;
}
static_assert(later_outcomes_keep_clear_of_the_others(),
              "each later outcome has a number of its own, outside the core's reasons");

} // namespace

unsigned measure_session()
{
    return g_session;
}

void begin_measure_session()
{
    ++g_session;
}

void fill_measure_request(const MeasureKind *kind, int trigger_led, MeasureRequest *q)
{
    *q = MeasureRequest();
    q->kind = kind;
    q->session = g_session;
    q->trigger_led = trigger_led;
    for (int axis = 0; axis < 3; ++axis)
        q->dro[axis] = host_get_dro(DRO_AXIS_X + axis);
    double x, y;
    q->spindle_reason = offset_targets(&x, &y) ? (int)MEASURE_OK : (int)MEASURE_NO_OFFSET_DIRECTION;
    // The stored tilt of "offset follows Z" is set again in the tool window.
    if (q->spindle_reason == MEASURE_OK && !offset_follows_z_usable())
        q->spindle_reason = MEASURE_BAD_LIMIT;
    // An offset or a DRO that is no number would give positions that are none.
    if (q->spindle_reason == MEASURE_OK && !(isfinite(x) && isfinite(y)))
        q->spindle_reason = MEASURE_BAD_INPUT;
    q->crosshair_machine.x = x;
    q->crosshair_machine.y = y;
    q->calibration_reason = stored_calibrations(q->calibrations, &q->calibration_count);
    // The calibrations give steps along the machine's axes; the positions are in the
    // DROs' frame, which a rotation of ours turns.
    for (int i = 0; i < q->calibration_count; ++i) {
        PixelMatrix &m = q->calibrations[i].matrix;
        machine_to_dro_frame(&m.xx, &m.yx);
        machine_to_dro_frame(&m.xy, &m.yy);
    }
    // A focus or zoom moved since the calibration has changed the scale under it.
    if (q->calibration_reason == MEASURE_OK && q->calibration_count > 0 && !calibration_lens_is_current())
        q->calibration_reason = MEASURE_OTHER_FOCUS;
    q->calibration_width = g_settings.measure_calibration_width;
    q->calibration_height = g_settings.measure_calibration_height;

    mark_track_default_options(&q->track);
}

void current_calibration_lens(int *known, int32_t *focus, int32_t *zoom)
{
    CameraLens lens;
    open_camera_lens(&lens);
    *known = lens.known;
    *focus = (int32_t)lens.focus;
    *zoom = (int32_t)lens.zoom;
}

bool calibration_lens_is_current()
{
    int stored = g_settings.measure_calibration_lens & (LENS_FOCUS_KNOWN | LENS_ZOOM_KNOWN);
    if (stored == 0)
        return true;
    int known;
    int32_t focus, zoom;
    current_calibration_lens(&known, &focus, &zoom);
    // A camera that no longer reports what the calibration was taken at cannot show
    // that it is still there.
    if ((stored & LENS_FOCUS_KNOWN) && (!(known & LENS_FOCUS_KNOWN) || focus != g_settings.measure_calibration_focus))
        return false;
    if ((stored & LENS_ZOOM_KNOWN) && (!(known & LENS_ZOOM_KNOWN) || zoom != g_settings.measure_calibration_zoom))
        return false;
    return true;
}

int stored_calibrations(Calibration *calibrations, int *count)
{
    StoredCalibration stored[MEASURE_STORED_CALIBRATIONS];
    if (!stored_calibrations_in_machine_units(stored, count))
        return MEASURE_BAD_CALIBRATION;
    for (int i = 0; i < *count; ++i) {
        calibrations[i].matrix = {stored[i].xx, stored[i].xy, stored[i].yx, stored[i].yy};
        calibrations[i].z = stored[i].z;
    }
    return MEASURE_OK;
}

void refuse_measurement(int outcome, int trigger_led)
{
    show_measure_message(outcome_text_id(outcome));
    if (trigger_led) {
        if (int status = macro_status_dro(trigger_led))
            host_set_dro(status, outcome);
        host_set_led(trigger_led, 0);
    }
}

void show_measure_message(int text_id)
{
    g_message = text_id;
}

int measure_message()
{
    return g_message;
}

int outcome_text_id(int outcome)
{
    for (const LaterOutcomeText &later : g_later_outcome_texts)
        if (outcome == later.outcome)
            return later.text_id;
    for (const LaterOutcomeText &listed : g_listed_reason_texts)
        if (outcome == listed.outcome)
            return listed.text_id;
    if (outcome >= MEASURE_LATER_REASON_FIRST && outcome < MEASURE_LATER_REASON_END)
        return MSG_MEASURE_LATER_OUTCOME_FIRST + outcome - MEASURE_LATER_REASON_FIRST;
    if (outcome >= MEASURE_MODEL_REASON_FIRST && outcome < MEASURE_MODEL_LISTED_REASON_FIRST)
        return MSG_OUTCOME_PROFILE_NOT_EXPLAINED + outcome - MEASURE_MODEL_REASON_FIRST;
    if (outcome < 0 || outcome >= MEASURE_OUTCOME_COUNT)
        outcome = MEASURE_BAD_INPUT;
    return MSG_MEASURE_OUTCOME_FIRST + outcome;
}

const char *outcome_text(int outcome)
{
    return catalogue_text(outcome_text_id(outcome));
}

void append_text(char *text, size_t size, const char *format, ...)
{
    size_t used = strnlen(text, size);
    if (used + 1 >= size)
        return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text + used, size - used, format, arguments);
    va_end(arguments);
}
