// The edge snap and the hole or boss centre: their measurement, the result they show
// (the tool window's result box, the marks over the live image, the result DROs) and
// the move to the point found. Host's thread, except the run functions (the worker).
#pragma once

#include "capture/measure_job.h"
#include "measure/hole_centre.h"
#include "measure/edge_snap.h"

#include <stddef.h>

// The edge snap's and the centre's own part of a request and of a result.
struct SnapOrCentreRequest {
    EdgeSnapOptions snap;
    CircleFindOptions circle;
};
struct SnapOrCentreResult {
    int in_machine_units;           // machine, machine_distance and machine_diameter hold
    MeasurePoint machine;           // the edge's point or the circle's centre, spindle coordinates
    double machine_distance;        // the edge's point from the crosshair's point
    double machine_diameter;
    double machine_sigma;           // the result's standard deviation in machine units (along the arm, or per axis)
    double spread_pixels;           // averaged over frames: their results' sample standard deviation
    EdgeResult edge;
    CircleResult circle;
};

// The options from the settings.
int prepare_edge_or_centre(MeasureRequest *request);
// The snap's options from the settings.
void snap_options_from_settings(EdgeSnapOptions *options);
int run_snap(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
int run_centre(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
// The frames' edges or centres made one (capture/measure_job.h's measure_frame_mean).
int average_snap(const MeasureResult *frames, int count, MeasureResult *result);
int average_centre(const MeasureResult *frames, int count, MeasureResult *result);
// The result DROs, and a result found becomes the one shown, with its marks.
void deliver_edge_or_centre(const MeasureResult &result);
void edge_text(const MeasureResult &result, char *text, size_t size);
void centre_text(const MeasureResult &result, char *text, size_t size);

// The edge or centre shown, NULL for none.
const MeasureResult *shown_measure_result();
// A new edge or centre was asked for, or the camera closes: the one shown and its
// marks go.
void forget_shown_measure_result();
// The edge shown as a point of a bore, an edge line or a corner: MEASURE_OK, or
// MEASURE_NO_EDGE_TO_ADD without a fresh edge in machine units (none, a centre, not
// in machine units, or added already, which shown_edge_added_as_point records).
// `offset`, when not NULL: the point from the crosshair it was seen from.
int shown_edge_for_point(MeasurePoint *point, MeasurePoint *offset = NULL);
void shown_edge_added_as_point();
// The direction (EdgeDirection) of the edge shown: false without a snap shown.
bool shown_snap_direction(int *direction);
// The centre shown, in machine units: false without one.
bool shown_centre(MeasurePoint *centre);
// A new work zero moved the DROs' frame by (dx, dy): the result shown follows.
void shift_shown_measure_result(double dx, double dy);
// The marks over the image go once the machine has moved away from where they were
// measured.
void drop_marks_after_machine_moved();

// The spindle to the edge or centre shown, through the offset move's checks; nothing
// without one in machine units.
void move_to_measured_point();
// The move button: whether there is a point to move to, and its caption's text id.
bool measured_point_available();
int measured_point_move_text();
