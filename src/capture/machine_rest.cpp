#include "capture/machine_rest.h"

#include "common/host_access.h"
#include "common/shared_state.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"

#include <atomic>

namespace {

std::atomic<LONGLONG> g_rest_since{0};
std::atomic<LONGLONG> g_rest_confirmed{0};

// Host's thread only: whether a rest may be under way, the band of values each DRO has
// shown since it began, the lines handed over by then, and when it began.
bool g_seen;
uint32_t g_seen_handed;
double g_band_low[3], g_band_high[3];
LONGLONG g_seen_since;

// The DROs `dro` keep every axis' band within the tolerance; the bands then hold them.
bool within_band(const double dro[3])
{
    const double tolerance = machine_rest_tolerance();
    double low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = dro[axis] < g_band_low[axis] ? dro[axis] : g_band_low[axis];
        high[axis] = dro[axis] > g_band_high[axis] ? dro[axis] : g_band_high[axis];
        // A value that is no number makes the width no number: never a rest.
        if (!(high[axis] - low[axis] <= tolerance))
            return false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        g_band_low[axis] = low[axis];
        g_band_high[axis] = high[axis];
    }
    return true;
}

} // namespace

void watch_machine_rest()
{
    const LONGLONG now = counter_now();
    double dro[3];
    for (int axis = 0; axis < 3; ++axis)
        dro[axis] = host_get_dro(DRO_AXIS_X + axis);
    if (!machine_queue_idle()) {
        g_seen = false;
        g_rest_since = 0;
        return;
    }
    // A line handed over since the last update was also carried out by now: it may have
    // moved less than the tolerance, but the machine rings after it as after any other.
    const uint32_t handed = machine_queue_handed();
    if (!g_seen || handed != g_seen_handed || !within_band(dro)) {
        g_seen = true;
        g_seen_handed = handed;
        for (int axis = 0; axis < 3; ++axis)
            g_band_low[axis] = g_band_high[axis] = dro[axis];
        g_seen_since = now;
        g_rest_since = 0;
        return;
    }
    // Confirmed first, so that a reader that sees the new rest never pairs it with the
    // confirmation of an older one.
    if (g_rest_since.load() != g_seen_since) {
        g_rest_confirmed = 0;
        g_rest_since = g_seen_since;
    }
    g_rest_confirmed = now;
}

double machine_rest_tolerance()
{
    const double millimetres = g_settings.measure_rest_tolerance_mm;
    return measure_setting_valid(ROW_MEASURE_REST_TOLERANCE_MM, millimetres) ? machine_units_from_mm(millimetres) : 0;
}

void forget_machine_rest()
{
    g_seen = false;
    g_rest_since = 0;
    g_rest_confirmed = 0;
}

MachineRest machine_rest()
{
    MachineRest rest;
    // Read until the beginning is the same on both sides of the confirmation.
    do {
        rest.since = g_rest_since.load();
        rest.confirmed = g_rest_confirmed.load();
    } while (rest.since != g_rest_since.load());
    if (rest.since == 0)
        rest.confirmed = 0;
    return rest;
}
