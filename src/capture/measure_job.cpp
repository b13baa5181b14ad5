#include "capture/measure_job.h"

#include "common/shared_state.h"
#include "display/overlay_drawing.h"
#include "measure/mark_search.h"
#include "settings/settings_table.h"

#include <opencv2/core.hpp>

#include <math.h>

#include <initializer_list>

std::atomic<HWND> g_measure_result_window;

namespace {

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

// Worker only: the frame measured and the marks' templates, kept from call to call.
cv::Mat g_frame;
MarkTemplate g_marks[MARK_SLOT_COUNT];

bool needs_frame(int kind)
{
    return kind != MEASURE_JOB_SOLVE && kind != MEASURE_JOB_BORE;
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
    HWND window = g_measure_result_window;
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

// The request's matrix at height z, for this frame.
int matrix_at(double z, PixelMatrix *matrix)
{
    const MeasureRequest &q = g_request;
    if (q.calibration_reason != MEASURE_OK)
        return q.calibration_reason;
    if (q.calibration_count <= 0)
        return MEASURE_NO_CALIBRATION;
    if (q.calibration_width != g_result.frame_width || q.calibration_height != g_result.frame_height)
        return MEASURE_OTHER_IMAGE_SIZE;
    return pixel_matrix_at_z(q.calibrations, q.calibration_count, z, matrix);
}

// The matrix for a point seen now, and the crosshair's point it is measured from.
int machine_conversion(PixelMatrix *matrix)
{
    int reason = matrix_at(g_request.dro[2], matrix);
    if (reason == MEASURE_OK)
        reason = g_request.spindle_reason;
    g_result.machine_reason = reason;
    return reason;
}

int measure_snap()
{
    snap_edge(g_frame, g_result.crosshair_pixel.x, g_result.crosshair_pixel.y, g_request.direction, &g_request.snap,
              &g_result.edge);
    if (!g_result.edge.found)
        return g_result.edge.reason;
    PixelMatrix matrix;
    if (machine_conversion(&matrix) == MEASURE_OK) {
        g_result.machine =
            pixel_to_machine(&matrix, g_request.crosshair_machine, g_result.crosshair_pixel, g_result.edge.position);
        g_result.machine_distance = hypot(g_result.machine.x - g_request.crosshair_machine.x,
                                          g_result.machine.y - g_request.crosshair_machine.y);
        g_result.in_machine_units = 1;
    }
    return MEASURE_OK;
}

int measure_centre()
{
    find_circle_centre(g_frame, g_result.crosshair_pixel.x, g_result.crosshair_pixel.y, &g_request.circle,
                       &g_result.circle);
    if (!g_result.circle.found)
        return g_result.circle.reason;
    PixelMatrix matrix;
    if (machine_conversion(&matrix) == MEASURE_OK) {
        MachineCircle circle;
        circle_in_machine_units(&g_result.circle, &matrix, g_request.crosshair_machine, g_result.crosshair_pixel,
                                &circle);
        if (circle.found) {
            g_result.machine = circle.centre;
            g_result.machine_diameter = circle.diameter;
            g_result.in_machine_units = 1;
        } else {
            g_result.machine_reason = circle.reason;
        }
    }
    return MEASURE_OK;
}

bool slot_valid(int slot)
{
    return slot >= 0 && slot < MARK_SLOT_COUNT;
}

int take_mark()
{
    if (!slot_valid(g_request.mark_slot))
        return MEASURE_BAD_INPUT;
    MarkTemplate &mark = g_marks[g_request.mark_slot];
    int reason = take_mark_template(g_frame, g_result.crosshair_pixel.x, g_result.crosshair_pixel.y,
                                    &g_request.track, &mark);
    if (reason != MEASURE_OK) {
        mark.patch.release();
        return reason;
    }
    g_result.mark.found = 1;
    g_result.mark.position = mark.origin;
    g_result.mark.scale = 1;
    g_result.mark.score = 1;
    return MEASURE_OK;
}

int track(int slot)
{
    if (!slot_valid(slot) || g_marks[slot].patch.empty())
        return MEASURE_NO_MARK;
    track_mark_in_frame(g_frame, &g_marks[slot], &g_request.track, &g_result.mark);
    return g_result.mark.found ? MEASURE_OK : g_result.mark.reason;
}

int measure_camera_tilt()
{
    int reason = track(MARK_SLOT_TILT);
    if (reason != MEASURE_OK)
        return reason;
    TiltSighting sighting = g_request.tilt;
    reason = matrix_at(sighting.first_z, &sighting.first_matrix);
    if (reason != MEASURE_OK)
        return reason;
    sighting.second_pixel = g_result.mark.position;
    sighting.second_scale = g_result.mark.scale;
    sighting.crosshair = g_result.crosshair_pixel;
    measure_tilt(&sighting, &g_result.tilt);
    return g_result.tilt.found ? MEASURE_OK : g_result.tilt.reason;
}

int solve()
{
    solve_calibration(g_request.points, g_request.point_count, &g_request.calibration, &g_result.calibration);
    return g_result.calibration.found ? MEASURE_OK : g_result.calibration.reason;
}

int bore()
{
    fit_bore(g_request.bore_points, g_request.bore_count, &g_request.bore, &g_result.bore);
    return g_result.bore.found ? MEASURE_OK : g_result.bore.reason;
}

int measure()
{
    switch (g_request.kind) {
    case MEASURE_JOB_SNAP:
        return measure_snap();
    case MEASURE_JOB_CENTRE:
        return measure_centre();
    case MEASURE_JOB_TAKE_MARK:
        return take_mark();
    case MEASURE_JOB_TRACK_MARK:
        return track(g_request.mark_slot);
    case MEASURE_JOB_TILT:
        return measure_camera_tilt();
    case MEASURE_JOB_SOLVE:
        return solve();
    case MEASURE_JOB_BORE:
        return bore();
    default:
        return MEASURE_BAD_INPUT;
    }
}

} // namespace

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
