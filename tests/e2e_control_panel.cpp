// The camera control panel as the operator uses it: opened from the frame window's
// "Dialog settings", driven through its real controls (notification codes sent to
// the dialog, texts set into its boxes, buttons clicked), and checked by what shows:
// control texts and positions, the image's pixels, the registry and the message boxes.
#include "camera_fixture.h"
#include "dialog_driver.h"
#include "common_dialog_hook.h"
#include "gdi_counter.h"
#include "plugin_calls.h"
#include "resources/resource.h"
#include "resources/version.h"
#include "watchdog.h"

#include <colordlg.h>
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const COLORREF CROSSHAIR_RED = RGB(255, 0, 0);
const int COLOUR_BARS[] = {IDC_PANEL_CIRCLE_RED, IDC_PANEL_CROSSHAIR_GREEN, IDC_PANEL_RECTANGLE_BLUE};

class ControlPanelTest : public CameraTest {
protected:
    // The plug-in with a 640 x 480 synthetic camera, the camera started and the panel
    // opened; registry values set by the test before this call are what it loads.
    void open_panel()
    {
        ASSERT_NO_FATAL_FAILURE(start_synthetic(640, 480));
        ASSERT_TRUE(plugin_calls_install(standin_plugin_module()));
        ASSERT_NO_FATAL_FAILURE(start_camera());
        show_frames(1);
        press(IDC_FRAME_DIALOG_SETTINGS);
        panel_ = control_panel_window();
        ASSERT_NE(panel_, (HWND)NULL) << "no control panel";
        standin_pump_messages();
    }
    // The camera started again in the running plug-in, and the panel opened.
    void open_panel_again()
    {
        ASSERT_NO_FATAL_FAILURE(start_camera());
        press(IDC_FRAME_DIALOG_SETTINGS);
        panel_ = control_panel_window();
        ASSERT_NE(panel_, (HWND)NULL) << "no control panel";
    }
    HWND item(int id) { return GetDlgItem(panel_, id); }
    std::string text_of(int id) { return window_title(item(id)); }
    // A scroll or trackbar notification as the control sends it to the panel.
    void scroll(int id, UINT message, int code, int thumb = 0)
    {
        SendMessageA(panel_, message, MAKEWPARAM(code, thumb), (LPARAM)item(id));
        standin_pump_messages();
    }
    void vertical(int id, int code, int thumb = 0) { scroll(id, WM_VSCROLL, code, thumb); }
    void click(int id)
    {
        SendMessageA(item(id), BM_CLICK, 0, 0);
        standin_pump_messages();
    }
    void type_angle(const char *text)
    {
        SetWindowTextA(item(IDC_PANEL_ANGLE_BOX), text);
        standin_pump_messages();
    }
    int bar(int id) { return GetScrollPos(item(id), SB_CTL); }
    int trackbar(int id) { return (int)SendMessageA(item(id), TBM_GETPOS, 0, 0); }
    void press_key(int id, WPARAM key)
    {
        SendMessageA(item(id), WM_KEYDOWN, key, 0);
        SendMessageA(item(id), WM_KEYUP, key, 0);
        standin_pump_messages();
    }
    HWND panel_ = NULL;
};

std::vector<std::string> names_of_rows(std::initializer_list<const char *> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}


}  // namespace

struct PanelTexts {
    int language;
    const char *title;
    const char *rectangle, *angle, *show_crosshair, *move_offset, *close, *system_unit;
};

const PanelTexts ENGLISH_TEXTS = {1, LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Settings " LORVANE_AUTHOR_CREDIT,
                                  "Rectangle", "Angle", "Show crosshair", "Move offset", "Close", "System Unit"};
const PanelTexts GERMAN_TEXTS = {0, LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Einstellungen " LORVANE_AUTHOR_CREDIT,
                                 "Rechteck", "Winkel", "Faden-  kreuz ein", "Offset verrechnen", "schlie\337en",
                                 "System Einheit"};

class ControlPanelTexts : public ControlPanelTest, public ::testing::WithParamInterface<PanelTexts> {};

TEST_P(ControlPanelTexts, InTheStoredLanguage)
{
    const PanelTexts &c = GetParam();
    registry_write_dword("Lorvane Language", (DWORD)c.language);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    char title[256];
    GetWindowTextA(panel_, title, sizeof title);
    EXPECT_STREQ(c.title, title);
    EXPECT_EQ(c.rectangle, text_of(IDC_PANEL_RECTANGLE_SIZE_GROUP));
    EXPECT_EQ(c.angle, text_of(IDC_PANEL_ANGLE_LABEL));
    EXPECT_EQ(c.show_crosshair, text_of(IDC_PANEL_SHOW_CROSSHAIR));
    EXPECT_EQ(c.move_offset, text_of(IDC_PANEL_MOVE_OFFSET));
    EXPECT_EQ(c.close, text_of(IDC_PANEL_CLOSE));
    EXPECT_EQ(c.system_unit, text_of(IDC_PANEL_UNIT_SYSTEM));
    EXPECT_EQ(c.move_offset, window_title(GetDlgItem(camera_frame_window(), IDC_FRAME_MOVE_OFFSET)));
    // Stored captions that no language replaces.
    EXPECT_EQ("X = Y", text_of(IDC_PANEL_RECTANGLE_SQUARE));
    EXPECT_EQ("Screen Shot", text_of(IDC_PANEL_SCREENSHOT));
    EXPECT_EQ("mil", text_of(IDC_PANEL_UNIT_MIL));
    // The start-point controls are in the template but never shown.
    EXPECT_FALSE(IsWindowVisible(item(IDC_PANEL_SHOW_START_POINT)));
    EXPECT_FALSE(IsWindowVisible(item(IDC_PANEL_START_POINT_SWATCH)));
}

INSTANTIATE_TEST_SUITE_P(Languages, ControlPanelTexts, ::testing::Values(ENGLISH_TEXTS, GERMAN_TEXTS));

TEST_F(ControlPanelTest, RangesPositionsAndStatesAfterInitialisation)
{
    registry_write_dword("Lorvane Rectangle width", 30);
    registry_write_dword("Lorvane Rectangle height", 40);
    registry_write_dword("Lorvane circle Diameter", 60);
    registry_write_dword("Lorvane Framerate", 3);
    registry_write_dword("Lorvane Color value green crosshair", 77);
    registry_write_dword("Lorvane Rectangle On", 1);
    registry_write_dword("Diff unit system defined", 0);
    ASSERT_NO_FATAL_FAILURE(open_panel());

    int minimum = -1, maximum = -1;
    for (int id : {IDC_PANEL_RECTANGLE_WIDTH, IDC_PANEL_RECTANGLE_HEIGHT, IDC_PANEL_CIRCLE_DIAMETER}) {
        GetScrollRange(item(id), SB_CTL, &minimum, &maximum);
        EXPECT_EQ(10, minimum) << id;
        EXPECT_EQ(500, maximum) << id;
    }
    GetScrollRange(item(IDC_PANEL_CROSSHAIR_GREEN), SB_CTL, &minimum, &maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(255, maximum);
    EXPECT_EQ(0, SendMessageA(item(IDC_PANEL_ANGLE_TRACKBAR), TBM_GETRANGEMIN, 0, 0));
    EXPECT_EQ(1800, SendMessageA(item(IDC_PANEL_ANGLE_TRACKBAR), TBM_GETRANGEMAX, 0, 0));
    EXPECT_EQ(1, SendMessageA(item(IDC_PANEL_FRAMERATE_TRACKBAR), TBM_GETRANGEMIN, 0, 0));
    EXPECT_EQ(10, SendMessageA(item(IDC_PANEL_FRAMERATE_TRACKBAR), TBM_GETRANGEMAX, 0, 0));

    EXPECT_EQ(30, bar(IDC_PANEL_RECTANGLE_WIDTH));
    EXPECT_EQ(40, bar(IDC_PANEL_RECTANGLE_HEIGHT));
    EXPECT_EQ(60, bar(IDC_PANEL_CIRCLE_DIAMETER));
    EXPECT_EQ(77, bar(IDC_PANEL_CROSSHAIR_GREEN));
    EXPECT_EQ(255, bar(IDC_PANEL_CIRCLE_RED));
    EXPECT_EQ(3, trackbar(IDC_PANEL_FRAMERATE_TRACKBAR));
    EXPECT_EQ(1800, trackbar(IDC_PANEL_ANGLE_TRACKBAR));
    EXPECT_EQ("300", text_of(IDC_PANEL_FRAMERATE_BOX));
    EXPECT_EQ("180.0", text_of(IDC_PANEL_ANGLE_BOX));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_RECTANGLE));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_CROSSHAIR));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_COORDINATES));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_UNIT_MIL));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_UNIT_SYSTEM));
}

TEST_F(ControlPanelTest, OpensAtItsRememberedPlaceAndStoresEveryMove)
{
    registry_write_dword("Lorvane Dlg controls wnd pos X", 123);
    registry_write_dword("Lorvane Dlg controls wnd pos Y", 77);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    RECT rect;
    GetWindowRect(panel_, &rect);
    EXPECT_EQ(123, rect.left);
    EXPECT_EQ(77, rect.top);

    SetWindowPos(panel_, NULL, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    standin_pump_messages();
    EXPECT_EQ(210u, registry_dword("Lorvane Dlg controls wnd pos X"));
    EXPECT_EQ(160u, registry_dword("Lorvane Dlg controls wnd pos Y"));
}

TEST_F(ControlPanelTest, AngleBoxTakesDegreesWithOneDecimal)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    struct Case {
        const char *typed;
        int tenths;              // the angle afterwards, as the trackbar shows it
        const char *box;         // the box's text afterwards
        const char *message;     // the box shown, if any
        bool beep;
    } const cases[] = {
        {"12,5", 125, "12,5", nullptr, false}, {"12.56", 125, "12.56", nullptr, false},
        {".5", 5, ".5", nullptr, false},       {"5.", 50, "5.", nullptr, false},
        {"", 0, "", nullptr, false},           {"181", 0, "0.0", nullptr, true},
        {"12a", 0, "12", "Invalid character", false},
        {"1.2,3", 120, "1.2,3", "More then 1 delimiter", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.message && std::string(c.typed) == "1.2,3")
            type_angle("12");  // a known angle first: 12.0
        message_boxes_clear();
        plugin_calls_clear();
        type_angle(c.typed);
        EXPECT_EQ(c.tenths, trackbar(IDC_PANEL_ANGLE_TRACKBAR));
        EXPECT_EQ(c.box, text_of(IDC_PANEL_ANGLE_BOX));
        if (c.message) {
            ASSERT_EQ(1u, message_boxes_seen().size());
            EXPECT_EQ(c.message, message_boxes_seen()[0].text);
            EXPECT_EQ("Lorvane ERROR", message_boxes_seen()[0].caption);
            EXPECT_EQ((HWND)NULL, message_boxes_seen()[0].owner);
        } else {
            EXPECT_TRUE(message_boxes_seen().empty());
        }
        ASSERT_EQ(c.beep ? 1u : 0u, beeps_heard().size());
        if (c.beep) {
            EXPECT_EQ(200u, beeps_heard()[0].frequency);
            EXPECT_EQ(400u, beeps_heard()[0].duration_ms);
        }
    }
}

TEST_F(ControlPanelTest, TheNextFrameDrawsTheCrosshairAtTheTypedAngle)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    show_frames(1);
    EXPECT_EQ(CROSSHAIR_RED, image_pixel(420, 240)) << "upright at 180.0 degrees";
    type_angle("45");
    show_frames(2);
    EXPECT_EQ(CROSSHAIR_RED, image_pixel(420, 340)) << "on the diagonal through the centre";
    EXPECT_NE(CROSSHAIR_RED, image_pixel(420, 240)) << "the upright line is gone";
}

// Every action on a bar moves its value and its thumb together: page clicks step the
// angle by 0.1 degree up to the trackbar's end, the keys move the thumb and the angle.
TEST_F(ControlPanelTest, AngleTrackbarMovesTheAngleWithItsThumb)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    type_angle("179.8");
    for (int page = 0; page < 3; ++page)
        vertical(IDC_PANEL_ANGLE_TRACKBAR, TB_PAGEDOWN);
    EXPECT_EQ("180.0", text_of(IDC_PANEL_ANGLE_BOX)) << "no angle past the trackbar's end";
    EXPECT_EQ(1800, trackbar(IDC_PANEL_ANGLE_TRACKBAR));
    struct {
        WPARAM key;
        int tenths;
        const char *box;
    } const keys[] = {{VK_UP, 1799, "179.9"}, {VK_HOME, 0, "0.0"}, {VK_DOWN, 1, "0.1"}, {VK_END, 1800, "180.0"}};
    for (const auto &key : keys) {
        press_key(IDC_PANEL_ANGLE_TRACKBAR, key.key);
        EXPECT_EQ(key.tenths, trackbar(IDC_PANEL_ANGLE_TRACKBAR)) << key.key;
        EXPECT_EQ(key.box, text_of(IDC_PANEL_ANGLE_BOX)) << key.key;
    }
    vertical(IDC_PANEL_ANGLE_TRACKBAR, TB_THUMBTRACK, 1);
    vertical(IDC_PANEL_ANGLE_TRACKBAR, TB_PAGEUP);
    vertical(IDC_PANEL_ANGLE_TRACKBAR, TB_PAGEUP);
    EXPECT_EQ("0.0", text_of(IDC_PANEL_ANGLE_BOX)) << "no angle below 0";
    EXPECT_EQ(0, trackbar(IDC_PANEL_ANGLE_TRACKBAR));
}

TEST_F(ControlPanelTest, AKeyToThePanelKeepsAHugeAngleOnTheTrackbar)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    SendMessageA(item(IDC_PANEL_ANGLE_BOX), EM_SETEVENTMASK, 0, 0);
    SetWindowTextA(item(IDC_PANEL_ANGLE_BOX), "4294967296");
    SetFocus(item(IDC_PANEL_ANGLE_BOX));
    SendMessageA(panel_, WM_CHAR, '6', 0);
    standin_pump_messages();
    EXPECT_EQ("180.0", text_of(IDC_PANEL_ANGLE_BOX));
    EXPECT_EQ(1800, trackbar(IDC_PANEL_ANGLE_TRACKBAR));
}

// The interval box shows where the trackbar's thumb stands after every move of it;
// it cannot be typed into.
TEST_F(ControlPanelTest, FrameIntervalFollowsEveryMoveOfTheThumb)
{
    registry_write_dword("Lorvane Framerate", 4);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    for (WPARAM key : {VK_NEXT, VK_PRIOR, VK_DOWN, VK_END, VK_HOME}) {
        press_key(IDC_PANEL_FRAMERATE_TRACKBAR, key);
        EXPECT_EQ(std::to_string(trackbar(IDC_PANEL_FRAMERATE_TRACKBAR) * 100), text_of(IDC_PANEL_FRAMERATE_BOX))
            << key;
    }
    EXPECT_EQ("100", text_of(IDC_PANEL_FRAMERATE_BOX)) << "Home goes to the start";
    vertical(IDC_PANEL_FRAMERATE_TRACKBAR, TB_THUMBTRACK, 7);
    EXPECT_EQ("700", text_of(IDC_PANEL_FRAMERATE_BOX));
    HWND box = item(IDC_PANEL_FRAMERATE_BOX);
    EXPECT_TRUE(GetWindowLongA(box, GWL_STYLE) & ES_READONLY);
    SetFocus(box);
    SendMessageA(box, WM_CHAR, '5', 0);
    standin_pump_messages();
    EXPECT_EQ("700", text_of(IDC_PANEL_FRAMERATE_BOX)) << "typing changes nothing";
    vertical(IDC_PANEL_FRAMERATE_TRACKBAR, TB_THUMBTRACK, 0);
    EXPECT_EQ("100", text_of(IDC_PANEL_FRAMERATE_BOX)) << "0 is taken as 1";
    click(IDC_PANEL_CLOSE);
    EXPECT_EQ(1u, registry_dword("Lorvane Framerate"));
}

TEST_F(ControlPanelTest, SizeBarsStopAtTheirStartWithTheThumb)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    click(IDC_PANEL_RECTANGLE_SQUARE);
    scroll(IDC_PANEL_RECTANGLE_WIDTH, WM_HSCROLL, SB_THUMBTRACK, 100);
    EXPECT_EQ(100, bar(IDC_PANEL_RECTANGLE_WIDTH));
    EXPECT_EQ(100, bar(IDC_PANEL_RECTANGLE_HEIGHT)) << "X = Y moves both";
    vertical(IDC_PANEL_RECTANGLE_HEIGHT, SB_PAGEDOWN);
    EXPECT_EQ(150, bar(IDC_PANEL_RECTANGLE_WIDTH));
    scroll(IDC_PANEL_RECTANGLE_WIDTH, WM_HSCROLL, SB_THUMBTRACK, 12);
    for (int i = 0; i < 5; ++i)
        scroll(IDC_PANEL_RECTANGLE_WIDTH, WM_HSCROLL, SB_LINELEFT);
    vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_THUMBTRACK, 30);
    vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_PAGEUP);
    EXPECT_EQ(10, bar(IDC_PANEL_RECTANGLE_WIDTH));
    EXPECT_EQ(10, bar(IDC_PANEL_CIRCLE_DIAMETER));
    vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_BOTTOM);
    EXPECT_EQ(500, bar(IDC_PANEL_CIRCLE_DIAMETER)) << "End goes to the end";
    vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_PAGEUP);
    click(IDC_PANEL_CLOSE);
    EXPECT_EQ(10u, registry_dword("Lorvane Rectangle width"));
    EXPECT_EQ(10u, registry_dword("Lorvane Rectangle height"));
    EXPECT_EQ(450u, registry_dword("Lorvane circle Diameter"));
}

TEST_F(ControlPanelTest, ColourChooserOpensWithTheGroupsColourAndACancelKeepsIt)
{
    registry_write_dword("Lorvane Color value red crosshair", 10);
    registry_write_dword("Lorvane Color value green crosshair", 20);
    registry_write_dword("Lorvane Color value blue crosshair", 30);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    UINT shown[3] = {};
    common_dialog_hook_install([&](HWND dialog) {
        int ids[3] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
        for (int i = 0; i < 3; ++i)
            shown[i] = GetDlgItemInt(dialog, ids[i], NULL, FALSE);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    message_boxes_clear();
    plugin_calls_clear();
    SendMessageA(panel_, WM_COMMAND, MAKEWPARAM(IDC_PANEL_CROSSHAIR_SWATCH, STN_CLICKED),
                 (LPARAM)item(IDC_PANEL_CROSSHAIR_SWATCH));
    standin_pump_messages();
    common_dialog_hook_remove();

    EXPECT_EQ(1, common_dialogs_seen());
    EXPECT_EQ(10u, shown[0]);
    EXPECT_EQ(20u, shown[1]);
    EXPECT_EQ(30u, shown[2]);
    EXPECT_TRUE(message_boxes_seen().empty()) << "a cancel is no failure";
    EXPECT_EQ(names_of_rows({"Lorvane Color value red crosshair", "Lorvane Color value green crosshair",
                             "Lorvane Color value blue crosshair"}),
              registry_values_written());
    EXPECT_EQ(20, bar(IDC_PANEL_CROSSHAIR_GREEN));
}

TEST_F(ControlPanelTest, ColourBarThumbChangesTheOverlayOnTheNextFrame)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    // Arrows and page clicks step the colour within 0 to 255, bar and colour together.
    vertical(IDC_PANEL_CROSSHAIR_RED, SB_LINEDOWN);
    EXPECT_EQ(255, bar(IDC_PANEL_CROSSHAIR_RED));
    vertical(IDC_PANEL_CROSSHAIR_RED, SB_LINEUP);
    vertical(IDC_PANEL_CROSSHAIR_GREEN, SB_PAGEDOWN);
    EXPECT_EQ(254, bar(IDC_PANEL_CROSSHAIR_RED));
    EXPECT_EQ(16, bar(IDC_PANEL_CROSSHAIR_GREEN));
    EXPECT_EQ(254u, registry_dword("Lorvane Color value red crosshair"));
    EXPECT_EQ(16u, registry_dword("Lorvane Color value green crosshair"));
    show_frames(2);
    EXPECT_EQ(RGB(254, 16, 0), image_pixel(420, 240));

    vertical(IDC_PANEL_CROSSHAIR_RED, SB_THUMBTRACK, 0);
    vertical(IDC_PANEL_CROSSHAIR_GREEN, SB_THUMBTRACK, 255);
    show_frames(2);
    EXPECT_EQ(RGB(0, 255, 0), image_pixel(420, 240));
    EXPECT_EQ(0u, registry_dword("Lorvane Color value red crosshair")) << "the group is saved at once";
    EXPECT_EQ(255u, registry_dword("Lorvane Color value green crosshair"));
    // The swatch shows the colour, also after it has repainted itself.
    RedrawWindow(panel_, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin_pump_messages();
    HWND swatch = item(IDC_PANEL_CROSSHAIR_SWATCH);
    HDC dc = GetDC(swatch);
    RECT client;
    GetClientRect(swatch, &client);
    COLORREF swatch_colour = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(swatch, dc);
    EXPECT_EQ(RGB(0, 255, 0), swatch_colour);
}

TEST_F(ControlPanelTest, ShowCoordinatesNeedsAnEnabledAndASelectedAxis)
{
    registry_write_dword("Lorvane Show distance of axis X", 1);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    struct Case {
        bool axes_enabled;
        const char *message;
    } const cases[] = {
        {false, "At least one axis must be enabled in Config dialog"},
        {true, "At least one axis must be selecetd in the config dialog"},
    };
    for (const Case &c : cases) {
        for (int axis = 0; axis < 6; ++axis)
            standin_set_axis_enabled(axis, c.axes_enabled);
        message_boxes_clear();
        click(IDC_PANEL_SHOW_COORDINATES);
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_COORDINATES));
        ASSERT_EQ(1u, message_boxes_seen().size());
        EXPECT_EQ(c.message, message_boxes_seen()[0].text);
        EXPECT_EQ("Lorvane info", message_boxes_seen()[0].caption);
        EXPECT_EQ((UINT)MB_ICONWARNING, message_boxes_seen()[0].icon);
        EXPECT_EQ(panel_, message_boxes_seen()[0].owner);
    }
    // The distance readout asks only for a selected distance axis.
    for (int axis = 0; axis < 6; ++axis)
        standin_set_axis_enabled(axis, false);
    message_boxes_clear();
    click(IDC_PANEL_SHOW_DISTANCE);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_DISTANCE));
    EXPECT_TRUE(message_boxes_seen().empty());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(camera_frame_window(), IDC_FRAME_DIFF_ZERO)));
    EXPECT_TRUE(IsWindowEnabled(item(IDC_PANEL_UNIT_MIL)));
}

TEST_F(ControlPanelTest, PositionsWindowHidesOnlyWhenBothReadoutsAreOff)
{
    registry_write_dword("Lorvane Show pos of axis X", 1);
    registry_write_dword("Lorvane Show distance of axis X", 1);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    HWND positions = FindWindowA("LorvanePositions", "Lorvane   Axis Positions");
    ASSERT_NE(positions, (HWND)NULL);
    click(IDC_PANEL_SHOW_COORDINATES);
    click(IDC_PANEL_SHOW_DISTANCE);
    EXPECT_TRUE(IsWindowVisible(positions));
    click(IDC_PANEL_SHOW_COORDINATES);
    EXPECT_TRUE(IsWindowVisible(positions)) << "the distances are still shown";
    click(IDC_PANEL_SHOW_DISTANCE);
    EXPECT_FALSE(IsWindowVisible(positions));
    EXPECT_FALSE(IsWindowEnabled(item(IDC_PANEL_UNIT_MIL))) << "the start-point controls follow";
}

// The full save ends with the screenshot folder while the positions window is hidden;
// then the rectangle, the circle diameter and the start-point group follow.
const char *const AFTER_FULL_SAVE[] = {
    "Lorvane ScreenShot Path",
    "Lorvane Color value red rectangle", "Lorvane Color value green rectangle",
    "Lorvane Color value blue rectangle", "Lorvane Rectangle width", "Lorvane Rectangle height",
    "Lorvane Rectangle On",
    "Lorvane circle Diameter",
    "Lorvane Show diff start point on", "Lorvane difference start pnt red", "Lorvane difference start pnt green",
    "Lorvane difference start pnt blue", "Lorvane difference start pnt pen style",
    "Lorvane difference start pnt length", "Lorvane Show distance", "Lorvane Show diff",
    "Diff unit system defined",
};

class ControlPanelClose : public ControlPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ControlPanelClose, SavesEverythingInOrder)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_THUMBTRACK, 77);
    plugin_calls_clear();
    if (GetParam())
        SendMessageA(panel_, WM_CLOSE, 0, 0);
    else
        click(IDC_PANEL_CLOSE);
    standin_pump_messages();
    const std::vector<std::string> &written = registry_values_written();
    const std::vector<std::string> expected_end(std::begin(AFTER_FULL_SAVE), std::end(AFTER_FULL_SAVE));
    ASSERT_GE(written.size(), expected_end.size());
    EXPECT_EQ("Lorvane Language", written.front()) << "the full save comes first";
    EXPECT_EQ(expected_end, std::vector<std::string>(written.end() - (long)expected_end.size(), written.end()));
    EXPECT_EQ(77u, registry_dword("Lorvane circle Diameter"));
    EXPECT_FALSE(IsWindow(panel_));
}

INSTANTIATE_TEST_SUITE_P(CloseButtonAndTitleBar, ControlPanelClose, ::testing::Values(false, true));

BOOL CALLBACK count_panels(HWND window, LPARAM count)
{
    if (GetWindow(window, GW_OWNER) == camera_frame_window() && GetDlgItem(window, IDC_PANEL_ANGLE_TRACKBAR))
        ++*(int *)count;
    return TRUE;
}

TEST_F(ControlPanelTest, DialogSettingsAgainOpensNoSecondPanel)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    press(IDC_FRAME_DIALOG_SETTINGS);
    EXPECT_EQ(panel_, control_panel_window());
    int panels = 0;
    EnumThreadWindows(GetCurrentThreadId(), count_panels, (LPARAM)&panels);
    EXPECT_EQ(1, panels);
    // After its close "Dialog settings" opens a new one.
    click(IDC_PANEL_CLOSE);
    press(IDC_FRAME_DIALOG_SETTINGS);
    EXPECT_NE((HWND)NULL, control_panel_window());
}

// What the panel stores only at its own close (rectangle size and switch, the
// distance readout's switch and unit, the circle diameter) survives the two things
// that would otherwise lose it: closing the camera, which takes the panel with it
// without that close, and the full read of a dialog that opens beside the panel.
class ControlPanelChanges : public ControlPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ControlPanelChanges, SurviveTheCameraCloseAndAnotherDialogsFullRead)
{
    bool camera_closed = GetParam();
    registry_write_dword("Lorvane Show distance of axis X", 1);
    registry_write_dword("Lorvane Rectangle On", 1);
    registry_write_dword("Diff unit system defined", 0);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    scroll(IDC_PANEL_RECTANGLE_WIDTH, WM_HSCROLL, SB_THUMBTRACK, 123);
    vertical(IDC_PANEL_RECTANGLE_HEIGHT, SB_THUMBTRACK, 45);
    vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_THUMBTRACK, 77);
    click(IDC_PANEL_SHOW_RECTANGLE);
    click(IDC_PANEL_SHOW_DISTANCE);
    click(IDC_PANEL_UNIT_SYSTEM);
    ASSERT_TRUE(message_boxes_seen().empty());
    if (camera_closed) {
        press_terminate();
        ASSERT_EQ(control_panel_window(), (HWND)NULL);
        ASSERT_NO_FATAL_FAILURE(open_panel_again());
    } else {
        press(IDC_FRAME_MOVE_CROSSHAIR);
        click(IDC_PANEL_CLOSE);
        press(IDC_FRAME_DIALOG_SETTINGS);
        panel_ = control_panel_window();
        ASSERT_NE(panel_, (HWND)NULL);
    }
    EXPECT_EQ(123, bar(IDC_PANEL_RECTANGLE_WIDTH));
    EXPECT_EQ(45, bar(IDC_PANEL_RECTANGLE_HEIGHT));
    EXPECT_EQ(77, bar(IDC_PANEL_CIRCLE_DIAMETER));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_RECTANGLE));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_SHOW_DISTANCE));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(panel_, IDC_PANEL_UNIT_SYSTEM));
    EXPECT_EQ(123u, registry_dword("Lorvane Rectangle width"));
    EXPECT_EQ(77u, registry_dword("Lorvane circle Diameter"));
    EXPECT_EQ(1u, registry_dword("Lorvane Show distance"));
    EXPECT_EQ(1u, registry_dword("Diff unit system defined"));
}

INSTANTIATE_TEST_SUITE_P(CameraCloseAndFullRead, ControlPanelChanges, ::testing::Values(true, false));

// A repaint only paints: it stores nothing, takes no focus, and a colour change saves
// its group (and reports a failed save) once.
TEST_F(ControlPanelTest, ARepaintStoresNothingAndKeepsTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(open_panel());
    message_boxes_clear();
    plugin_calls_clear();
    refuse_registry_value("Lorvane Color value red circle");
    SetFocus(item(IDC_PANEL_ANGLE_BOX));
    for (int repaint = 0; repaint < 3; ++repaint) {
        RedrawWindow(panel_, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        pump_for(100);
    }
    EXPECT_TRUE(message_boxes_seen().empty());
    EXPECT_TRUE(registry_values_written().empty());
    EXPECT_EQ(item(IDC_PANEL_ANGLE_BOX), GetFocus());
    vertical(IDC_PANEL_CIRCLE_GREEN, SB_THUMBTRACK, 9);
    pump_for(200);
    ASSERT_EQ(1u, message_boxes_seen().size());
    EXPECT_EQ("Lorvane ERROR", message_boxes_seen()[0].caption);
    refuse_registry_value("");
    vertical(IDC_PANEL_CIRCLE_GREEN, SB_THUMBTRACK, 10);
    EXPECT_EQ(10u, registry_dword("Lorvane Color value green circle"));
}

// Sizes, angle and colours changed from the panel while the worker draws a frame at
// every Update: no deadlock, no deleted pen selected, nothing left over.
TEST_F(ControlPanelTest, LiveChangesWhileTheWorkerDraws)
{
    registry_write_dword("Lorvane warning shown english", 1);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
    std::string error;
    ASSERT_TRUE(gdi_counter_install(standin_plugin_module(), &error)) << error;
    ASSERT_TRUE(gdi_counter_counts("SelectObject"));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(script_synthetic_camera(fixed_size_camera(640, 480)));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    press(IDC_FRAME_DIALOG_SETTINGS);
    panel_ = control_panel_window();
    ASSERT_NE(panel_, (HWND)NULL);

    watchdog_start(60, "live changes from the control panel");
    DWORD until = GetTickCount() + 4000;
    for (int step = 0; (int)(until - GetTickCount()) > 0; ++step) {
        standin_update();
        scroll(IDC_PANEL_RECTANGLE_WIDTH, WM_HSCROLL, SB_THUMBTRACK, 20 + step % 200);
        vertical(IDC_PANEL_CIRCLE_DIAMETER, SB_THUMBTRACK, 10 + step % 300);
        vertical(IDC_PANEL_ANGLE_TRACKBAR, step % 2 ? TB_PAGEDOWN : TB_THUMBTRACK, step % 1800);
        vertical(COLOUR_BARS[step % 3], SB_THUMBTRACK, step % 256);
        Sleep(1);
    }
    watchdog_stop();
    EXPECT_EQ(0, gdi_counter_snapshot().stale_selects);
    EXPECT_EQ(0, gdi_counter_snapshot().unknown_frees);
}

TEST_F(ControlPanelTest, MoveOffsetAndScreenShotFromThePanel)
{
    registry_write_dword("Lorvane Show warning", 0);
    registry_write_dword("Lorvane Offset X add", 1);
    double x = 2.5;
    registry_write_raw("Lorvane Offset X", REG_BINARY, &x, sizeof x);
    ASSERT_NO_FATAL_FAILURE(open_panel());
    // Y has no direction: the offset move's own refusal.
    click(IDC_PANEL_MOVE_OFFSET);
    ASSERT_EQ(1u, message_boxes_seen().size());
    EXPECT_EQ("No Add or Sub direction specified. No execution!\n\rPlease specify in CONFIG Dialog",
              message_boxes_seen()[0].text);
    EXPECT_TRUE(standin_gcode_log().empty());

    press_terminate();  // it saves the settings it has; the new direction comes after
    registry_write_dword("Lorvane Offset Y sub", 1);
    ASSERT_NO_FATAL_FAILURE(open_panel_again());
    standin_set_dro(800, 1.0);
    click(IDC_PANEL_MOVE_OFFSET);
    ASSERT_EQ(2u, standin_gcode_log().size());
    EXPECT_EQ("F10 G1 X3.5000", standin_gcode_log()[0]);
    EXPECT_EQ("F10 G1 Y0.0000", standin_gcode_log()[1]);

    const char *screenshot = "C:\\Lorvane_Quellbrin\\PluginScreenshot.jpg";
    DeleteFileA(screenshot);
    click(IDC_PANEL_SCREENSHOT);
    show_frames(1);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(screenshot));
}
