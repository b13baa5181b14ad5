// The calibration: the mark taken at its first point and tracked at the others (on
// the worker), the points of the session, the solve and the calibrations it stores,
// the session's texts. Host's thread, except the run functions (the worker).
#pragma once

#include "capture/measure_job.h"
#include "measure/calibration.h"

#include <stddef.h>

// The solve's own part of a request and of a result.
struct CalibrationSolveRequest {
    CalibrationOptions options;
    int point_count;
    CalibrationPoint points[MEASURE_MAX_CALIBRATION_POINTS];
};
struct CalibrationSolveResult {
    CalibrationResult calibration;
};

int prepare_calibration_point(MeasureRequest *request);
int run_calibration_mark(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
void deliver_calibration_mark(const MeasureResult &result);
int run_calibration_point(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
void deliver_calibration_point(const MeasureResult &result);
int prepare_calibration_solve(MeasureRequest *request);
int run_calibration_solve(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
// A solve that fits is stored beside the calibrations already stored.
void deliver_calibration_solve(const MeasureResult &result);

// The tool window's steps: the kind "Add point" starts, and "Clear points".
int calibration_add_point_kind();
void clear_calibration_points();
void calibration_session_text(char *text, size_t size);
int calibration_point_count();
void calibration_point_text(int index, char *text, size_t size);
// A new work zero moved the DROs' frame by (dx, dy): the points follow (the matrix
// does not change with it).
void shift_calibration_points(double dx, double dy);

// The stored calibrations: which heights, or why none can be used.
void stored_calibrations_text(char *text, size_t size);
void forget_calibrations();
