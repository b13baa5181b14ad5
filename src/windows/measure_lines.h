// Edges as lines and corners, through points of snapped edges in machine units: the
// points the operator adds (the spindle jogged along the edge, a snap at each place),
// the fits (measure/line_fit.h, on the worker), what the tool window shows of them,
// and the work zero they give. Host's thread, except the run function (the worker).
//
// An edge line: Add point after each snap, then Solve: the line's angle against the
// nearer machine axis and its position across it, each with 2 sigma.
// A corner: the points of the first edge, Solve; then those of the second, Solve:
// the corner where the two lines meet, with 2 sigma.
#pragma once

#include "capture/measure_job.h"
#include "measure/edge_snap.h"
#include "measure/line_fit.h"

#include <stddef.h>

// Two edges closer to parallel than this meet in no well-defined corner.
const double MIN_CORNER_ANGLE_DEG = 20;

// The edge line's and the corner's own part of a request and of a result.
struct LineRequest {
    LineOptions options;
    int count;
    MeasurePoint points[MEASURE_MAX_LINE_POINTS];
    MeasurePoint offsets[MEASURE_MAX_LINE_POINTS];   // each point from the crosshair it was seen from
    int corner_second_edge;         // 1: the line is a corner's second edge, first_line its first
    LineFit first_line;
};
struct LineFound {
    LineFit line;
    CornerResult corner;
};

int prepare_line(MeasureRequest *request);
int prepare_corner(MeasureRequest *request);
// The line through the request's points, and for a corner's second edge the corner.
int run_line(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
// Each also writes its macro DROs (windows/macro_tools.h): the edge line its angle and
// its position across its axis with the position's uncertainty, the corner X and Y
// with the larger of its two uncertainties; a corner whose second edge is still to
// come has status MEASURE_TOO_FEW_POINTS.
void deliver_line(const MeasureResult &result);
void deliver_corner(const MeasureResult &result);

// Points along the arm, in one picture and without a jog: with an edge shown (a snap),
// snaps at ARM_STEP_PLACES places spread along the crosshair's arm that runs along the
// edge (the vertical arm for an edge found left or right of the crosshair), each across
// the edge in the snap's direction, and adds the points found to the mode's current
// edge as Add point adds one. The places keep to the middle half of the picture along
// the arm (ARM_STEP_REACH of its size either side of the crosshair): farther out the
// lens' distortion, which the calibration's matrix does not describe, would move them.
enum { ARM_STEP_PLACES = 7 };
const double ARM_STEP_REACH = 0.25;
struct AlongArmRequest {
    EdgeSnapOptions snap;
    int edge;                       // the session's current edge when asked
};
struct AlongArmFound {
    int tried;
    int count;
    MeasurePoint points[ARM_STEP_PLACES];
};
// Snaps along `direction` at ARM_STEP_PLACES places spread over [low, high] along the
// picture's y for a snap across x (left or right), along its x otherwise, each from
// the point at that place of the line through `origin` that runs `slope` pixels across
// per pixel along; the edges found, in machine units (by `matrix`), into `found`.
// MEASURE_OK when one was found at least, otherwise the last refusal.
int snap_at_places(const cv::Mat &frame, const MeasureRequest &request, const MeasureResult &result,
                   const PixelMatrix &matrix, const EdgeSnapOptions &snap, int direction, MeasurePoint origin,
                   double slope, double low, double high, AlongArmFound *found);
int prepare_line_along_arm(MeasureRequest *request);
int prepare_corner_along_arm(MeasureRequest *request);
int run_along_arm(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
void deliver_line_along_arm(const MeasureResult &result);
void deliver_corner_along_arm(const MeasureResult &result);

// The tool window's steps of the two modes: "Add point" takes the edge shown and
// starts no measurement (MEASURE_KIND_NONE), "Clear points", the texts.
int line_add_point_kind();
int corner_add_point_kind();
// A macro's step: the edge shown as the next point when it is fresh, without a word
// otherwise (the fit that follows says what is missing).
void take_shown_edge_for_line();
void take_shown_edge_for_corner();
void clear_line_points();
void clear_corner_points();
void line_session_text(char *text, size_t size);
void corner_session_text(char *text, size_t size);
int line_point_count();
int corner_point_count();
void line_point_text(int index, char *text, size_t size);
void corner_point_text(int index, char *text, size_t size);

// The zero the result gives: an edge line sets the axis across it (X for an edge
// along Y) at the points' mean, a corner both axes. False without a result.
bool line_zero(bool *set_x, double *x, bool *set_y, double *y);
bool corner_zero(bool *set_x, double *x, bool *set_y, double *y);
// The rotation that aligns the part: the angle of the edge line against its nearer
// axis about the work zero, or of the corner's first edge about the corner. False
// without a result.
bool line_alignment(double *angle_deg, double *centre_x, double *centre_y);
bool corner_alignment(double *angle_deg, double *centre_x, double *centre_y);
// The options of an edge line's fit, in the machine's unit.
void line_options_from_settings(LineOptions *options);
// The corner found and its two edges' lines (the first edge's and the second's): false
// without a corner.
bool corner_lines(LineFit *first, LineFit *second, CornerResult *corner);
// A new work zero moved the DROs' frame by (dx, dy): points and fits follow.
void shift_line_points(double dx, double dy);
void shift_corner_points(double dx, double dy);
