// Pens, brushes, fonts and device contexts over many openings and closings of the
// camera: the fonts and the start-point pen stay for the life of the library,
// everything else goes with the camera, and nothing piles up.
#include "camera_fixture.h"
#include "dialog_driver.h"
#include "gdi_counter.h"
#include "resources/resource.h"

#include <string>

// Every readout and overlay on, so that each frame draws all the plug-in draws.
static const char *const DRAWING_SWITCHES[] = {
    "Lorvane Show coords",   "Lorvane Show pos of axis X", "Lorvane show crosshair pos",
    "Lorvane Show distance", "Lorvane Show diff",          "Lorvane Rectangle On",
    "Lorvane Crosshair on",  "Lorvane Circle on",
};

// Open: the image window's and both readout windows' device contexts, the four overlay
// pens and the measurement marks' pen, four brushes, and the composition's memory
// device context and bitmap. Closed: the start-point pen. Always: the four fonts
// (settings, buttons, readouts, the lost camera signal's text).
static const long OPEN_LIVE[GDI_KIND_COUNT] = {5, 4, 4, 3, 1, 1};
static const long CLOSED_LIVE[GDI_KIND_COUNT] = {1, 0, 4, 0, 0, 0};
// After StopPlug, before the library is unloaded: nothing.
static const long NOTHING_LIVE[GDI_KIND_COUNT] = {};

class GdiLifetimeTest : public CameraTest {
protected:
    // The counter goes in between loading and start-up, so that it also sees the
    // fonts and pens the start-up makes.
    void start_counted()
    {
        registry_write_dword("Lorvane warning shown english", 1);
        registry_write_dword("Lorvane warning shown german", 1);
        for (const char *name : DRAWING_SWITCHES)
            registry_write_dword(name, 1);
        ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
        std::string error;
        ASSERT_TRUE(gdi_counter_install(standin_plugin_module(), &error)) << error;
        for (const char *function : {"CreatePen", "CreateSolidBrush", "CreateFontA", "DeleteObject", "GetDC",
                                     "ReleaseDC"})
            ASSERT_TRUE(gdi_counter_counts(function)) << function << " is not counted";
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(script_synthetic_camera(fixed_size_camera(320, 240)));
    }
};

// Compares the live counts with `expected`, listing the live handles on a mismatch.
static ::testing::AssertionResult live_counts_are(const long (&expected)[GDI_KIND_COUNT])
{
    GdiCounts counts = gdi_counter_snapshot();
    std::string wrong;
    for (int kind = 0; kind < GDI_KIND_COUNT; ++kind)
        if (counts.live[kind] != expected[kind])
            wrong += std::string(gdi_kind_name((GdiKind)kind)) + ": " + std::to_string(counts.live[kind]) +
                     " live, " + std::to_string(expected[kind]) + " expected\n";
    if (counts.unknown_frees != 0)
        wrong += std::to_string(counts.unknown_frees) + " frees of handles not live\n";
    if (wrong.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << "live handles:\n" << gdi_live_handles_text();
}

TEST_F(GdiLifetimeTest, HundredOpenCloseCyclesLeaveNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(start_counted());
    EXPECT_EQ(gdi_counter_snapshot().live[GDI_FONT], 4) << "the start-up makes the four fonts";
    // Cycle 1. Frames must really run: the worker draws readouts and overlays into
    // the kept device contexts while the host thread opens and closes around it.
    ASSERT_NO_FATAL_FAILURE(start_camera());
    ASSERT_TRUE(wait_for([] {
        run_updates(1);
        return shown_frame_number(240) > 0;
    }));
    press_terminate();

    for (int cycle = 2; cycle <= 100; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(live_counts_are(CLOSED_LIVE));
        long dcs_made = gdi_counter_snapshot().made[GDI_DC];
        ASSERT_NO_FATAL_FAILURE(start_camera());
        show_frames(2);
        ASSERT_TRUE(live_counts_are(OPEN_LIVE));
        // Each opening takes its device contexts anew; a kept stale handle would not.
        ASSERT_EQ(gdi_counter_snapshot().made[GDI_DC], dcs_made + 3);
        press_terminate();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
    }
    ASSERT_TRUE(live_counts_are(CLOSED_LIVE));

    standin_stop_plugin();
    EXPECT_TRUE(live_counts_are(NOTHING_LIVE)) << "after StopPlug";
}

// StopPlug with the camera running gives back the image device context itself and
// then closes the camera, which must not give it back a second time.
TEST_F(GdiLifetimeTest, StopPlugWithTheCameraRunningGivesBackEachDcOnceAndEveryObject)
{
    ASSERT_NO_FATAL_FAILURE(start_counted());
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    ASSERT_TRUE(live_counts_are(OPEN_LIVE));
    standin_stop_plugin();
    EXPECT_TRUE(live_counts_are(NOTHING_LIVE));
}

// A camera that cannot be opened leaves the frame window destroyed and no device
// context taken; the pens made for the attempt are replaced by the next one.
TEST_F(GdiLifetimeTest, FailedOpeningsTakeNoDcAndPileUpNoPens)
{
    ASSERT_NO_FATAL_FAILURE(start_counted());
    SyntheticCameraScript failing = fixed_size_camera(320, 240);
    failing.fail_open = 1;
    ASSERT_TRUE(script_synthetic_camera(failing));
    static const long AFTER_ATTEMPT[GDI_KIND_COUNT] = {5, 4, 4, 0, 0, 0};
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        standin_notify(0);
        standin_pump_messages();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
        EXPECT_TRUE(live_counts_are(AFTER_ATTEMPT));
    }
    ASSERT_TRUE(script_synthetic_camera(fixed_size_camera(320, 240)));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_TRUE(live_counts_are(OPEN_LIVE));
    press_terminate();
    EXPECT_TRUE(live_counts_are(CLOSED_LIVE));
}

// The configuration dialog's font lists, the probe's waiting window and the settings
// font that OK makes anew give back what they take, opening after opening.
TEST_F(GdiLifetimeTest, TheConfigurationDialogGivesBackWhatItTakes)
{
    ASSERT_NO_FATAL_FAILURE(start_counted());
    dialog_driver_install();
    long fonts_made = gdi_counter_snapshot().made[GDI_FONT];
    long dcs_made = gdi_counter_snapshot().made[GDI_DC];
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        when_dialog_opens([](HWND config) {
            EXPECT_TRUE(select_combo_item(config, IDC_CONFIG_FONT_NAME, "DejaVu Sans"));
            when_dialog_opens([](HWND choice) { click(choice, IDCANCEL); });
            click(config, IDC_CONFIG_CAMERA_1);
            click(config, IDC_CONFIG_OK);
        });
        standin_config();
        EXPECT_EQ(dialog_scripts_left(), 0);
        EXPECT_TRUE(live_counts_are(CLOSED_LIVE));
    }
    dialog_driver_remove();
    EXPECT_EQ(gdi_counter_snapshot().made[GDI_FONT], fonts_made + 3) << "one settings font per OK";
    // Per opening the face list, the size lists of the chosen face and the waiting
    // window; from the second opening on also the size lists of the stored face.
    EXPECT_EQ(gdi_counter_snapshot().made[GDI_DC], dcs_made + 3 + 4 + 4);
}
