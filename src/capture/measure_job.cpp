#include "capture/measure_job.h"

#include "common/shared_state.h"
#include "display/overlay_drawing.h"
#include "measure/mark_search.h"
#include "settings/settings_table.h"

#include <opencv2/core.hpp>

#include <initializer_list>

namespace {

std::atomic<HWND> g_result_window;

// Who may touch the request and the result: the host's thread in IDLE, DONE and
// EXPIRING, the worker in TAKING, FRAME_TAKEN and RUNNING. The pending and armed
// states are left by compare-and-swap, by the worker taking them up or the host's
// thread dropping them, whichever comes first.
enum JobState {
    JOB_IDLE,
    JOB_PENDING_FRAME,      // waiting for the worker's next grab
    JOB_ARMED,              // a grab was offered that may have begun before the request
    JOB_PENDING_NO_FRAME,   // waiting for the worker's next cycle
    JOB_TAKING,             // the worker copies the frame
    JOB_FRAME_TAKEN,        // the frame is in the buffer, the measurement comes after the cycle
    JOB_RUNNING,
    JOB_DONE,               // the result waits for the host's thread
    JOB_EXPIRING,           // the host's thread answers a request that waited too long
};

std::atomic<int> g_state{JOB_IDLE};
MeasureRequest g_request;
MeasureResult g_result;
ULONGLONG g_requested_at;

// Worker only: the frame measured, kept from call to call.
cv::Mat g_frame;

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
    g_state = JOB_DONE;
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
    g_requested_at = GetTickCount64();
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
    if (g_state.load() != JOB_DONE)
        return false;
    *result = g_result;
    g_state = JOB_IDLE;
    return true;
}

void measure_job_expire()
{
    if (GetTickCount64() - g_requested_at <= (ULONGLONG)MEASURE_FRAME_TIMEOUT_MS)
        return;
    for (int pending : {JOB_PENDING_FRAME, JOB_ARMED, JOB_PENDING_NO_FRAME}) {
        int expected = pending;
        if (g_state.compare_exchange_strong(expected, JOB_EXPIRING)) {
            begin_result();
            finish(MEASURE_NO_FRAME);
            return;
        }
    }
}

void measure_job_cancel()
{
    for (int droppable : {JOB_PENDING_FRAME, JOB_ARMED, JOB_PENDING_NO_FRAME, JOB_DONE}) {
        int expected = droppable;
        if (g_state.compare_exchange_strong(expected, JOB_IDLE))
            return;
    }
}

void measure_job_offer_frame(const CameraFrame *frame)
{
    // The host's thread runs cycles too (the control panel's), but never measures.
    if (GetCurrentThreadId() != g_worker_thread_id)
        return;
    // The first cycle to see the request may have grabbed before it came (the machine
    // still where it was, a frame from before the jog): the frame after that one is
    // the first that surely came later.
    int expected = JOB_PENDING_FRAME;
    if (g_state.compare_exchange_strong(expected, JOB_ARMED))
        return;
    expected = JOB_ARMED;
    if (!g_state.compare_exchange_strong(expected, JOB_TAKING))
        return;
    begin_result();
    if (!frame_usable(frame))
        return finish(MEASURE_NO_FRAME);
    try {
        copy_frame(frame);
    } catch (...) {
        return finish(MEASURE_NO_MEMORY);
    }
    g_result.frame_width = frame->width;
    g_result.frame_height = frame->height;
    place_crosshair(frame->width, frame->height);
    g_state = JOB_FRAME_TAKEN;
}

void measure_job_run()
{
    int expected = JOB_FRAME_TAKEN;
    if (!g_state.compare_exchange_strong(expected, JOB_RUNNING)) {
        expected = JOB_PENDING_NO_FRAME;
        if (!g_state.compare_exchange_strong(expected, JOB_RUNNING))
            return;
        begin_result();
    }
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
