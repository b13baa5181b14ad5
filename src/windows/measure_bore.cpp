#include "windows/measure_bore.h"

#include "common/message_catalogue.h"
#include "windows/measure_edge.h"
#include "windows/measure_kinds.h"
#include "windows/measure_request.h"

#include <string.h>

namespace {

struct BoreSession {
    int count;
    MeasurePoint points[MEASURE_MAX_BORE_POINTS];
    bool fitted;
    BoreResult result;
};

BoreSession g_bore;

} // namespace

int prepare_bore(MeasureRequest *request)
{
    request->bore_count = g_bore.count;
    memcpy(request->bore_points, g_bore.points, sizeof request->bore_points);
    return MEASURE_OK;
}

int run_bore(const cv::Mat &, const MeasureRequest &request, MeasureResult *result)
{
    fit_bore(request.bore_points, request.bore_count, &request.bore, &result->bore);
    return result->bore.found ? MEASURE_OK : result->bore.reason;
}

void deliver_bore(const MeasureResult &r)
{
    g_bore.fitted = r.reason == MEASURE_OK;
    g_bore.result = r.bore;
    if (r.reason != MEASURE_OK)
        show_measure_message(outcome_text_id(r.reason));
}

int bore_add_point_kind()
{
    MeasurePoint edge;
    if (shown_edge_for_point(&edge) != MEASURE_OK) {
        refuse_measurement(MEASURE_NO_EDGE_TO_ADD, 0);
    } else if (g_bore.count >= MEASURE_MAX_BORE_POINTS) {
        refuse_measurement(MEASURE_TOO_MANY_POINTS, 0);
    } else {
        g_bore.points[g_bore.count++] = edge;
        g_bore.fitted = false;
        shown_edge_added_as_point();
        show_measure_message(0);
    }
    return MEASURE_KIND_NONE;
}

void clear_bore_points()
{
    g_bore = BoreSession();
}

void bore_session_text(char *text, size_t size)
{
    if (!g_bore.fitted)
        return;
    const BoreResult &b = g_bore.result;
    append_text(text, size, catalogue_text(MSG_MEASURE_BORE_RESULT), b.centre.x, b.centre.y, b.diameter, b.residual,
                b.points_used);
}

int bore_point_count()
{
    return g_bore.count;
}

void bore_point_text(int index, char *text, size_t size)
{
    append_text(text, size, "%d: X %.4f  Y %.4f", index + 1, g_bore.points[index].x, g_bore.points[index].y);
    if (g_bore.fitted && !g_bore.result.point_used[index])
        append_text(text, size, "  %s", catalogue_text(MSG_MEASURE_POINT_NOT_USED));
}

bool bore_zero(bool *set_x, double *x, bool *set_y, double *y)
{
    if (!g_bore.fitted)
        return false;
    *set_x = *set_y = true;
    *x = g_bore.result.centre.x;
    *y = g_bore.result.centre.y;
    return true;
}

void shift_bore_points(double dx, double dy)
{
    for (int i = 0; i < g_bore.count; ++i) {
        g_bore.points[i].x += dx;
        g_bore.points[i].y += dy;
    }
    g_bore.result.centre.x += dx;
    g_bore.result.centre.y += dy;
}
