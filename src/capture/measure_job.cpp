#include "capture/measure_job.h"

#include "capture/machine_rest.h"
#include "common/shared_state.h"
#include "display/overlay_drawing.h"
#include "measure/mark_search.h"
#include "measure/picture_settle.h"
#include "settings/settings_table.h"

#include <opencv2/core.hpp>

#include <initializer_list>

#include <math.h>

namespace {

std::atomic<HWND> g_result_window;

// Who may touch the request and the result: the host's thread in IDLE, CONFIRMING,
// REST_LOST, DONE and EXPIRING, the worker in TAKING, FRAME_TAKEN and RUNNING. The pending states are
// left by compare-and-swap, by the worker taking them up or the host's thread dropping
// them, whichever comes first.
enum JobState {
    JOB_IDLE,
    JOB_PENDING_FRAME,      // waiting for the worker's next frame
    JOB_PENDING_NO_FRAME,   // waiting for the worker's next cycle
    JOB_TAKING,             // the worker copies a frame
    JOB_FRAME_TAKEN,        // the frame is in the buffer; compared, perhaps measured, after the cycle
    JOB_RUNNING,
    JOB_CONFIRMING,         // measured: waits for an update that sees the machine still at rest
    JOB_REST_LOST,          // the machine moved before a frame was measured: to be asked for again
    JOB_DONE,               // the result waits for the host's thread
    JOB_EXPIRING,           // the host's thread answers a request that waited too long
};

std::atomic<int> g_state{JOB_IDLE};
MeasureRequest g_request;
MeasureResult g_result;
// Counted by the host's thread at each request, so the worker knows a new one.
std::atomic<unsigned> g_request_number{0};
// When a frame last served the request waiting (GetTickCount64), or when it was made.
std::atomic<ULONGLONG> g_served_at{0};

// The frames a picture must have stayed unmoved over before one is measured: two
// comparisons, three frames.
const int SETTLED_COMPARISONS = 2;

// Worker only, kept from call to call: the frame measured, and how far the settling of
// the request it serves has come.
cv::Mat g_frame;
LONGLONG g_previous_grab;      // when the grab before the last one began
struct Settling {
    unsigned request_number;
    cv::Mat previous;          // the frame before, as the comparison uses it
    cv::Mat reduced;
    cv::Mat run_first;         // the first frame of the unmoved run, as the comparison uses it
    int unmoved;               // comparisons in a row that found the picture unmoved
    LONGLONG started_at;       // the grab of the first frame delivered at rest, 0: none yet
    LONGLONG moved_at;         // the grab of the last frame that showed the picture moved, 0: none
    int measured;              // frames measured into g_frame_results
    int refused;               // frames the measurement refused
    double seconds;            // what measuring them took
    LONGLONG first_grab;       // the grab of the first of them
    LONGLONG frame_grab_began; // the grab of the frame in g_frame
    bool frame_after_dwell;    // that frame was delivered after the request's dwell had passed
    LONGLONG frame_taken_at;   // when that frame had been delivered by
};
Settling g_settling;
MeasureResult g_frame_results[MEASURE_MAX_FRAMES_AVERAGED];

bool needs_frame(const MeasureKind *kind)
{
    return kind && kind->needs_frame;
}

bool frame_usable(const CameraFrame *frame)
{
    return frame && frame->pixels && frame->depth_bits == 8 && (frame->channels == 1 || frame->channels == 3) &&
           frame->width > 0 && frame->height > 0 && frame->step >= frame->width * frame->channels;
}

void begin_result()
{
    g_result = MeasureResult();
    g_result.request = g_request;
    g_result.picture_scale_x = 1;
    g_result.picture_scale_y = 1;
}

void finish(int reason)
{
    g_result.reason = reason;
    // A measurement on frames holds only if the machine was still at rest after them,
    // which the host's thread sees at its next update.
    g_state = reason == MEASURE_OK && needs_frame(g_request.kind) ? JOB_CONFIRMING : JOB_DONE;
    HWND window = g_result_window;
    if (window)
        PostMessageA(window, WM_MEASURE_RESULT, 0, 0);
}

// Where the crosshair is in the frame: the picture shows the frame 1:1 from its top
// left corner, or stretched over the whole picture.
void place_crosshair(int frame_width, int frame_height)
{
    int64_t x, y;
    crosshair_centre(&x, &y);
    const double picture_width = g_settings.camera_width.load(), picture_height = g_settings.camera_height.load();
    if (g_settings.image_scalable.load() != 0 && picture_width >= 1 && picture_height >= 1) {
        const double sx = frame_width / picture_width, sy = frame_height / picture_height;
        g_result.crosshair_pixel.x = (x + 0.5) * sx - 0.5;
        g_result.crosshair_pixel.y = (y + 0.5) * sy - 0.5;
        g_result.picture_scale_x = 1 / sx;
        g_result.picture_scale_y = 1 / sy;
    } else {
        g_result.crosshair_pixel.x = (double)x;
        g_result.crosshair_pixel.y = (double)y;
    }
}

void copy_frame(const CameraFrame *frame)
{
    const cv::Mat device(frame->height, frame->width, CV_8UC(frame->channels), const_cast<unsigned char *>(frame->pixels),
                         (size_t)frame->step);
    if (frame->origin != 0)
        cv::flip(device, g_frame, 0);
    else
        device.copyTo(g_frame);
}

int measure()
{
    if (!g_request.kind || !g_request.kind->run)
        return MEASURE_BAD_INPUT;
    static const cv::Mat no_frame;
    return g_request.kind->run(g_request.kind->needs_frame ? g_frame : no_frame, g_request, &g_result);
}

// How many frames the request is averaged over: the kind's own limit, then the
// request's, within the room there is.
int frames_to_measure()
{
    const MeasureKind *kind = g_request.kind;
    if (!kind || !kind->run_again || !kind->average || g_request.frames_to_average < 1)
        return 1;
    return g_request.frames_to_average < MEASURE_MAX_FRAMES_AVERAGED ? g_request.frames_to_average
                                                                      : (int)MEASURE_MAX_FRAMES_AVERAGED;
}

void start_settling()
{
    g_settling.request_number = g_request_number.load();
    g_settling.previous.release();
    g_settling.run_first.release();
    g_settling.unmoved = 0;
    g_settling.started_at = 0;
    g_settling.moved_at = 0;
    g_settling.measured = 0;
    g_settling.refused = 0;
    g_settling.seconds = 0;
}

bool past_time_limit(const MeasureRequest &request)
{
    return counter_seconds(request.asked_at, counter_now()) > request.settle_limit_seconds;
}

// A ringing that took a time to fall to the picture's noise falls as much again in the
// same time: a picture seen moving is trusted once it has stayed unmoved for as long as
// it moved since the machine came to rest (or since the first frame, for a request
// made long after), and after SETTLED_COMPARISONS in any case.
bool settled_long_enough()
{
    if (g_settling.unmoved < SETTLED_COMPARISONS)
        return false;
    if (g_settling.moved_at == 0)
        return true;
    const LONGLONG began = g_request.rest_since > g_settling.started_at ? g_request.rest_since : g_settling.started_at;
    return g_settling.frame_grab_began - g_settling.moved_at >= g_settling.moved_at - began;
}

// Whether the frame just reduced shows the picture where the frames before it were: no
// shift from the one before, and none from the first of the unmoved run, which shows a
// drift too slow to tell from one frame to the next (a camera whose frames sample a
// ringing near one phase, or the slow beat of a ringing near the frame rate).
bool picture_unmoved()
{
    PictureChange change;
    compare_pictures(g_settling.previous, g_settling.reduced, &change);
    if (!change.still || g_settling.unmoved == 0)
        return change.still;
    compare_pictures(g_settling.run_first, g_settling.reduced, &change);
    return change.still;
}

// The frame in g_frame, after the cycle: compared with the ones before, and measured
// once the machine's dwell has passed and the picture has stayed unmoved long enough.
void settle_and_measure()
{
    const bool compared = !g_settling.previous.empty();
    reduce_for_comparison(g_frame, g_settling.reduced);
    const bool unmoved = picture_unmoved();
    if (unmoved) {
        ++g_settling.unmoved;
    } else {
        // The frames averaged follow one another unmoved: a move starts them again.
        g_settling.unmoved = 0;
        g_settling.measured = 0;
        g_settling.refused = 0;
        if (compared)
            g_settling.moved_at = g_settling.frame_grab_began;
        g_settling.reduced.copyTo(g_settling.run_first);
    }
    cv::swap(g_settling.previous, g_settling.reduced);
    if (g_settling.measured == 0 && !(g_settling.frame_after_dwell && settled_long_enough())) {
        if (past_time_limit(g_request)) {
            begin_result();
            g_result.waited_seconds = counter_seconds(g_request.asked_at, counter_now());
            return finish(MEASURE_NEVER_SETTLED);
        }
        g_state = JOB_PENDING_FRAME;
        return;
    }
    begin_result();
    g_result.frame_width = g_frame.cols;
    g_result.frame_height = g_frame.rows;
    place_crosshair(g_frame.cols, g_frame.rows);
    LONGLONG start = counter_now();
    int reason = g_settling.measured == 0 ? measure() : g_request.kind->run_again(g_frame, g_request, &g_result);
    g_settling.seconds += counter_seconds(start, counter_now());
    // A frame refused is left out and the next one measured in its place, until as many
    // were refused as are averaged: then the measurement is refused for the last one's
    // reason.
    const int count = frames_to_measure();
    if (reason != MEASURE_OK) {
        if (++g_settling.refused >= count)
            return finish(reason);
        g_state = JOB_PENDING_FRAME;
        return;
    }
    if (g_settling.measured == 0)
        g_settling.first_grab = g_settling.frame_grab_began;
    g_frame_results[g_settling.measured++] = g_result;
    if (g_settling.measured < count) {
        g_state = JOB_PENDING_FRAME;
        return;
    }
    if (count > 1)
        reason = g_request.kind->average(g_frame_results, count, &g_result);
    g_result.frames_used = count;
    g_result.seconds = g_settling.seconds;
    g_result.waited_seconds = counter_seconds(g_request.asked_at, g_settling.first_grab);
    g_result.first_grab = g_settling.first_grab;
    g_result.last_grab = g_settling.frame_taken_at;
    finish(reason);
}

} // namespace

void set_measure_result_window(HWND window)
{
    g_result_window = window;
}

int measure_job_request(const MeasureRequest *request)
{
    int state = g_state.load();
    if (state != JOB_IDLE && state != JOB_DONE)
        return 0;
    g_request = *request;
    ++g_request_number;
    g_served_at = GetTickCount64();
    g_state = needs_frame(request->kind) ? JOB_PENDING_FRAME : JOB_PENDING_NO_FRAME;
    return 1;
}

bool measure_job_busy()
{
    int state = g_state.load();
    return state != JOB_IDLE && state != JOB_DONE;
}

bool measure_job_take_result(MeasureResult *result)
{
    if (g_state.load() == JOB_CONFIRMING) {
        const MachineRest rest = machine_rest();
        if (rest.since != g_request.rest_since)
            g_result.reason = MEASURE_FRAMES_DISAGREE;
        else if (rest.confirmed < g_result.last_grab)
            return false;
        g_state = JOB_DONE;
    }
    if (g_state.load() != JOB_DONE)
        return false;
    *result = g_result;
    g_state = JOB_IDLE;
    return true;
}

bool measure_job_take_lost_rest()
{
    int expected = JOB_REST_LOST;
    return g_state.compare_exchange_strong(expected, JOB_IDLE);
}

void measure_job_expire()
{
    const bool no_frame = GetTickCount64() - g_served_at.load() > (ULONGLONG)MEASURE_FRAME_TIMEOUT_MS;
    int expected = JOB_PENDING_NO_FRAME;
    if (no_frame && g_state.compare_exchange_strong(expected, JOB_EXPIRING)) {
        begin_result();
        return finish(MEASURE_NO_FRAME);
    }
    const bool too_late = past_time_limit(g_request);
    expected = JOB_PENDING_FRAME;
    if ((no_frame || too_late) && g_state.compare_exchange_strong(expected, JOB_EXPIRING)) {
        begin_result();
        g_result.waited_seconds = counter_seconds(g_request.asked_at, counter_now());
        finish(no_frame ? (int)MEASURE_NO_FRAME : (int)MEASURE_NEVER_SETTLED);
    }
}

void measure_job_cancel()
{
    for (int droppable : {JOB_PENDING_FRAME, JOB_PENDING_NO_FRAME, JOB_CONFIRMING, JOB_REST_LOST, JOB_DONE}) {
        int expected = droppable;
        if (g_state.compare_exchange_strong(expected, JOB_IDLE))
            return;
    }
}

void measure_job_offer_frame(const CameraFrame *frame, LONGLONG grab_began)
{
    // The host's thread runs cycles too (the control panel's), but never measures.
    if (GetCurrentThreadId() != g_worker_thread_id)
        return;
    // A new frame was delivered after the grab before it began: the device's buffer
    // held the previous one then.
    const LONGLONG delivered_after = g_previous_grab;
    if (frame)
        g_previous_grab = grab_began;
    int expected = JOB_PENDING_FRAME;
    if (!g_state.compare_exchange_strong(expected, JOB_TAKING))
        return;
    g_served_at = GetTickCount64();
    if (g_settling.request_number != g_request_number.load())
        start_settling();
    if (!frame_usable(frame)) {
        begin_result();
        return finish(MEASURE_NO_FRAME);
    }
    // The DROs of the request hold only for the rest it was filled in: before anything
    // was measured it is asked for again at the next rest, after that refused.
    if (machine_rest().since != g_request.rest_since) {
        if (g_settling.measured == 0) {
            g_state = JOB_REST_LOST;
            return;
        }
        begin_result();
        return finish(MEASURE_FRAMES_DISAGREE);
    }
    // A frame delivered before the rest may show the machine moving; the settling starts
    // with the first one surely after it.
    if (delivered_after <= g_request.rest_since) {
        start_settling();
        g_state = JOB_PENDING_FRAME;
        return;
    }
    try {
        copy_frame(frame);
    } catch (...) {
        begin_result();
        return finish(MEASURE_NO_MEMORY);
    }
    g_settling.frame_grab_began = grab_began;
    g_settling.frame_after_dwell =
        delivered_after >= g_request.rest_since + (LONGLONG)(g_request.settle_dwell_seconds *
                                                             (double)g_counter_frequency.QuadPart);
    g_settling.frame_taken_at = counter_now();
    if (g_settling.started_at == 0)
        g_settling.started_at = grab_began;
    g_state = JOB_FRAME_TAKEN;
}

void measure_job_run()
{
    int expected = JOB_FRAME_TAKEN;
    if (g_state.compare_exchange_strong(expected, JOB_RUNNING)) {
        try {
            settle_and_measure();
        } catch (...) {
            begin_result();
            finish(MEASURE_NO_MEMORY);
        }
        return;
    }
    expected = JOB_PENDING_NO_FRAME;
    if (!g_state.compare_exchange_strong(expected, JOB_RUNNING))
        return;
    begin_result();
    LONGLONG start = counter_now();
    int reason;
    try {
        reason = measure();
    } catch (...) {
        reason = MEASURE_NO_MEMORY;
    }
    g_result.seconds = counter_seconds(start, counter_now());
    finish(reason);
}

// The frames' noise is partly their own and partly common to all of them (the
// texture, the lens, a fixed pattern of the camera), and only the first averages out.
// With the values' sample variance s^2 = sum (x_i - mean)^2 / (n - 1) as the part of
// their own, and the per-frame variance sigma1^2 = sum sigma_i^2 / n as the whole, the
// mean's variance is
//     sigma^2 = s^2 / n + max(0, sigma1^2 - s^2),
// so identical frames keep one frame's uncertainty, frames that scatter as much as each
// says it may divide it by n, and frames that scatter more give their scatter's.
// A value farther from the mean than FRAME_AGREEMENT times its own sigma (at least
// FRAME_SIGMA_FLOOR) disagrees: with independent noise that happens about once in
// 10^6 frames, so it says something moved between the frames.
void measure_frame_mean(const double *values, const double *sigmas, int count, FrameMean *mean)
{
    const double FRAME_AGREEMENT = 5, FRAME_SIGMA_FLOOR = 0.01;
    double sum = 0, variances = 0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
        variances += sigmas[i] * sigmas[i];
    }
    mean->mean = sum / count;
    double squares = 0;
    for (int i = 0; i < count; ++i)
        squares += (values[i] - mean->mean) * (values[i] - mean->mean);
    const double spread_variance = count > 1 ? squares / (count - 1) : 0;
    const double frame_variance = variances / count;
    mean->spread = sqrt(spread_variance);
    mean->sigma = sqrt(spread_variance / count + fmax(0.0, frame_variance - spread_variance));
    mean->agree = true;
    // A value or sigma that is no number agrees with nothing: the mean would be none.
    for (int i = 0; i < count; ++i)
        if (!is_finite(sigmas[i]) ||
            !(fabs(values[i] - mean->mean) <= FRAME_AGREEMENT * fmax(sigmas[i], FRAME_SIGMA_FLOOR)))
            mean->agree = false;
}

int measure_average_mark(const MeasureResult *frames, int count, MeasureResult *result)
{
    // Each frame's place as good as tracking says, and no better than 0.05 px (1 sigma;
    // the frame the mark was taken from says nothing of its own), so that a mark a
    // quarter of a pixel off the others has moved. The mark's sigma stays the last
    // frame's, which the mean's is no larger than.
    const double MARK_FRAME_SIGMA = 0.05;
    double xs[MEASURE_MAX_FRAMES_AVERAGED], ys[MEASURE_MAX_FRAMES_AVERAGED], sigmas[MEASURE_MAX_FRAMES_AVERAGED];
    double scale = 0;
    for (int i = 0; i < count; ++i) {
        xs[i] = frames[i].mark.position.x;
        ys[i] = frames[i].mark.position.y;
        sigmas[i] = fmax(frames[i].mark.sigma, MARK_FRAME_SIGMA);
        scale += frames[i].mark.scale;
    }
    FrameMean x, y;
    measure_frame_mean(xs, sigmas, count, &x);
    measure_frame_mean(ys, sigmas, count, &y);
    result->mark.position.x = x.mean;
    result->mark.position.y = y.mean;
    result->mark.scale = scale / count;
    return x.agree && y.agree ? (int)MEASURE_OK : (int)MEASURE_FRAMES_DISAGREE;
}

int measure_matrix_at(const MeasureRequest &request, const MeasureResult &result, double z, PixelMatrix *matrix)
{
    if (request.calibration_reason != MEASURE_OK)
        return request.calibration_reason;
    if (request.calibration_count <= 0)
        return MEASURE_NO_CALIBRATION;
    if (request.calibration_width != result.frame_width || request.calibration_height != result.frame_height)
        return MEASURE_OTHER_IMAGE_SIZE;
    return pixel_matrix_at_z(request.calibrations, request.calibration_count, z, matrix);
}

int measure_machine_conversion(const MeasureRequest &request, MeasureResult *result, PixelMatrix *matrix)
{
    int reason = measure_matrix_at(request, *result, request.dro[2], matrix);
    if (reason == MEASURE_OK)
        reason = request.spindle_reason;
    result->machine_reason = reason;
    return reason;
}

int measure_take_mark(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result, MarkTemplate *mark)
{
    int reason =
        take_mark_template(frame, result->crosshair_pixel.x, result->crosshair_pixel.y, &request.track, mark);
    if (reason != MEASURE_OK) {
        mark->patch.release();
        return reason;
    }
    result->mark.found = 1;
    result->mark.position = mark->origin;
    result->mark.scale = 1;
    result->mark.score = 1;
    return MEASURE_OK;
}

int measure_track_mark(const cv::Mat &frame, const MeasureRequest &request, const MarkTemplate &mark,
                       MeasureResult *result)
{
    if (mark.patch.empty())
        return MEASURE_NO_MARK;
    track_mark_in_frame(frame, &mark, &request.track, &result->mark);
    return result->mark.found ? MEASURE_OK : result->mark.reason;
}
