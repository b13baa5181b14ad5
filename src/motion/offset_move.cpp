#include "motion/offset_move.h"

#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/message_catalogue.h"
#include "common/shared_state.h"
#include "measure/measure_types.h"
#include "motion/coordinate_rotation.h"
#include "settings/host_rules.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"

#include <math.h>
#include <stdio.h>

double g_saved_dro818;
bool g_move_plain;
uint32_t g_move_queue_before;

enum { GCODE_LINE_SIZE = 129 };

static void refuse(int message, int title, UINT style, bool give_focus_back)
{
    message_box(NULL, message, title, style);
    if (give_focus_back)
        return_focus();
}

// The offset of one axis as its switches apply it: added, subtracted, or both (none).
static double offset_along(double offset, int add, int sub)
{
    return (add ? offset : 0) - (sub ? offset : 0);
}

// Formats one G-code line; a line that would not fit, or whose coordinates are no
// numbers ("nan", "inf"), is not sent at all.
static bool format_line(char *line, const char *format, double first, double second, bool two)
{
    if (!isfinite(first) || !isfinite(second))
        return false;
    int feed = g_settings.f_speed;
    int length = two ? snprintf(line, GCODE_LINE_SIZE, format, feed, first, second)
                     : snprintf(line, GCODE_LINE_SIZE, format, feed, first);
    return length >= 0 && length < GCODE_LINE_SIZE;
}

// The offset move's checks and its question, in its order; false after a refusal or
// a No, with the focus handled as the move handles it.
// Each axis has its direction chosen (Add or Sub).
static bool offset_directions_set()
{
    return g_settings.offset_x_add + g_settings.offset_x_sub != 0 && g_settings.offset_y_add + g_settings.offset_y_sub != 0;
}

bool offset_follows_z_usable()
{
    static const int rows[] = {ROW_MEASURE_OFFSET_FOLLOWS_Z, ROW_MEASURE_OFFSET_CHANGE_X, ROW_MEASURE_OFFSET_CHANGE_Y,
                               ROW_MEASURE_OFFSET_Z};
    return g_settings.measure_offset_follows_z == 0 || measure_rows_valid(rows, COUNT_OF(rows));
}

// What the offset has changed by from the Z at which it was set to the Z of now: the
// tilt's change per unit of Z times the Z travelled, in X and Y alike whether the
// offset is added or subtracted, since the point under the crosshair is what moves.
static void offset_change_at_z(double *dx, double *dy)
{
    *dx = *dy = 0;
    if (g_settings.measure_offset_follows_z == 0 || !offset_follows_z_usable())
        return;
    const double dz = host_get_dro(DRO_AXIS_X + 2) - g_settings.measure_offset_z;
    *dx = g_settings.measure_offset_change_x * dz;
    *dy = g_settings.measure_offset_change_y * dz;
}

bool machine_ready_for_action()
{
    if (machine_estop()) {
        refuse(MSG_MACHINE_IS_IN_EMERGANCY_STOP, MSG_LORVANE_ERROR, MB_SYSTEMMODAL | MB_ICONERROR, true);
        return false;
    }
    // A move of ours whose motion has not ended counts as a busy machine too, also
    // when the host has not started it yet: a second set of lines would move the head
    // by the offset twice, and would overwrite the DRO 818 value the first restores.
    if (!machine_queue_idle() || g_move_state != 0) {
        refuse(MSG_ANOTHER_JOB_BUSY, MSG_LORVANE_INFO, MB_ICONWARNING, true);
        return false;
    }
    return true;
}

bool machine_free_for_action()
{
    return !machine_estop() && machine_queue_idle() && g_move_state == 0;
}

static bool move_allowed(bool ask)
{
    // A move nobody is asked about (a macro's, a verification's next one) has nobody to
    // read a box either: a box would hold the host's thread until someone comes. Its
    // caller reports the refusal.
    if (!ask)
        return machine_free_for_action() && offset_directions_set() && offset_follows_z_usable() &&
               !host_led_lit(LED_MACHINE_COORDS);
    if (!machine_ready_for_action())
        return false;
    if (!offset_directions_set()) {
        refuse(MSG_NO_DIRECTION, MSG_LORVANE_ERROR, MB_SYSTEMMODAL | MB_ICONWARNING, true);
        return false;
    }
    if (!offset_follows_z_usable()) {
        refuse(MSG_OFFSET_FOLLOWS_Z_NOT_USABLE, MSG_LORVANE_ERROR, MB_SYSTEMMODAL | MB_ICONWARNING, true);
        return false;
    }
    if (host_led_lit(LED_MACHINE_COORDS)) {
        refuse(MSG_MOVING_OFFSET_MACHINE_COORDS, MSG_LORVANE_ERROR, MB_SYSTEMMODAL | MB_ICONWARNING, false);
        return false;
    }
    if (ask && g_settings.show_warning &&
        message_box(NULL, MSG_MOVE_CONFIRMATION, MSG_LORVANE_ERROR, MB_YESNO | MB_SYSTEMMODAL | MB_ICONWARNING) !=
            IDYES) {
        return_focus();
        return false;
    }
    return true;
}

// Hands the lines to X and Y in the configured order, with DRO 818 as it was before
// the move (`saved`) kept for the update cycle.
static void hand_over_lines(double saved, double x, double y)
{
    char first[GCODE_LINE_SIZE], second[GCODE_LINE_SIZE] = "";
    bool fits;
    if (rotation_in_effect() && g_settings.move_order_x != g_settings.move_order_y) {
        // Each axis in its turn is a machine axis, as without a rotation; in the turned
        // frame of the DROs both X and Y change along it.
        const double from_x = host_get_dro(DRO_AXIS_X), from_y = host_get_dro(DRO_AXIS_X + 1);
        double dx = x - from_x, dy = y - from_y;
        dro_to_machine_frame(&dx, &dy);
        double leg_x = g_settings.move_order_x == 1 ? dx : 0, leg_y = g_settings.move_order_x == 1 ? 0 : dy;
        machine_to_dro_frame(&leg_x, &leg_y);
        fits = format_line(first, "F%d G1 X%.4f Y%.4f", from_x + leg_x, from_y + leg_y, true) &&
               format_line(second, "F%d G1 X%.4f Y%.4f", x, y, true);
    } else if (g_settings.move_order_x == g_settings.move_order_y) {
        fits = format_line(first, "F%d G1 X%.4f Y%.4f", x, y, true);
    } else if (g_settings.move_order_x == 1) {
        fits = format_line(first, "F%d G1 X%.4f", x, 0, false) && format_line(second, "F%d G1 Y%.4f", y, 0, false);
    } else {
        fits = format_line(first, "F%d G1 Y%.4f", y, 0, false) && format_line(second, "F%d G1 X%.4f", x, 0, false);
    }
    if (!fits) {
        // A cut-short line would move the machine somewhere else.
        char targets[64];
        snprintf(targets, sizeof targets, "G1 X%.4g Y%.4g", x, y);
        message_box_text(NULL, targets, MSG_LORVANE_ERROR, MB_SYSTEMMODAL | MB_ICONERROR);
        return_focus();
        return;
    }
    g_saved_dro818 = saved;
    g_move_plain = false;
    g_move_queue_before = machine_queue_handed();
    host_code(first);
    if (second[0])
        host_code(second);
    g_move_state = 1;
    return_focus();
}

// A value that is no number (or an endless one) is refused with its name: the move
// would otherwise go nowhere the operator can foresee.
static bool refuse_unless_numbers(const char *const names[], const double values[], int count)
{
    for (int i = 0; i < count; ++i) {
        if (!isfinite(values[i])) {
            char text[128];
            snprintf(text, sizeof text, catalogue_text(MSG_MOVE_VALUE_NOT_A_NUMBER), names[i]);
            message_box_text(NULL, text, MSG_LORVANE_ERROR, MB_SYSTEMMODAL | MB_ICONERROR);
            return_focus();
            return true;
        }
    }
    return false;
}

bool offset_targets(double *x, double *y)
{
    double dx, dy;
    offset_change_at_z(&dx, &dy);
    // The offset lies along the machine's axes, the DROs count in the frame a rotation
    // of ours turns.
    double along_x = offset_along(g_settings.offset_x, g_settings.offset_x_add, g_settings.offset_x_sub) + dx;
    double along_y = offset_along(g_settings.offset_y, g_settings.offset_y_add, g_settings.offset_y_sub) + dy;
    machine_to_dro_frame(&along_x, &along_y);
    *x = host_get_dro(DRO_AXIS_X) + along_x;
    *y = host_get_dro(DRO_AXIS_X + 1) + along_y;
    return offset_directions_set();
}

void move_by_offset()
{
    if (!move_allowed(true))
        return;
    double saved = host_get_dro(DRO_FEED_OVERRIDE);
    // The values the targets are made of, each checked with the name the operator knows.
    static const char *const names[] = {"DRO X", "DRO Y", "Offset X", "Offset Y"};
    const double values[] = {host_get_dro(DRO_AXIS_X), host_get_dro(DRO_AXIS_X + 1),
                             g_settings.offset_x_add || g_settings.offset_x_sub ? (double)g_settings.offset_x : 0.0,
                             g_settings.offset_y_add || g_settings.offset_y_sub ? (double)g_settings.offset_y : 0.0};
    if (refuse_unless_numbers(names, values, COUNT_OF(values)))
        return;
    double x, y;
    offset_targets(&x, &y);
    SetFocus(host_main_window());
    hand_over_lines(saved, x, y);
}

void move_spindle_to(double x, double y)
{
    if (!move_allowed(true))
        return;
    double saved = host_get_dro(DRO_FEED_OVERRIDE);
    static const char *const names[] = {"X", "Y"};
    const double values[] = {x, y};
    if (refuse_unless_numbers(names, values, COUNT_OF(values)))
        return;
    SetFocus(host_main_window());
    hand_over_lines(saved, x, y);
}

bool move_through(const double xs[], const double ys[], int count, bool move_x, bool move_y, bool ask)
{
    if (count < 1 || count > MOVE_THROUGH_MAX_POINTS || !(move_x || move_y) || !move_allowed(ask))
        return false;
    char lines[MOVE_THROUGH_MAX_POINTS][GCODE_LINE_SIZE];
    for (int i = 0; i < count; ++i) {
        const bool fits = move_x && move_y ? format_line(lines[i], "F%d G1 X%.4f Y%.4f", xs[i], ys[i], true)
                          : move_x         ? format_line(lines[i], "F%d G1 X%.4f", xs[i], 0, false)
                                           : format_line(lines[i], "F%d G1 Y%.4f", ys[i], 0, false);
        if (!fits) {
            if (ask) {
                message_box(NULL, MSG_MEASURE_OUTCOME_FIRST + MEASURE_BAD_INPUT, MSG_LORVANE_ERROR,
                            MB_SYSTEMMODAL | MB_ICONERROR);
                return_focus();
            }
            return false;
        }
    }
    g_saved_dro818 = host_get_dro(DRO_FEED_OVERRIDE);
    g_move_plain = true;
    g_move_queue_before = machine_queue_handed();
    SetFocus(host_main_window());
    for (int i = 0; i < count; ++i)
        host_code(lines[i]);
    g_move_state = 1;
    return_focus();
    return true;
}
