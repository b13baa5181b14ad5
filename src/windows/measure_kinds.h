// The kinds of measurement, one line each: its id, whether it needs a frame, and the
// functions of its tool's file that prepare its request, measure (on the worker: the
// first frame, each further frame of an average, and the average), deliver its result
// and write its result's text (capture/measure_job.h's MeasureKind). A kind with
// frames and an average is averaged over "Lorvane Measure frames averaged" frames.
// windows/measurements.cpp expands the list into the table; a new tool adds its lines
// here and its functions in a file of its own.
#pragma once

#define LORVANE_MEASURE_KINDS(X) \
    X(MEASURE_KIND_SNAP, true, prepare_edge_or_centre, run_snap, run_snap, average_snap, deliver_edge_or_centre, edge_text) \
    X(MEASURE_KIND_CENTRE, true, prepare_edge_or_centre, run_centre, run_centre, average_centre, deliver_edge_or_centre, centre_text) \
    X(MEASURE_KIND_CALIBRATION_MARK, true, prepare_calibration_point, run_calibration_mark, run_calibration_point, measure_average_mark, deliver_calibration_mark, NULL) \
    X(MEASURE_KIND_CALIBRATION_POINT, true, prepare_calibration_point, run_calibration_point, run_calibration_point, measure_average_mark, deliver_calibration_point, NULL) \
    X(MEASURE_KIND_CALIBRATION_SOLVE, false, prepare_calibration_solve, run_calibration_solve, NULL, NULL, deliver_calibration_solve, NULL) \
    X(MEASURE_KIND_TILT_MARK, true, NULL, run_tilt_mark, run_tilt_follow, measure_average_mark, deliver_tilt_mark, NULL) \
    X(MEASURE_KIND_TILT, true, prepare_tilt, run_tilt, run_tilt, average_tilt, deliver_tilt, NULL) \
    X(MEASURE_KIND_BORE, false, prepare_bore, run_bore, NULL, NULL, deliver_bore, NULL) \
    X(MEASURE_KIND_LINE, false, prepare_line, run_line, NULL, NULL, deliver_line, NULL) \
    X(MEASURE_KIND_CORNER, false, prepare_corner, run_line, NULL, NULL, deliver_corner, NULL) \
    X(MEASURE_KIND_LINE_ALONG_ARM, true, prepare_line_along_arm, run_along_arm, NULL, NULL, deliver_line_along_arm, NULL) \
    X(MEASURE_KIND_CORNER_ALONG_ARM, true, prepare_corner_along_arm, run_along_arm, NULL, NULL, deliver_corner_along_arm, NULL) \
    X(MEASURE_KIND_VERIFY_CORNER, true, prepare_verify_corner, run_verify_corner, run_verify_corner, average_verify_corner, deliver_verify_corner, NULL)

#define LORVANE_MEASURE_KIND_ID(id, needs_frame, prepare, run, run_again, average, deliver, text) id,
enum MeasureKindId { LORVANE_MEASURE_KINDS(LORVANE_MEASURE_KIND_ID) MEASURE_KIND_COUNT };
#undef LORVANE_MEASURE_KIND_ID

// A mode's step that starts no measurement.
enum { MEASURE_KIND_NONE = -1 };
