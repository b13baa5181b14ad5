#include "windows/measure_bore.h"

#include "common/message_catalogue.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"
#include "windows/measure_edge.h"
#include "windows/measure_kinds.h"
#include "windows/measure_request.h"

#include <string.h>

namespace {

// The least residual a point must have to be dropped as an outlier.
const double BORE_OUTLIER_FLOOR_MM = 0.02;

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
    BoreRequest &own = kind_part<BoreRequest>(request->own);
    bore_default_options(&own.options);
    own.options.max_residual = machine_units_from_mm(g_settings.measure_bore_max_residual_mm);
    own.options.outlier_floor = machine_units_from_mm(BORE_OUTLIER_FLOOR_MM);
    own.count = g_bore.count;
    memcpy(own.points, g_bore.points, sizeof own.points);
    return MEASURE_OK;
}

int run_bore(const cv::Mat &, const MeasureRequest &request, MeasureResult *result)
{
    const BoreRequest &own = kind_part<BoreRequest>(request.own);
    BoreResult &found = kind_part<BoreFound>(result->own).bore;
    fit_bore(own.points, own.count, &own.options, &found);
    return found.found ? MEASURE_OK : found.reason;
}

void deliver_bore(const MeasureResult &r)
{
    g_bore.fitted = r.reason == MEASURE_OK;
    g_bore.result = kind_part<BoreFound>(r.own).bore;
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
