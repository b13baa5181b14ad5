// The plug-in's host menu items, Config, closing the camera and StopPlug.
#include "camera_fixture.h"
#include "process_threads.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

static double now_ms()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * (double)count.QuadPart / (double)frequency.QuadPart;
}

static std::string file_text(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

using MenuCommandsTest = CameraTest;

TEST_F(MenuCommandsTest, StartCameraTwiceOnlyRaisesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    HWND frame = camera_frame_window();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_EQ(camera_frame_window(), frame);
    EXPECT_EQ(windows_of_class("LorvaneFrame"), 1);
    // After closing, the same item opens everything again.
    press_terminate();
    EXPECT_EQ(windows_of_class("LorvaneFrame"), 0);
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_EQ(windows_of_class("LorvaneFrame"), 1);
}

TEST_F(MenuCommandsTest, ConfigWithTheCameraWindowVisibleOnlyWarns)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    message_boxes_clear();
    standin_config();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Camera window must be closed");
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane warning");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONWARNING);
    EXPECT_NE(camera_frame_window(), (HWND)NULL);
}

TEST_F(MenuCommandsTest, ClosingTheCameraResetsLedsRemovesWindowsAndWritesPerformance)
{
    const char *performance = "C:\\Lorvane_Quellbrin\\Performance";
    DeleteFileA(performance);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    // Every second gap between Update calls is measured: those after the 1st and the
    // 3rd call, not the long one after the 2nd. Each gap is timed here from both ends
    // of the calls around it, so a slow machine moves the bounds, not the verdict.
    double shortest[2], longest[2];
    for (int measured = 0; measured < 2; ++measured) {
        double before_first = now_ms();
        standin_update();
        double after_first = now_ms();
        if (measured == 0)
            pump_for(40);  // a frame cycle runs
        else
            Sleep(100);
        double before_second = now_ms();
        standin_update();
        double after_second = now_ms();
        shortest[measured] = before_second - after_first;
        longest[measured] = after_second - before_first;
        if (measured == 0)
            pump_for(250);
    }
    standin_set_led(1102, true);
    standin_set_led(1104, true);
    press_terminate();

    EXPECT_FALSE(standin_led(1102));
    EXPECT_TRUE(standin_led(1103));
    EXPECT_FALSE(standin_led(1104));
    EXPECT_EQ(windows_of_class("LorvaneFrame"), 0);
    EXPECT_EQ(windows_of_class("LorvanePositions"), 0);

    std::string text = file_text(performance);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    double interval = 0, update = 0, cycle = 0;
    ASSERT_EQ(sscanf(text.c_str(), "Mach3 interval time MAX:%lfms\rPlugin exec time MAX:%lfms\rCamera exec time MAX:%lfms",
                     &interval, &update, &cycle), 3)
        << text;
    // The file rounds to a microsecond.
    EXPECT_GE(interval, std::max(shortest[0], shortest[1]) - 0.001);
    EXPECT_LE(interval, std::max(longest[0], longest[1]) + 0.001);
    EXPECT_GE(interval, 100.0);
    EXPECT_GT(cycle, 0.0);
    EXPECT_NE(text.find("ms\rPlugin exec time MAX:"), std::string::npos);
}

TEST_F(MenuCommandsTest, StopPlugKeepsTheWindowGeometryAndEndsTheWorkerThread)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    int threads_with_worker = threads_of_this_process();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    HWND frame = camera_frame_window();
    // Dragged so far left that its right edge lies left of x = 50.
    SetWindowPos(frame, NULL, -620, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT rect, image;
    GetWindowRect(frame, &rect);
    GetClientRect(camera_image_window(), &image);
    standin_stop_plugin();
    started_ = false;

    EXPECT_EQ(threads_of_this_process(), threads_with_worker - 1);
    // The close that follows stores the window's own rectangle again.
    EXPECT_EQ((LONG)registry_dword("Lorvane Wnd frame camera left"), rect.left);
    EXPECT_EQ((LONG)registry_dword("Lorvane Wnd frame camera top"), 100);
    EXPECT_EQ((LONG)registry_dword("Lorvane Wnd frame camera width"), rect.right - rect.left);
    int frame_border = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ((LONG)registry_dword("Lorvane Wnd camera width"), image.right + 2 * frame_border - 2);
    EXPECT_EQ(windows_of_class("LorvaneFrame"), 0);
}

TEST_F(PluginTest, HelpInGermanWithOnlyTheEnglishFileIsNotFound)
{
    HANDLE file = CreateFileA("C:\\Lorvane_Quellbrin\\LorvaneHelpEng.chm", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(file);
    DeleteFileA("C:\\Lorvane_Quellbrin\\LorvaneHelpGer.chm");
    registry_write_dword("Lorvane Language", 0);
    ASSERT_NO_FATAL_FAILURE(start());
    message_boxes_clear();
    standin_notify(3);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Hilfe Datei nicht gefunden");
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane Warnung");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONERROR);
}
