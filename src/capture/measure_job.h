// Measurements on the camera's frames, made off the host's thread.
//
// The host's thread fills a request (what to measure, the DROs, the calibration and
// the options as they are at that moment) and hands it over. A request that needs
// frames is filled only once the machine is at rest (capture/machine_rest.h), and it
// carries that rest. The worker's frame cycles copy each new frame, the right way up,
// into the measurement's own buffer while they hold the cycle lock (the device's
// buffer lives only until the next grab); after the cycle, with the lock released,
// the worker compares it with the frame before (measure/picture_settle.h) and, once
// the picture has settled, measures it. When it has measured the frames the request
// asks for, it keeps the result and posts WM_MEASURE_RESULT to the result window. The
// host's thread takes the result from there (or from its update cycle) once its
// update has seen the machine still at rest after the last frame's grab. One request
// at a time, and every measurement the plug-in makes runs on the worker, so the
// measuring code's scratch buffers have one user (the host's thread only fills in the
// default options).
//
// Which frames count: one whose grab began after the previous frame's grab, and that
// one began after the machine came to rest, was delivered with the machine at rest; a
// camera may still hand out a frame exposed before, or the machine may still ring, so
// a frame is measured only once the request's dwell has passed since the rest began
// (a ringing a camera cannot see: one it samples at the same phase every frame, or
// averages out over its exposure), and when it and the two frames before it (all
// delivered at rest) show the picture unmoved against its own noise, from one frame to
// the next and from the first of them, and, if the picture was seen moving, once it has
// stayed unmoved for as long as it moved (a decaying ringing falls as much again in
// that time). The frames measured follow one another, each unmoved from the one before
// and from the first of the run; a frame that shows the picture moved starts the
// settling again. A grab that delivers nothing answers MEASURE_NO_FRAME at
// once, and a request that no frame serves within MEASURE_FRAME_TIMEOUT_MS (a camera
// that has stopped, frames no longer paced) is answered the same way by
// measure_job_expire; one whose picture has not settled within its time limit gets
// MEASURE_NEVER_SETTLED. One whose machine moves before a frame was measured goes back
// to the host's thread to be filled again at the next rest (measure_job_take_lost_rest);
// one whose machine moves later gets MEASURE_FRAMES_DISAGREE.
#pragma once

#include "capture/camera_device.h"
#include "measure/calibration.h"
#include "measure/mark_tracking.h"

#include <windows.h>

#include <atomic>
#include <stddef.h>
#include <type_traits>

struct MeasureRequest;
struct MeasureResult;

// One kind of measurement: whether it needs a frame, and what each thread does for
// it. The kinds are one table (windows/measure_kinds.h lists them); a request carries
// its kind's entry, so the worker measures without knowing the kinds.
struct MeasureKind {
    bool needs_frame;   // served by a frame grabbed after the request; false: run at the next cycle
    // Host's thread, before the request is handed over: the kind's own fields of the
    // request. MEASURE_OK, or the outcome that refuses the request. NULL: nothing to add.
    int (*prepare)(MeasureRequest *request);
    // Worker, after the cycle: the measurement on `frame` (the copied frame, empty for a
    // kind without one) into `result`. MEASURE_OK, or why there is no result.
    int (*run)(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
    // Worker: the measurement on each further frame of a measurement averaged over
    // several (a kind that takes a mark follows it there); NULL: one frame only.
    int (*run_again)(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
    // Worker: the frames' results made one. `result` holds the last frame's; the kind
    // puts the mean there, with the uncertainty measure_frame_mean gives. MEASURE_OK, or
    // MEASURE_FRAMES_DISAGREE.
    int (*average)(const MeasureResult *frames, int count, MeasureResult *result);
    // Host's thread: what the result leads to.
    void (*deliver)(const MeasureResult &result);
    // Host's thread: the lines of the tool window's result box for a result it shows
    // (edges and centres); NULL for a kind whose result shows elsewhere.
    void (*text)(const MeasureResult &result, char *text, size_t size);
};

// Outcomes beyond the measuring core's reasons (measure/measure_types.h), numbered on
// from them. Each outcome has its text at MSG_MEASURE_OUTCOME_FIRST + outcome, and it
// is the number the status DRO receives.
enum MeasureJobOutcome {
    MEASURE_NO_FRAME = MEASURE_REASON_COUNT,  // the camera gave no frame for it
    MEASURE_BUSY,                 // another measurement is under way
    MEASURE_OTHER_IMAGE_SIZE,     // the calibration was taken at another image size
    MEASURE_NO_OFFSET_DIRECTION,  // no spindle position without the offset's directions
    MEASURE_XY_MOVED,             // X or Y moved between the two points of the tilt
    MEASURE_NO_EDGE_TO_ADD,       // a bore point needs a fresh edge in machine units
    MEASURE_BAD_CALIBRATION,      // the stored calibration is no usable matrix
    MEASURE_TOO_MANY_POINTS,      // the point list is full
    MEASURE_BAD_LIMIT,            // a measuring limit in the settings is out of its range
    MEASURE_OUTCOME_COUNT
};

// Outcomes of the product added after the core's later reasons (measure_types.h),
// numbered on from them so that every status a macro has been given keeps its
// meaning; their texts came at the catalogue's end, so each carries its text here:
// one list, and an outcome cannot be added without its text. Every number is given,
// none follows from the order (different outcomes were added at the same time).
#define MEASURE_LATER_OUTCOMES(X) \
    /* the calibration was taken at another focus or zoom */ \
    X(MEASURE_OTHER_FOCUS, 32, MSG_OUTCOME_OTHER_FOCUS) \
    /* a rotation of ours (G68) is in effect (given by earlier versions only) */ \
    X(MEASURE_ROTATION_IN_EFFECT, 33, MSG_OUTCOME_ROTATION_IN_EFFECT) \
    /* the machine or the picture did not come to rest within the time limit */ \
    X(MEASURE_NEVER_SETTLED, 34, MSG_OUTCOME_NEVER_SETTLED) \
    /* the frames measured disagree beyond their uncertainty: something moved */ \
    X(MEASURE_FRAMES_DISAGREE, 35, MSG_OUTCOME_FRAMES_DISAGREE) \
    /* the verified zero: not within its tolerance after its last move */ \
    X(MEASURE_ZERO_NOT_VERIFIED, 36, MSG_OUTCOME_ZERO_NOT_VERIFIED) \
    /* the verified zero stopped: emergency stop, the machine moved, closed */ \
    X(MEASURE_VERIFY_INTERRUPTED, 37, MSG_OUTCOME_VERIFY_INTERRUPTED) \
    /* a macro's zero or alignment without a result, its cancel without a rotation */ \
    X(MEASURE_NOTHING_TO_ACT_ON, 38, MSG_OUTCOME_NOTHING_TO_ACT_ON) \
    /* a macro's action in an emergency stop, with motion under way or machine */ \
    /* coordinates shown */ \
    X(MEASURE_MACHINE_NOT_READY, 39, MSG_OUTCOME_MACHINE_NOT_READY) \
    /* From 60 on: 39 was the last number below the core's reasons from 40, which keep */ \
    /* room for their own up to 59. */ \
    /* the verified corner: an edge not found along its arm of the crosshair */ \
    X(MEASURE_CORNER_EDGE_NOT_FOUND, 62, MSG_OUTCOME_CORNER_EDGE_NOT_FOUND) \
    /* the verified corner: not in the picture with an edge along each arm */ \
    X(MEASURE_CORNER_NOT_IN_VIEW, 63, MSG_OUTCOME_CORNER_NOT_IN_VIEW)

enum MeasureLaterOutcome {
#define MEASURE_LATER_OUTCOME_VALUE(outcome, value, text_id) outcome = value,
    MEASURE_LATER_OUTCOMES(MEASURE_LATER_OUTCOME_VALUE)
#undef MEASURE_LATER_OUTCOME_VALUE
};

enum {
    MEASURE_MAX_CALIBRATIONS = 2,
    MEASURE_MAX_FRAMES_AVERAGED = 10,
    MEASURE_FRAME_TIMEOUT_MS = 2000,
    WM_MEASURE_RESULT = WM_APP + 0x140,
    // Room for a kind's own part of a request and of a result.
    MEASURE_REQUEST_PART_BYTES = 2048,
    MEASURE_RESULT_PART_BYTES = 6144,
};

// A kind's own part of a request or a result: the struct its tool's header defines,
// copied with the request or the result as bytes the job does not read. kind_part
// gives it; a struct that does not fit or cannot be copied as bytes does not build.
template <size_t Bytes>
struct MeasureKindPart {
    alignas(8) unsigned char bytes[Bytes];
};

template <typename Part, size_t Bytes>
Part &kind_part(MeasureKindPart<Bytes> &part)
{
    static_assert(sizeof(Part) <= Bytes, "a kind's part fits its room");
    static_assert(alignof(Part) <= 8, "a kind's part is aligned in its room");
    static_assert(std::is_trivially_copyable<Part>::value, "a kind's part is copied as bytes");
    return *reinterpret_cast<Part *>(part.bytes);
}

template <typename Part, size_t Bytes>
const Part &kind_part(const MeasureKindPart<Bytes> &part)
{
    return kind_part<Part>(const_cast<MeasureKindPart<Bytes> &>(part));
}

struct MeasureRequest {
    const MeasureKind *kind;
    unsigned session;               // the requester's count of camera openings, to tell an old result
    int trigger_led;                // a macro's LED, put out once the result is delivered; 0: the operator's
    int direction;                  // what the request was asked with: the EdgeDirection of an edge snap
    double dro[3];                  // X, Y and Z as the host showed them at the request
    int spindle_reason;             // MEASURE_OK when crosshair_machine holds the crosshair's point
    MeasurePoint crosshair_machine; // the crosshair's point in spindle coordinates
    int calibration_reason;         // MEASURE_OK, or why the stored calibration cannot be used
    int calibration_count;          // 0 to MEASURE_MAX_CALIBRATIONS, in the machine's unit
    Calibration calibrations[MEASURE_MAX_CALIBRATIONS];
    int calibration_width, calibration_height;  // the frame size they were taken at
    MarkTrackOptions track;         // for the kinds that take or follow a mark
    LONGLONG asked_at;              // when the measurement was asked for (counter_now)
    LONGLONG rest_since;            // a kind with frames: the machine's rest it was filled in (MachineRest)
    double settle_limit_seconds;    // from asked_at: the machine and the picture at rest within it
    double settle_dwell_seconds;    // from rest_since: no frame measured that was delivered before
    int frames_to_average;          // 1 to MEASURE_MAX_FRAMES_AVERAGED; 1 for a kind without average
    MeasureKindPart<MEASURE_REQUEST_PART_BYTES> own;  // the kind's options and points
};

struct MeasureResult {
    MeasureRequest request;
    int reason;                     // MeasureReason or MeasureJobOutcome; MEASURE_OK when measured
    double seconds;                 // what the measurement itself took on the worker, all its frames
    int frames_used;                // the frames measured and averaged
    double waited_seconds;          // from the asking to the grab of the first frame measured
    LONGLONG first_grab;            // when the grab of the first frame measured began (counter_now)
    LONGLONG last_grab;             // by when the last frame measured had been delivered
    int frame_width, frame_height;  // 0 for a job without a frame
    MeasurePoint crosshair_pixel;   // the crosshair's centre in frame pixels
    double picture_scale_x;         // picture pixels per frame pixel (1 for the 1:1 view)
    double picture_scale_y;
    int machine_reason;             // why a point seen is not in machine units (measure_machine_conversion)
    MarkPosition mark;              // for a mark taken: the template's origin, scale 1
    MeasureKindPart<MEASURE_RESULT_PART_BYTES> own;  // what the kind found
};

// The window the worker posts WM_MEASURE_RESULT to, NULL for none; host's thread.
void set_measure_result_window(HWND window);

// Host's thread. Hands the request over: 1, or 0 while another one is under way (a
// result not yet taken is dropped by a new request).
int measure_job_request(const MeasureRequest *request);
// A request handed over and not yet answered.
bool measure_job_busy();
// The answer to the last request, once: true when there was one.
bool measure_job_take_result(MeasureResult *result);
// The request waiting found the machine moving before it had measured a frame: true,
// once, and the request is dropped, for the host's thread to ask for it again once the
// machine is at rest.
bool measure_job_take_lost_rest();
// Answers a request that no frame has served for MEASURE_FRAME_TIMEOUT_MS with
// MEASURE_NO_FRAME, and one whose time limit has passed with MEASURE_NEVER_SETTLED.
void measure_job_expire();
// Drops a request no cycle has taken up yet, and a result not yet taken (the camera
// closes).
void measure_job_cancel();

// The frame cycle, right after each grab, under the cycle lock: `frame` is what the
// grab delivered, NULL when nothing new came; `grab_began` when the grab was started
// (counter_now). Only the worker's cycles serve a request.
void measure_job_offer_frame(const CameraFrame *frame, LONGLONG grab_began);
// The worker, after each cycle and outside the lock: the measurement, if one waits.
void measure_job_run();

// For the kinds' average functions: the mean of values[0..count) (count >= 1) that
// carry standard deviations sigmas[...], its standard deviation and the values' spread.
struct FrameMean {
    double mean;
    double sigma;     // of the mean (measure_frame_mean says how)
    double spread;    // the values' sample standard deviation; 0 for one
    bool agree;       // no value farther from the mean than its uncertainty allows, none no number
};
void measure_frame_mean(const double *values, const double *sigmas, int count, FrameMean *mean);
// The mark's position averaged over the frames of a kind that takes or follows a mark:
// MEASURE_OK, or MEASURE_FRAMES_DISAGREE.
int measure_average_mark(const MeasureResult *frames, int count, MeasureResult *result);

// For the kinds' run functions, on the worker. The request's calibration at height z
// for the frame measured: MEASURE_OK or why there is none.
int measure_matrix_at(const MeasureRequest &request, const MeasureResult &result, double z, PixelMatrix *matrix);
// The matrix for a point seen in the frame now; its outcome also goes to
// result->machine_reason, and includes whether the crosshair's point is known.
int measure_machine_conversion(const MeasureRequest &request, MeasureResult *result, PixelMatrix *matrix);
// The mark at the crosshair into `mark` (released when none is usable), and the
// result's mark set to it.
int measure_take_mark(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result, MarkTemplate *mark);
// Where `mark` is in the frame now: MEASURE_NO_MARK without a template.
int measure_track_mark(const cv::Mat &frame, const MeasureRequest &request, const MarkTemplate &mark,
                       MeasureResult *result);
