// The stand-in host's operator actions that unattended runs (the help's pictures)
// rely on: opening the plug-in's submenu, pressing a button of a plug-in window,
// choosing an item of a plug-in window's right-click menu, and listing the windows
// with their places.
#include "camera_fixture.h"
#include "resources/resource.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ListedWindow {
    std::string window_class, title;
    RECT rect;
};

static std::vector<ListedWindow> read_window_list(const char *path)
{
    std::vector<ListedWindow> windows;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        ListedWindow window;
        std::getline(fields, window.window_class, '\t');
        std::getline(fields, window.title, '\t');
        fields >> window.rect.left >> window.rect.top >> window.rect.right >> window.rect.bottom;
        windows.push_back(window);
    }
    return windows;
}

static std::vector<ListedWindow> listed_of_class(const std::vector<ListedWindow> &windows, const char *window_class)
{
    std::vector<ListedWindow> found;
    for (const ListedWindow &window : windows)
        if (window.window_class == window_class)
            found.push_back(window);
    return found;
}

static const char WINDOW_LIST[] = "operator_windows.txt";
static bool g_listed;

// Runs inside the menu's own loop: lists the windows while the menu is open, then
// ends it.
static void CALLBACK list_windows_and_close_menu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    std::string error;
    g_listed = standin_write_window_list(WINDOW_LIST, &error);
    EndMenu();
}

using OperatorActionsTest = CameraTest;

TEST_F(OperatorActionsTest, OpeningThePluginMenuShowsTheDropDownAndTheSubmenuBesideIt)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ShowWindow(standin_main_window(), SW_SHOW);
    ASSERT_TRUE(standin_open_plugin_menu());
    g_listed = false;
    SetTimer(NULL, 0, 300, list_windows_and_close_menu);
    for (DWORD start = GetTickCount(); !g_listed && GetTickCount() - start < 5000;) {
        standin_pump_messages();
        Sleep(10);
    }
    ASSERT_TRUE(g_listed);
    std::vector<ListedWindow> windows = read_window_list(WINDOW_LIST);
    DeleteFileA(WINDOW_LIST);

    std::vector<ListedWindow> menus = listed_of_class(windows, "#32768");
    ASSERT_EQ(menus.size(), 2u) << "the drop-down and the plug-in's submenu";
    const ListedWindow &left = menus[0].rect.left < menus[1].rect.left ? menus[0] : menus[1];
    const ListedWindow &right = menus[0].rect.left < menus[1].rect.left ? menus[1] : menus[0];
    EXPECT_GE(right.rect.left, left.rect.right - 8) << "the submenu opens beside the drop-down";
    std::vector<ListedWindow> bar = listed_of_class(windows, "menubar");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_LE(bar[0].rect.bottom, left.rect.top + 2) << "the drop-down hangs below the menu bar";
}

TEST_F(OperatorActionsTest, PressingAButtonOfThePluginsWindowClicksIt)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    EXPECT_FALSE(standin_press_control(1003)) << "no camera window yet";
    ASSERT_NO_FATAL_FAILURE(start_camera());
    ASSERT_TRUE(standin_press_control(1003));  // "Terminate"
    standin_pump_messages();
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}

static BOOL CALLBACK find_measure_window(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) && GetDlgItem(window, IDC_MEASURE_RESULT)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

// An item of a right-click menu reaches the window at the point as the menu's command:
// on the camera picture "Measure tilt..." opens the measuring tool window at its tilt
// steps. Over the host's
// own window nothing is sent.
TEST_F(OperatorActionsTest, ChoosingARightClickMenuItemSendsItsCommandToThePluginWindowThere)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    RECT host;
    ASSERT_TRUE(GetWindowRect(standin_main_window(), &host));
    POINT over_host = {(host.left + host.right) / 2, (host.top + host.bottom) / 2};
    EXPECT_FALSE(standin_choose_context_menu_item(over_host, IDM_MEASURE_TILT)) << "no camera window yet";

    ASSERT_NO_FATAL_FAILURE(start_camera());
    RECT picture;
    ASSERT_TRUE(GetWindowRect(camera_image_window(), &picture));
    POINT on_picture = {(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
    ASSERT_TRUE(standin_choose_context_menu_item(on_picture, IDM_MEASURE_TILT));
    standin_pump_messages();
    HWND measuring = NULL;
    EnumThreadWindows(GetCurrentThreadId(), find_measure_window, (LPARAM)&measuring);
    ASSERT_NE(measuring, (HWND)NULL) << "no measuring tool window";
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(measuring, IDC_MEASURE_MODE_TILT));
}
