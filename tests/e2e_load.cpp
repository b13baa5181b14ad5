// A minute of load: the host calls Update about every millisecond with "Lorvane
// Framerate" 1 while the operator changes the control panel's sizes, angle, colours
// and switches, switches the readouts, asks for screenshots by LED and starts and
// stops the camera from the menu, the Terminate button and the LEDs, on a fixed
// seeded schedule. Afterwards nothing may hang (a watchdog ends the process and
// shows where each thread stood), no setting may be lost, nothing may be leaked, and
// the frames shown must keep up with the frames asked for. The figures go to the
// standard output on the lines beginning "load:".
#include "camera_fixture.h"
#include "gdi_counter.h"
#include "jpeg_size.h"
#include "plugin_calls.h"
#include "process_counters.h"
#include "resources/resource.h"
#include "watchdog.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int LED_CAMERA_ON = 1102, LED_CAMERA_OFF = 1103, LED_SCREENSHOT = 1105;
const int FRAME_WIDTH = 640, FRAME_HEIGHT = 480;
const DWORD RUN_MS = 60000;
const int WATCHDOG_S = 100;     // warm-up, the run, the closing checks: about 62 s
// The schedule's seed; LORVANE_LOAD_SEED=<number> in the environment runs another.
const unsigned SEED = 4711;
// A frame seen must be read twice alike: a picture being blitted over may show the
// counter bars of two frames at once.
const int READS_PER_FRAME = 2;
// An idle worker serves one request at once; this is only how long to wait for it.
const int PROBE_WAIT_MS = 3000;
// One frame for every this many requests at least. A cycle here takes a millisecond
// or two and a request comes every one to two milliseconds, so most requests find
// the worker idle (about eight frames are seen for ten requests); one in 100 would
// mean cycles that hang for 100 ms or a worker that misses its wake-ups.
const int MOST_REQUESTS_PER_FRAME = 100;
// Heap bytes the run may add without a leak. Here it adds none: the warm-up has
// made what Wine keeps once per process (device-context cache entries, class and
// atom tables, font metrics), and the test's own records stay as they were. Another
// Wine build may grow such a cache once more; a leak per camera opening of 32 bytes
// or more over the run's openings, or of any block per frame or per Update, lies
// above this.
const long HEAP_TOLERANCE_BYTES = 512;

// The colour components the panel changes: each leaves its overlay's colour far from
// any grey, so that no line drawn across the counter bars reads as one of them.
struct ColourBar {
    int id;
    const char *value;
};
const ColourBar COLOUR_BARS[] = {
    {IDC_PANEL_CIRCLE_GREEN, "Lorvane Color value green circle"},       // circle (255, g, 0)
    {IDC_PANEL_CROSSHAIR_BLUE, "Lorvane Color value blue crosshair"},   // crosshair (255, 0, b)
    {IDC_PANEL_RECTANGLE_RED, "Lorvane Color value red rectangle"},     // rectangle (r, 255, 0)
};

// Check boxes of the panel and the setting each one switches.
struct PanelSwitch {
    int id;
    const char *value;
};
const PanelSwitch READOUT_SWITCHES[] = {
    {IDC_PANEL_SHOW_COORDINATES, "Lorvane Show coords"},
    {IDC_PANEL_SHOW_DISTANCE, "Lorvane Show distance"},
};
const PanelSwitch OVERLAY_SWITCHES[] = {
    {IDC_PANEL_SHOW_CROSSHAIR, "Lorvane Crosshair on"},
    {IDC_PANEL_SHOW_CIRCLE, "Lorvane Circle on"},
    {IDC_PANEL_SHOW_RECTANGLE, "Lorvane Rectangle On"},
    {IDC_PANEL_RECTANGLE_SQUARE, "Lorvane Rectangle X size equals Y size"},
};

enum Action {
    SWITCH_CAMERA, OPEN_OR_CLOSE_PANEL, CHANGE_SIZE, CHANGE_ANGLE, CHANGE_COLOUR, SWITCH_READOUT, SWITCH_OVERLAY,
    SCREENSHOT_BY_LED, PROBE_IDLE_WORKER, ACTION_COUNT
};

// How often each action comes, on average.
const DWORD ACTION_PERIOD_MS[ACTION_COUNT] = {1800, 1300, 40, 60, 50, 450, 900, 700, 1500};

struct Step {
    DWORD at_ms;
    Action action;
    unsigned value;   // picks the way and the new value
};

// Every action at its own pace, each gap between half and one and a half times its
// period, merged in time order. The raw generator's output is the same everywhere.
std::vector<Step> make_schedule()
{
    const char *seed = getenv("LORVANE_LOAD_SEED");
    std::mt19937 random(seed ? (unsigned)strtoul(seed, NULL, 10) : SEED);
    std::vector<Step> steps;
    for (int action = 0; action < ACTION_COUNT; ++action) {
        DWORD period = ACTION_PERIOD_MS[action];
        for (DWORD at = period / 2 + random() % period; at < RUN_MS; at += period / 2 + random() % period)
            steps.push_back({at, (Action)action, (unsigned)random()});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.at_ms < b.at_ms; });
    return steps;
}

struct Resources {
    size_t heap_bytes;
    long gdi_live[GDI_KIND_COUNT];
    unsigned long handles;
};

Resources resources_now()
{
    Resources now;
    now.heap_bytes = heap_bytes_in_use();
    GdiCounts counts = gdi_counter_snapshot();
    std::copy(counts.live, counts.live + GDI_KIND_COUNT, now.gdi_live);
    now.handles = open_handles();
    return now;
}

// The frame number the image window shows, read alike READS_PER_FRAME times; -1
// when no frame shows there (before the first frame of an opening) or it cannot be
// read. A frame shows where the background left of its counter bars is seen, at one
// of two points, since a grid line may cross either but never both.
int frame_number_read()
{
    if (!is_grey(image_pixel(4, FRAME_HEIGHT - 12), 40, 10) && !is_grey(image_pixel(5, FRAME_HEIGHT - 11), 40, 10))
        return -1;
    int number = shown_frame_number(FRAME_HEIGHT);
    for (int i = 1; i < READS_PER_FRAME && number >= 0; ++i)
        if (shown_frame_number(FRAME_HEIGHT) != number)
            return -1;
    return number;
}

// The setting values as the registry holds them: what the plug-in wrote last under
// each name, and what the test set through the panel last.
struct SettingsCheck {
    int checked = 0;
    int lost = 0;
    std::string report;
};

void compare_with_registry(const std::map<std::string, WrittenValue> &written, SettingsCheck *check)
{
    for (const auto &value : written) {
        StoredValue stored = registry_read(value.first.c_str());
        ++check->checked;
        if (!stored.exists || stored.type != value.second.type || stored.data != value.second.data) {
            ++check->lost;
            check->report += "\"" + value.first + "\": the registry holds other data than written last\n";
        }
    }
}

class LoadTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        schedule_ = make_schedule();
        expected_.reserve(32);
    }
    // The watchdog also covers the fixture's StopPlug and unloading.
    void TearDown() override
    {
        CameraTest::TearDown();
        watchdog_stop();
    }

    void start_plugin()
    {
        registry_write_dword("Lorvane warning shown english", 1);
        registry_write_dword("Lorvane warning shown german", 1);
        registry_write_dword("Lorvane Framerate", 1);
        registry_write_dword("Lorvane Camera on / off macro controlled", 1);
        // The readouts may be switched on: each has an axis row to show.
        registry_write_dword("Lorvane Show pos of axis X", 1);
        registry_write_dword("Lorvane Show distance of axis X", 1);
        // The panel beside the frame, not over its picture.
        registry_write_dword("Lorvane Dlg controls wnd pos X", 720);
        registry_write_dword("Lorvane Dlg controls wnd pos Y", 40);
        for (const PanelSwitch &overlay : OVERLAY_SWITCHES)
            registry_write_dword(overlay.value, 1);
        registry_write_dword("Lorvane Rectangle X size equals Y size", 0);
        ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
        std::string error;
        ASSERT_TRUE(gdi_counter_install(standin_plugin_module(), &error)) << error;
        ASSERT_TRUE(plugin_calls_install(standin_plugin_module()));
        ASSERT_NO_FATAL_FAILURE(start());
        SyntheticCameraScript camera = fixed_size_camera(FRAME_WIDTH, FRAME_HEIGHT);
        ASSERT_TRUE(script_synthetic_camera(camera));
        // Every value the panel may change, noted now: the list does not grow later
        // and so takes no heap while the run is measured.
        for (const char *name : {"Lorvane Rectangle width", "Lorvane Rectangle height", "Lorvane circle Diameter"})
            expect(name, registry_dword(name));
        for (const ColourBar &bar : COLOUR_BARS)
            expect(bar.value, registry_dword(bar.value));
        for (const PanelSwitch &s : READOUT_SWITCHES)
            expect(s.value, registry_dword(s.value));
        for (const PanelSwitch &s : OVERLAY_SWITCHES)
            expect(s.value, registry_dword(s.value));
    }

    // ---- What the test expects the registry to hold at the end ----

    void expect(const char *name, DWORD value)
    {
        for (auto &entry : expected_)
            if (entry.first == name) {
                entry.second = value;
                return;
            }
        expected_.push_back({name, value});
    }
    DWORD expected(const char *name)
    {
        for (auto &entry : expected_)
            if (entry.first == name)
                return entry.second;
        return registry_dword(name);
    }

    // ---- The host's side ----

    bool camera_on() { return camera_image_window() != NULL; }

    // One Update, messages handled, and the picture looked at.
    void update()
    {
        DWORD now = GetTickCount();
        if (updates_ > 0)
            longest_gap_ms_ = std::max(longest_gap_ms_, now - last_update_tick_);
        last_update_tick_ = now;
        bool screenshot_pending = standin_led(LED_SCREENSHOT);
        standin_update();
        led_switch_pending_ = false;
        ++updates_;
        if (screenshot_pending && !standin_led(LED_SCREENSHOT))
            ++screenshots_taken_;
        standin_pump_messages();
        follow_camera();
        if (camera_on())
            ++requests_;
        look_at_picture();
    }

    // Notes the camera's openings and closings however they came about.
    void follow_camera()
    {
        bool on = camera_on();
        if (on && !was_on_) {
            ++openings_;
            last_seen_ = 0;
            highest_seen_ = 0;
        } else if (!on && was_on_) {
            ++closings_;
            frames_grabbed_ += highest_seen_;
        }
        was_on_ = on;
    }

    void look_at_picture()
    {
        if (!camera_on())
            return;
        int number = frame_number_read();
        if (number <= 0)
            return;
        if (number > last_seen_)
            ++frames_seen_;
        else if (number < last_seen_)
            ++frames_out_of_order_;
        last_seen_ = number;
        highest_seen_ = std::max(highest_seen_, number);
    }

    // ---- The operator's side ----

    HWND panel() { return control_panel_window(); }

    void panel_scroll(int id, UINT message, int code, int thumb)
    {
        HWND dialog = panel();
        SendMessageA(dialog, message, MAKEWPARAM(code, thumb), (LPARAM)GetDlgItem(dialog, id));
        standin_pump_messages();
    }

    void panel_click(int id)
    {
        SendMessageA(GetDlgItem(panel(), id), BM_CLICK, 0, 0);
        standin_pump_messages();
    }

    void switch_camera(unsigned value)
    {
        if (led_switch_pending_)
            return;   // the LED lit last is served by the next Update
        bool by_led = value % 2 != 0;
        if (camera_on()) {
            ++(by_led ? stops_by_led_ : stops_by_terminate_);
            if (by_led) {
                standin_set_led(LED_CAMERA_ON, false);
                standin_set_led(LED_CAMERA_OFF, true);   // the next Update switches off
                led_switch_pending_ = true;
            } else {
                press_terminate();
            }
        } else {
            // The plug-in lights the OFF LED at every close; under macro control it
            // would switch a camera started from the menu off again at once, so the
            // host's macro puts it out, as it does when it lights ON.
            standin_set_led(LED_CAMERA_OFF, false);
            ++(by_led ? starts_by_led_ : starts_by_menu_);
            if (by_led) {
                standin_set_led(LED_CAMERA_ON, true);    // the next Update switches on
                led_switch_pending_ = true;
            } else {
                standin_notify(0);
                standin_pump_messages();
            }
        }
        follow_camera();
    }

    void open_or_close_panel()
    {
        if (!camera_on())
            return;
        if (panel()) {
            panel_click(IDC_PANEL_CLOSE);
        } else {
            press(IDC_FRAME_DIALOG_SETTINGS);
            ++panel_openings_;
        }
    }

    // The rectangle's width or height or the circle's diameter, dragged to a new size.
    void change_size(unsigned value)
    {
        if (!panel())
            return;
        int size = 10 + (int)(value / 3 % 491);
        switch (value % 3) {
        case 0:
            panel_scroll(IDC_PANEL_RECTANGLE_WIDTH, WM_HSCROLL, SB_THUMBTRACK, size);
            expect("Lorvane Rectangle width", size);
            if (expected("Lorvane Rectangle X size equals Y size"))
                expect("Lorvane Rectangle height", size);
            break;
        case 1:
            panel_scroll(IDC_PANEL_RECTANGLE_HEIGHT, WM_VSCROLL, SB_THUMBTRACK, size);
            expect("Lorvane Rectangle height", size);
            if (expected("Lorvane Rectangle X size equals Y size"))
                expect("Lorvane Rectangle width", size);
            break;
        default:
            panel_scroll(IDC_PANEL_CIRCLE_DIAMETER, WM_VSCROLL, SB_THUMBTRACK, size);
            expect("Lorvane circle Diameter", size);
            break;
        }
        ++panel_changes_;
        ++panel_cycles_;   // a size change shows at once, through a cycle of its own
    }

    void change_angle(unsigned value)
    {
        if (!panel())
            return;
        static const int codes[] = {TB_THUMBTRACK, TB_PAGEUP, TB_PAGEDOWN};
        panel_scroll(IDC_PANEL_ANGLE_TRACKBAR, WM_VSCROLL, codes[value % 3], (int)(value / 3 % 1801));
        ++panel_changes_;
        ++panel_cycles_;
    }

    void change_colour(unsigned value)
    {
        if (!panel())
            return;
        const ColourBar &bar = COLOUR_BARS[value % 3];
        int component = (int)(value / 3 % 256);
        panel_scroll(bar.id, WM_VSCROLL, SB_THUMBTRACK, component);
        expect(bar.value, component);
        ++panel_changes_;
    }

    void flip(const PanelSwitch &s)
    {
        panel_click(s.id);
        expect(s.value, expected(s.value) ? 0 : 1);
    }

    void switch_readout(unsigned value)
    {
        if (!panel())
            return;
        flip(READOUT_SWITCHES[value % 2]);
        ++readout_switches_;
    }

    void switch_overlay(unsigned value)
    {
        if (!panel())
            return;
        flip(OVERLAY_SWITCHES[value % 4]);
        ++panel_changes_;
    }

    void screenshot_by_led()
    {
        if (standin_led(LED_SCREENSHOT))
            return;   // the last one is still waiting for the camera
        standin_set_led(LED_SCREENSHOT, true);
        ++screenshots_asked_;
    }

    // With no Update for a while the worker is idle: one request must bring exactly
    // one new frame.
    void probe_idle_worker()
    {
        if (!camera_on() || led_switch_pending_)
            return;
        // Settled: the same frame before and after a pause longer than any cycle here.
        int before = frame_number_read();
        for (int pause = 0; pause < 10; ++pause) {
            pump_for(100);
            int again = frame_number_read();
            if (again == before)
                break;
            before = again;
        }
        if (before <= 0)
            return;   // an overlay over the counter bars, or no frame yet
        ++idle_probes_;
        last_update_tick_ = GetTickCount();   // the pause is the probe's, not the host's
        update();
        int after = -1;
        wait_for([&] { return (after = frame_number_read()) > before; }, PROBE_WAIT_MS);
        if (after != before + 1) {
            ++idle_requests_lost_;
            idle_report_ += "frame " + std::to_string(before) + ", one request, then frame " +
                            std::to_string(after) + "\n";
        }
        look_at_picture();
    }

    void act(const Step &step)
    {
        switch (step.action) {
        case SWITCH_CAMERA: switch_camera(step.value); break;
        case OPEN_OR_CLOSE_PANEL: open_or_close_panel(); break;
        case CHANGE_SIZE: change_size(step.value); break;
        case CHANGE_ANGLE: change_angle(step.value); break;
        case CHANGE_COLOUR: change_colour(step.value); break;
        case SWITCH_READOUT: switch_readout(step.value); break;
        case SWITCH_OVERLAY: switch_overlay(step.value); break;
        case SCREENSHOT_BY_LED: screenshot_by_led(); break;
        case PROBE_IDLE_WORKER: probe_idle_worker(); break;
        default: break;
        }
    }

    // Every kind of action once, so that what Wine and the plug-in make once per
    // process exists before the resources are counted.
    void warm_up()
    {
        switch_camera(0);
        for (int i = 0; i < 5; ++i)
            update();
        ASSERT_TRUE(camera_on());
        press(IDC_FRAME_DIALOG_SETTINGS);
        ASSERT_NE(panel(), (HWND)NULL);
        change_size(0);
        change_size(1);
        change_angle(0);
        change_colour(0);
        for (int i = 0; i < 4; ++i)
            switch_readout(i % 2);
        for (int i = 0; i < 8; ++i)
            switch_overlay(i % 4);
        screenshot_by_led();
        ASSERT_TRUE(wait_for([&] {
            update();
            return !standin_led(LED_SCREENSHOT);
        }));
        pump_for(50);
        panel_click(IDC_PANEL_CLOSE);
        press_terminate();
        switch_camera(1);
        update();
        ASSERT_TRUE(camera_on());
        for (int i = 0; i < 5; ++i)
            update();
        switch_camera(1);
        update();
        ASSERT_FALSE(camera_on());
        pump_for(50);
    }

    void run()
    {
        DWORD start = GetTickCount();
        size_t next = 0;
        for (;;) {
            DWORD elapsed = GetTickCount() - start;
            if (elapsed >= RUN_MS)
                break;
            while (next < schedule_.size() && schedule_[next].at_ms <= elapsed)
                act(schedule_[next++]);
            update();
            Sleep(1);
        }
        run_seconds_ = (GetTickCount() - start) / 1000.0;
    }

    std::vector<Step> schedule_;
    std::vector<std::pair<std::string, DWORD>> expected_;

    bool was_on_ = false, led_switch_pending_ = false;
    int last_seen_ = 0, highest_seen_ = 0;
    // Cycles run are counted by the highest frame number each opening showed: every
    // cycle grabs one frame, and the camera numbers them from each opening on.
    long updates_ = 0, requests_ = 0, frames_seen_ = 0, frames_grabbed_ = 0, frames_out_of_order_ = 0;
    long panel_cycles_ = 0, panel_changes_ = 0, panel_openings_ = 0, readout_switches_ = 0;
    long openings_ = 0, closings_ = 0;
    long starts_by_menu_ = 0, starts_by_led_ = 0, stops_by_terminate_ = 0, stops_by_led_ = 0;
    long screenshots_asked_ = 0, screenshots_taken_ = 0;
    long idle_probes_ = 0, idle_requests_lost_ = 0;
    std::string idle_report_;
    DWORD last_update_tick_ = 0, longest_gap_ms_ = 0;
    double run_seconds_ = 0;
};

// The plug-in's own timing maxima in milliseconds, from the performance file the
// last close wrote; -1 where it cannot be read.
struct Maxima {
    double host_interval = -1, update = -1, cycle = -1;
};

Maxima performance_maxima()
{
    Maxima maxima;
    FILE *file = fopen("C:\\Lorvane_Quellbrin\\Performance", "rb");
    if (!file)
        return maxima;
    char text[256] = "";
    size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[length] = 0;
    sscanf(text, "Mach3 interval time MAX:%lfms\rPlugin exec time MAX:%lfms\rCamera exec time MAX:%lfms",
           &maxima.host_interval, &maxima.update, &maxima.cycle);
    return maxima;
}

}  // namespace

TEST_F(LoadTest, AMinuteOfUpdatesEveryMillisecondWhileTheOperatorChangesEverything)
{
    watchdog_start(WATCHDOG_S, "the load run");
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    ASSERT_NO_FATAL_FAILURE(warm_up());
    // Counted from here on: the run's own figures, and the resources as the warm-up
    // left them (the records of the plug-in's calls emptied, as they will be then).
    requests_ = frames_seen_ = frames_grabbed_ = panel_cycles_ = 0;
    updates_ = openings_ = closings_ = panel_changes_ = panel_openings_ = readout_switches_ = 0;
    starts_by_menu_ = starts_by_led_ = stops_by_terminate_ = stops_by_led_ = 0;
    screenshots_asked_ = screenshots_taken_ = 0;
    message_boxes_clear();
    plugin_calls_clear();
    Resources before = resources_now();

    run();

    // The camera closed, the plug-in still running: what the run left behind.
    if (control_panel_window())
        panel_click(IDC_PANEL_CLOSE);
    if (camera_on()) {
        press_terminate();
        ++stops_by_terminate_;
        follow_camera();
    }
    standin_set_led(LED_SCREENSHOT, false);
    pump_for(100);
    SettingsCheck settings;
    compare_with_registry(registry_last_written(), &settings);
    plugin_calls_clear();
    Resources after = resources_now();
    std::string live_handles = gdi_live_handles_text();

    // StopPlug saves once more; then the test's own expectations.
    standin_stop_plugin();
    compare_with_registry(registry_last_written(), &settings);
    for (const auto &entry : expected_) {
        ++settings.checked;
        DWORD stored = registry_dword(entry.first.c_str());
        if (stored != entry.second) {
            ++settings.lost;
            settings.report += "\"" + entry.first + "\": set to " + std::to_string(entry.second) + ", stored " +
                               std::to_string(stored) + "\n";
        }
    }
    Maxima maxima = performance_maxima();

    long heap_growth = (long)after.heap_bytes - (long)before.heap_bytes;
    long gdi_growth = 0;
    for (int kind = 0; kind < GDI_KIND_COUNT; ++kind)
        gdi_growth += after.gdi_live[kind] - before.gdi_live[kind];
    long handle_growth = (long)after.handles - (long)before.handles;
    long objects_leaked = std::max(gdi_growth, 0L) + std::max(handle_growth, 0L);
    long worker_frames = frames_grabbed_ - panel_cycles_;

    printf("load: %.1f s, Update calls %ld (every %.2f ms on average, longest gap %lu ms), frame cycles requested "
           "%ld, frame cycles run %ld (%ld of them the panel's own), frames delivered %ld (seen on the screen); "
           "longest Update %.3f ms, longest cycle %.3f ms\n",
           run_seconds_, updates_, run_seconds_ * 1000.0 / std::max(updates_, 1L), (unsigned long)longest_gap_ms_,
           requests_, frames_grabbed_, panel_cycles_, frames_seen_, maxima.update, maxima.cycle);
    printf("load: camera starts %ld (menu %ld, LED %ld), stops %ld (Terminate %ld, LED %ld), panel openings %ld, "
           "panel changes %ld, readout switches %ld, screenshots asked %ld, taken %ld, idle-worker probes %ld, "
           "requests lost %ld\n",
           openings_, starts_by_menu_, starts_by_led_, closings_, stops_by_terminate_, stops_by_led_,
           panel_openings_, panel_changes_, readout_switches_, screenshots_asked_, screenshots_taken_, idle_probes_,
           idle_requests_lost_);
    printf("load: deadlocks 0, crashes 0, settings lost %d of %d checked, objects leaked %ld (GDI objects %+ld, "
           "handles %+ld), heap %+ld bytes (tolerance %ld)\n",
           settings.lost, settings.checked, objects_leaked, gdi_growth, handle_growth, heap_growth,
           HEAP_TOLERANCE_BYTES);
    fflush(stdout);

    // Nothing lost.
    EXPECT_EQ(settings.lost, 0) << settings.report;
    EXPECT_TRUE(message_boxes_seen().empty()) << message_boxes_seen()[0].caption << ": "
                                              << message_boxes_seen()[0].text;
    // Nothing leaked.
    for (int kind = 0; kind < GDI_KIND_COUNT; ++kind)
        EXPECT_EQ(after.gdi_live[kind], before.gdi_live[kind]) << gdi_kind_name((GdiKind)kind) << "\n" << live_handles;
    EXPECT_EQ(gdi_counter_snapshot().unknown_frees, 0);
    EXPECT_EQ(gdi_counter_snapshot().stale_selects, 0);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_LE(heap_growth, HEAP_TOLERANCE_BYTES);
    // The run did what it was to do.
    EXPECT_GE(openings_, 10);
    EXPECT_EQ(openings_, starts_by_menu_ + starts_by_led_) << "every start opened the camera";
    EXPECT_EQ(closings_, stops_by_terminate_ + stops_by_led_) << "every stop closed it";
    EXPECT_GT(panel_changes_, 200);
    EXPECT_GT(screenshots_taken_, 10);
    // The frame interval kept. An idle worker serves every request, a frame at a time.
    EXPECT_GE(idle_probes_, 10);
    EXPECT_EQ(idle_requests_lost_, 0) << idle_report_;
    // No cycle without a request, and no request served twice: the worker's frames
    // are at most the requests. Shown frames never go back within an opening.
    EXPECT_LE(worker_frames, requests_);
    EXPECT_LE(frames_seen_, frames_grabbed_);
    EXPECT_EQ(frames_out_of_order_, 0);
    // The worker keeps up: a frame for at most MOST_REQUESTS_PER_FRAME requests.
    EXPECT_GE(frames_seen_ * MOST_REQUESTS_PER_FRAME, requests_);
    int width = 0, height = 0;
    EXPECT_TRUE(jpeg_size("C:\\Lorvane_Quellbrin\\PluginScreenshot.jpg", &width, &height));
    EXPECT_EQ(width, FRAME_WIDTH);
}
