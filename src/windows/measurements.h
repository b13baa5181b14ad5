// The measurements as the operator and the macros use them: requests made from the
// settings and the DROs of the moment, the steps of a calibration, a tilt and a bore
// through points, the results taken from the worker (capture/measure_job.h) and what
// they lead to: the text of the tool window, the marks over the live image, the
// result DROs, the stored calibrations, the move to a measured point. Host's thread.
//
// Machine positions are spindle positions: the crosshair's point is where the offset
// move would take the spindle (DROs 800 and 801 moved by the stored offsets, as the
// offset move configures them), and a point seen at pixel q is that plus the matrix
// times q's offset from the crosshair. "Move to edge" and "Move to centre" take the
// spindle there.
#pragma once

#include <stddef.h>

enum MeasureMode {
    MEASURE_MODE_CALIBRATION = 0,
    MEASURE_MODE_TILT = 1,
    MEASURE_MODE_BORE = 2,
    MEASURE_MODE_EDGE_LINE = 3,   // windows/edge_lines.h
    MEASURE_MODE_CORNER = 4,
    MEASURE_MODE_COUNT
};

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
void forget_calibrations();
// The spindle to the last edge or centre found in machine units, through the offset
// move's checks; nothing without one.
void move_to_measured_point();

// The work zero on a result (motion/work_zero.h), after its question: the mode's
// (an edge line, a corner, a bore through points) or the last centre found. What was
// measured follows the new zero.
bool session_zero_available(int mode);
void set_zero_at_session_result(int mode);
bool measured_centre_available();
void set_zero_at_measured_centre();

// Takes the worker's result, if there is one, and lets it take effect.
void deliver_measure_result();
// The marks over the image go once the machine has moved away from where they were
// measured.
void drop_marks_after_machine_moved();
// The camera closes: the request waiting is dropped, the marks, the last result and
// the points of every mode are forgotten.
void end_measurements();

// The values the measuring settings may hold: LED and DRO numbers 0 (none) to
// MEASURE_NUMBER_MAX, the edge contrast 1 to 255 levels, the band width 1 to 99
// pixels, the other limits above 0 up to 1000. The limits are checked again before
// every measurement, since an edited registry may hold anything.
enum { MEASURE_NUMBER_MAX = 65535, MEASURE_LEVELS_MAX = 255, MEASURE_BAND_WIDTH_MAX = 99, MEASURE_LIMIT_MAX = 1000 };
bool measure_setting_valid(int row, double value);
// An LED or DRO number setting of `row` when usable, otherwise 0 (none).
int measure_number(int row);

// What the tool window shows, in the current language.
enum { MEASURE_TEXT_SIZE = 512 };
void measure_result_text(char *text, size_t size);     // the last edge or centre found
void measure_message_text(char *text, size_t size);    // the last refusal, or ""
void measure_session_text(int mode, char *text, size_t size);
void measure_calibrations_text(char *text, size_t size);
int measure_point_count(int mode);
void measure_point_text(int mode, int index, char *text, size_t size);
// The move button: whether there is a point to move to, and its caption's text id.
bool measured_point_available();
int measured_point_move_text();
// A refusal of the plug-in's own words (a catalogue text id) in the message line, or
// 0 to clear it.
void show_measure_message(int text_id);
