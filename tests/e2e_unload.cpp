// StopPlug and FreeLibrary in the middle of things: while a frame cycle runs, while
// the control panel is open, while the configuration dialog is open and while an
// offset move waits for the machine. A hundred times each, the library must go
// without a crash and leave no thread, window or window class behind, and load and
// start again cleanly.
#include "camera_fixture.h"
#include "dialog_driver.h"
#include "process_threads.h"
#include "resources/resource.h"

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>

namespace {

const int ROUNDS = 100;
const char *const PLUGIN_CLASSES[] = {"LorvaneFrame", "Lorvane", "SearchingforcamerasClass", "LorvanePositions"};

// The system's own input-method window, which every thread with windows gets, is
// not counted.
BOOL CALLBACK count_other_window(HWND window, LPARAM count)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (window != standin_main_window() && strcmp(name, "IME") != 0)
        ++*(int *)count;
    return TRUE;
}

// Windows of this thread that live on after the plug-in, the host's own excepted.
int leftover_windows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), count_other_window, (LPARAM)&count);
    for (const char *name : PLUGIN_CLASSES)
        count += windows_of_class(name);
    return count;
}

class UnloadTest : public CameraTest {
protected:
    // Loads the library anew, starts it as the host does and opens the camera unless
    // the round wants it closed.
    void load_and_open_camera(const SyntheticCameraScript &script)
    {
        if (!standin_main_window()) {
            ASSERT_NE(standin_create_main_window(true, true), (HWND)NULL);
        }
        std::string error;
        ASSERT_TRUE(standin_load_plugin(LORVANE_SYNTHETIC_DLL, &error)) << error;
        loaded_ = true;
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(script_synthetic_camera(script));
        if (open_camera_) {
            ASSERT_NO_FATAL_FAILURE(start_camera());
        }
    }

    // StopPlug (unless the round called it already) and FreeLibrary, then what must
    // be gone is checked.
    void stop_and_unload(int round)
    {
        SCOPED_TRACE(round);
        HMODULE module = standin_plugin_module();
        if (standin_plugin_running())
            standin_stop_plugin();
        started_ = false;
        standin_unload_plugin();
        loaded_ = false;
        standin_pump_messages();
        ASSERT_EQ(GetModuleHandleA("LorvaneV3.dll"), (HMODULE)NULL) << "the library stayed loaded";
        for (const char *name : PLUGIN_CLASSES) {
            WNDCLASSEXA record = {sizeof record};
            EXPECT_FALSE(GetClassInfoExA(module, name, &record)) << "class " << name << " left registered";
        }
        EXPECT_EQ(leftover_windows(), 0);
        if (threads_before_ < 0)
            threads_before_ = threads_of_this_process();
        EXPECT_EQ(threads_of_this_process(), threads_before_) << "a thread outlived the library";
        for (const SeenMessageBox &box : message_boxes_seen())
            ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
        message_boxes_clear();
    }

    // `round_action` runs with the camera open, just before the unload.
    void run_rounds(const SyntheticCameraScript &script, const std::function<void(int round)> &round_action)
    {
        for (int round = 0; round < ROUNDS; ++round) {
            ASSERT_NO_FATAL_FAILURE(load_and_open_camera(script));
            round_action(round);
            ASSERT_NO_FATAL_FAILURE(stop_and_unload(round));
            if (HasFatalFailure() || HasFailure())
                return;
        }
        printf("unload, %s: %d rounds of load, start, StopPlug and FreeLibrary; threads after each %d; windows, "
               "classes and boxes left 0; crashes 0\n",
               ::testing::UnitTest::GetInstance()->current_test_info()->name(), ROUNDS, threads_before_);
    }

    // The thread count after the first round: Wine starts threads of its own on the
    // first use of some system parts, and keeps them.
    int threads_before_ = -1;
    bool open_camera_ = true;
};

} // namespace

// Large frames stretched into the window keep the worker busy for a while: StopPlug
// lands in the middle of a cycle or between two, a little later every round.
TEST_F(UnloadTest, WhileAFrameCycleRuns)
{
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    registry_write_dword("Lorvane Iimage scalable", 1);
    registry_write_dword("Lorvane Crosshair on", 1);
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    run_rounds(fixed_size_camera(1600, 1200), [](int round) {
        standin_update();
        LARGE_INTEGER now, until, frequency;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&now);
        until.QuadPart = now.QuadPart + frequency.QuadPart * (round % 10) / 2000;   // 0 to 4.5 ms
        while (now.QuadPart < until.QuadPart)
            QueryPerformanceCounter(&now);
    });
}

TEST_F(UnloadTest, WhileTheControlPanelIsOpen)
{
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    run_rounds(fixed_size_camera(320, 240), [this](int) {
        press(IDC_FRAME_DIALOG_SETTINGS);
        ASSERT_NE(control_panel_window(), (HWND)NULL);
        run_updates(1, 5);
    });
}

// A host that shuts down while the plug-in's configuration dialog is open calls
// StopPlug from inside the dialog's loop; it unloads the library once Config has
// returned (no library survives being unloaded under its own call). StopPlug must
// end the dialog, or the host would wait in it for ever. (The dialog opens only
// with the camera closed.)
TEST_F(UnloadTest, WhileTheConfigurationDialogIsOpen)
{
    open_camera_ = false;
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    dialog_driver_install();
    run_rounds(fixed_size_camera(320, 240), [](int) {
        bool shown = false;
        when_dialog_opens([&](HWND config) {
            shown = true;
            standin_stop_plugin();
            EXPECT_FALSE(dialog_shown(config)) << "StopPlug left the dialog open";
        });
        standin_config();
        EXPECT_TRUE(shown);
        EXPECT_EQ(0, dialog_scripts_left());
    });
    dialog_driver_remove();
}

// The move is sent and the machine never starts it.
TEST_F(UnloadTest, WhileAnOffsetMoveWaits)
{
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    registry_write_dword("Show button Move Offset on main window", 1);
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    registry_write_dword("Lorvane Show warning", 0);
    run_rounds(fixed_size_camera(320, 240), [this](int) {
        standin_clear_gcode_log();
        press(IDC_FRAME_MOVE_OFFSET);
        ASSERT_FALSE(standin_gcode_log().empty());
        run_updates(2, 5);
    });
}
