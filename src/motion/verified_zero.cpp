#include "motion/verified_zero.h"

#include "common/count_of.h"
#include "common/host_access.h"
#include "capture/machine_rest.h"
#include "capture/measure_job.h"
#include "common/shared_state.h"
#include "motion/coordinate_rotation.h"
#include "motion/offset_move.h"
#include "settings/host_rules.h"
#include "settings/measure_settings.h"
#include "settings/settings_table.h"

#include <math.h>

namespace {

// Update cycles to let pass after a move has ended before its first frame is asked
// for: the machine rings for a moment after it stops.
const int SETTLE_UPDATES = 3;
// The DROs of one measurement's frames agree to this, or to the DROs' jitter at rest,
// or the machine was moved.
const double DRO_AGREEMENT = 1e-9;
// Frames one measurement may have refused before the refusal ends the loop.
const int VERIFY_REFUSALS_ALLOWED = VERIFY_FRAMES;

struct Loop {
    int state;
    int status;
    bool on_x, on_y;
    int moves;
    bool (*measure)();
    void (*changed)();
    // The measurement under way.
    bool awaiting;
    int wait;
    int frames;
    int refused;
    double dro_x, dro_y;
    double sum_off_x, sum_off_y, sum_x, sum_y, sum_xx, sum_yy, sum_sigma_squared;
    bool seen;
    MeasurePoint off;
    MeasurePoint point;
    double sigma;
};

Loop g_loop;

void tell()
{
    if (g_loop.changed)
        g_loop.changed();
}

void fail(int status)
{
    g_loop.state = VERIFY_FAILED;
    g_loop.status = status;
    g_loop.awaiting = false;
    tell();
}

// The side's sign per axis: -1 for an approach from minus (the last stretch runs
// towards plus), +1 from plus, 0 for none.
void approach_signs(int *sign_x, int *sign_y)
{
    const int side = g_settings.measure_approach_from;
    *sign_x = *sign_y = 0;
    if (side == APPROACH_NONE)
        return;
    *sign_x = side == APPROACH_FROM_MINUS_X_MINUS_Y || side == APPROACH_FROM_MINUS_X_PLUS_Y ? -1 : 1;
    *sign_y = side == APPROACH_FROM_MINUS_X_MINUS_Y || side == APPROACH_FROM_PLUS_X_MINUS_Y ? -1 : 1;
}

// Hands over the move that brings the feature, seen `off` from the crosshair's point
// with the DROs at (dro_x, dro_y), under the crosshair: past it on the approach side
// first, then onto it. The side is the machine axes' (backlash is the screws'), turned
// into the DROs' frame while a rotation of ours is in effect; an edge's move along one
// DRO axis keeps to that axis.
bool move_onto(double dro_x, double dro_y, MeasurePoint off, bool ask)
{
    const double target_x = dro_x + off.x, target_y = dro_y + off.y;
    int sign_x, sign_y;
    approach_signs(&sign_x, &sign_y);
    const double distance = machine_units_from_mm(g_settings.measure_approach_distance_mm);
    double back_x = sign_x * distance, back_y = sign_y * distance;
    if (g_loop.on_x && g_loop.on_y)
        machine_to_dro_frame(&back_x, &back_y);
    const double xs[] = {target_x + back_x, target_x};
    const double ys[] = {target_y + back_y, target_y};
    const bool approach = g_settings.measure_approach_from != APPROACH_NONE;
    const int count = approach ? 2 : 1;
    if (!move_through(approach ? xs : xs + 1, approach ? ys : ys + 1, count, g_loop.on_x, g_loop.on_y, ask))
        return false;
    ++g_loop.moves;
    g_loop.state = VERIFY_MOVING;
    return true;
}

bool sample_usable(const VerifySample &s)
{
    return s.status == MEASURE_OK && is_finite(s.feature.x) && is_finite(s.feature.y) && is_finite(s.crosshair.x) &&
           is_finite(s.crosshair.y) && is_finite(s.dro_x) && is_finite(s.dro_y) && is_finite(s.sigma);
}

void begin_measurement()
{
    g_loop.state = VERIFY_MEASURING;
    g_loop.awaiting = false;
    g_loop.wait = SETTLE_UPDATES;
    g_loop.frames = 0;
    g_loop.refused = 0;
    g_loop.sum_off_x = g_loop.sum_off_y = g_loop.sum_x = g_loop.sum_y = 0;
    g_loop.sum_xx = g_loop.sum_yy = g_loop.sum_sigma_squared = 0;
}

// The spread of the frames' results about their mean along one axis.
double spread(double sum, double sum_squares, int n)
{
    const double mean = sum / n;
    const double variance = (sum_squares - n * mean * mean) / (n - 1);
    return variance > 0 ? sqrt(variance) : 0;
}

// All frames are in: within the tolerance the feature's place is verified; otherwise
// one more move while there are moves left.
void judge_measurement()
{
    const int n = g_loop.frames;
    g_loop.off.x = g_loop.on_x ? g_loop.sum_off_x / n : 0;
    g_loop.off.y = g_loop.on_y ? g_loop.sum_off_y / n : 0;
    g_loop.seen = true;
    const double tolerance = machine_units_from_mm(g_settings.measure_verify_tolerance_mm);
    if (fabs(g_loop.off.x) <= tolerance && fabs(g_loop.off.y) <= tolerance) {
        // The mean's standard deviation: the frames' own or their spread, whichever is
        // the larger, over the root of their number.
        double scatter = 0;
        if (g_loop.on_x)
            scatter = fmax(scatter, spread(g_loop.sum_x, g_loop.sum_xx, n));
        if (g_loop.on_y)
            scatter = fmax(scatter, spread(g_loop.sum_y, g_loop.sum_yy, n));
        const double own = sqrt(g_loop.sum_sigma_squared / n);
        g_loop.sigma = fmax(own, scatter) / sqrt((double)n);
        g_loop.point.x = g_loop.sum_x / n;
        g_loop.point.y = g_loop.sum_y / n;
        g_loop.state = VERIFY_DONE;
        tell();
        return;
    }
    if (g_loop.moves >= VERIFY_MAX_MOVES)
        return fail(MEASURE_ZERO_NOT_VERIFIED);
    if (!move_onto(g_loop.dro_x, g_loop.dro_y, g_loop.off, false))
        return fail(MEASURE_VERIFY_INTERRUPTED);
    tell();
}

bool running()
{
    return g_loop.state == VERIFY_MOVING || g_loop.state == VERIFY_MEASURING;
}

} // namespace

bool verify_zero_start(bool on_x, bool on_y, const VerifySample &first, bool ask, bool (*measure)(),
                       void (*changed)(), int *refusal)
{
    *refusal = MEASURE_OK;
    static const int rows[] = {ROW_MEASURE_VERIFY_TOLERANCE_MM, ROW_MEASURE_APPROACH_DISTANCE_MM,
                               ROW_MEASURE_APPROACH_FROM};
    if (!measure_rows_valid(rows, COUNT_OF(rows))) {
        *refusal = MEASURE_BAD_LIMIT;
        return false;
    }
    if (!(on_x || on_y) || !sample_usable(first) || !measure) {
        *refusal = MEASURE_BAD_INPUT;
        return false;
    }
    if (running()) {
        *refusal = MEASURE_BUSY;
        return false;
    }
    Loop fresh = {};
    fresh.on_x = on_x;
    fresh.on_y = on_y;
    fresh.measure = measure;
    fresh.changed = changed;
    g_loop = fresh;
    const MeasurePoint off = {first.feature.x - first.crosshair.x, first.feature.y - first.crosshair.y};
    if (!move_onto(first.dro_x, first.dro_y, off, ask)) {
        g_loop = Loop();
        return false;
    }
    tell();
    return true;
}

void verify_zero_sample(const VerifySample &s)
{
    if (g_loop.state != VERIFY_MEASURING || !g_loop.awaiting)
        return;
    g_loop.awaiting = false;
    // A frame refused now and then (noise, a speck passing) is measured again; a
    // refusal that keeps coming ends the loop with its reason.
    if (!sample_usable(s)) {
        if (++g_loop.refused > VERIFY_REFUSALS_ALLOWED)
            return fail(s.status != MEASURE_OK ? s.status : (int)MEASURE_BAD_INPUT);
        return tell();
    }
    if (g_loop.frames == 0) {
        g_loop.dro_x = s.dro_x;
        g_loop.dro_y = s.dro_y;
    } else if (fabs(s.dro_x - g_loop.dro_x) > fmax(DRO_AGREEMENT, machine_rest_tolerance()) ||
               fabs(s.dro_y - g_loop.dro_y) > fmax(DRO_AGREEMENT, machine_rest_tolerance())) {
        return fail(MEASURE_VERIFY_INTERRUPTED);
    }
    ++g_loop.frames;
    g_loop.sum_off_x += s.feature.x - s.crosshair.x;
    g_loop.sum_off_y += s.feature.y - s.crosshair.y;
    g_loop.sum_x += s.feature.x;
    g_loop.sum_y += s.feature.y;
    g_loop.sum_xx += s.feature.x * s.feature.x;
    g_loop.sum_yy += s.feature.y * s.feature.y;
    g_loop.sum_sigma_squared += s.sigma * s.sigma;
    if (g_loop.frames >= VERIFY_FRAMES)
        return judge_measurement();
    tell();
}

void verify_zero_update()
{
    if (!running())
        return;
    if (machine_estop())
        return fail(MEASURE_VERIFY_INTERRUPTED);
    if (g_loop.state == VERIFY_MOVING) {
        if (g_move_state == 0 && machine_queue_idle()) {
            begin_measurement();
            tell();
        }
        return;
    }
    // Measuring: anything set moving meanwhile makes the frames' place unknown.
    if (!machine_queue_idle() || g_move_state != 0)
        return fail(MEASURE_VERIFY_INTERRUPTED);
    if (g_loop.awaiting)
        return;
    if (g_loop.wait > 0) {
        --g_loop.wait;
        return;
    }
    g_loop.awaiting = g_loop.measure();
}

void verify_zero_stop()
{
    if (running())
        fail(MEASURE_VERIFY_INTERRUPTED);
}

void verify_zero_forget()
{
    g_loop = Loop();
}

void verify_zero_shift(double dx, double dy)
{
    g_loop.point.x += dx;
    g_loop.point.y += dy;
}

void verify_zero_progress(VerifyProgress *p)
{
    p->state = g_loop.state;
    p->status = g_loop.status;
    p->on_x = g_loop.on_x;
    p->on_y = g_loop.on_y;
    p->moves = g_loop.moves;
    p->frames = g_loop.frames;
    p->point = g_loop.point;
    p->sigma = g_loop.sigma;
    p->seen = g_loop.seen;
    p->off = g_loop.off;
}
