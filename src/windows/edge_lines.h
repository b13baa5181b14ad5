// Edges as lines and corners, through points of snapped edges in machine units: the
// points the operator adds (the spindle jogged along the edge, a snap at each place),
// the fits, what the tool window shows of them, and the work zero they give. Host's
// thread (the fits are plain arithmetic, measure/line_fit.h).
//
// An edge line: Add point after each snap, then Solve: the line's angle against the
// nearer machine axis and its position across it, each with 2 sigma.
// A corner: the points of the first edge, Solve; then those of the second, Solve:
// the corner where the two lines meet, with 2 sigma.
#pragma once

#include "measure/measure_types.h"

#include <stddef.h>

enum EdgeSession { EDGE_SESSION_LINE = 0, EDGE_SESSION_CORNER = 1, EDGE_SESSION_COUNT = 2 };

// Adds a point to the session's current edge: 0, or the outcome that refuses it
// (MEASURE_TOO_MANY_POINTS).
int edge_add_point(int session, MeasurePoint point);
// Fits the session's current edge (and for a corner its second edge, the corner):
// 0, or the outcome that refuses it.
int edge_solve(int session);
void edge_clear(int session);
// Both sessions are forgotten (the camera closes).
void edge_forget();
// The work zero moved by (dx, dy): every point and fit follows, so they stay where
// they were on the part.
void edge_shift(double dx, double dy);

// What the tool window shows.
void edge_session_text(int session, char *text, size_t size);
int edge_point_count(int session);
void edge_point_text(int session, int index, char *text, size_t size);

// The zero the session's result gives: an edge line sets the axis across it (X for
// an edge along Y) at the points' mean, a corner both. False without a result.
bool edge_zero(int session, bool *set_x, double *x, bool *set_y, double *y);
