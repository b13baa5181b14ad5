// Prints what the frame path costs, as a table: one frame cycle with every overlay and
// readout on, 1:1 and stretched, against the bare blit of the same frame, against the
// pipeline a user would write with OpenCV alone and against the HALFTONE stretch, from
// 640 x 480 to 3840 x 2160 (the full-HD and 4K rows with their targets); a screenshot
// of a 4K frame; one Update with everything on; the latency from the frame event to
// the finished blit; and the heap, GDI objects and handles after the first frame, after
// many frames and after many camera open and close cycles, at 640 x 480 and at 4K.
// Every time is the median of several rounds. Figures only; nothing here passes or
// fails.
#include "capture/camera_capture.h"
#include "capture/camera_device.h"
#include "capture/central_thread.h"
#include "capture/frame_cycle.h"
#include "capture/jpeg_file.h"
#include "synthetic/synthetic_camera.h"
#include "common/host_access.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "gdi_counter.h"
#include "host/host_interface.h"
#include "process_counters.h"
#include "settings/settings_table.h"
#include "windows/window_classes.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

static const int ROUNDS = 9;
static const int LONG_RUN_FRAMES = 10000;
static const int OPEN_CLOSE_CYCLES = 100;
static const double HOST_PERIOD_S = 0.1;   // the host calls Update about ten times a second
static const double ONE_TO_ONE_TARGET = 1.05;   // x (grab + bare blit)
static const double STRETCHED_TARGET = 2.0;     // x the bare blit of the frame 1:1

static double seconds_since(LONGLONG start)
{
    return counter_seconds(start, counter_now());
}

// Median over the rounds of the mean time of `iterations` calls of `step`.
static double median_seconds(int iterations, const std::function<void()> &step)
{
    std::vector<double> rounds;
    for (int round = 0; round < ROUNDS; ++round) {
        LONGLONG start = counter_now();
        for (int i = 0; i < iterations; ++i)
            step();
        GdiFlush();
        rounds.push_back(seconds_since(start) / iterations);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[ROUNDS / 2];
}

static HWND create_image_window(int width, int height)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "BenchImage";
    RegisterClassA(&window_class);
    return CreateWindowExA(0, "BenchImage", "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                           window_class.hInstance, NULL);
}

static void use_sizes(int frame_width, int frame_height, int image_width, int image_height, bool stretched)
{
    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    script.start_size.width = frame_width;
    script.start_size.height = frame_height;
    SyntheticCameraSetup(&script);
    g_settings.camera_width = image_width;
    g_settings.camera_height = image_height;
    g_settings.image_scalable = stretched ? 1 : 0;
    g_selected_resolution.width = (uint32_t)frame_width;
    g_selected_resolution.height = (uint32_t)frame_height;
    SetWindowPos(g_image_window, NULL, 0, 0, image_width, image_height, SWP_NOMOVE | SWP_NOZORDER);
}

static double LORVANE_CDECL bench_get_dro(int dro)
{
    return 12.0 + dro * 0.001;
}

static int LORVANE_CDECL bench_get_led(unsigned short led)
{
    return 0;
}

// Every overlay and readout a user can switch on.
static void switch_everything_on()
{
    static const int rows[] = {ROW_CROSSHAIR_ON,  ROW_CIRCLE_ON,      ROW_RECTANGLE_ON,      ROW_SHOW_COORDS,
                               ROW_SHOW_DISTANCE, ROW_SHOW_DIFF,      ROW_SHOW_CROSSHAIR_POS, ROW_CROSSHAIR_CENTRED,
                               ROW_SHOW_POS_X,    ROW_SHOW_POS_Y,     ROW_SHOW_POS_Z,        ROW_SHOW_DIST_X,
                               ROW_SHOW_DIST_Y,   ROW_DIFF_UNIT_SYSTEM};
    for (int row : rows)
        setting_word(row) = 1;
    g_settings.crosshair_gap = 10;
    g_settings.crosshair_red = 255;
    g_settings.circle_blue = 255;
    g_settings.rectangle_green = 255;
    g_settings.rectangle_width = 120;
    g_settings.rectangle_height = 80;
    g_settings.start_point_x = 100;
    g_settings.start_point_y = 80;
    g_settings.start_point_length = 20;
    g_working_circle_diameter = 150;
    create_overlay_pens();
}

// The frame as the camera delivers it, into the device's own buffer.
static CameraFrame grab_frame()
{
    CameraFrame frame;
    camera_device_grab(&frame);
    return frame;
}

// The header of a colour frame (the synthetic camera delivers 3 channels, top down).
static BITMAPINFO frame_info(const CameraFrame &frame)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.width;
    info.bmiHeader.biHeight = frame.origin == 0 ? -frame.height : frame.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)(8 * frame.channels);
    return info;
}

// What the frame path did before: the frame straight from the camera's buffer.
static void bare_blit(HDC dc, const CameraFrame &frame)
{
    BITMAPINFO info = frame_info(frame);
    SetDIBitsToDevice(dc, 0, 0, (DWORD)frame.width, (DWORD)frame.height, 0, 0, 0, (UINT)frame.height, frame.pixels,
                      &info, DIB_RGB_COLORS);
}

static void halftone_blit(HDC dc, const CameraFrame &frame, int width, int height)
{
    BITMAPINFO info = frame_info(frame);
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, 0, 0, width, height, 0, 0, frame.width, frame.height, frame.pixels, &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

// The pipeline a user would write with OpenCV alone: copy the frame (scaled when the
// view is stretched), draw the same overlays with OpenCV into the copy, blit the copy.
static cv::Mat g_opencv_copy;

static void opencv_alone(HDC dc, const CameraFrame &frame, int width, int height, bool stretched)
{
    cv::Mat source(frame.height, frame.width, CV_8UC3, const_cast<unsigned char *>(frame.pixels), (size_t)frame.step);
    if (stretched)
        cv::resize(source, g_opencv_copy, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    else
        source.copyTo(g_opencv_copy);
    const cv::Point centre(width / 2, height / 2);
    const cv::Scalar red(0, 0, 255), blue(255, 0, 0), green(0, 255, 0), yellow(0, 250, 250);
    cv::line(g_opencv_copy, cv::Point(0, centre.y), cv::Point(centre.x - 10, centre.y), red);
    cv::line(g_opencv_copy, cv::Point(centre.x + 10, centre.y), cv::Point(width, centre.y), red);
    cv::line(g_opencv_copy, cv::Point(centre.x, 0), cv::Point(centre.x, centre.y - 10), red);
    cv::line(g_opencv_copy, cv::Point(centre.x, centre.y + 10), cv::Point(centre.x, height), red);
    cv::circle(g_opencv_copy, centre, 75, blue);
    cv::rectangle(g_opencv_copy, cv::Rect(centre.x - 60, centre.y - 40, 120, 80), green);
    cv::line(g_opencv_copy, cv::Point(90, 80), cv::Point(110, 80), yellow);
    cv::line(g_opencv_copy, cv::Point(100, 70), cv::Point(100, 90), yellow);
    CameraFrame copy = {g_opencv_copy.cols, g_opencv_copy.rows, 3, 8, 0, (int)g_opencv_copy.step[0],
                        g_opencv_copy.data};
    bare_blit(dc, copy);
}

static void print_row(const char *what, double seconds, double baseline, const char *baseline_name)
{
    printf("| %-58s | %9.3f ms | %6.2f x %-24s |\n", what, seconds * 1e3, seconds / baseline, baseline_name);
}

// Frames this wide or wider are timed over fewer calls a round.
static int iterations_for(int frame_width)
{
    return frame_width >= 3000 ? 8 : frame_width > 1000 ? 20 : 60;
}

// The targets of the larger sizes: the cycle 1:1 within 1.05 x (grab + bare blit), the
// stretched cycle within 2 x the bare blit of the frame 1:1.
static void print_target(const char *what, double ratio, double target)
{
    printf("| %-58s | %12s | %-33s |\n", what, ratio <= target ? "met" : "MISSED", "");
}

static void bench_frames(int frame_width, int frame_height, bool stretched, int view_width = 640,
                         int view_height = 480, double target = 0)
{
    int width = stretched ? view_width : frame_width, height = stretched ? view_height : frame_height;
    use_sizes(frame_width, frame_height, width, height, stretched);
    if (!open_camera()) {
        printf("%dx%d: camera did not open\n", frame_width, frame_height);
        return;
    }
    g_windows_open = 1;
    HDC dc = g_image_dc;
    for (int i = 0; i < 10; ++i)
        frame_cycle();

    char title[96];
    if (stretched)
        snprintf(title, sizeof title, "%dx%d stretched to %dx%d", frame_width, frame_height, width, height);
    else
        snprintf(title, sizeof title, "%dx%d 1:1", frame_width, frame_height);
    int iterations = iterations_for(frame_width);
    double cycle = median_seconds(iterations, [] { frame_cycle(); });
    double grab = median_seconds(iterations, [] { grab_frame(); });
    CameraFrame frame = grab_frame();
    double blit = median_seconds(iterations, [&] { bare_blit(dc, frame); });
    double opencv = median_seconds(iterations, [&] { opencv_alone(dc, grab_frame(), width, height, stretched); });
    double baseline = grab + blit;
    printf("| %-58s | %12s | %-35s |\n", title, "", "");
    print_row("  frame_cycle, every overlay and readout on", cycle, baseline, "(grab + bare blit)");
    print_row("  camera grab", grab, baseline, "(grab + bare blit)");
    print_row("  bare blit of the same frame", blit, baseline, "(grab + bare blit)");
    print_row("  OpenCV alone: copy, draw, blit", opencv, baseline, "(grab + bare blit)");
    print_row("  frame_cycle against OpenCV alone", cycle, opencv, "(OpenCV alone)");
    if (target > 0)
        print_target("  target: frame_cycle within 1.05 x (grab + bare blit)", cycle / baseline, target);
    if (stretched) {
        double halftone = median_seconds(3, [&] {
            CameraFrame grabbed = grab_frame();
            halftone_blit(dc, grabbed, width, height);
        });
        print_row("  grab + HALFTONE stretch (the old stretched view)", halftone, baseline, "(grab + bare blit)");
        print_row("  frame_cycle against the HALFTONE stretch", cycle, halftone, "(HALFTONE)");
    }
    g_windows_open = 0;
    release_capture_and_dc();
}

// The same frame 1:1, the baseline the stretched view is held to.
static void bench_stretch_against_full_blit(int frame_width, int frame_height, int view_width, int view_height,
                                            double target = 0)
{
    int iterations = iterations_for(frame_width);
    use_sizes(frame_width, frame_height, frame_width, frame_height, false);
    if (!open_camera())
        return;
    HDC dc = g_image_dc;
    CameraFrame frame = grab_frame();
    double full_blit = median_seconds(iterations, [&] { bare_blit(dc, frame); });
    release_capture_and_dc();
    use_sizes(frame_width, frame_height, view_width, view_height, true);
    if (!open_camera())
        return;
    g_windows_open = 1;
    double stretched = median_seconds(iterations, [] { frame_cycle(); });
    g_windows_open = 0;
    release_capture_and_dc();
    char what[96], baseline[32];
    snprintf(what, sizeof what, "%dx%d stretched to %dx%d against the 1:1 bare blit", frame_width, frame_height,
             view_width, view_height);
    snprintf(baseline, sizeof baseline, "(%dx%d blit)", frame_width, frame_height);
    print_row(what, stretched, full_blit, baseline);
    if (target > 0)
        print_target("  target: within 2 x the 1:1 bare blit", stretched / full_blit, target);
}

// A screenshot of a full-size frame as the cycle writes it: encoded at quality 95 and
// written, against the host period it must fit in.
static void bench_screenshot(int width, int height)
{
    use_sizes(width, height, width, height, false);
    if (!open_camera())
        return;
    CameraFrame frame = grab_frame();
    const char *path = "bench_screenshot.jpg";
    int written = 1;
    double seconds = median_seconds(1, [&] { written &= camera_save_jpeg(path, &frame); });
    release_capture_and_dc();
    DeleteFileA(path);
    char what[96];
    snprintf(what, sizeof what, "Screenshot %dx%d, JPEG quality 95%s", width, height, written ? "" : " (FAILED)");
    printf("| %-58s | %9.3f ms | %6.2f x the 100 ms host period      |\n", what, seconds * 1e3,
           seconds / HOST_PERIOD_S);
}

static void bench_update()
{
    SetGetDRO(bench_get_dro);
    SetGetLED(bench_get_led);
    HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_frame_event = event;
    g_settings.framerate = 1;
    g_settings.macro_control = 1;
    g_settings.led_screenshot = 1105;
    g_settings.dro_crosshair_x = 1000;
    g_settings.dro_crosshair_y = 1001;
    g_settings.dro_diameter = 1002;
    g_windows_open = 1;
    g_camera_open = 1;
    double update = median_seconds(20000, [] {
        Update();
        g_cycle_busy = 0;
    });
    printf("| %-58s | %9.3f us | %6.3f %% of the 100 ms host period    |\n",
           "Update: macro control, screenshot LED, DRO selectors on", update * 1e6, 100.0 * update / HOST_PERIOD_S);
    g_windows_open = 0;
    g_camera_open = 0;
    g_frame_event = NULL;
    CloseHandle(event);
}

// From the frame event being set to the worker having blitted the frame (the worker
// resets the event after its cycle).
static void bench_latency()
{
    use_sizes(640, 480, 640, 480, false);
    g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_stop = 0;
    if (!start_worker_thread() || !open_camera())
        return;
    g_windows_open = 1;
    std::vector<double> latencies;
    for (int i = 0; i < 200; ++i) {
        LONGLONG start = counter_now();
        SetEvent(g_frame_event);
        Sleep(0);
        while (WaitForSingleObject(g_frame_event, 0) == WAIT_OBJECT_0)
            YieldProcessor();
        latencies.push_back(seconds_since(start));
        Sleep(2);
    }
    std::sort(latencies.begin(), latencies.end());
    printf("| %-58s | %9.3f ms | 95th percentile %8.3f ms           |\n", "Latency: frame event to blit done (640x480)",
           latencies[latencies.size() / 2] * 1e3, latencies[latencies.size() * 95 / 100] * 1e3);
    g_windows_open = 0;
    stop_worker_thread();
    release_capture_and_dc();
}

static void print_resources(const char *when)
{
    GdiCounts counts = gdi_counter_snapshot();
    long gdi = 0;
    for (int kind = 0; kind < GDI_KIND_COUNT; ++kind)
        gdi += counts.live[kind];
    printf("| %-40s | %12zu | %11ld | %8lu |\n", when, heap_bytes_in_use(), gdi, open_handles());
}

// After the first frame, after `frames` frames, and after twice `cycles` camera opens
// and closes: a leak per opening would show as a second step of the same size.
static void bench_resources(int width, int height, int frames, int cycles)
{
    use_sizes(width, height, width, height, false);
    if (!open_camera())
        return;
    char when[64];
    g_windows_open = 1;
    frame_cycle();
    snprintf(when, sizeof when, "%dx%d after the first frame", width, height);
    print_resources(when);
    for (int i = 0; i < frames; ++i)
        frame_cycle();
    snprintf(when, sizeof when, "%dx%d after %d frames", width, height, frames);
    print_resources(when);
    g_windows_open = 0;
    release_capture_and_dc();
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < cycles; ++i) {
            if (!open_camera())
                return;
            create_overlay_pens();
            g_windows_open = 1;
            frame_cycle();
            g_windows_open = 0;
            release_capture_and_dc();
            delete_overlay_pens();
        }
        open_camera();
        create_overlay_pens();
        g_windows_open = 1;
        frame_cycle();
        snprintf(when, sizeof when, "%dx%d after %d opens and closes", width, height, round * cycles);
        print_resources(when);
        g_windows_open = 0;
        release_capture_and_dc();
    }
}

int main()
{
    std::string error;
    if (!gdi_counter_install(GetModuleHandleA(NULL), &error))
        printf("GDI objects are not counted: %s\n", error.c_str());
    QueryPerformanceFrequency(&g_counter_frequency);
    g_module = GetModuleHandleA(NULL);
    register_window_classes();
    SetGetDRO(bench_get_dro);
    switch_everything_on();
    HWND window = create_image_window(3840, 2160);
    g_image_window = window;
    hWndCameraFrameCV = window;
    create_fonts();
    create_display_pos_diff();
    create_display_crosshair_pos();
    ShowWindow(g_crosshair_pos_window, SW_SHOW);

    printf("| %-58s | %12s | %-35s |\n", "frame path", "median", "ratio");
    printf("|------------------------------------------------------------|--------------|-------------------------------------|\n");
    bench_frames(640, 480, false);
    bench_frames(640, 480, true);
    bench_frames(1600, 1200, false);
    bench_frames(1600, 1200, true);
    bench_stretch_against_full_blit(1600, 1200, 640, 480);
    for (const Resolution &size : {Resolution{1920, 1080}, Resolution{3840, 2160}}) {
        bench_frames((int)size.width, (int)size.height, false, 0, 0, ONE_TO_ONE_TARGET);
        bench_frames((int)size.width, (int)size.height, true, 1280, 720);
        bench_stretch_against_full_blit((int)size.width, (int)size.height, 1280, 720, STRETCHED_TARGET);
    }
    bench_screenshot(3840, 2160);
    bench_update();
    bench_latency();
    printf("\n| %-40s | %12s | %11s | %8s |\n", "resources in use", "heap bytes", "GDI objects", "handles");
    printf("|------------------------------------------|--------------|-------------|----------|\n");
    bench_resources(640, 480, LONG_RUN_FRAMES, OPEN_CLOSE_CYCLES);
    bench_resources(3840, 2160, LONG_RUN_FRAMES / 10, OPEN_CLOSE_CYCLES / 5);

    destroy_readout_windows();
    DestroyWindow(window);
    return 0;
}
