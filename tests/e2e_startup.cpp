// Start-up through the host's calls, including the ways it ends early, and the
// exports that must cope with what an early end left out.
#include "camera_fixture.h"
#include "resources/version.h"

#include <fstream>
#include <sstream>

static const char SYSTEM_INFO_FILE[] = "C:\\Lorvane_Quellbrin\\SystemInfo";
static const int LED_CAMERA_ON = 1102, LED_CAMERA_OFF = 1103, LED_CAMERA_TOGGLE = 1104;

static bool file_exists(const char *path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static bool frame_class_registered()
{
    WNDCLASSA window_class;
    return GetClassInfoA(standin_plugin_module(), "LorvaneFrame", &window_class) != 0;
}

static void expect_camera_off_leds()
{
    EXPECT_FALSE(standin_led(LED_CAMERA_ON));
    EXPECT_TRUE(standin_led(LED_CAMERA_OFF));
    EXPECT_FALSE(standin_led(LED_CAMERA_TOGGLE));
    EXPECT_EQ(standin_led_writes(LED_CAMERA_OFF), 1);
}

// The exports a host goes on calling after start-up, whatever start-up achieved.
static void call_every_later_export()
{
    for (int i = 0; i < 5; ++i)
        standin_update();
    standin_call_machine_events();
    standin_notify(1);
    standin_notify(0);
    standin_update();
    standin_config();
    standin_stop_plugin();
    EXPECT_EQ(standin_do_button_calls(), 0) << "DoButton is handed over, never called";
}

TEST_F(PluginTest, StartUpCallsTheHostInItsOrderAndLeavesTheCameraLedsOff)
{
    DeleteFileA(SYSTEM_INFO_FILE);
    ASSERT_NO_FATAL_FAILURE(load());
    standin_hand_over_callbacks();
    EXPECT_EQ(standin_call_set_pro_name(), LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT);
    EXPECT_EQ(standin_call_init_control(), 1);
    EXPECT_EQ(standin_menu_range_calls(), 1);
    EXPECT_EQ(standin_led_writes(LED_CAMERA_OFF), 0);
    standin_call_post_init_control();
    started_ = true;
    expect_camera_off_leds();
    EXPECT_TRUE(file_exists(SYSTEM_INFO_FILE));
    EXPECT_TRUE(frame_class_registered());
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(PluginTest, WithoutPlugInControlTheInformationFileThreadAndLedsAreStillSetUp)
{
    DeleteFileA(SYSTEM_INFO_FILE);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_DLL, false));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(file_exists(SYSTEM_INFO_FILE));
    EXPECT_FALSE(frame_class_registered());
    expect_camera_off_leds();
    EXPECT_TRUE(message_boxes_seen().empty());
    // Without window classes "Start camera" cannot open a window; it says so after
    // the first-start warning.
    standin_notify(0);
    ASSERT_EQ(message_boxes_seen().size(), 2u);
    EXPECT_EQ(message_boxes_seen()[1].caption, "WndImage: CreateWindowEx hWndCameraFrameCV");
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
    call_every_later_export();
    started_ = false;
}

// A menu bar item without text (here a separator before "PlugIn Control") ends
// start-up silently: no submenu, no information file, no worker, no LEDs.
TEST_F(PluginTest, AnUnreadableMenuItemEndsStartUpSilentlyAndLaterCallsCope)
{
    DeleteFileA(SYSTEM_INFO_FILE);
    ASSERT_NO_FATAL_FAILURE(load());
    InsertMenuA(GetMenu(standin_main_window()), 0, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(file_exists(SYSTEM_INFO_FILE));
    EXPECT_EQ(standin_led_writes(LED_CAMERA_OFF), 0);
    EXPECT_EQ(GetMenuItemCount(standin_plugin_control_menu()), 1);
    EXPECT_TRUE(message_boxes_seen().empty());
    call_every_later_export();
    started_ = false;
}

// A library that is not named LorvaneV3 cannot find its own module: start-up
// reports it and ends before the information file and the worker.
TEST_F(PluginTest, ARenamedLibraryReportsItselfMissingAndLaterCallsCope)
{
    char copy[MAX_PATH];
    GetFullPathNameA("LorvaneCopy.dll", sizeof copy, copy, NULL);
    ASSERT_TRUE(CopyFileA(LORVANE_SYNTHETIC_DLL, copy, FALSE));
    DeleteFileA(SYSTEM_INFO_FILE);
    ASSERT_NO_FATAL_FAILURE(load(copy));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "Plugin file Lorvane.dll not found");
    EXPECT_EQ(message_boxes_seen()[0].text, "");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONINFORMATION);
    EXPECT_EQ(message_boxes_seen()[0].owner, (HWND)NULL);
    EXPECT_FALSE(file_exists(SYSTEM_INFO_FILE));
    EXPECT_EQ(standin_led_writes(LED_CAMERA_OFF), 0);
    // The submenu was already added before the module was looked for.
    EXPECT_EQ(GetMenuItemCount(standin_plugin_control_menu()), 2);
    call_every_later_export();
    started_ = false;
    standin_unload_plugin();
    loaded_ = false;
    DeleteFileA(copy);
}

TEST_F(PluginTest, ASecondPostInitControlWritesNoSecondReportAndAddsNoSecondSubmenu)
{
    ASSERT_NO_FATAL_FAILURE(start());
    DeleteFileA(SYSTEM_INFO_FILE);
    standin_call_post_init_control();
    EXPECT_FALSE(file_exists(SYSTEM_INFO_FILE));
    EXPECT_EQ(GetMenuItemCount(standin_plugin_control_menu()), 2);
    EXPECT_EQ(standin_led_writes(LED_CAMERA_OFF), 2);
}

using StartupTest = CameraTest;

// A second PostInitControl while the camera runs replaces the worker; the live image
// goes on with the new one.
TEST_F(StartupTest, ASecondPostInitControlKeepsTheLiveImageGoing)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    standin_call_post_init_control();
    standin_pump_messages();
    int before = shown_frame_number(240);
    EXPECT_TRUE(run_update_and_wait_for_frame(240)) << "no new frame after the second start-up";
    EXPECT_NE(before, shown_frame_number(240));
    // "Start camera" finds the camera running and only brings its window up.
    HWND frame = camera_frame_window();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_EQ(frame, camera_frame_window());
}
