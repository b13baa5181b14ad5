// A bore through points: edges snapped in machine units gathered round its wall, and
// the circle through them. Host's thread, except the run function (the worker).
#pragma once

#include "capture/measure_job.h"
#include "measure/hole_centre.h"

#include <stddef.h>

enum { MEASURE_MAX_BORE_POINTS = 32 };

// The bore's own part of a request and of a result.
struct BoreRequest {
    BoreOptions options;
    int count;
    MeasurePoint points[MEASURE_MAX_BORE_POINTS];
};
struct BoreFound {
    BoreResult bore;
};

int prepare_bore(MeasureRequest *request);
int run_bore(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
void deliver_bore(const MeasureResult &result);

// The tool window's steps: "Add point" takes the edge shown and starts no
// measurement (MEASURE_KIND_NONE), and "Clear points".
int bore_add_point_kind();
void clear_bore_points();
void bore_session_text(char *text, size_t size);
int bore_point_count();
void bore_point_text(int index, char *text, size_t size);
// The zero the bore gives (its centre), false before it is fitted; and its points
// following a new work zero.
bool bore_zero(bool *set_x, double *x, bool *set_y, double *y);
void shift_bore_points(double dx, double dy);
