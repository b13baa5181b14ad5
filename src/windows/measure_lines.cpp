/*
 * Collects edge points into a line or a corner, fits them and hands the results to the tool
 * window, the macros and the work zero. Two sessions, one for the line and one for the corner,
 * hold the points and the latest fits and are the state all the entry points share. A point enters
 * from the edge shown or from a row of snaps along the arm; a prepare function copies the points
 * into a request, run_line fits that copy, and a deliver function stores the fit if it still
 * matches the session. Adding a point makes the edge's fit out of date, so what is read from the
 * session depends on the fitted and corner_found flags. A corner needs its first edge fitted
 * before points go to the second.
 */
#include "windows/measure_lines.h"

#include "common/message_catalogue.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/macro_tools.h"
#include "windows/measure_edge.h"
#include "windows/measure_kinds.h"
#include "windows/measure_request.h"

#include <math.h>
#include <string.h>

namespace {

// The shortest edge line that gives a direction, and one point's own uncertainty
// across the edge (a calibrated snap's).
const double LINE_MIN_SPAN_MM = 1.0;
const double LINE_POINT_SIGMA_MM = 0.001;

// points[i] and offsets[i] belong together and hold for i below count. An added point clears
// fitted but leaves line in place, so line must not be read without testing fitted first.
struct Edge {
    int count;
    MeasurePoint points[MEASURE_MAX_LINE_POINTS];
    MeasurePoint offsets[MEASURE_MAX_LINE_POINTS];   // each point from the crosshair it was seen from
    bool fitted;
    LineFit line;      // the last fit of these points (a refused one too, for its residuals)
};

// A line session uses edges[0]; a corner edges[0], then edges[1] once the first is
// fitted.
struct Session {
    Edge edges[2];
    // Index of the edge that takes the next points. It stays 0 in a line session; in a corner
    // session it becomes 1 once the first edge's fit is delivered as found, and only clearing the
    // points brings it back.
    int current;
    // True only while corner comes from the present points of both edges: corner may hold a
    // refused or outdated result otherwise.
    bool corner_found;
    CornerResult corner;
};

enum { LINE_SESSION = 0, CORNER_SESSION = 1 };
Session g_sessions[2];

const char *axis_name(int axis)
{
    return axis ? "Y" : "X";
}

// A fit worth showing: found, or refused only for its residual.
bool shown_fit(const Edge &edge)
{
    return edge.fitted && (edge.line.found || edge.line.reason == MEASURE_RESIDUAL_TOO_LARGE);
}

// Uncertainties are written as two standard deviations. For an edge along Y nearer_axis is 1, so
// across is 0, position is centre.x and at is centre.y: the text gives X at that Y.
void line_text(const LineFit &line, char *text, size_t size)
{
    // Across an edge along Y lies X, given at the points' mean Y, and the other way round.
    const int along = line.nearer_axis, across = 1 - along;
    const double position = across ? line.centre.y : line.centre.x;
    const double at = along ? line.centre.y : line.centre.x;
    append_text(text, size, catalogue_text(MSG_MEASURE_LINE_RESULT), axis_name(along), line.axis_angle_deg,
                2 * line.angle_sigma_deg, axis_name(across), position, 2 * line.position_sigma, axis_name(along), at,
                line.residual, line.points_used);
}

// Copies the points by value, so that points added while the fit is under way do not change its
// input. The arrays are copied whole and count tells how many entries hold. The corner's own
// fields are left alone, which lets prepare_corner fill them beforehand.
int prepare(Session &s, MeasureRequest *request)
{
    const Edge &edge = s.edges[s.current];
    LineRequest &own = kind_part<LineRequest>(request->own);
    line_options_from_settings(&own.options);
    own.count = edge.count;
    memcpy(own.points, edge.points, sizeof own.points);
    memcpy(own.offsets, edge.offsets, sizeof own.offsets);
    return MEASURE_OK;
}

// False for a result that is no longer the session's: a point added (or the points
// cleared) while the fit was under way belongs to a fit still to come.
bool deliver(Session &s, const MeasureResult &r)
{
    const LineRequest &asked = kind_part<LineRequest>(r.request.own);
    const LineFound &found = kind_part<LineFound>(r.own);
    // A line session's current stays 0, so this test relies on a line request carrying 0 in
    // corner_second_edge.
    if (asked.corner_second_edge != s.current || asked.count != s.edges[s.current].count)
        return false;
    Edge &edge = s.edges[s.current];
    edge.fitted = true;
    edge.line = found.line;
    s.corner = found.corner;
    // The first edge's fit cannot yield a corner, so both the edge asked for and the
    // intersection's outcome count.
    s.corner_found = asked.corner_second_edge && found.corner.found;
    show_measure_message(r.reason == MEASURE_OK ? 0 : outcome_text_id(r.reason));
    return true;
}

// The edge shown as the session's next point: false, and nothing added, without a
// fresh one or with the list full.
bool take_shown_edge(Session &s)
{
    MeasurePoint point, offset;
    Edge &edge = s.edges[s.current];
    if (shown_edge_for_point(&point, &offset) != MEASURE_OK || edge.count >= MEASURE_MAX_LINE_POINTS)
        return false;
    edge.points[edge.count] = point;
    edge.offsets[edge.count++] = offset;
    // The old fit has no residual for the new point, and a corner built on it no longer stands.
    edge.fitted = false;
    s.corner_found = false;
    // Recorded only after the point is stored: an edge turned away by a full list stays fresh, and
    // one that was taken cannot be added twice.
    shown_edge_added_as_point();
    return true;
}

// The position across the line's nearer axis (X for an edge along Y), at the points' mean.
double position_across(const LineFit &line)
{
    return line.nearer_axis == 1 ? line.centre.x : line.centre.y;
}

// take_shown_edge returns false both without a fresh edge and with a full list, so freshness is
// asked for first to tell the two refusals apart.
int add_point(Session &s)
{
    MeasurePoint point, offset;
    if (shown_edge_for_point(&point, &offset) != MEASURE_OK)
        refuse_measurement(MEASURE_NO_EDGE_TO_ADD, 0);
    else if (!take_shown_edge(s))
        refuse_measurement(MEASURE_TOO_MANY_POINTS, 0);
    else
        show_measure_message(0);
    return MEASURE_KIND_NONE;
}

int point_count(const Session &s, bool both_edges)
{
    return s.edges[0].count + (both_edges ? s.edges[1].count : 0);
}

// index runs through the first edge's points and on into the second's, and must be below the
// session's point count as it is not checked. With 3 points on the first edge, index 4 gives which
// = 1 and i = 1, written as "2.2".
void point_text(const Session &s, bool numbered_by_edge, int index, char *text, size_t size)
{
    const int which = index < s.edges[0].count ? 0 : 1;
    const Edge &edge = s.edges[which];
    const int i = which ? index - s.edges[0].count : index;
    if (numbered_by_edge)
        append_text(text, size, "%d.%d: X %.4f  Y %.4f", which + 1, i + 1, edge.points[i].x, edge.points[i].y);
    else
        append_text(text, size, "%d: X %.4f  Y %.4f", i + 1, edge.points[i].x, edge.points[i].y);
    // Residuals match the points one to one only while the fit is current.
    if (edge.fitted && edge.line.points_used > 0)
        append_text(text, size, catalogue_text(MSG_MEASURE_POINT_RESIDUAL), edge.line.point_residual[i]);
}

// Points, line centres and the corner move together so that they stay in one frame. The offsets
// stay as they are, being differences from the crosshair, and a shift leaves the lines' angles
// unchanged.
void shift(Session &s, double dx, double dy)
{
    for (Edge &edge : s.edges) {
        for (int i = 0; i < edge.count; ++i) {
            edge.points[i].x += dx;
            edge.points[i].y += dy;
        }
        edge.line.centre.x += dx;
        edge.line.centre.y += dy;
    }
    s.corner.corner.x += dx;
    s.corner.corner.y += dy;
}

// The arm is sighted in the direction of the snap shown, so one must be on display. A full list is
// refused here, before any frame is measured.
int prepare_along_arm(Session &s, MeasureRequest *request)
{
    if (!shown_snap_direction(&request->direction))
        return MEASURE_NO_EDGE_TO_ADD;
    if (s.edges[s.current].count >= MEASURE_MAX_LINE_POINTS)
        return MEASURE_TOO_MANY_POINTS;
    AlongArmRequest &own = kind_part<AlongArmRequest>(request->own);
    snap_options_from_settings(&own.snap);
    // Lets deliver_along_arm tell whether the session has moved on to the other edge meanwhile.
    own.edge = s.current;
    return MEASURE_OK;
}

void deliver_along_arm(Session &s, const MeasureResult &r)
{
    if (r.reason != MEASURE_OK) {
        show_measure_message(outcome_text_id(r.reason));
        return;
    }
    const AlongArmFound &found = kind_part<AlongArmFound>(r.own);
    // Points for an edge that is no longer the one being sighted are dropped.
    if (kind_part<AlongArmRequest>(r.request.own).edge != s.current)
        return;
    Edge &edge = s.edges[s.current];
    int added = 0;
    // The offsets are taken from the crosshair position the request was made with, the same one
    // the pixels were converted from, not from where the machine is by now.
    const MeasurePoint crosshair = r.request.crosshair_machine;
    // Points are taken in order until the list is full. With 2 places free and 5 points found, 2
    // are added and the message reports too many points.
    for (; added < found.count && edge.count < MEASURE_MAX_LINE_POINTS; ++added) {
        edge.points[edge.count] = found.points[added];
        edge.offsets[edge.count++] = {found.points[added].x - crosshair.x, found.points[added].y - crosshair.y};
    }
    // With nothing added the existing fit still describes the points and stays valid.
    if (added > 0) {
        edge.fitted = false;
        s.corner_found = false;
    }
    show_measure_message(added < found.count ? outcome_text_id(MEASURE_TOO_MANY_POINTS) : 0);
}

} // namespace

int prepare_line_along_arm(MeasureRequest *request)
{
    return prepare_along_arm(g_sessions[LINE_SESSION], request);
}

int prepare_corner_along_arm(MeasureRequest *request)
{
    return prepare_along_arm(g_sessions[CORNER_SESSION], request);
}

// Snaps at evenly spaced places from low to high, both ends included, along the line through
// origin. slope is the pixels across per pixel along: with origin (320, 240), slope 0.1 and a snap
// across x, place 340 is searched from x = 330. One edge found is enough for MEASURE_OK; otherwise
// the last snap's reason is returned, or MEASURE_OUT_OF_VIEW when high is not above low and
// nothing was tried.
int snap_at_places(const cv::Mat &frame, const MeasureRequest &request, const MeasureResult &result,
                   const PixelMatrix &matrix, const EdgeSnapOptions &snap, int direction, MeasurePoint origin,
                   double slope, double low, double high, AlongArmFound *found)
{
    *found = AlongArmFound();
    const bool across_x = direction == EDGE_LEFT || direction == EDGE_RIGHT;
    int reason = MEASURE_OUT_OF_VIEW;
    for (int k = 0; k < ARM_STEP_PLACES && high > low; ++k) {
        const double place = low + (high - low) * k / (ARM_STEP_PLACES - 1);
        const double across = across_x ? origin.x + slope * (place - origin.y) : origin.y + slope * (place - origin.x);
        EdgeResult edge;
        snap_edge(frame, across_x ? across : place, across_x ? place : across, direction, &snap, &edge);
        ++found->tried;
        if (!edge.found) {
            reason = edge.reason;
            continue;
        }
        // Stored in machine coordinates, so these points can join those taken from single snaps.
        found->points[found->count++] =
            pixel_to_machine(&matrix, request.crosshair_machine, result.crosshair_pixel, edge.position);
    }
    return found->count > 0 ? (int)MEASURE_OK : reason;
}

int run_along_arm(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result)
{
    const AlongArmRequest &own = kind_part<AlongArmRequest>(request.own);
    AlongArmFound &found = kind_part<AlongArmFound>(result->own);
    found = AlongArmFound();
    PixelMatrix matrix;
    // Without a conversion to machine units the points would be of no use to the session; a
    // nonzero reason ends the run with found empty.
    if (int reason = measure_machine_conversion(request, result, &matrix))
        return reason;
    // Snaps across x step along the picture's y, and the other way round.
    const bool across_x = request.direction == EDGE_LEFT || request.direction == EDGE_RIGHT;
    const MeasurePoint crosshair = result->crosshair_pixel;
    const double along = across_x ? crosshair.y : crosshair.x;
    const int size = across_x ? frame.rows : frame.cols;
    // Half the snap's band and one pixel more keep the band inside the picture. With a band of 10
    // and 480 rows the margin is 6, so places lie between 6 and 473.
    const double margin = own.snap.band_width / 2 + 1;
    const double low = fmax(along - ARM_STEP_REACH * size, margin);
    const double high = fmin(along + ARM_STEP_REACH * size, size - 1 - margin);
    // Slope 0 steps parallel to the picture's axis through the crosshair, so an edge tilted in the
    // picture is searched from a varying distance.
    return snap_at_places(frame, request, *result, matrix, own.snap, request.direction, crosshair, 0, low, high,
                          &found);
}

void deliver_line_along_arm(const MeasureResult &r)
{
    deliver_along_arm(g_sessions[LINE_SESSION], r);
}

void deliver_corner_along_arm(const MeasureResult &r)
{
    deliver_along_arm(g_sessions[CORNER_SESSION], r);
}

int prepare_line(MeasureRequest *request)
{
    return prepare(g_sessions[LINE_SESSION], request);
}

// first_line is copied for the first edge too, where run_line returns before using it.
int prepare_corner(MeasureRequest *request)
{
    Session &s = g_sessions[CORNER_SESSION];
    LineRequest &own = kind_part<LineRequest>(request->own);
    own.corner_second_edge = s.current;
    own.first_line = s.edges[0].line;
    return prepare(s, request);
}

// Serves both the line and the corner, and works from the request alone without touching the
// sessions. For a corner's first edge it stops after the fit and returns MEASURE_OK with no corner
// found, a case deliver_corner has to tell apart.
int run_line(const cv::Mat &, const MeasureRequest &request, MeasureResult *result)
{
    const LineRequest &own = kind_part<LineRequest>(request.own);
    LineFound &found = kind_part<LineFound>(result->own);
    fit_line(own.points, own.offsets, own.count, &own.options, &found.line);
    if (!found.line.found)
        return found.line.reason;
    if (!own.corner_second_edge)
        return MEASURE_OK;
    intersect_lines(&own.first_line, &found.line, MIN_CORNER_ANGLE_DEG, &found.corner);
    return found.corner.found ? (int)MEASURE_OK : found.corner.reason;
}

void deliver_line(const MeasureResult &r)
{
    const LineFit &line = kind_part<LineFound>(r.own).line;
    // Written before deliver decides whether the fit still belongs to the session, so the macro
    // gets an answer for refused and outdated fits as well.
    write_macro_result(MACRO_TOOL_EDGE_LINE, 0, r.reason, line.axis_angle_deg, position_across(line),
                       2 * line.position_sigma);
    deliver(g_sessions[LINE_SESSION], r);
}

void deliver_corner(const MeasureResult &r)
{
    const LineFound &found = kind_part<LineFound>(r.own);
    // A good fit of the first edge alone is a success for the session but not yet a corner for the
    // macro, which is told that points are lacking.
    const int status = r.reason == MEASURE_OK && !found.corner.found ? (int)MEASURE_TOO_FEW_POINTS : r.reason;
    write_macro_result(MACRO_TOOL_CORNER, 0, status, found.corner.corner.x, found.corner.corner.y,
                       2 * fmax(found.corner.sigma_x, found.corner.sigma_y));
    // deliver compares the request with s.current, so the switch to the second edge must come
    // after it.
    Session &s = g_sessions[CORNER_SESSION];
    // The first edge stands; the next points belong to the second.
    if (deliver(s, r) && s.current == 0 && kind_part<LineFound>(r.own).line.found)
        s.current = 1;
}

// Ignores a failed take silently, where line_add_point_kind shows a refusal.
void take_shown_edge_for_line()
{
    take_shown_edge(g_sessions[LINE_SESSION]);
}

void take_shown_edge_for_corner()
{
    take_shown_edge(g_sessions[CORNER_SESSION]);
}

int line_add_point_kind()
{
    return add_point(g_sessions[LINE_SESSION]);
}

int corner_add_point_kind()
{
    return add_point(g_sessions[CORNER_SESSION]);
}

void clear_line_points()
{
    g_sessions[LINE_SESSION] = Session();
}

// Also drops both fits and the corner, and makes the first edge current again.
void clear_corner_points()
{
    g_sessions[CORNER_SESSION] = Session();
}

void line_session_text(char *text, size_t size)
{
    const Edge &edge = g_sessions[LINE_SESSION].edges[0];
    if (shown_fit(edge))
        line_text(edge.line, text, size);
}

// The corner replaces the lines' text once found. Until then the first line is shown, followed by
// the prompt for the second edge while that has no current fit, or by the second line, which also
// appears when its residual or the intersection was refused.
void corner_session_text(char *text, size_t size)
{
    const Session &s = g_sessions[CORNER_SESSION];
    if (s.corner_found) {
        append_text(text, size, catalogue_text(MSG_MEASURE_CORNER_RESULT), s.corner.corner.x, 2 * s.corner.sigma_x,
                    s.corner.corner.y, 2 * s.corner.sigma_y, s.corner.angle_deg);
        return;
    }
    if (shown_fit(s.edges[0]))
        line_text(s.edges[0].line, text, size);
    if (s.current == 1 && !s.edges[1].fitted) {
        append_text(text, size, "\n%s", catalogue_text(MSG_MEASURE_CORNER_NEXT_EDGE));
    } else if (shown_fit(s.edges[1])) {
        append_text(text, size, "\n");
        line_text(s.edges[1].line, text, size);
    }
}

int line_point_count()
{
    return point_count(g_sessions[LINE_SESSION], false);
}

int corner_point_count()
{
    return point_count(g_sessions[CORNER_SESSION], true);
}

void line_point_text(int index, char *text, size_t size)
{
    point_text(g_sessions[LINE_SESSION], false, index, text, size);
}

void corner_point_text(int index, char *text, size_t size)
{
    point_text(g_sessions[CORNER_SESSION], true, index, text, size);
}

// A line fixes only the axis across it: an edge along Y sets X and leaves Y alone, though both
// coordinates are filled in. A fit refused for its residual is shown as text but gives no zero,
// and the outputs are then untouched.
bool line_zero(bool *set_x, double *x, bool *set_y, double *y)
{
    const Edge &edge = g_sessions[LINE_SESSION].edges[0];
    if (!edge.fitted || !edge.line.found)
        return false;
    *set_x = edge.line.nearer_axis == 1;
    *set_y = !*set_x;
    *x = edge.line.centre.x;
    *y = edge.line.centre.y;
    return true;
}

bool corner_zero(bool *set_x, double *x, bool *set_y, double *y)
{
    const Session &s = g_sessions[CORNER_SESSION];
    if (!s.corner_found)
        return false;
    *set_x = *set_y = true;
    *x = s.corner.corner.x;
    *y = s.corner.corner.y;
    return true;
}

// The fit works in machine units while the limits are in millimetres, so each is converted. The
// defaults come first, as they would overwrite the three values set here. The residual limit is
// the one set for bores.
void line_options_from_settings(LineOptions *options)
{
    line_default_options(options);
    options->point_sigma = machine_units_from_mm(LINE_POINT_SIGMA_MM);
    options->min_span = machine_units_from_mm(LINE_MIN_SPAN_MM);
    options->max_residual = machine_units_from_mm(g_settings.measure_bore_max_residual_mm);
}

// corner_found ensures that both lines are the ones the corner was computed from, since any added
// point clears it.
bool corner_lines(LineFit *first, LineFit *second, CornerResult *corner)
{
    const Session &s = g_sessions[CORNER_SESSION];
    if (!s.corner_found)
        return false;
    *first = s.edges[0].line;
    *second = s.edges[1].line;
    *corner = s.corner;
    return true;
}

void shift_line_points(double dx, double dy)
{
    shift(g_sessions[LINE_SESSION], dx, dy);
}

void shift_corner_points(double dx, double dy)
{
    shift(g_sessions[CORNER_SESSION], dx, dy);
}

// Gives the angle only: a line has no single point to turn about, so the centre is reported as 0,
// 0.
bool line_alignment(double *angle_deg, double *centre_x, double *centre_y)
{
    const Edge &edge = g_sessions[LINE_SESSION].edges[0];
    if (!edge.fitted || !edge.line.found)
        return false;
    *angle_deg = edge.line.axis_angle_deg;
    *centre_x = *centre_y = 0;
    return true;
}

// The angle comes from the first edge alone, so the order in which the edges are sighted decides
// which one is aligned; the centre is the corner itself.
bool corner_alignment(double *angle_deg, double *centre_x, double *centre_y)
{
    const Session &s = g_sessions[CORNER_SESSION];
    if (!s.corner_found)
        return false;
    *angle_deg = s.edges[0].line.axis_angle_deg;
    *centre_x = s.corner.corner.x;
    *centre_y = s.corner.corner.y;
    return true;
}
