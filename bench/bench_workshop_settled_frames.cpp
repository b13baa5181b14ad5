// Prints how many measurements used a frame taken before the machine had settled: the
// plug-in's own measuring (its update cycle watching the machine's rest, its frame
// cycle and worker settling and averaging the frames) on the workshop camera's
// pictures of the 3 mm hole, with a machine that moves a little before each
// measurement and rings after it stops, and a camera whose frames show the scene two
// frame periods before they are delivered. Beside it, in the same run, a naive
// measurement on the same machine: find centre on the second frame after the DROs
// stopped, as measurements were taken before they waited.
//
// This program is the host and the camera's driver: its clock is the simulation's,
// one update and one frame every 1/30 s (or at jittering intervals about it), and the
// plug-in's clock is the same (g_counter_source); it runs the frame cycle and the
// worker's measuring itself, so that it knows for every frame the camera delivered when
// its picture was taken and where the spindle truly was then. A frame counts as taken
// before the machine settled while the machine moved or its ringing had not yet died
// away to 1 % (the machine's ringing time); the frames a measurement used are those
// delivered between the grab of its first frame and its last. Figures only; nothing
// here passes or fails.
#include "capture/camera_capture.h"
#include "capture/frame_cycle.h"
#include "capture/measure_job.h"
#include "common/host_access.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_drawing.h"
#include "display/overlay_resources.h"
#include "host/measure_macros.h"
#include "measure/hole_centre.h"
#include "measure/picture_settle.h"
#include "settings/settings_table.h"
#include "synthetic/synthetic_camera.h"
#include "windows/measure_edge.h"
#include "windows/measurements.h"
#include "windows/window_classes.h"
#include "workshop_renderer.h"

#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

const int WIDTH = 640, HEIGHT = 480;
const double FRAME_PERIOD = 1.0 / 30;
const int LATENCY_FRAMES = 2;        // the camera's picture is this old when delivered
const double JOG_SPEED = 10;         // mm/s
const double PI = 3.14159265358979323846;

struct Ringing {
    double amplitude_mm, frequency, time;
};

// One row pair of the table: the machine, the camera's timing, the DROs, and the
// plug-in's settings for the rest.
struct Case {
    const char *name;
    Ringing ringing;
    double frame_jitter;     // seconds either way of the frame period, uniformly
    double dro_count_mm;     // the DROs show the position off by up to two counts of this
    double dwell_s;          // "Lorvane Measure settle dwell s"
    double tolerance_mm;     // "Lorvane Measure rest DRO tolerance mm"
    const char *how;         // the settled measurement's row
    int measurements_per_1000;
    bool with_naive;         // the naive measurement's row beside it
};

// The simulated machine: X and Y, moves at the jog speed, a decaying ringing along the
// last move after each stop.
struct Machine {
    Ringing ringing;
    double time = 0;
    double from[2] = {0, 0}, to[2] = {0, 0};
    double move_began = -1, move_seconds = 0;
    unsigned moves_begun = 0, moves_ended = 0;

    bool moving(double t) const { return t >= move_began && t < move_began + move_seconds; }
    double stopped_at() const { return move_began + move_seconds; }
    void commanded(double t, double p[2]) const
    {
        const double f = move_seconds > 0 ? fmin(1.0, fmax(0.0, (t - move_began) / move_seconds)) : 1;
        for (int axis = 0; axis < 2; ++axis)
            p[axis] = from[axis] + f * (to[axis] - from[axis]);
    }
    void truth(double t, double p[2]) const
    {
        commanded(t, p);
        const double since = t - stopped_at();
        if (since <= 0 || since >= ringing.time)
            return;
        const double length = hypot(to[0] - from[0], to[1] - from[1]);
        if (length <= 0)
            return;
        const double ring =
            ringing.amplitude_mm * exp(-4.6 * since / ringing.time) * sin(2 * PI * ringing.frequency * since);
        for (int axis = 0; axis < 2; ++axis)
            p[axis] += ring * (to[axis] - from[axis]) / length;
    }
    bool settled(double t) const { return !moving(t) && t - stopped_at() >= ringing.time; }
    void move_to(double x, double y)
    {
        commanded(time, from);
        to[0] = x;
        to[1] = y;
        move_began = time;
        move_seconds = hypot(x - from[0], y - from[1]) / JOG_SPEED;
        ++moves_begun;
    }
};

Machine g_machine_model;
unsigned char g_machine_block[MACHINE_BLOCK_SIZE];
// The simulation's clock, which runs on over every case, and the plug-in's reading of it.
double g_clock = 1000;
const double COUNTER_FREQUENCY = 1e7;
LONGLONG simulation_counter()
{
    return (LONGLONG)llround(g_clock * COUNTER_FREQUENCY);
}
// Each step's DRO jitter, in counts, X and Y, and the case's count.
int g_dro_counts[2];
double g_dro_count_mm;

// What the camera delivered: per frame, when it was delivered and what it shows.
struct FrameTruth {
    LONGLONG delivered;      // counter_now() at the draw, inside the grab
    double time;             // the simulation's time then
    bool before_settled;
    bool moving;             // the machine moved while the picture was taken
    double off_rest_mm;      // how far the spindle was from where it came to rest
};
std::vector<FrameTruth> g_frames;
WorkshopRenderer g_renderer;
WorkshopSnapshot g_snapshot;
cv::Mat g_picture;           // the last picture drawn, for the naive measurement

double __cdecl host_dro(int dro)
{
    double p[2];
    g_machine_model.commanded(g_machine_model.time, p);
    if (dro == DRO_AXIS_X || dro == DRO_AXIS_X + 1)
        return p[dro - DRO_AXIS_X] + g_dro_counts[dro - DRO_AXIS_X] * g_dro_count_mm;
    return 0;
}

void __cdecl host_set_dro_ignored(int, double) {}
int __cdecl host_led_off(unsigned short) { return 0; }

void write_queue_words()
{
    const uint32_t a = g_machine_model.moves_begun, b = g_machine_model.moves_ended;
    memcpy(g_machine_block + MACHINE_QUEUE_POS_A, &a, 4);
    memcpy(g_machine_block + MACHINE_QUEUE_POS_B, &b, 4);
}

int __cdecl draw_workshop(unsigned frame_number, int width, int height, unsigned char *pixels, int step)
{
    const Machine &m = g_machine_model;
    const double exposed = m.time - LATENCY_FRAMES * FRAME_PERIOD;
    double p[2], rest[2];
    m.truth(exposed, p);
    m.commanded(1e9, rest);
    g_snapshot.position[0] = p[0];
    g_snapshot.position[1] = p[1];
    if (!workshop_render(g_renderer, g_snapshot, width, height, frame_number, g_picture))
        return 0;
    for (int y = 0; y < height; ++y)
        memcpy(pixels + (size_t)y * step, g_picture.ptr(y), (size_t)width);
    g_frames.push_back({counter_now(), m.time, !m.settled(exposed), m.moving(exposed), hypot(p[0] - rest[0], p[1] - rest[1])});
    return 1;
}

std::mt19937 g_timing_random(777);
double g_frame_jitter;

// One step of the simulation: the machine's time, the host's update, a frame cycle
// and the worker's measuring after it.
void step()
{
    Machine &m = g_machine_model;
    const double period =
        FRAME_PERIOD + g_frame_jitter * std::uniform_real_distribution<double>(-1, 1)(g_timing_random);
    m.time += period;
    g_clock += period;
    for (int &counts : g_dro_counts)
        counts = g_dro_count_mm > 0 ? std::uniform_int_distribution<int>(-2, 2)(g_timing_random) : 0;
    if (m.moves_ended < m.moves_begun && !m.moving(m.time))
        m.moves_ended = m.moves_begun;
    write_queue_words();
    update_measurements();
    frame_cycle();
    measure_job_run();
}

struct Figures {
    int measurements = 0, refused = 0, with_unsettled = 0, with_ringing = 0;
    double largest_error = 0, largest_off_rest = 0;
    std::vector<double> waits;
    std::map<int, int> refused_by_status;
};
// Refusals without a result of the worker's: still under way when the benchmark stopped
// waiting (10 s), or refused before a frame while waiting for the machine's rest (the
// message says why: the time limit passed).
enum { UNDER_WAY = -1, REFUSED_WAITING_FOR_REST = -2 };

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void print_row(const char *machine, const char *how, const Figures &f)
{
    printf("| %-40s | %-27s | %5d | %7d | %14d | %14d | %8.3f px | %7.2f um | %6.3f s |\n", machine, how,
           f.measurements, f.refused, f.with_unsettled, f.with_ringing, f.largest_error, 1000 * f.largest_off_rest,
           median(f.waits));
    if (f.refused_by_status.empty())
        return;
    printf("|   refused by status:");
    for (const auto &status : f.refused_by_status) {
        if (status.first == UNDER_WAY)
            printf(" still under way x %d", status.second);
        else if (status.first == REFUSED_WAITING_FOR_REST)
            printf(" before a frame, waiting for the rest x %d", status.second);
        else
            printf(" %d x %d", status.first, status.second);
    }
    printf("\n");
}

// The frame moved, or showed the spindle off its rest by more than 1 % of the ringing.
bool visibly_unsettled(const FrameTruth &frame, const Ringing &ringing)
{
    return frame.moving || frame.off_rest_mm > 0.01 * ringing.amplitude_mm;
}

// The hole's centre in the picture with the spindle at rest where it is going.
void true_centre(const double hole[2], double *i, double *j)
{
    double rest[6] = {0, 0, 0, 0, 0, 0};
    g_machine_model.commanded(1e9, rest);
    workshop_machine_to_pixel(g_snapshot.scene, WIDTH, HEIGHT, rest, hole[0], hole[1], i, j);
}

void run(const Case &c, int measurements, bool with_naive)
{
    const Ringing &ringing = c.ringing;
    g_machine_model = Machine();
    g_machine_model.ringing = ringing;
    g_frame_jitter = c.frame_jitter;
    g_dro_count_mm = c.dro_count_mm;
    g_settings.measure_settle_dwell_s = c.dwell_s;
    g_settings.measure_rest_tolerance_mm = c.tolerance_mm;
    const WorkshopHole &hole = workshop_hole(0);
    double centre[2];
    workshop_plate_to_machine(g_snapshot.scene, hole.u, hole.v, &centre[0], &centre[1]);
    double dx, dy;
    workshop_offset_at(g_snapshot.scene.camera, WIDTH, HEIGHT, 0, &dx, &dy);
    // The spindle where the crosshair is over the hole's centre.
    const double home[2] = {centre[0] - dx, centre[1] - dy};
    g_machine_model.from[0] = g_machine_model.to[0] = home[0];
    g_machine_model.from[1] = g_machine_model.to[1] = home[1];
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> around(-0.4, 0.4);
    Figures settled, naive;
    CircleFindOptions options;
    circle_find_default_options(&options);
    CircleResult circle;
    for (int k = 0; k < 40; ++k)
        step();
    for (int n = 0; n < measurements; ++n) {
        // A move of a few tenths of a millimetre near the hole, then a measurement asked
        // for at once, while the machine still moves.
        g_machine_model.move_to(home[0] + around(random), home[1] + around(random));
        step();
        double i, j;
        true_centre(centre, &i, &j);
        const size_t first_frame = g_frames.size();
        const double asked_at = g_machine_model.time;
        measure_centre(0);
        bool naive_done = false;
        int frames_after_stop = -1;
        for (int k = 0; k < 300 && (measurement_under_way() || !naive_done); ++k) {
            step();
            // The naive measurement: the second frame after the update that saw the DROs
            // stop (the first may have been grabbed before it).
            if (!with_naive)
                naive_done = true;
            if (!naive_done && !g_machine_model.moving(g_machine_model.time - FRAME_PERIOD) && ++frames_after_stop == 2) {
                naive_done = true;
                ++naive.measurements;
                find_circle_centre(g_picture, WIDTH / 2.0, HEIGHT / 2.0, &options, &circle);
                const FrameTruth &used = g_frames.back();
                naive.with_unsettled += used.before_settled ? 1 : 0;
                naive.with_ringing += visibly_unsettled(used, ringing) ? 1 : 0;
                naive.largest_off_rest = fmax(naive.largest_off_rest, used.off_rest_mm);
                if (circle.found)
                    naive.largest_error = fmax(naive.largest_error, hypot(circle.centre.x - i, circle.centre.y - j));
                else
                    ++naive.refused;
            }
        }
        ++settled.measurements;
        const MeasureResult *r = shown_measure_result();
        if (measurement_under_way() || !r || r->reason != MEASURE_OK) {
            ++settled.refused;
            ++settled.refused_by_status[measurement_under_way() ? UNDER_WAY : !r ? REFUSED_WAITING_FOR_REST : r->reason];
            continue;
        }
        const SnapOrCentreResult &found = kind_part<SnapOrCentreResult>(r->own);
        settled.largest_error = fmax(settled.largest_error, hypot(found.circle.centre.x - i, found.circle.centre.y - j));
        bool unsettled = false, ringing_seen = false, first = true;
        for (size_t f = first_frame; f < g_frames.size(); ++f) {
            if (g_frames[f].delivered < r->first_grab || g_frames[f].delivered > r->last_grab)
                continue;
            if (first)
                settled.waits.push_back(g_frames[f].time - asked_at);
            first = false;
            unsettled = unsettled || g_frames[f].before_settled;
            ringing_seen = ringing_seen || visibly_unsettled(g_frames[f], ringing);
            settled.largest_off_rest = fmax(settled.largest_off_rest, g_frames[f].off_rest_mm);
        }
        settled.with_unsettled += unsettled ? 1 : 0;
        settled.with_ringing += ringing_seen ? 1 : 0;
        forget_shown_measure_result();
    }
    print_row(c.name, c.how, settled);
    if (with_naive)
        print_row(c.name, "naive: 2nd frame after stop", naive);
}

// Every measuring setting at its default, as a first start has them.
void default_measure_settings()
{
    for (int row = FIRST_MEASURE_ROW; row <= SETTINGS_ROW_COUNT; ++row) {
        const SettingEntry *entry = setting_row(row);
        if (entry->type == REG_DWORD)
            setting_word(row) = default_word(row);
        else if (entry->type == REG_BINARY)
            *static_cast<double *>(entry->live) = *static_cast<const double *>(entry->default_value);
    }
}

double default_double(int row)
{
    return *static_cast<const double *>(setting_row(row)->default_value);
}

// What comparing two frames costs at 640 x 480 and 1600 x 1200.
void print_comparison_cost()
{
    for (int width : {640, 1600}) {
        const int height = width * 3 / 4;
        WorkshopRenderer renderer;
        cv::Mat a, b, ra, rb;
        workshop_render(renderer, g_snapshot, width, height, 1, a);
        workshop_render(renderer, g_snapshot, width, height, 2, b);
        std::vector<double> times;
        PictureChange change;
        for (int k = 0; k < 30; ++k) {
            LONGLONG start = counter_now();
            reduce_for_comparison(b, rb);
            compare_pictures(ra.empty() ? rb : ra, rb, &change);
            times.push_back(counter_seconds(start, counter_now()));
            reduce_for_comparison(a, ra);
        }
        printf("comparing a frame with the one before: %.2f ms at %d x %d\n", 1e3 * median(times), width, height);
    }
}

} // namespace

// The number of measurements on the worn machine may be given (default 1,000); the
// other cases get their share of every 1,000.
int main(int argc, char **argv)
{
    const int measurements = argc > 1 ? atoi(argv[1]) : 1000;
    QueryPerformanceFrequency(&g_counter_frequency);
    g_module = GetModuleHandleA(NULL);
    register_window_classes();
    // The image window the frames are shown in, hidden.
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = g_module;
    window_class.lpszClassName = "BenchSettledImage";
    RegisterClassA(&window_class);
    HWND window = CreateWindowExA(0, "BenchSettledImage", "bench", WS_POPUP, 0, 0, WIDTH, HEIGHT, NULL, NULL, g_module, NULL);
    g_image_window = window;
    hWndCameraFrameCV = window;
    create_overlay_pens();
    g_host.GetDRO = host_dro;
    g_host.SetDRO = host_set_dro_ignored;
    g_host.GetLED = host_led_off;
    g_machine = g_machine_block;
    default_measure_settings();
    g_settings.camera_width = WIDTH;
    g_settings.camera_height = HEIGHT;
    g_settings.crosshair_centred = 1;
    g_selected_resolution.width = WIDTH;
    g_selected_resolution.height = HEIGHT;
    set_image_middle(WIDTH / 2, HEIGHT / 2);
    workshop_scene_default(&g_snapshot.scene);

    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    script.channels = 1;
    script.scene = SYNTHETIC_SCENE_DRAWN;
    script.draw_frame = draw_workshop;
    SyntheticCameraSetup(&script);
    // This thread runs the cycles and the measuring: it is the worker.
    g_worker_thread_id = GetCurrentThreadId();
    if (!open_camera())
        return 1;
    g_windows_open = 1;
    frame_cycle_camera_opened();

    printf("| %-40s | %-27s | %5s | %7s | %14s | %14s | %11s | %10s | %8s |\n", "machine", "measurement", "count",
           "refused", "unsettled used", "off rest > 1 %", "largest err", "off rest", "wait");
    printf("|------------------------------------------|-----------------------------|-------|---------|----------------|"
           "----------------|-------------|------------|----------|\n");
    // From here on the plug-in's clock is the simulation's.
    g_counter_frequency.QuadPart = (LONGLONG)COUNTER_FREQUENCY;
    g_counter_source = simulation_counter;
    const Ringing worn = {0.008, 30, 0.3}, well = {0.002, 30, 0.1}, worn_27 = {0.008, 27, 0.3};
    const double DWELL = default_double(ROW_MEASURE_SETTLE_DWELL_S), TOLERANCE = default_double(ROW_MEASURE_REST_TOLERANCE_MM);
    const Case cases[] = {
        {"worn: 8 um, 0.3 s", worn, 0, 0, DWELL, TOLERANCE, "settled (defaults)", 1000, true},
        {"worn: 8 um, 0.3 s", worn, 0, 0, 0, TOLERANCE, "settled, no dwell", 300, false},
        {"well-behaved: 2 um, 0.1 s", well, 0, 0, DWELL, TOLERANCE, "settled (defaults)", 300, true},
        {"well-behaved: 2 um, 0.1 s", well, 0, 0, 0, TOLERANCE, "settled, no dwell", 300, false},
        {"worn, DROs jitter 2 counts of 1 um", worn, 0, 0.001, DWELL, TOLERANCE, "settled (defaults)", 300,
         false},
        {"worn, DROs jitter 2 counts of 1 um", worn, 0, 0.001, DWELL, 0, "settled, DROs exactly still", 30, false},
        {"worn at 27 Hz, frames +-4 ms", worn_27, 0.004, 0, DWELL, TOLERANCE, "settled (defaults)", 300,
         false},
    };
    for (const Case &c : cases)
        run(c, std::max(1, measurements * c.measurements_per_1000 / 1000), c.with_naive);
    g_counter_source = NULL;
    QueryPerformanceFrequency(&g_counter_frequency);
    printf("defaults: a dwell of %.1f s after the DROs stop, DROs at rest within %.3f mm; no dwell: the picture tests\n"
           "alone. The DROs' jitter: each update shows X and Y off by -2 to +2 counts.\n", DWELL, TOLERANCE);
    printf("unsettled used: measurements that used a frame whose picture was taken while the machine moved or before\n"
           "its ringing's envelope had died away to 1 %% (its ringing time); off rest > 1 %%: that used a frame taken\n"
           "while the machine moved or with the spindle farther from its rest than 1 %% of the ringing's amplitude;\n"
           "largest err: the centre found against the hole's true centre with the spindle at rest, px; off rest: the\n"
           "farthest the spindle was from its rest in a frame used; wait: median simulated seconds from the asking\n"
           "(during the move) to the delivery of the first frame used. Frames every 1/30 s show the scene %d frame\n"
           "periods before their delivery; a ringing of 30 Hz is seen at the same phase in each frame after a stop.\n",
           LATENCY_FRAMES);
    print_comparison_cost();
    g_windows_open = 0;
    release_capture_and_dc();
    DestroyWindow(window);
    return 0;
}
