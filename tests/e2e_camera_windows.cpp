// The camera frame window, its image window and its button row as the user sees them.
#include "camera_fixture.h"
#include "dialog_driver.h"
#include "resources/version.h"

#include "resources/resource.h"

#include <string.h>

#include <string>

static HWND frame_button(int id)
{
    return GetDlgItem(camera_frame_window(), id);
}

// The button's rectangle in the frame's client coordinates.
static RECT button_place(int id)
{
    RECT rect = {};
    HWND button = frame_button(id);
    GetWindowRect(button, &rect);
    MapWindowPoints(NULL, camera_frame_window(), (POINT *)&rect, 2);
    return rect;
}

static void click(int id)
{
    SendMessageA(frame_button(id), BM_CLICK, 0, 0);
    standin_pump_messages();
}

TEST_F(PluginTest, WindowClassesAreRegisteredForThisLibrary)
{
    ASSERT_NO_FATAL_FAILURE(start());
    HINSTANCE module = standin_plugin_module();
    WNDCLASSEXA frame = {sizeof frame}, image = {sizeof image};
    ASSERT_TRUE(GetClassInfoExA(module, "LorvaneFrame", &frame));
    ASSERT_TRUE(GetClassInfoExA(module, "Lorvane", &image));
    // One procedure serves the frame and the image window.
    EXPECT_EQ(frame.lpfnWndProc, image.lpfnWndProc);
    for (const char *name : {"LorvaneFrame", "Lorvane", "SearchingforcamerasClass", "LorvanePositions"}) {
        SCOPED_TRACE(name);
        WNDCLASSEXA record = {sizeof record};
        ASSERT_TRUE(GetClassInfoExA(module, name, &record));
        EXPECT_EQ(record.style, (UINT)(CS_HREDRAW | CS_VREDRAW));
        EXPECT_EQ(record.hbrBackground, (HBRUSH)(COLOR_WINDOW + 1));
        EXPECT_EQ(record.hCursor, LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
        EXPECT_EQ(record.hIcon, (HICON)NULL);
        EXPECT_EQ(record.lpszMenuName, (LPCSTR)NULL);
        EXPECT_EQ(record.cbClsExtra, 0);
        EXPECT_EQ(record.cbWndExtra, 0);
        if (strcmp(name, "LorvaneFrame") && strcmp(name, "Lorvane")) {
            EXPECT_NE(record.lpfnWndProc, frame.lpfnWndProc);
        }
    }
}

using CameraWindowsTest = CameraTest;

TEST_F(CameraWindowsTest, FirstOpenWarnsOnceAndStartsTheResolutionListAgain)
{
    // A list left from an earlier installation gives way to the two sizes.
    registry_write_dword("Camera Resolution Cnt", 3);
    for (const char *axis : {"X", "Y"})
        for (int i = 0; i < 3; ++i)
            registry_write_dword(("Camera Resolution" + std::to_string(i) + axis).c_str(), 800);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(script_synthetic_camera(fixed_size_camera(320, 240)));
    message_boxes_clear();
    ASSERT_NO_FATAL_FAILURE(start_camera());

    ASSERT_EQ(message_boxes_seen().size(), 1u);
    const SeenMessageBox &warning = message_boxes_seen()[0];
    EXPECT_EQ(warning.text, "Attention! If Mach3 is terminated while the plugin is open, Mach3 messenges may be "
                            "covered by the plugin window.\n Please terminate plugin first.");
    EXPECT_EQ(warning.caption, "Lorvane warning");
    EXPECT_EQ(warning.icon, (UINT)MB_ICONWARNING);
    EXPECT_EQ(warning.owner, standin_main_window());
    EXPECT_EQ(registry_dword("Lorvane warning shown english"), 1u);
    EXPECT_EQ(registry_dword("Lorvane warning shown german"), 0u);
    EXPECT_EQ(registry_dword("Camera Resolution Cnt"), 2u);
    EXPECT_EQ(registry_dword("Camera Resolution0X"), 320u);
    EXPECT_EQ(registry_dword("Camera Resolution0Y"), 240u);
    EXPECT_EQ(registry_dword("Camera Resolution1X"), 640u);
    EXPECT_EQ(registry_dword("Camera Resolution1Y"), 480u);
    EXPECT_EQ(registry_read("Camera Resolution0X").type, (DWORD)REG_DWORD);

    // Neither the next opening nor one in German warns again.
    press_terminate();
    registry_write_dword("Lorvane Language", 0);
    message_boxes_clear();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    press_terminate();
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_TRUE(message_boxes_seen().empty()) << message_boxes_seen()[0].text;
    EXPECT_EQ(registry_dword("Lorvane warning shown german"), 0u);
}

TEST_F(CameraWindowsTest, FrameOpensAtTheDefaultsUnlessItsPlaceIsRemembered)
{
    struct Case {
        DWORD remember;
        RECT frame;
        SIZE image;
    };
    static const Case cases[] = {
        {0, {20, 40, 680, 660}, {640, 480}},
        {1, {100, 120, 800, 770}, {500, 400}},
    };
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remember);
        registry_write_dword("Lorvane Remember window position", c.remember);
        registry_write_dword("Lorvane Wnd frame camera left", 100);
        registry_write_dword("Lorvane Wnd frame camera top", 120);
        registry_write_dword("Lorvane Wnd frame camera width", 700);
        registry_write_dword("Lorvane Wnd frame camera height", 650);
        registry_write_dword("Lorvane Wnd camera width", 500);
        registry_write_dword("Lorvane Wnd camera height", 400);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        RECT frame, image;
        GetWindowRect(camera_frame_window(), &frame);
        GetWindowRect(camera_image_window(), &image);
        EXPECT_EQ(frame.left, c.frame.left);
        EXPECT_EQ(frame.top, c.frame.top);
        EXPECT_EQ(frame.right, c.frame.right);
        EXPECT_EQ(frame.bottom, c.frame.bottom);
        EXPECT_EQ(image.right - image.left, c.image.cx);
        EXPECT_EQ(image.bottom - image.top, c.image.cy);
        POINT origin = {0, 0};
        ClientToScreen(camera_frame_window(), &origin);
        EXPECT_EQ(image.left, origin.x);
        EXPECT_EQ(image.top, origin.y);
        EXPECT_TRUE(IsWindowVisible(camera_frame_window()));
        LONG ex_style = GetWindowLongA(camera_frame_window(), GWL_EXSTYLE);
        EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
        EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);
        EXPECT_EQ(GetWindow(camera_frame_window(), GW_OWNER), (HWND)NULL);
        press_terminate();
    }
}

TEST_F(CameraWindowsTest, NoSystemMenuBarTakesOnlyTheCaptionAway)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (DWORD no_menu_bar : {0u, 1u}) {
        SCOPED_TRACE(no_menu_bar);
        registry_write_dword("Lorvane No system menu bar", no_menu_bar);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        LONG style = GetWindowLongA(camera_frame_window(), GWL_STYLE);
        EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, no_menu_bar == 0);
        EXPECT_EQ(style & WS_CAPTION & ~WS_BORDER, no_menu_bar ? 0 : WS_DLGFRAME);
        EXPECT_TRUE(style & WS_THICKFRAME);
        EXPECT_FALSE(style & WS_SYSMENU);
        press_terminate();
    }
}

TEST_F(CameraWindowsTest, FrameTitleAndButtonsSpeakTheLanguageAndNoProcessorWarningAppears)
{
    struct Case {
        DWORD language;
        const char *title;
        const char *buttons[6];
    };
    static const Case cases[] = {
        {1, LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Settings " LORVANE_AUTHOR_CREDIT,
         {"Crosshair interrupted", "Dialog settings", "Terminate", "Move crosshair", "Diff = 0", "Move offset"}},
        {0, LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Einstellungen " LORVANE_AUTHOR_CREDIT,
         {"Fadenkreuz unterbrochen", "Dialog Einst", "Beenden", "Fadenkreuz verschieben", "Diff = 0",
          "Offset verrechnen"}},
    };
    static const int ids[6] = {IDC_FRAME_CROSSHAIR_INTERRUPTED, IDC_FRAME_DIALOG_SETTINGS, IDC_FRAME_TERMINATE,
                               IDC_FRAME_MOVE_CROSSHAIR,        IDC_FRAME_DIFF_ZERO,       IDC_FRAME_MOVE_OFFSET};
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        registry_write_dword("Lorvane Language", c.language);
        message_boxes_clear();
        ASSERT_NO_FATAL_FAILURE(start_camera());
        // This processor has SSE, SSE2 and MMX.
        EXPECT_TRUE(message_boxes_seen().empty()) << message_boxes_seen()[0].text;
        EXPECT_EQ(window_title(camera_frame_window()), c.title);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(window_title(frame_button(ids[i])), c.buttons[i]);
        press_terminate();
    }
}

TEST_F(CameraWindowsTest, ButtonRowLinesUpAlongTheBottomWhenTheFrameIsResized)
{
    struct Case {
        const char *name;
        DWORD scrolling, distance, move_offset;
        int move_crosshair_x, diff_zero_x, move_offset_x;   // -1: hidden
    };
    static const Case cases[] = {
        {"only the three", 0, 0, 0, -1, -1, -1},
        {"Diff = 0 and Move offset", 0, 1, 1, -1, 330, 415},
        {"all six", 1, 1, 1, 330, 465, 550},
        {"Move offset after Move crosshair", 1, 0, 1, 330, -1, 465},
    };
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        registry_write_dword("Lorvane Crosshair scrolling enabled", c.scrolling);
        registry_write_dword("Lorvane Show distance", c.distance);
        registry_write_dword("Show button Move Offset on main window", c.move_offset);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        HWND frame = camera_frame_window();
        SetWindowPos(frame, NULL, 0, 0, 760, 580, SWP_NOMOVE | SWP_NOZORDER);
        standin_pump_messages();
        RECT client;
        GetClientRect(frame, &client);
        struct Expected {
            int id, x, width;
        } expected[] = {
            {IDC_FRAME_CROSSHAIR_INTERRUPTED, 5, 150},
            {IDC_FRAME_DIALOG_SETTINGS, 160, 80},
            {IDC_FRAME_TERMINATE, 245, 80},
            {IDC_FRAME_MOVE_CROSSHAIR, c.move_crosshair_x, 130}, {IDC_FRAME_DIFF_ZERO, c.diff_zero_x, 80},
            {IDC_FRAME_MOVE_OFFSET, c.move_offset_x, 100},
        };
        for (const Expected &e : expected) {
            SCOPED_TRACE(e.id);
            ASSERT_NE(frame_button(e.id), (HWND)NULL);
            EXPECT_EQ(IsWindowVisible(frame_button(e.id)) != FALSE, e.x >= 0);
            if (e.x < 0)
                continue;
            RECT place = button_place(e.id);
            EXPECT_EQ(place.left, e.x);
            EXPECT_EQ(place.right - place.left, e.width);
            EXPECT_EQ(place.top, client.bottom - 25);
            EXPECT_EQ(place.bottom, client.bottom);
        }
        // The frame keeps its client size as the current frame size meanwhile; the
        // close stores the outer size over it.
        RECT outer;
        GetWindowRect(frame, &outer);
        press_terminate();
        EXPECT_EQ((LONG)registry_dword("Lorvane Wnd frame camera width"), outer.right - outer.left);
    }
}

TEST_F(CameraWindowsTest, AxesSwitchedOffInTheHostLoseTheirRowsForGood)
{
    static const char *const axes = "XYZABC";
    registry_write_dword("Lorvane Show coords", 1);
    for (int axis = 0; axis < 6; ++axis) {
        registry_write_dword(("Lorvane Show pos of axis " + std::string(1, axes[axis])).c_str(), 1);
        registry_write_dword(("Lorvane Show distance of axis " + std::string(1, axes[axis])).c_str(), 1);
    }
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (int axis = 3; axis < 6; ++axis)
        standin_set_axis_enabled(axis, false);
    ASSERT_NO_FATAL_FAILURE(start_camera());
    for (int axis = 0; axis < 6; ++axis) {
        SCOPED_TRACE(axes[axis]);
        DWORD expected = axis < 3 ? 1u : 0u;
        EXPECT_EQ(registry_dword(("Lorvane Show pos of axis " + std::string(1, axes[axis])).c_str()), expected);
        EXPECT_EQ(registry_dword(("Lorvane Show distance of axis " + std::string(1, axes[axis])).c_str()), expected);
    }
    // The positions window is sized for the three rows left.
    HWND positions = FindWindowA("LorvanePositions", "Lorvane   Axis Positions");
    RECT rect;
    ASSERT_TRUE(GetWindowRect(positions, &rect));
    EXPECT_EQ(rect.bottom - rect.top, 15 * 4 + 25);
}

TEST_F(CameraWindowsTest, CrosshairInterruptedTogglesAndStoresEveryClick)
{
    registry_write_dword("Lorvane Crosshair broken", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    HWND box = frame_button(IDC_FRAME_CROSSHAIR_INTERRUPTED);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    for (DWORD expected : {0u, 1u}) {
        SCOPED_TRACE(expected);
        click(IDC_FRAME_CROSSHAIR_INTERRUPTED);
        EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), expected ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(registry_dword("Lorvane Crosshair broken"), expected);
    }
}

TEST_F(CameraWindowsTest, DiffZeroPutsTheStartPointMarkerAtTheWholeMachinePosition)
{
    // A start-point marker 40 pixels long in pure blue, drawn on every frame.
    registry_write_dword("Lorvane Show distance", 1);
    registry_write_dword("Lorvane Show diff", 1);
    registry_write_dword("Lorvane difference start pnt length", 40);
    registry_write_dword("Lorvane difference start pnt red", 0);
    registry_write_dword("Lorvane difference start pnt green", 0);
    registry_write_dword("Lorvane difference start pnt blue", 255);
    registry_write_dword("Lorvane Crosshair on", 0);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    standin_set_dro(800, -12.7);
    standin_set_dro(801, 100.6);
    click(IDC_FRAME_DIFF_ZERO);
    show_frames(3);
    // Cut towards zero, X is -12: the marker's line ends (end point left out) at x 7;
    // rounded down to -13 it would end at 6.
    EXPECT_EQ(image_pixel(7, 100), RGB(0, 0, 255));
    EXPECT_NE(image_pixel(8, 100), RGB(0, 0, 255));
    EXPECT_NE(image_pixel(7, 101), RGB(0, 0, 255));
    // The start values are not settings of their own.
    EXPECT_FALSE(registry_value_exists("Lorvane difference start pnt X"));
}

TEST_F(CameraWindowsTest, ClosingTheFrameZeroesXAndYOnlyWhenAskedTo)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (DWORD zero : {0u, 1u}) {
        SCOPED_TRACE(zero);
        registry_write_dword("Set DRO to 0 at plugin termination", zero);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        standin_set_dro(800, 5.5);
        standin_set_dro(801, 6.5);
        standin_set_dro(802, 7.5);
        SendMessageA(camera_frame_window(), WM_CLOSE, 0, 0);
        standin_pump_messages();
        EXPECT_EQ(camera_frame_window(), (HWND)NULL);
        EXPECT_EQ(standin_dro(800), zero ? 0.0 : 5.5);
        EXPECT_EQ(standin_dro(801), zero ? 0.0 : 6.5);
        EXPECT_EQ(standin_dro(802), 7.5);
    }
}

TEST_F(CameraWindowsTest, ClosingTheFrameDuringAnOffsetMoveKeepsItAndTheDros)
{
    registry_write_dword("Set DRO to 0 at plugin termination", 1);
    registry_write_dword("Show button Move Offset on main window", 1);
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    registry_write_dword("Lorvane Show warning", 0);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    standin_set_dro(800, 5.5);
    standin_set_dro(801, 6.5);
    click(IDC_FRAME_MOVE_OFFSET);
    ASSERT_FALSE(standin_gcode_log().empty());
    message_boxes_clear();
    SendMessageA(camera_frame_window(), WM_CLOSE, 0, 0);
    standin_pump_messages();

    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Terminating currently not possible. \"Move offsett\" busy!");
    EXPECT_NE(camera_frame_window(), (HWND)NULL);
    EXPECT_EQ(standin_dro(800), 5.5);
    EXPECT_EQ(standin_dro(801), 6.5);

    // Once the move is over the camera closes as usual.
    standin_motion_start();
    run_updates(2);
    standin_motion_finish();
    run_updates(2);
    press_terminate();
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
}

TEST_F(CameraWindowsTest, CameraThatCannotBeOpenedLeavesNoWindowAndTheNextStartWorks)
{
    SyntheticCameraScript script = fixed_size_camera(320, 240);
    script.fail_open = 1;
    ASSERT_NO_FATAL_FAILURE(start_synthetic(script));
    standin_set_led(1102, true);
    standin_set_led(1104, true);
    message_boxes_clear();
    standin_notify(0);
    standin_pump_messages();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Unable to connect to camera");
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
    EXPECT_FALSE(standin_led(1102));
    EXPECT_TRUE(standin_led(1103));
    EXPECT_FALSE(standin_led(1104));

    script.fail_open = 0;
    ASSERT_TRUE(script_synthetic_camera(script));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    EXPECT_TRUE(IsWindowVisible(camera_frame_window()));
    EXPECT_NE(frame_button(IDC_FRAME_TERMINATE), (HWND)NULL);
}

TEST_F(CameraWindowsTest, ButtonsGiveTheFocusBackToTheHostWhenAskedTo)
{
    registry_write_dword("Lorvane Show distance", 1);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    for (DWORD keep_focus : {1u, 0u}) {
        SCOPED_TRACE(keep_focus);
        registry_write_dword("Lorvane Keep focus on Mach3 after Cammera is startet by macro", keep_focus);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        for (int id : {IDC_FRAME_CROSSHAIR_INTERRUPTED, IDC_FRAME_DIFF_ZERO}) {
            SetFocus(frame_button(id));
            SendMessageA(camera_frame_window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)frame_button(id));
            EXPECT_EQ(GetFocus(), keep_focus ? standin_main_window() : frame_button(id)) << id;
        }
        press_terminate();
    }
}
