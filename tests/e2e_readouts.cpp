// The positions window and the crosshair-position window: where they open, how big
// they are, where they are remembered, and the rows drawn into them, read by pixels.
#include "camera_fixture.h"
#include "resources/resource.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

static HWND positions_window()
{
    return FindWindowA("LorvanePositions", "Lorvane   Axis Positions");
}

static HWND crosshair_pos_window()
{
    return FindWindowA("LorvanePositions", "Lorvane   Crosshair Positions");
}

static SIZE window_size(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

static std::vector<COLORREF> client_pixels(HWND window, int x, int y, int width, int height)
{
    HDC window_dc = GetDC(window);
    HDC copy_dc = CreateCompatibleDC(window_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(window_dc, width, height);
    HGDIOBJ previous = SelectObject(copy_dc, bitmap);
    BitBlt(copy_dc, 0, 0, width, height, window_dc, x, y, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(GetPixel(copy_dc, column, row));
    SelectObject(copy_dc, previous);
    DeleteObject(bitmap);
    DeleteDC(copy_dc);
    ReleaseDC(window, window_dc);
    return pixels;
}

// How `text` looks in the readout font, black on white, in a box `width` wide (at
// least the text's own width), and the text's own width.
static std::vector<COLORREF> rendered_text(const std::string &text, int width, int height, int *text_width)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous_bitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontA(14, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    HGDIOBJ previous_font = SelectObject(dc, font);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SIZE extent;
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
    *text_width = extent.cx;
    TextOutA(dc, 0, 0, text.c_str(), (int)text.size());
    std::vector<COLORREF> pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(GetPixel(dc, column, row));
    SelectObject(dc, previous_font);
    DeleteObject(font);
    SelectObject(dc, previous_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return pixels;
}

enum { ROW_HEIGHT = 14, POSITION_BOX = 88, DISTANCE_BOX = 230 };

// True when the window shows exactly `text` at (x, y), with nothing else in the rest
// of a box `box_width` wide. Position rows end where the distance rows begin.
static bool row_shows(HWND window, int x, int y, const std::string &text, int box_width)
{
    int text_width = 0;
    std::vector<COLORREF> expected = rendered_text(text, box_width, ROW_HEIGHT, &text_width);
    EXPECT_LE(text_width, box_width) << text;
    return client_pixels(window, x, y, box_width, ROW_HEIGHT) == expected;
}

// The two readout windows apart from each other, so that neither hides the other.
static void place_readout_windows_apart()
{
    registry_write_dword("Lorvane Remember window position", 1);
    registry_write_dword("Lorvane Positions Wnd X", 700);
    registry_write_dword("Lorvane Positions Wnd Y", 40);
    registry_write_dword("Lorvane Crosshair wnd pos X", 700);
    registry_write_dword("Lorvane Crosshair wnd pos Y", 300);
}

static int text_width(const std::string &text)
{
    int width = 0;
    rendered_text(text, 1, 1, &width);
    return width;
}

static bool row_is_black(HWND window, int x, int y, const std::string &text)
{
    for (COLORREF pixel : client_pixels(window, x, y, text_width(text), ROW_HEIGHT))
        if (pixel != RGB(0, 0, 0))
            return false;
    return true;
}

// Paints over the place of `text`, as a window dragged across it would erase it.
static void paint_row_black(HWND window, int x, int y, const std::string &text)
{
    HDC dc = GetDC(window);
    RECT row = {x, y, x + text_width(text), y + ROW_HEIGHT};
    FillRect(dc, &row, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(window, dc);
}

using ReadoutsTest = CameraTest;

// The rows stand at their axes' places: the window reaches down to the last axis with
// a row, position or distance.
TEST_F(ReadoutsTest, PositionsWindowIsSizedByItsRows)
{
    struct Case {
        const char *name;
        DWORD coords, distance;
        const char *shown_axes;
        bool visible;
        int height;
    };
    static const Case cases[] = {
        {"one position", 1, 0, "X", true, 55},
        {"X and Y", 1, 0, "XY", true, 70},
        {"six positions", 1, 0, "XYZABC", true, 130},
        {"three positions and distances", 1, 1, "XYZ", true, 85},
        {"distances only", 0, 1, "XYZABC", true, 130},
        {"X and C", 1, 0, "XC", true, 130},
        {"nothing", 0, 0, "XYZABC", false, 40},
    };
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        registry_write_dword("Lorvane Show coords", c.coords);
        registry_write_dword("Lorvane Show distance", c.distance);
        for (const char *axis = "XYZABC"; *axis; ++axis) {
            DWORD on = strchr(c.shown_axes, *axis) ? 1 : 0;
            registry_write_dword(("Lorvane Show pos of axis " + std::string(1, *axis)).c_str(), on);
            registry_write_dword(("Lorvane Show distance of axis " + std::string(1, *axis)).c_str(), on);
        }
        ASSERT_NO_FATAL_FAILURE(start_camera());
        HWND window = positions_window();
        ASSERT_NE(window, (HWND)NULL);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, c.visible);
        SIZE size = window_size(window);
        EXPECT_EQ(size.cx, 350);
        EXPECT_EQ(size.cy, c.height);
        EXPECT_EQ(GetWindow(window, GW_OWNER), camera_frame_window());
        LONG style = GetWindowLongA(window, GWL_STYLE);
        EXPECT_TRUE(style & WS_CAPTION);
        EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME));
        EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        press_terminate();
        EXPECT_EQ(positions_window(), (HWND)NULL);
    }
}

TEST_F(ReadoutsTest, ReadoutWindowsOpenWhereRememberedOrAtTheCorner)
{
    registry_write_dword("Lorvane show crosshair pos", 1);
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (DWORD remember : {0u, 1u}) {
        SCOPED_TRACE(remember);
        registry_write_dword("Lorvane Remember window position", remember);
        registry_write_dword("Lorvane Crosshair wnd pos X", 300);
        registry_write_dword("Lorvane Crosshair wnd pos Y", 200);
        registry_write_dword("Lorvane Positions Wnd X", 450);
        registry_write_dword("Lorvane Positions Wnd Y", 30);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        HWND window = crosshair_pos_window();
        ASSERT_NE(window, (HWND)NULL);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetWindow(window, GW_OWNER), camera_frame_window());
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, remember ? 300 : 1);
        EXPECT_EQ(rect.top, remember ? 200 : 1);
        EXPECT_EQ(rect.right - rect.left, 180);
        EXPECT_EQ(rect.bottom - rect.top, 120);
        if (remember) {
            GetWindowRect(positions_window(), &rect);
            EXPECT_EQ(rect.left, 450);
            EXPECT_EQ(rect.top, 30);
        }
        press_terminate();
    }
}

TEST_F(ReadoutsTest, DraggedReadoutWindowsStoreTheirPlaceAtOnce)
{
    registry_write_dword("Lorvane show crosshair pos", 1);
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    struct Case {
        HWND window;
        const char *x_name, *y_name;
        int x, y;
    };
    const Case cases[] = {
        {crosshair_pos_window(), "Lorvane Crosshair wnd pos X", "Lorvane Crosshair wnd pos Y", 410, 333},
        {positions_window(), "Lorvane Positions Wnd X", "Lorvane Positions Wnd Y", 123, 456},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x_name);
        ASSERT_NE(c.window, (HWND)NULL);
        SetWindowPos(c.window, NULL, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(registry_dword(c.x_name), (DWORD)c.x);
        EXPECT_EQ(registry_dword(c.y_name), (DWORD)c.y);
    }
}

struct DistanceCase {
    const char *name;
    unsigned host_units;
    DWORD diff_unit_system;
    double x, y;
    int row_y;
    const char *row;
};

TEST_F(ReadoutsTest, DistanceRowsShowTheHostUnitOrMil)
{
    static const DistanceCase cases[] = {
        {"millimetres in mil", 0, 0, 2.54, 0.0, 10, "Dist X  100.0000 mil"},
        {"inches in mil", 1, 0, 0.1, 0.0, 10, "Dist X  100.0000 mil"},
        {"millimetres with the X:Y length", 0, 1, 3.0, 4.0, 25, "Dist Y  4.0000 mm  X:Y L= 5.0000"},
        {"inches", 1, 1, -0.25, 0.0, 10, "Dist X  -0.2500 inch"},
    };
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Lorvane Show distance of axis Y", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (const DistanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        standin_set_units(c.host_units);
        registry_write_dword("Diff unit system defined", c.diff_unit_system);
        standin_set_dro(800, 0.0);
        standin_set_dro(801, 0.0);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        press(IDC_FRAME_DIFF_ZERO);   // "Diff = 0" at the origin
        standin_set_dro(800, c.x);
        standin_set_dro(801, c.y);
        show_frames(2);
        EXPECT_TRUE(row_shows(positions_window(), 100, c.row_y, c.row, DISTANCE_BOX));
        press_terminate();
    }
}

TEST_F(ReadoutsTest, RowsAreDrawnAgainOnlyWhenTheirValueChanges)
{
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Lorvane Show distance of axis Y", 1);
    registry_write_dword("Diff unit system defined", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    standin_set_dro(800, 3.0);
    standin_set_dro(801, 4.0);
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    HWND window = positions_window();
    EXPECT_TRUE(row_shows(window, 10, 10, "X  3.0000", POSITION_BOX));
    EXPECT_TRUE(row_shows(window, 100, 25, "Dist Y  4.0000 mm  X:Y L= 5.0000", DISTANCE_BOX));

    // Painted over, rows whose values stay are left as they are.
    paint_row_black(window, 10, 10, "X  3.0000");
    paint_row_black(window, 100, 25, "Dist Y  4.0000 mm  X:Y L= 5.0000");
    show_frames(2);
    EXPECT_TRUE(row_is_black(window, 10, 10, "X  3.0000"));
    EXPECT_TRUE(row_is_black(window, 100, 25, "Dist Y  4.0000 mm  X:Y L= 5.0000"));

    // Moving only X draws the X rows and the Y row with its new length.
    standin_set_dro(800, 0.0);
    show_frames(2);
    EXPECT_TRUE(row_shows(window, 10, 10, "X  0.0000", POSITION_BOX));
    EXPECT_TRUE(row_shows(window, 100, 10, "Dist X  0.0000 mm", DISTANCE_BOX));
    EXPECT_TRUE(row_shows(window, 100, 25, "Dist Y  4.0000 mm  X:Y L= 4.0000", DISTANCE_BOX));
}

TEST_F(ReadoutsTest, AShorterValueLeavesNothingOfTheLongerOneBehind)
{
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    registry_write_dword("Lorvane show crosshair pos", 1);
    // The crosshair follows DROs 900 and 901.
    registry_write_dword("Lorvane DRO X Crosshair Screenshot", 900);
    registry_write_dword("Lorvane DRO Y Crosshair Screenshot", 901);
    place_readout_windows_apart();
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    standin_set_dro(800, -1234567.5);
    standin_set_dro(900, 12345.0);
    standin_set_dro(901, 5.0);
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    ASSERT_TRUE(row_shows(positions_window(), 10, 10, "X  -1234567.5000", DISTANCE_BOX));
    ASSERT_TRUE(row_shows(crosshair_pos_window(), 10, 10, "X= 12345", POSITION_BOX));

    standin_set_dro(800, 1.0);
    standin_set_dro(900, 7.0);
    show_frames(2);
    EXPECT_TRUE(row_shows(positions_window(), 10, 10, "X  1.0000", DISTANCE_BOX));
    EXPECT_TRUE(row_shows(crosshair_pos_window(), 10, 10, "X= 7", POSITION_BOX));
}

TEST_F(ReadoutsTest, EveryShownRowIsDrawnWhenTheCameraOpens)
{
    // Before any "Diff = 0" the start point is 0; a distance of -1 must show too.
    registry_write_dword("Lorvane Show coords", 1);
    registry_write_dword("Lorvane Show pos of axis X", 1);
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Diff unit system defined", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    standin_set_dro(800, -1.0);
    // The second opening is the one that has shown these rows, in this unit, before.
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    press_terminate();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    EXPECT_TRUE(row_shows(positions_window(), 10, 10, "X  -1.0000", POSITION_BOX));
    EXPECT_TRUE(row_shows(positions_window(), 100, 10, "Dist X  -1.0000 mm", DISTANCE_BOX));
}

TEST_F(ReadoutsTest, CrosshairPositionIsShownFromTheImageCentreOrTheCorner)
{
    registry_write_dword("Lorvane show crosshair pos", 1);
    registry_write_dword("Lorvane Crosshair Scroll X", 400);
    registry_write_dword("Lorvane Crosshair Scroll Y", 300);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    struct Case {
        DWORD centred;
        const char *x_row, *y_row;
    };
    static const Case cases[] = {{1, "X= 80", "Y= 60"}, {0, "X= 400", "Y= 300"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.centred);
        registry_write_dword("Lorvane show crosshair pos centered", c.centred);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        show_frames(2);
        EXPECT_TRUE(row_shows(crosshair_pos_window(), 10, 10, c.x_row, POSITION_BOX));
        EXPECT_TRUE(row_shows(crosshair_pos_window(), 10, 25, c.y_row, POSITION_BOX));
        if (c.centred) {
            // The user sizes the image window: its new middle is the centre.
            SetWindowPos(camera_image_window(), NULL, 0, 0, 508, 411, SWP_NOMOVE | SWP_NOZORDER);
            RECT client;
            GetClientRect(camera_image_window(), &client);
            show_frames(2);
            char x_row[32], y_row[32];
            snprintf(x_row, sizeof x_row, "X= %d", 400 - (int)client.right / 2);
            snprintf(y_row, sizeof y_row, "Y= %d", 300 - (int)client.bottom / 2);
            EXPECT_TRUE(row_shows(crosshair_pos_window(), 10, 10, x_row, POSITION_BOX)) << x_row;
            EXPECT_TRUE(row_shows(crosshair_pos_window(), 10, 25, y_row, POSITION_BOX)) << y_row;
        }
        press_terminate();
    }
}

// Without position rows the labels stay beside the distances; an axis without a row
// has no label.
TEST_F(ReadoutsTest, AxisLabelsStandInTheRowsOfTheirAxesOnly)
{
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Lorvane Show distance of axis Z", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    HWND window = positions_window();
    EXPECT_TRUE(row_shows(window, 10, 10, "X Axis", POSITION_BOX));
    EXPECT_FALSE(row_shows(window, 10, 25, "Y Axis", POSITION_BOX));
    EXPECT_TRUE(row_shows(window, 10, 40, "Z Axis", POSITION_BOX));
}

TEST_F(ReadoutsTest, UnknownHostUnitIsReportedAndShownUnconverted)
{
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Diff unit system defined", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    standin_set_units(5);
    message_boxes_clear();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "CALL:display_diff:  Unknown unit 5");
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONWARNING);
    EXPECT_EQ(message_boxes_seen()[0].owner, camera_frame_window());
    // The window opens all the same; its distances carry no unit.
    standin_set_dro(800, 2.0);
    show_frames(2);
    EXPECT_TRUE(row_shows(positions_window(), 100, 10, "Dist X  2.0000 ", DISTANCE_BOX));
}
