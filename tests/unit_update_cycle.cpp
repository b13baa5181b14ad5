// Frame pacing and the DRO selector, straight on the plug-in's code.
#include "capture/camera_capture.h"
#include "capture/camera_device.h"
#include "capture/frame_cycle.h"
#include "synthetic/synthetic_camera.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_drawing.h"
#include "host/dro_selector.h"
#include "host/host_interface.h"
#include "settings/full_read.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include "message_box_hook.h"
#include "registry_helpers.h"

#include <limits>

TEST(DroSelector, WholeValuesGiveValuePlusOneAndEverythingElseZero)
{
    struct Case {
        double value;
        int32_t selector;
    };
    static const Case cases[] = {
        {12.0, 13}, {3.0, 4}, {0.0, 1}, {12.5, 0}, {2.5, 0}, {-1.0, 0}, {-2.0, -1},
        {0.0000001, 1},  // below the six decimals "%f" shows
        {1e11, 0}, {-1e300, 0}, {1e300, 0},
        // Selector and target both stay 32-bit integers; beyond that no selector.
        {2147483646.0, 2147483647}, {-2147483648.0, -2147483647},
        {2147483647.0, 0}, {-2147483649.0, 0}, {4e9, 0}, {-4e9, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dro_selector_value(c.value), c.selector) << c.value;
}

class FramePacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
        g_windows_open = 1;
        g_camera_open = 1;
        g_cycle_busy = 0;
        g_config_dialog_open = 0;
        g_frame_ticks = 0;
    }
    void TearDown() override
    {
        g_windows_open = 0;
        g_camera_open = 0;
        CloseHandle(g_frame_event);
        g_frame_event = NULL;
    }
    // Calls Update once; true when it requested a frame.
    bool update_requests_frame()
    {
        Update();
        bool signalled = WaitForSingleObject(g_frame_event, 0) == WAIT_OBJECT_0;
        ResetEvent(g_frame_event);
        return signalled;
    }
};

TEST_F(FramePacing, EveryFramerateThCallRequestsAFrame)
{
    g_settings.framerate = 5;
    std::string pattern;
    for (int i = 0; i < 10; ++i)
        pattern += update_requests_frame() ? 'F' : '.';
    EXPECT_EQ(pattern, "....F....F");
}

// The camera control panel reaches 20 at most; a larger or negative framerate (from a
// corrupt registry) paces as 20 instead of leaving the picture standing.
TEST_F(FramePacing, FramerateBeyondThePanelsRangePacesAsItsSlowest)
{
    for (int32_t framerate : {21, 1000000, -1, INT32_MIN}) {
        SCOPED_TRACE(framerate);
        g_settings.framerate = framerate;
        g_frame_ticks = 0;
        std::string pattern;
        for (int i = 0; i < 40; ++i)
            pattern += update_requests_frame() ? 'F' : '.';
        EXPECT_EQ(pattern, std::string(19, '.') + "F" + std::string(19, '.') + "F");
    }
    g_settings.framerate = 0;
    EXPECT_TRUE(update_requests_frame()) << "0 asks on every call";
}

TEST_F(FramePacing, RequestsDuringABusyCycleOrTheConfigDialogAreDroppedAndCountingRestarts)
{
    g_settings.framerate = 2;
    EXPECT_FALSE(update_requests_frame());
    g_cycle_busy = 1;
    EXPECT_FALSE(update_requests_frame());
    g_cycle_busy = 0;
    EXPECT_FALSE(update_requests_frame());
    g_config_dialog_open = 1;
    EXPECT_FALSE(update_requests_frame());
    g_config_dialog_open = 0;
    EXPECT_FALSE(update_requests_frame());
    EXPECT_TRUE(update_requests_frame());
}

static HWND create_test_window(int width, int height)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "UnitImage";
    RegisterClassA(&window_class);
    return CreateWindowExA(0, "UnitImage", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                           window_class.hInstance, NULL);
}

// A screenshot asked for while no frame comes stays pending and is served by the
// first cycle that has a frame.
TEST(FrameCycle, ScreenshotWithoutAFrameStaysPending)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    snprintf(g_settings.screenshot_path, sizeof g_settings.screenshot_path, "%s", folder);
    size_t length = strlen(g_settings.screenshot_path);
    if (length && g_settings.screenshot_path[length - 1] == '\\')
        g_settings.screenshot_path[length - 1] = '\0';
    char file[MAX_PATH];
    ASSERT_TRUE(screenshot_file_name(file, sizeof file));
    DeleteFileA(file);

    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    script.frame_limit = 1;  // taken by opening the camera
    ASSERT_EQ(SyntheticCameraSetup(&script), 1);
    g_image_window = create_test_window(640, 480);
    g_settings.camera_width = 640;
    g_settings.camera_height = 480;
    ASSERT_EQ(open_camera(), 1);
    g_windows_open = 1;

    request_screenshot();
    frame_cycle();
    EXPECT_EQ(g_screenshot_request.load(), 1);
    EXPECT_EQ(GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);

    release_capture_and_dc();
    script.frame_limit = SYNTHETIC_UNLIMITED_FRAMES;
    ASSERT_EQ(SyntheticCameraSetup(&script), 1);
    ASSERT_EQ(open_camera(), 1);
    frame_cycle();
    EXPECT_EQ(g_screenshot_request.load(), 0);
    EXPECT_NE(GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);
    g_windows_open = 0;
    release_capture_and_dc();
    DeleteFileA(file);
}

static DWORD WINAPI run_one_cycle(LPVOID)
{
    frame_cycle();
    return 0;
}

static BOOL CALLBACK close_message_box(HWND window, LPARAM)
{
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// The worker takes over the size the camera delivers after a resolution change, but
// leaves the registry write, and with it any failure box, to the host's thread.
TEST(FrameCycle, SizeTakenOverByTheWorkerIsStoredFromTheHostsThread)
{
    registry_delete_all();
    // Below a volatile maker key the settings key cannot be made: every write fails.
    HKEY maker;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quellbrin", 0, NULL, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, NULL, &maker, NULL),
              ERROR_SUCCESS);
    RegCloseKey(maker);
    Language = 1;

    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    ASSERT_EQ(SyntheticCameraSetup(&script), 1);
    g_image_window = create_test_window(640, 480);
    g_settings.camera_width = 640;
    g_settings.camera_height = 480;
    g_selected_resolution = {320, 240};
    ASSERT_EQ(open_camera(), 1);
    g_windows_open = 1;
    g_size_changed = 1;

    DWORD worker_id;
    HANDLE worker = CreateThread(NULL, 0, run_one_cycle, NULL, 0, &worker_id);
    bool ended = WaitForSingleObject(worker, 3000) == WAIT_OBJECT_0;
    if (!ended) {
        EnumThreadWindows(worker_id, close_message_box, 0);
        WaitForSingleObject(worker, INFINITE);
    }
    CloseHandle(worker);
    EXPECT_TRUE(ended) << "the worker showed a message box";
    EXPECT_EQ(g_settings.camera_width.load(), 320);
    EXPECT_EQ(g_settings.camera_height.load(), 240);
    EXPECT_EQ(image_middle_x(), 160u);

    message_box_hook_install();
    Update();
    Update();
    message_box_hook_remove();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");

    g_windows_open = 0;
    release_capture_and_dc();
    registry_delete_all();
}

// A full read between the worker's take-over of a new size and the next Update (the
// dialogs read all settings when they open) must not bring the old size back: the
// size the camera delivers is the one that ends up stored.
TEST(FrameCycle, SizeTakenOverSurvivesAFullReadBeforeItIsStored)
{
    registry_delete_all();
    registry_write_dword("Lorvane Remember window position", 1);
    registry_write_dword("Lorvane Wnd camera width", 640);
    registry_write_dword("Lorvane Wnd camera height", 480);
    get_reg_prog();

    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    ASSERT_EQ(SyntheticCameraSetup(&script), 1);
    g_image_window = create_test_window(640, 480);
    g_selected_resolution = {800, 600};
    ASSERT_EQ(open_camera(), 1);
    g_windows_open = 1;
    g_size_changed = 1;
    frame_cycle();
    ASSERT_EQ(g_settings.camera_width.load(), 800);

    get_reg_prog();
    EXPECT_EQ(g_settings.camera_width.load(), 800);
    EXPECT_EQ(g_settings.camera_height.load(), 600);
    Update();
    EXPECT_EQ(registry_dword("Lorvane Wnd camera width"), 800u);
    EXPECT_EQ(registry_dword("Lorvane Wnd camera height"), 600u);

    g_windows_open = 0;
    release_capture_and_dc();
    registry_delete_all();
}
