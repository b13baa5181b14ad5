// The measurements as the operator and the macros use them: the table of the kinds
// of measurement (windows/measure_kinds.h), the steps of the tool window's modes, the
// results taken from the worker (capture/measure_job.h) and handed to their kind, and
// the texts of the tool window. Each kind's own work is in its tool's file
// (measure_edge, measure_calibration, measure_tilt, measure_bore). Host's thread.
//
// Machine positions are spindle positions: the crosshair's point is where the offset
// move would take the spindle (DROs 800 and 801 moved by the stored offsets, as the
// offset move configures them), and a point seen at pixel q is that plus the matrix
// times q's offset from the crosshair. "Move to edge" and "Move to centre" take the
// spindle there.
#pragma once

#include "capture/measure_job.h"
#include "windows/measure_kinds.h"

#include <stddef.h>

enum MeasureMode {
    MEASURE_MODE_CALIBRATION = 0,
    MEASURE_MODE_TILT = 1,
    MEASURE_MODE_BORE = 2,
    MEASURE_MODE_EDGE_LINE = 3,
    MEASURE_MODE_CORNER = 4,
    MEASURE_MODE_COUNT
};

// The table's entry of kind `id` (MeasureKindId).
const MeasureKind *measure_kind(int id);

// The edge along the arm `direction` (EdgeDirection) and the hole or boss round the
// crosshair. `trigger_led`: the macro LED that asked (put out once the result is in
// the DROs), 0 for the operator.
void measure_snap(int direction, int trigger_led);
void measure_centre(int trigger_led);
// The steps of `mode`: a point at the current machine position, the solve, clearing
// its points. Forgetting the stored calibrations.
void measure_add_point(int mode);
void measure_solve(int mode);
void measure_clear_points(int mode);
// Points along the arm (windows/measure_lines.h) in the Edge line and Corner modes,
// once a snap shows the edge: whether the mode offers it, and the measurement.
bool along_arm_available(int mode);
void measure_along_arm(int mode);
void forget_measure_calibrations();

// The work zero on a result (motion/work_zero.h), after its question: the mode's
// (an edge line, a corner, a bore through points) or the centre shown. What every
// mode keeps in the DROs' frame follows the new zero.
bool session_zero_available(int mode);
void set_zero_at_session_result(int mode);
bool measured_centre_available();
void set_zero_at_measured_centre();

// Aligning the part (motion/coordinate_rotation.h): the rotation the mode's result
// gives (an edge line about the work zero, a corner about itself), put into effect
// after its question, and cancelled. With a rotation of ours in effect the mode's
// result is measured in its turned frame: its angle is the part's turn that remains,
// and aligning adds it to the rotation. Once the frame has turned, the points and
// results measured in the frame of before are forgotten. The text of the rotation in
// effect (with the part's whole turn when the mode has a result), or "".
bool alignment_available(int mode);
void align_at_session_result(int mode);
void cancel_alignment();
void rotation_text(int mode, char *text, size_t size);

// The macros' tools (windows/macro_tools.h), each started by its lit LED, which goes
// out once the tool's DROs hold its result or status. The edge line and the corner
// take the edge shown as their next point when it is fresh (as Add point does), then
// fit their points: a corner's first edge stands once its points give a line, and the
// points after it are the second edge's. Set zero takes the latest result that gives
// one (a centre found, an edge line, a corner, a bore), Align the latest edge line or
// corner; neither asks, since a macro has no operator, and both refuse in an
// emergency stop and with motion under way.
void macro_edge_line(int led);
void macro_corner(int led);
void macro_set_zero(int led);
void macro_align(int led);
void macro_cancel_rotation(int led);

// What shows the measurements: called after each change of them (the tool window
// registers its refresh, so the measurements need not know the window); NULL: none.
void set_measurements_changed_handler(void (*show_changes)());
// Tells it of a change made elsewhere (the verified zero's progress).
void notify_measurements_changed();
// A verification has just verified its point: the macros' Set zero takes it.
void note_verified_zero();
// An edge snap along `direction`, a centre or a corner (MEASURE_KIND_SNAP, _CENTRE or
// _VERIFY_CORNER) for the verified zero: true when it was handed over, otherwise
// refused as any other.
bool measure_feature_again(int kind_id, int direction);
// The work zero on the verified point (windows/measure_verify.h), after its question.
void set_zero_at_verified_point();

// A measurement asked for and not yet answered: waiting for the machine to come to
// rest, or handed over to the worker.
bool measurement_under_way();
// Host's thread, at every update: a measurement waiting for the machine is handed over
// once it is at rest, or refused once its time limit has passed.
void hand_over_waiting_measurement();
// Takes the worker's result, if there is one, and lets it take effect.
void deliver_measure_result();
// The camera closes: the request waiting is dropped, the marks, the last result and
// the points of every mode are forgotten.
void end_measurements();

// What the tool window shows, in the current language.
enum { MEASURE_TEXT_SIZE = 512 };
void measure_result_text(char *text, size_t size);     // the last edge or centre found
void measure_message_text(char *text, size_t size);    // the last refusal, or ""
void measure_session_text(int mode, char *text, size_t size);
void measure_calibrations_text(char *text, size_t size);
int measure_point_count(int mode);
void measure_point_text(int mode, int index, char *text, size_t size);
