#include "windows/edge_lines.h"

#include "capture/measure_job.h"
#include "common/message_catalogue.h"
#include "measure/line_fit.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// The shortest edge that gives a direction, one point's own uncertainty across the
// edge (a snap's, calibrated), in millimetres; and how far from parallel two edges
// must be to meet in a well-defined corner.
const double MIN_SPAN_MM = 1.0;
const double POINT_SIGMA_MM = 0.001;
const double MIN_CORNER_ANGLE_DEG = 20;

struct Edge {
    int count;
    MeasurePoint points[MEASURE_MAX_LINE_POINTS];
    bool fitted;
    LineFit line;      // the last fit of these points (refused ones too, for their residuals)
};

// A line session uses edges[0]; a corner edges[0], then edges[1] once the first is
// fitted.
struct Session {
    Edge edges[2];
    int current;
    bool corner_found;
    CornerResult corner;
};

Session g_sessions[EDGE_SESSION_COUNT];

bool session_valid(int session)
{
    return session >= 0 && session < EDGE_SESSION_COUNT;
}

void append(char *text, size_t size, const char *format, ...)
{
    size_t used = strnlen(text, size);
    if (used + 1 >= size)
        return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text + used, size - used, format, arguments);
    va_end(arguments);
}

const char *axis_name(int axis)
{
    return axis ? "Y" : "X";
}

void line_text(const LineFit &line, char *text, size_t size)
{
    // Across an edge along Y lies X, measured at the points' mean Y, and the other way round.
    const int along = line.nearer_axis, across = 1 - along;
    const double position = across ? line.centre.y : line.centre.x;
    const double at = along ? line.centre.y : line.centre.x;
    append(text, size, catalogue_text(MSG_MEASURE_LINE_RESULT), axis_name(along), line.axis_angle_deg,
           2 * line.angle_sigma_deg, axis_name(across), position, 2 * line.position_sigma, axis_name(along), at,
           line.residual, line.points_used);
}

} // namespace

int edge_add_point(int session, MeasurePoint point)
{
    if (!session_valid(session))
        return MEASURE_BAD_INPUT;
    Session &s = g_sessions[session];
    Edge &edge = s.edges[s.current];
    if (edge.count >= MEASURE_MAX_LINE_POINTS)
        return MEASURE_TOO_MANY_POINTS;
    edge.points[edge.count++] = point;
    edge.fitted = false;
    s.corner_found = false;
    return MEASURE_OK;
}

int edge_solve(int session)
{
    if (!session_valid(session))
        return MEASURE_BAD_INPUT;
    Session &s = g_sessions[session];
    Edge &edge = s.edges[s.current];
    LineOptions options;
    line_default_options(&options);
    options.point_sigma = machine_units_from_mm(POINT_SIGMA_MM);
    options.min_span = machine_units_from_mm(MIN_SPAN_MM);
    options.max_residual = machine_units_from_mm(g_settings.measure_bore_max_residual_mm);
    fit_line(edge.points, edge.count, &options, &edge.line);
    edge.fitted = true;
    if (!edge.line.found)
        return edge.line.reason;
    if (session != EDGE_SESSION_CORNER)
        return MEASURE_OK;
    if (s.current == 0) {
        // The first edge stands; the next points belong to the second.
        s.current = 1;
        return MEASURE_OK;
    }
    intersect_lines(&s.edges[0].line, &s.edges[1].line, MIN_CORNER_ANGLE_DEG, &s.corner);
    s.corner_found = s.corner.found != 0;
    return s.corner.found ? (int)MEASURE_OK : s.corner.reason;
}

void edge_clear(int session)
{
    if (session_valid(session))
        g_sessions[session] = Session();
}

void edge_forget()
{
    for (Session &s : g_sessions)
        s = Session();
}

void edge_shift(double dx, double dy)
{
    for (Session &s : g_sessions) {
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
}

void edge_session_text(int session, char *text, size_t size)
{
    text[0] = '\0';
    if (!session_valid(session))
        return;
    const Session &s = g_sessions[session];
    if (session == EDGE_SESSION_CORNER && s.corner_found) {
        append(text, size, catalogue_text(MSG_MEASURE_CORNER_RESULT), s.corner.corner.x, 2 * s.corner.sigma_x,
               s.corner.corner.y, 2 * s.corner.sigma_y, s.corner.angle_deg);
        return;
    }
    const Edge &first = s.edges[0];
    if (first.fitted && (first.line.found || first.line.reason == MEASURE_RESIDUAL_TOO_LARGE))
        line_text(first.line, text, size);
    if (session == EDGE_SESSION_CORNER && s.current == 1 && !s.edges[1].fitted) {
        append(text, size, "\n%s", catalogue_text(MSG_MEASURE_CORNER_NEXT_EDGE));
    } else if (session == EDGE_SESSION_CORNER && s.edges[1].fitted &&
               (s.edges[1].line.found || s.edges[1].line.reason == MEASURE_RESIDUAL_TOO_LARGE)) {
        append(text, size, "\n");
        line_text(s.edges[1].line, text, size);
    }
}

int edge_point_count(int session)
{
    if (!session_valid(session))
        return 0;
    const Session &s = g_sessions[session];
    return s.edges[0].count + (session == EDGE_SESSION_CORNER ? s.edges[1].count : 0);
}

void edge_point_text(int session, int index, char *text, size_t size)
{
    text[0] = '\0';
    if (index < 0 || index >= edge_point_count(session))
        return;
    const Session &s = g_sessions[session];
    const int which = index < s.edges[0].count ? 0 : 1;
    const Edge &edge = s.edges[which];
    const int i = which ? index - s.edges[0].count : index;
    if (session == EDGE_SESSION_CORNER)
        append(text, size, "%d.%d: X %.4f  Y %.4f", which + 1, i + 1, edge.points[i].x, edge.points[i].y);
    else
        append(text, size, "%d: X %.4f  Y %.4f", i + 1, edge.points[i].x, edge.points[i].y);
    if (edge.fitted && edge.line.points_used > 0)
        append(text, size, catalogue_text(MSG_MEASURE_POINT_RESIDUAL), edge.line.point_residual[i]);
}

bool edge_zero(int session, bool *set_x, double *x, bool *set_y, double *y)
{
    *set_x = *set_y = false;
    *x = *y = 0;
    if (!session_valid(session))
        return false;
    const Session &s = g_sessions[session];
    if (session == EDGE_SESSION_CORNER) {
        if (!s.corner_found)
            return false;
        *set_x = *set_y = true;
        *x = s.corner.corner.x;
        *y = s.corner.corner.y;
        return true;
    }
    const Edge &edge = s.edges[0];
    if (!edge.fitted || !edge.line.found)
        return false;
    if (edge.line.nearer_axis == 1) {
        *set_x = true;
        *x = edge.line.centre.x;
    } else {
        *set_y = true;
        *y = edge.line.centre.y;
    }
    return true;
}
