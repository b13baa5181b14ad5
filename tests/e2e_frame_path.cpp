// Frames from the synthetic camera as they appear in the image window, and
// screenshots.
#include "camera_fixture.h"
#include "jpeg_size.h"
#include "plugin_calls.h"
#include "watchdog.h"

#include <stdio.h>

#include <string>
#include <vector>

static const char SCREENSHOT[] = "C:\\Lorvane_Quellbrin\\PluginScreenshot.jpg";

struct FrameCase {
    const char *name;
    int channels;
    int origin;
    int scalable;
};

using FramePathTest = CameraTest;

// The camera delivers 320 x 240 into a 640 x 480 image window. Its red corner marker
// covers x, y < 32: it must be at the top left whatever the row order, and cover
// twice the size when the frame is stretched over the window.
TEST_F(FramePathTest, FramesShowUprightInGreyColourAndStretched)
{
    static const FrameCase cases[] = {
        {"colour", 3, 0, 0},
        {"grey", 1, 0, 0},
        {"colour bottom-up", 3, 1, 0},
        {"grey bottom-up", 1, 1, 0},
        {"colour stretched", 3, 0, 1},
    };
    SyntheticCameraScript script = fixed_size_camera(320, 240);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(script));
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        script.channels = c.channels;
        script.origin = c.origin;
        ASSERT_TRUE(script_synthetic_camera(script));
        registry_write_dword("Lorvane Iimage scalable", c.scalable);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        show_frames();
        COLORREF corner = image_pixel(10, 10);
        if (c.channels == 3)
            EXPECT_TRUE(is_red(corner)) << std::hex << corner;
        else
            EXPECT_TRUE(is_grey(corner, 200)) << std::hex << corner;
        // Below the marker, where a frame drawn upside down would put it: the background
        // at one of two points, since the test pattern's moving grid crosses either
        // (in 2 of 40 frames), never both.
        EXPECT_TRUE(is_grey(image_pixel(20, 210), 40) || is_grey(image_pixel(26, 216), 40))
            << std::hex << image_pixel(20, 210) << " " << image_pixel(26, 216);
        COLORREF beyond_marker = image_pixel(50, 50);
        bool marker_there = c.channels == 3 ? is_red(beyond_marker) : is_grey(beyond_marker, 200);
        EXPECT_EQ(marker_there, c.scalable != 0) << std::hex << beyond_marker;
        press_terminate();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
    }
}

TEST_F(FramePathTest, ScreenshotLedSavesTheFrameAsJpeg)
{
    DeleteFileA(SCREENSHOT);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    // Lit while the camera is off: it waits for the camera.
    standin_set_led(1105, true);
    run_updates(3);
    EXPECT_TRUE(standin_led(1105));
    EXPECT_EQ(GetFileAttributesA(SCREENSHOT), INVALID_FILE_ATTRIBUTES);

    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(3);
    EXPECT_FALSE(standin_led(1105));
    int width = 0, height = 0;
    ASSERT_TRUE(wait_for([&] { return jpeg_size(SCREENSHOT, &width, &height); }));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

TEST_F(FramePathTest, ScreenshotInAFolderTooLongIsRefusedWithAMessage)
{
    std::string folder = "C:\\" + std::string(240, 'f');
    registry_write_raw("Lorvane ScreenShot Path", REG_SZ, folder.c_str(), (DWORD)folder.size() + 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    message_boxes_clear();
    standin_set_led(1105, true);
    show_frames(2);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONERROR);
    EXPECT_FALSE(message_boxes_seen()[0].text.empty());
    EXPECT_FALSE(standin_led(1105));
}

// A host whose DRO reads are answered by its window thread: the worker's read then
// waits until that thread handles its messages. A frame cycle must not hold the cycle
// lock across that read, or the host's thread waiting for the lock (here: closing the
// camera) and the worker waiting for the host's thread would wait for each other.
TEST_F(FramePathTest, AHostAnsweringDroReadsOnItsOwnThreadIsNotDeadlocked)
{
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    standin_set_dro_reads_through_window(true);
    watchdog_start(20, "closing the camera while the worker reads a DRO");
    standin_update();
    Sleep(300);  // without handling messages: the worker now waits for this thread
    press_terminate();
    watchdog_stop();
    EXPECT_EQ((HWND)NULL, camera_frame_window());
}

// The frame and its overlays are composed off the screen and reach the window in one
// blit, so that no frame is ever on the screen without its overlays; 1:1 and
// stretched alike.
TEST_F(FramePathTest, EachFrameReachesTheWindowInOneBlitWithItsOverlays)
{
    static const char *const switches[] = {"Lorvane Crosshair on", "Lorvane Circle on", "Lorvane Rectangle On",
                                           "Lorvane Show coords", "Lorvane Show pos of axis X",
                                           "Lorvane Show distance", "Lorvane Show distance of axis X",
                                           "Lorvane Show diff", "Lorvane show crosshair pos"};
    for (const char *name : switches)
        registry_write_dword(name, 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(640, 480));
    ASSERT_TRUE(plugin_calls_install(standin_plugin_module()));
    for (int scalable : {0, 1}) {
        SCOPED_TRACE(scalable ? "stretched" : "1:1");
        registry_write_dword("Lorvane Iimage scalable", (DWORD)scalable);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        show_frames(1);
        watch_window_drawing(camera_image_window());
        run_updates(5, 60);
        std::vector<std::string> calls = window_drawing_calls();
        EXPECT_GE(calls.size(), 4u) << "frames were drawn";
        for (const std::string &call : calls)
            EXPECT_EQ("BitBlt", call);
        EXPECT_EQ(RGB(255, 0, 0), image_pixel(100, 240)) << "the crosshair came with the frame";
        watch_window_drawing(NULL);
        press_terminate();
    }
}
