// Prints what measuring costs the live image: the worker's frame cycle on drawn
// 640 x 480 and 3840 x 2160 scenes (an edge, a hole, a mark) with no measurement waiting and with one
// waiting at every frame, the measurement itself on the worker after the cycle, and
// the worker's whole time per frame against the host's 100 ms frame period. Every
// time is the median of many frames. Figures only; nothing here passes or fails.
#include "capture/camera_capture.h"
#include "capture/central_thread.h"
#include "capture/machine_rest.h"
#include "capture/measure_job.h"
#include "synthetic/synthetic_camera.h"
#include "common/host_access.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_resources.h"
#include "settings/settings_table.h"
#include "windows/measure_edge.h"
#include "windows/measurements.h"
#include "windows/window_classes.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

static const int FRAMES = 60;
static const double HOST_PERIOD_S = 0.1;   // a frame every Update, about ten a second

static double g_mark_position[3] = {50, 30, 0};

static void __cdecl machine_position(double position[3])
{
    for (int axis = 0; axis < 3; ++axis)
        position[axis] = g_mark_position[axis];
}

static double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The scenes at `width` x `height`: the 640 x 480 ones, everything in pixels (the hole's
// place and radius, the camera's pixels per millimetre) scaled with the width, the mark
// as large in pixels as at 640 x 480, the edge as near the crosshair in pixels as at
// 640 x 480: within the snap's search, which is in pixels.
static SyntheticCameraScript scene_camera(int scene, int width, int height)
{
    const double scale = width / 640.0;
    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    script.start_size = {width, height};
    script.accepted[script.accepted_count++] = script.start_size;
    script.scene = scene;
    script.look.noise_sigma = 5;
    script.look.blur_sigma = 1;
    script.look.jpeg_quality = 90;
    script.edge = {width / 2 + 20.3, height / 2.0, 0, 60, 180};
    script.circle = {width / 2 + 11.7 * scale, height / 2 - 3.6 * scale, 40 * scale, 40, 190};
    SyntheticMark &m = script.mark;
    m.xx = 1.0 / 64 / scale;
    m.yy = -1.0 / 64 / scale;
    m.working_distance = 58.8;
    m.crosshair_x = width / 2.0;
    m.crosshair_y = height / 2.0;
    m.mark_x = 50;
    m.mark_y = 30;
    m.mark_size = 1.2 / scale;
    m.line_width = 0.08 / scale;
    m.edge_softness = 0.01 / scale;
    m.background = 170;
    m.ink = 40;
    script.machine_position = machine_position;
    return script;
}

// One frame cycle on the worker: from the frame event to the cycle's end (the worker
// resets the event then); the measurement, if any, follows after that.
static double run_cycle()
{
    LONGLONG start = counter_now();
    SetEvent(g_frame_event);
    Sleep(0);
    while (WaitForSingleObject(g_frame_event, 0) == WAIT_OBJECT_0)
        YieldProcessor();
    return counter_seconds(start, counter_now());
}

// A request of `kind` as the tool window makes it with the machine at rest (this
// program is the host: no DRO moves, the queue is idle).
static MeasureRequest bench_request(int kind)
{
    watch_machine_rest();
    watch_machine_rest();
    MeasureRequest request = {};
    request.kind = measure_kind(kind);
    request.asked_at = counter_now();
    request.rest_since = machine_rest().since;
    request.settle_limit_seconds = 60;
    mark_track_default_options(&request.track);
    return request;
}

// Runs frame cycles until the request is answered, each after the worker has had time
// to compare and measure the frame before (`pause_ms`, more than that takes), the
// cycles' times into `cycles`.
static MeasureResult serve_request(std::vector<double> *cycles, DWORD pause_ms)
{
    MeasureResult result;
    for (;;) {
        cycles->push_back(run_cycle());
        Sleep(pause_ms);
        watch_machine_rest();
        if (measure_job_take_result(&result))
            return result;
    }
}

struct Figures {
    double cycle;          // frame cycles, none measured
    double cycle_waiting;  // frame cycles with a request waiting
    double measurement;    // the measurement on the worker
    double worker;         // worker's time per frame: the cycle and the measurement
    int refused;           // requests answered without a result: their time is no measurement's
};

static Figures bench_scene(int scene, int kind, int width, int height, int frames)
{
    Figures figures = {};
    SyntheticCameraScript script = scene_camera(scene, width, height);
    SyntheticCameraSetup(&script);
    g_settings.camera_width = width;
    g_settings.camera_height = height;
    g_selected_resolution.width = (uint32_t)width;
    g_selected_resolution.height = (uint32_t)height;
    if (!open_camera())
        return figures;
    g_windows_open = 1;
    std::vector<double> bare, waiting, measured;
    for (int i = 0; i < frames; ++i)
        bare.push_back(run_cycle());
    const DWORD pause_ms = width > 640 ? 150 : 30;
    if (kind == MEASURE_KIND_CALIBRATION_POINT) {
        MeasureRequest take = bench_request(MEASURE_KIND_CALIBRATION_MARK);
        measure_job_request(&take);
        std::vector<double> unused;
        serve_request(&unused, pause_ms);
    }
    for (int i = 0; i < frames; ++i) {
        MeasureRequest request = bench_request(kind);
        request.direction = EDGE_RIGHT;
        SnapOrCentreRequest &options = kind_part<SnapOrCentreRequest>(request.own);
        edge_snap_default_options(&options.snap);
        circle_find_default_options(&options.circle);
        measure_job_request(&request);
        // The cycles until the picture has settled and the frame is measured.
        const MeasureResult result = serve_request(&waiting, pause_ms);
        measured.push_back(result.seconds);
        figures.refused += result.reason != MEASURE_OK;
    }
    g_windows_open = 0;
    release_capture_and_dc();
    figures.cycle = median(bare);
    figures.cycle_waiting = median(waiting);
    figures.measurement = median(measured);
    figures.worker = figures.cycle_waiting + figures.measurement;
    return figures;
}

static void print_figures(const char *scene, const char *what, const Figures &f)
{
    printf("| %-7s | %-15s | %9.2f ms | %9.2f ms | %9.2f ms | %9.2f ms | %5.1f %% | %7d |\n", scene, what,
           f.cycle * 1e3, f.cycle_waiting * 1e3, f.measurement * 1e3, f.worker * 1e3, 100 * f.worker / HOST_PERIOD_S,
           f.refused);
}

int main()
{
    QueryPerformanceFrequency(&g_counter_frequency);
    g_module = GetModuleHandleA(NULL);
    register_window_classes();
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = g_module;
    window_class.lpszClassName = "BenchMeasureImage";
    RegisterClassA(&window_class);
    HWND window = CreateWindowExA(0, "BenchMeasureImage", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, NULL, NULL,
                                  g_module, NULL);
    g_image_window = window;
    hWndCameraFrameCV = window;
    g_settings.crosshair_on = 1;
    g_settings.crosshair_centred = 1;
    create_overlay_pens();
    g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_stop = 0;
    if (!start_worker_thread())
        return 1;

    printf("| %-7s | %-15s | %12s | %12s | %12s | %12s | %7s | %7s |\n", "scene", "measurement", "cycle",
           "cycle, waits", "measuring", "worker/frame", "period", "refused");
    printf("|---------|-----------------|--------------|--------------|--------------|--------------|---------|"
           "---------|\n");
    // At 4K the camera's drawing of each scene (blur, noise, JPEG) takes a good part of
    // a second: fewer frames.
    const struct {
        int width, height, frames;
    } sizes[] = {{640, 480, FRAMES}, {3840, 2160, FRAMES / 4}};
    for (const auto &size : sizes) {
        char edge[16], hole[16], mark[16];
        const bool small = size.width == 640;
        snprintf(edge, sizeof edge, "edge%s", small ? "" : " 4K");
        snprintf(hole, sizeof hole, "hole%s", small ? "" : " 4K");
        snprintf(mark, sizeof mark, "mark%s", small ? "" : " 4K");
        print_figures(edge, "snap",
                      bench_scene(SYNTHETIC_SCENE_EDGE, MEASURE_KIND_SNAP, size.width, size.height, size.frames));
        print_figures(hole, "centre fit",
                      bench_scene(SYNTHETIC_SCENE_CIRCLE, MEASURE_KIND_CENTRE, size.width, size.height, size.frames));
        print_figures(mark, "mark tracking", bench_scene(SYNTHETIC_SCENE_MARK, MEASURE_KIND_CALIBRATION_POINT,
                                                         size.width, size.height, size.frames));
    }
    printf("4K: the same scenes at 3840 x 2160, the image window showing its top left part 1:1.\n");
    printf("cycle: a frame cycle with nothing to measure (the synthetic camera drawing its scene is part of it);\n"
           "cycle, waits: with a measurement waiting (the frame copied for it, compared with the one before it\n"
           "after the cycle); measuring: the measurement on the\n"
           "worker after the cycle, outside the cycle lock; worker/frame: both together, against the 100 ms\n"
           "between two frames the host asks for; refused: requests answered without a result.\n");

    stop_worker_thread();
    DestroyWindow(window);
    return 0;
}
