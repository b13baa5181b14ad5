// Corrupt settings, fuzzed. Each batch is one process that tries a thousand seeded
// registries in which every setting and every resolution list value may be missing,
// of another type, shorter or longer than the setting or random bytes.
//
// Every registry is read by the settings store linked into this test, with guards
// around the live values (fuzz/live_guard.h) and the outcome the store's rules give
// (fuzz/settings_read_model.h): the live bytes, the one report that ends a read
// early, the values created from their defaults. Every eighth registry then goes
// through the synthetic build of the plug-in in the stand-in host: start-up from
// good values reading the corrupt key, the camera opened, one frame drawn with every
// overlay and readout on, the close with its saves, and every second time StopPlug
// and a fresh load of the library. A run through the plug-in costs about 100 ms under
// Wine, and a thousand of them would not leave the batch within a few minutes, so the
// rest of the registries are read only; LORVANE_FUZZ_LIFECYCLE_EVERY=1 sends every
// registry through the plug-in (about two minutes a batch).
//
// A failure names the batch, the registry and its seed. To replay one registry
// through both stages, with its boxes shown and read by the message-box hook:
//     LORVANE_FUZZ_REGISTRY=<registry> ctest -R CorruptSettings.Batch<nn> -V
#include "camera_fixture.h"
#include "display/overlay_drawing.h"
#include "draw_calls.h"
#include "gdi_counter.h"
#include "live_guard.h"
#include "message_box_recorder.h"
#include "plugin_calls.h"
#include "settings/full_read.h"
#include "settings_read_model.h"
#include "watchdog.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

const uint64_t BASE_SEED = 0x4C6F7276616E6531ull;
enum {
    REGISTRIES_PER_BATCH = 1000,
    LIFECYCLE_EVERY = 8,        // registries per one run through the plug-in, unless set
    HOOK_EVERY = 50,            // registries per one read whose box is shown and read by the hook
    SLOWEST_FRAMERATE = 20,     // update calls per frame at most, whatever "Lorvane Framerate" holds
    LIFECYCLE_SECONDS = 20,
};

enum Stage { STAGE_READ, STAGE_START, STAGE_CAMERA, STAGE_FRAME, STAGE_CLOSE, STAGE_RELOAD, STAGE_COUNT };
const char *const STAGE_NAMES[STAGE_COUNT] = {"guarded read", "start-up", "camera open", "frame", "close",
                                               "StopPlug and reload"};

// What one frame cycle with every switch on draws at least: the frame, six position,
// six distance and two crosshair rows, two crosshair lines, the circle (unless it is
// too large to be drawn), the rectangle's four lines and the start point's two.
const DrawCounts FULL_FRAME = {1, 8, 1, 14};

// The rows the full save writes, by table number, as the settings store is specified.
const int SAVED_ROWS[] = {1,  19, 20, 21, 22, 17,  18,  95,  23,  25,  98,  29,  30, 31, 32,  33,  34,
                          35, 36, 27, 44, 45, 28,  41,  43,  46,  47,  48,  49,  50, 51, 67,  68,  69,
                          70, 71, 72, 26, 96, 97,  99,  100, 101, 102, 103, 104, 105, 111, 52, 106, 107,
                          108, 114, 115, 14, 16, 110, 90,  93,  94,  53,  54,  55,  56,  57, 91};

struct Figures {
    int registries = 0;
    int reports[REPORT_OTHER + 1] = {};   // reads ended early, by ReadReport
    int boxes_through_hook = 0;
    size_t guard_bytes = 0;              // per read
    int lifecycles = 0;
    int cameras_opened = 0;
    int camera_refusals = 0;
    int frames_drawn = 0;
    int stop_plugs = 0;
    double seconds[STAGE_COUNT] = {};    // spent in each stage, over the batch
};

// Where a batch's time goes, for the figures.
struct StageClock {
    LARGE_INTEGER start;
    StageClock() { QueryPerformanceCounter(&start); }
    double seconds() const
    {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return (double)(now.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
    }
};

// The registry under test, for the crash report.
int g_batch;
volatile int g_registry = -1;
volatile uint64_t g_seed;
volatile int g_stage;

// The module holding `address` and the offset into it.
std::string module_offset(const void *address)
{
    char text[MAX_PATH + 32];
    describe_address((DWORD)(ULONG_PTR)address, text, sizeof text);
    return text;
}

// Says which registry crashed, where, and which return addresses into the plug-in
// lie on the crashed thread's stack (for addr2line on build/bin/synthetic/LorvaneV3.dll).
LONG WINAPI report_crash(EXCEPTION_POINTERS *exception)
{
    fprintf(stderr,
            "fuzz: crash (exception %08lx at %s) in batch %d, registry %d (seed 0x%016llx), stage %d; replay with "
            "LORVANE_FUZZ_REGISTRY=%d ctest -R CorruptSettings.Batch%02d -V\n",
            (unsigned long)exception->ExceptionRecord->ExceptionCode,
            module_offset(exception->ExceptionRecord->ExceptionAddress).c_str(), g_batch, g_registry,
            (unsigned long long)g_seed, g_stage, g_registry, g_batch);
    HMODULE plugin = standin_plugin_module();
    const DWORD_PTR *stack = (const DWORD_PTR *)exception->ContextRecord->Esp;
    MEMORY_BASIC_INFORMATION region;
    if (plugin && VirtualQuery(stack, &region, sizeof region)) {
        const DWORD_PTR *end = (const DWORD_PTR *)((const char *)region.BaseAddress + region.RegionSize);
        for (int shown = 0; stack < end && shown < 16; ++stack) {
            HMODULE owner;
            if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   (LPCSTR)*stack, &owner) && owner == plugin) {
                fprintf(stderr, "fuzz:   on the stack: %s\n", module_offset((const void *)*stack).c_str());
                ++shown;
            }
        }
    }
    fflush(stderr);
    // Ended here: the system's debugger would keep the process waiting until ctest's time-out.
    TerminateProcess(GetCurrentProcess(), 2);
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD key_value_count()
{
    HKEY key;
    DWORD count = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL);
        RegCloseKey(key);
    }
    return count;
}

int32_t live_word(const LiveState &state, int row)
{
    int32_t word;
    memcpy(&word, state.rows[row - 1].data(), sizeof word);
    return word;
}

bool at_least(const DrawCounts &counts, const DrawCounts &least)
{
    return counts.blits >= least.blits && counts.lines >= least.lines && counts.arcs >= least.arcs &&
           counts.texts >= least.texts;
}

std::string draw_text(const DrawCounts &counts)
{
    return std::to_string(counts.blits) + " blits, " + std::to_string(counts.lines) + " lines, " +
           std::to_string(counts.arcs) + " arcs, " + std::to_string(counts.texts) + " texts";
}

class CorruptSettings : public CameraTest {
protected:
    void run_batch(int batch);

private:
    std::string check_read(int index, const FuzzRegistry &registry, bool through_hook);
    std::string run_lifecycle(int index, const FuzzRegistry &registry);
    std::string start_plugin_on(const FuzzRegistry &registry, LiveState *expected);
    std::string draw_one_frame(const LiveState &expected);
    std::string shut_down(int index, bool saved);
    std::string saved_rows_well_formed();
    void load_fresh(bool first);

    std::string dll_path_;
    bool fresh_load_ = true;
    Figures figures_;
    int lifecycle_every_ = LIFECYCLE_EVERY;
};

void CorruptSettings::load_fresh(bool first)
{
    std::string error;
    if (first) {
        ASSERT_NO_FATAL_FAILURE(load(dll_path_.c_str()));
    } else {
        ASSERT_TRUE(standin_load_plugin(dll_path_.c_str(), &error)) << error;
        loaded_ = true;
    }
    HMODULE module = standin_plugin_module();
    ASSERT_TRUE(message_box_recorder_install(module));
    ASSERT_TRUE(draw_calls_install(module));
    ASSERT_TRUE(gdi_counter_install(module, &error)) << error;
    fresh_load_ = true;
}

std::string CorruptSettings::check_read(int index, const FuzzRegistry &registry, bool through_hook)
{
    std::string error;
    if (!write_registry(registry, &error))
        return error;
    LiveState before = random_live_state(registry.seed);
    LiveState expected = before;
    ReadOutcome outcome = model_full_read(registry, &expected);
    DWORD values_before = key_value_count();

    HMODULE self = GetModuleHandleA(NULL);
    if (through_hook)
        message_box_recorder_remove(self);
    plugin_calls_clear();
    refuse_registry_value(registry.refused_write);
    set_live_state(before);
    LiveGuard guard;
    guard.arm((unsigned char)(0xA5 ^ index));
    figures_.guard_bytes = guard.guarded_bytes();
    message_boxes_clear();
    int result = get_reg_prog();
    LiveState after = get_live_state();
    std::string guard_fault = guard.check();
    refuse_registry_value("");
    if (through_hook)
        message_box_recorder_install(self);

    if (!guard_fault.empty())
        return guard_fault;
    std::string difference = compare_live_states(expected, after);
    if (!difference.empty())
        return difference + (outcome.stopped_at.empty() ? "" : "; the read should end at \"" + outcome.stopped_at + "\"");
    if (result != outcome.result)
        return "get_reg_prog returned " + std::to_string(result) + ", expected " + std::to_string(outcome.result);

    const std::vector<SeenMessageBox> &boxes = message_boxes_seen();
    if (boxes.size() != (outcome.reported ? 1u : 0u))
        return std::to_string(boxes.size()) + " boxes, expected " + (outcome.reported ? "1" : "none") +
               (boxes.empty() ? "" : "; the first: " + boxes[0].caption + ": " + boxes[0].text);
    if (outcome.reported) {
        const SeenMessageBox &box = boxes[0];
        std::string caption = outcome.german ? "Lorvane FEHLER" : "Lorvane ERROR";
        if (box.caption != caption || box.text != outcome.report || box.icon != MB_ICONERROR || box.owner != NULL)
            return "the box \"" + box.caption + "\": \"" + box.text + "\", expected \"" + caption + "\": \"" +
                   outcome.report + "\" with the error icon and no owner (the read ends at \"" + outcome.stopped_at +
                   "\", stored as " + registry.describe(outcome.stopped_at) + ")";
        ++figures_.reports[outcome.kind];
        if (through_hook)
            ++figures_.boxes_through_hook;
    }
    for (const CreatedValue &created : outcome.created) {
        StoredValue stored = registry_read(created.name.c_str());
        if (!stored.exists || stored.type != created.type || stored.data != created.data)
            return "\"" + created.name + "\" was not created from its default";
    }
    DWORD values_after = key_value_count();
    if (values_after != values_before + outcome.created.size())
        return "the key holds " + std::to_string(values_after) + " values, expected " +
               std::to_string(values_before + outcome.created.size());
    return "";
}

// Start-up as the host makes it, InitControl on good values, PostInitControl on the
// corrupt key: what the corrupt read does not reach keeps a good value, so each
// registry's run depends on itself alone. `expected` gets the live values the
// plug-in then holds.
std::string CorruptSettings::start_plugin_on(const FuzzRegistry &registry, LiveState *expected)
{
    std::string error;
    FuzzRegistry primed = primed_registry();
    if (!write_registry(primed, &error))
        return error;
    if (fresh_load_) {
        standin_hand_over_callbacks();
        standin_call_set_pro_name();
    }
    standin_call_init_control();
    *expected = zero_live_state();
    model_full_read(primed, expected);
    if (!write_registry(registry, &error))
        return error;
    // The library's own registry writes are not refused.
    FuzzRegistry writable = registry;
    writable.refused_write.clear();
    model_full_read(writable, expected);
    standin_call_post_init_control();
    started_ = true;
    if (fresh_load_ && !script_synthetic_camera(fixed_size_camera(320, 240)))
        return "the synthetic camera refused its script";
    fresh_load_ = false;
    return "";
}

std::string CorruptSettings::draw_one_frame(const LiveState &expected)
{
    DrawCounts least = FULL_FRAME;
    // With both crosshair DROs named the diameter DRO sets the circle, and the
    // stand-in host's DROs hold 0.
    bool from_dro = live_word(expected, ROW_DRO_CROSSHAIR_X) && live_word(expected, ROW_DRO_CROSSHAIR_Y);
    int64_t radius = from_dro ? 0 : expected.working_diameter / 2;
    if (radius > LARGEST_CIRCLE_RADIUS || radius < -LARGEST_CIRCLE_RADIUS)
        least.arcs = 0;
    uint32_t framerate = (uint32_t)live_word(expected, ROW_FRAMERATE);
    if (framerate > SLOWEST_FRAMERATE)
        framerate = SLOWEST_FRAMERATE;
    // The frame tick count starts at 0 with the camera: the framerate-th update asks
    // for the frame (the 0th too, at "Lorvane Framerate" 0).
    draw_calls_clear();
    for (uint32_t update = 1; update < framerate; ++update)
        standin_update();
    for (int attempt = 0; attempt < 3; ++attempt) {
        standin_update();
        if (wait_for([&] { return at_least(draw_calls_snapshot(), least); }, 2000)) {
            ++figures_.frames_drawn;
            return "";
        }
    }
    return "after " + std::to_string(framerate + 2) + " updates at \"Lorvane Framerate\" " +
           std::to_string(framerate) + " the frame cycles drew " + draw_text(draw_calls_snapshot()) +
           ", a frame with every overlay and readout needs at least " + draw_text(least);
}

std::string CorruptSettings::saved_rows_well_formed()
{
    for (int row : SAVED_ROWS) {
        const SettingEntry *entry = setting_row(row);
        StoredValue stored = registry_read(entry->value_name);
        // A text is stored as its characters, without a zero.
        bool good = stored.exists && stored.type == entry->type &&
                    (entry->type == REG_SZ ? stored.data.size() < SCREENSHOT_PATH_SIZE &&
                                                 !memchr(stored.data.data(), 0, stored.data.size())
                                           : stored.data.size() == live_size(row));
        if (!good)
            return "after the save \"" + std::string(entry->value_name) + "\" is stored as type " +
                   std::to_string(stored.type) + " with " + std::to_string(stored.data.size()) + " bytes";
    }
    return "";
}

// Every other run closes the camera with "Terminate", the others stop the plug-in
// with the camera open and load the library afresh. `opened`: the camera started, so
// the close gives back everything the start took.
std::string CorruptSettings::shut_down(int index, bool opened)
{
    StageClock close_clock;
    bool stop_plug = index % (2 * lifecycle_every_) == 0;
    if (stop_plug) {
        standin_stop_plugin();
        started_ = false;
        ++figures_.stop_plugs;
    } else if (camera_frame_window()) {
        press_terminate();
    }
    standin_pump_messages();
    if (camera_frame_window() || camera_image_window())
        return "camera windows are left after the " + std::string(stop_plug ? "StopPlug" : "close");
    if (opened || stop_plug) {
        std::string malformed = saved_rows_well_formed();
        if (!malformed.empty())
            return malformed;
    }
    // A start that failed keeps its pens and brushes until the next start or StopPlug.
    GdiCounts counts = gdi_counter_snapshot();
    bool pens_given_back = opened || stop_plug;
    if ((pens_given_back && (counts.live[GDI_PEN] > 1 || counts.live[GDI_BRUSH] != 0)) ||
        counts.live[GDI_DC] != 0 || counts.unknown_frees != 0 || counts.stale_selects != 0)
        return "after the close " + std::to_string(counts.live[GDI_PEN]) + " pens, " +
               std::to_string(counts.live[GDI_BRUSH]) + " brushes and " + std::to_string(counts.live[GDI_DC]) +
               " device contexts are live (" + std::to_string(counts.unknown_frees) + " unknown frees, " +
               std::to_string(counts.stale_selects) + " stale selects):\n" + gdi_live_handles_text();
    figures_.seconds[STAGE_CLOSE] += close_clock.seconds();
    if (stop_plug) {
        StageClock reload_clock;
        standin_unload_plugin();
        loaded_ = false;
        load_fresh(false);
        figures_.seconds[STAGE_RELOAD] += reload_clock.seconds();
        if (!loaded_)
            return "the library does not load again";
    }
    return "";
}

std::string CorruptSettings::run_lifecycle(int index, const FuzzRegistry &registry)
{
    ++figures_.lifecycles;
    LiveState expected;
    StageClock start_clock;
    std::string failure = start_plugin_on(registry, &expected);
    figures_.seconds[STAGE_START] += start_clock.seconds();
    if (!failure.empty())
        return failure;
    message_boxes_clear();
    StageClock camera_clock;
    standin_notify(0);
    standin_pump_messages();
    figures_.seconds[STAGE_CAMERA] += camera_clock.seconds();
    bool opened = camera_image_window() != NULL;
    if (opened) {
        ++figures_.cameras_opened;
        StageClock frame_clock;
        failure = draw_one_frame(expected);
        figures_.seconds[STAGE_FRAME] += frame_clock.seconds();
        if (!failure.empty())
            return failure;
    } else {
        ++figures_.camera_refusals;
        if (message_boxes_seen().empty())
            return "the camera did not open and no box said why";
    }
    return shut_down(index, opened);
}

void CorruptSettings::run_batch(int batch)
{
    g_batch = batch;
    SetUnhandledExceptionFilter(report_crash);
    const char *only = getenv("LORVANE_FUZZ_REGISTRY");
    int replay = only && *only ? atoi(only) : -1;
    // The share of registries that go through the plug-in (see the top of the file).
    const char *every = getenv("LORVANE_FUZZ_LIFECYCLE_EVERY");
    lifecycle_every_ = every && atoi(every) >= 1 ? atoi(every) : LIFECYCLE_EVERY;

    char full_path[MAX_PATH], test_folder[MAX_PATH];
    ASSERT_NE(GetFullPathNameA(LORVANE_SYNTHETIC_DLL, sizeof full_path, full_path, NULL), 0u);
    ASSERT_NE(GetCurrentDirectoryA(sizeof test_folder, test_folder), 0u);
    dll_path_ = full_path;
    // Paths a corrupt folder setting leads to (the drive's root among them) stay in
    // the test's prefix.
    CreateDirectoryA("C:\\Lorvane_Quellbrin\\fuzz", NULL);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Lorvane_Quellbrin\\fuzz"));
    ASSERT_NO_FATAL_FAILURE(load_fresh(true));
    ASSERT_TRUE(message_box_recorder_install(GetModuleHandleA(NULL)));
    ASSERT_TRUE(plugin_calls_install(GetModuleHandleA(NULL)));

    uint64_t batch_seed = BASE_SEED + (uint64_t)batch;
    DWORD start = GetTickCount();
    int failures = 0;
    for (int index = 0; index < REGISTRIES_PER_BATCH && failures < 5; ++index) {
        if (replay >= 0 && index != replay)
            continue;
        uint64_t seed = fuzz_registry_seed(batch_seed, index);
        g_registry = index;
        g_seed = seed;
        FuzzRegistry registry = generate_registry(seed);
        ++figures_.registries;
        if (replay >= 0) {
            for (const FuzzValue &value : registry.values)
                printf("  %s: %s\n", value.name.c_str(), registry.describe(value.name).c_str());
            fflush(stdout);
        }
        g_stage = 1;
        StageClock read_clock;
        std::string failure = check_read(index, registry, replay >= 0 || index % HOOK_EVERY == 0);
        figures_.seconds[STAGE_READ] += read_clock.seconds();
        if (failure.empty() && (replay >= 0 || index % lifecycle_every_ == 0)) {
            g_stage = 2;
            char what[96];
            snprintf(what, sizeof what, "batch %d, registry %d (seed 0x%016llx)", batch, index,
                     (unsigned long long)seed);
            watchdog_start(LIFECYCLE_SECONDS, what);
            failure = run_lifecycle(index, registry);
            watchdog_stop();
        }
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << "batch " << batch << ", registry " << index << " (seed 0x" << std::hex << seed
                          << std::dec << "), stage " << g_stage << ": " << failure
                          << "\nreplay with LORVANE_FUZZ_REGISTRY=" << index << " ctest -R CorruptSettings.Batch"
                          << (batch < 10 ? "0" : "") << batch << " -V";
        }
    }
    g_registry = -1;
    double seconds = (GetTickCount() - start) / 1000.0;
    const int *reports = figures_.reports;
    printf("corrupt settings, batch %d: registries tried %d, guard bytes per read %u; reads ended early with their "
           "report checked %d (too long %d, list entry missing %d, default write refused %d; %d of them through the "
           "message-box hook); lifecycles %d (camera opened %d, refused %d; frames drawn with every overlay and "
           "readout %d; StopPlug and reload %d), crashes 0, %.1f s\n",
           batch, figures_.registries, (unsigned)figures_.guard_bytes,
           reports[REPORT_TOO_LONG] + reports[REPORT_ENTRY_MISSING] + reports[REPORT_WRITE_REFUSED] +
               reports[REPORT_OTHER],
           reports[REPORT_TOO_LONG], reports[REPORT_ENTRY_MISSING], reports[REPORT_WRITE_REFUSED],
           figures_.boxes_through_hook, figures_.lifecycles, figures_.cameras_opened, figures_.camera_refusals,
           figures_.frames_drawn, figures_.stop_plugs, seconds);
    printf("corrupt settings, batch %d, seconds spent:", batch);
    for (int stage = 0; stage < STAGE_COUNT; ++stage)
        printf("%s %s %.1f", stage ? "," : "", STAGE_NAMES[stage], figures_.seconds[stage]);
    printf("\n");
    SetCurrentDirectoryA(test_folder);
}

}  // namespace

TEST_F(CorruptSettings, Batch01) { run_batch(1); }
TEST_F(CorruptSettings, Batch02) { run_batch(2); }
TEST_F(CorruptSettings, Batch03) { run_batch(3); }
TEST_F(CorruptSettings, Batch04) { run_batch(4); }
TEST_F(CorruptSettings, Batch05) { run_batch(5); }
TEST_F(CorruptSettings, Batch06) { run_batch(6); }
TEST_F(CorruptSettings, Batch07) { run_batch(7); }
TEST_F(CorruptSettings, Batch08) { run_batch(8); }
TEST_F(CorruptSettings, Batch09) { run_batch(9); }
TEST_F(CorruptSettings, Batch10) { run_batch(10); }
