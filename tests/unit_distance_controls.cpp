// Switching the start-point controls of the camera control panel and the "Diff = 0"
// button together.
#include "common/window_handles.h"
#include "resources/resource.h"
#include "windows/camera_frame_window.h"

#include <gtest/gtest.h>

static const int PANEL_CONTROL_IDS[] = {
    IDC_PANEL_SHOW_START_POINT, IDC_PANEL_UNIT_SYSTEM, IDC_PANEL_UNIT_MIL, IDC_PANEL_START_POINT_COLOUR_GROUP,
    IDC_PANEL_START_POINT_RED, IDC_PANEL_START_POINT_GREEN, IDC_PANEL_START_POINT_BLUE,
    IDC_PANEL_START_POINT_RED_LABEL, IDC_PANEL_START_POINT_GREEN_LABEL, IDC_PANEL_START_POINT_BLUE_LABEL};

class DistanceControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 700, 400, NULL, NULL, NULL, NULL);
        panel_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, NULL, NULL, NULL, NULL);
        for (int id : PANEL_CONTROL_IDS)
            CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, panel_, (HMENU)(INT_PTR)id, NULL, NULL);
        // An unrelated control of the panel that must not follow.
        other_ = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, panel_, (HMENU)IDC_PANEL_CLOSE, NULL,
                                 NULL);
        button_ = CreateWindowExA(0, "BUTTON", "Diff = 0", WS_CHILD, 20, 30, 80, 25, frame_,
                                  (HMENU)IDC_FRAME_DIFF_ZERO, NULL, NULL);
        hWndCameraFrameCV = frame_;
        g_control_panel = panel_;
        g_diff_zero_button = button_;
    }
    void TearDown() override
    {
        hWndCameraFrameCV = NULL;
        g_control_panel = NULL;
        g_diff_zero_button = NULL;
        DestroyWindow(panel_);
        DestroyWindow(frame_);
    }
    HWND frame_, panel_, other_, button_;
};

TEST_F(DistanceControls, EnablingShowsDiffZeroAtItsPlaceAndDisablingHidesIt)
{
    show_distance_controls(1);
    for (int id : PANEL_CONTROL_IDS)
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel_, id))) << id;
    EXPECT_TRUE(GetWindowLongA(button_, GWL_STYLE) & WS_VISIBLE);
    RECT client, place;
    GetClientRect(frame_, &client);
    GetWindowRect(button_, &place);
    MapWindowPoints(NULL, frame_, (POINT *)&place, 2);
    EXPECT_EQ(place.left, 465);
    EXPECT_EQ(place.top, client.bottom - 25);
    EXPECT_EQ(place.right - place.left, 80);
    EXPECT_EQ(place.bottom - place.top, 25);

    show_distance_controls(0);
    for (int id : PANEL_CONTROL_IDS)
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel_, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(other_));
    EXPECT_FALSE(GetWindowLongA(button_, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(DistanceControls, WithoutAPanelOnlyTheButtonFollows)
{
    g_control_panel = NULL;
    show_distance_controls(1);
    EXPECT_TRUE(GetWindowLongA(button_, GWL_STYLE) & WS_VISIBLE);
    for (int id : PANEL_CONTROL_IDS)
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel_, id))) << id;
}
