// "Move position windows insight" straight on the plug-in's code.
#include <gtest/gtest.h>
#include "common/window_handles.h"
#include "display/readout_windows.h"
#include "windows/close_camera.h"

static HWND popup(int x, int y, int width, int height, bool visible)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "UnitPopup";
    RegisterClassA(&window_class);
    return CreateWindowExA(0, "UnitPopup", "", WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, width, height, NULL,
                           NULL, window_class.hInstance, NULL);
}

static POINT top_left(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

struct PlacementCase {
    const char *name;
    bool positions_exists, positions_visible;
    POINT positions, crosshair_pos;   // expected top-left corners
};

// Frame at (100, 100), 400 x 300: both readouts go to x = 120, the positions window
// 10 below the frame, the crosshair-position window 10 below the positions window.
TEST(MovePositionWindows, ReadoutsLineUpBelowTheFrame)
{
    static const PlacementCase cases[] = {
        {"both visible", true, true, {120, 410}, {120, 570}},
        {"positions hidden", true, false, {700, 50}, {120, 210}},
        {"no positions window", false, false, {0, 0}, {120, 410}},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        hWndCameraFrameCV = popup(100, 100, 400, 300, true);
        g_positions_window = c.positions_exists ? popup(700, 50, 200, 150, c.positions_visible) : NULL;
        g_crosshair_pos_window = popup(900, 600, 180, 120, true);
        move_position_windows();
        if (c.positions_exists) {
            EXPECT_EQ(top_left(g_positions_window).x, c.positions.x);
            EXPECT_EQ(top_left(g_positions_window).y, c.positions.y);
        }
        EXPECT_EQ(top_left(g_crosshair_pos_window).x, c.crosshair_pos.x);
        EXPECT_EQ(top_left(g_crosshair_pos_window).y, c.crosshair_pos.y);
        DestroyWindow(g_crosshair_pos_window);
        if (g_positions_window)
            DestroyWindow(g_positions_window);
        DestroyWindow(hWndCameraFrameCV);
    }
}
