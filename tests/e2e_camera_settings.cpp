// The camera's own settings through the shipped library and the virtual camera: the
// camera settings window (opened from the image menu) sets them, they are stored per
// camera and applied again at the next opening and after a reconnection, the lock
// turns the automatic switches off, the driver's property page opens owned by the
// window, and a camera without these settings shows them disabled.
#include "dialog_driver.h"
#include "resources/resource.h"
#include "virtual_camera_fixture.h"
#include "workshop_fixture.h"

#include <commctrl.h>

#include <string.h>

#include <string>

#include "camera_controls.h"
#include "standin_machine.h"
#include "settings/camera_settings_store.h"

namespace {

const char CAMERA_SETTINGS_KEY[] = "Software\\Quellbrin\\Mach3Lorvane\\" CAMERA_SETTINGS_SUBKEY;

BOOL CALLBACK note_settings_window(HWND window, LPARAM result)
{
    if (GetDlgItem(window, IDC_CAMERA_LOCK) && IsWindowVisible(window)) {
        *(HWND *)result = window;
        return FALSE;
    }
    return TRUE;
}

// The plug-in's camera settings window: the top-level window of this thread with the
// lock switch among its controls.
HWND camera_settings_window()
{
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), note_settings_window, (LPARAM)&found);
    return found;
}

BOOL CALLBACK note_focus_text(HWND child, LPARAM found)
{
    char text[512] = "";
    GetWindowTextA(child, text, sizeof text);
    if (strstr(text, "Focus: 128 (auto)"))
        *(bool *)found = true;
    return TRUE;
}

HWND open_camera_settings()
{
    SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(IDM_CAMERA_SETTINGS, 0), 0);
    return camera_settings_window();
}

// A user's drag of the row's slider to `value`.
void drag_slider(HWND window, int setting, long value)
{
    HWND slider = GetDlgItem(window, IDC_CAMERA_SLIDER_FIRST + setting);
    SendMessageA(slider, TBM_SETPOS, TRUE, value);
    SendMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, (WORD)value), (LPARAM)slider);
    SendMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)slider);
}

long slider_position(HWND window, int setting)
{
    return (long)SendDlgItemMessageA(window, IDC_CAMERA_SLIDER_FIRST + setting, TBM_GETPOS, 0, 0);
}

VirtualControlValues camera_values(int device)
{
    VirtualControlValues values;
    read_virtual_controls(device, &values);
    return values;
}

// The virtual camera forgets what it was set to, as a camera plugged in again does.
void camera_forgets(int device)
{
    std::string key = std::string(VIRTUAL_CAMERA_KEY) + "\\Camera " + std::to_string(device + 1) + "\\Current";
    LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    EXPECT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
}

int stored_camera_count()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CAMERA_SETTINGS_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD count = 0;
    RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL);
    RegCloseKey(key);
    return (int)count;
}

struct SetCase {
    int setting;
    int virtual_control;
    long asked;
    long taken;   // put onto the camera's steps
};

// One of each kind: a camera control, video processing values, one between two steps.
const SetCase SET_CASES[] = {
    {CAMERA_FOCUS, VIRTUAL_FOCUS, 90, 90},
    {CAMERA_EXPOSURE, VIRTUAL_EXPOSURE, -8, -8},
    {CAMERA_GAIN, VIRTUAL_GAIN, 30, 30},
    {CAMERA_BRIGHTNESS, VIRTUAL_BRIGHTNESS, -12, -12},
    {CAMERA_CONTRAST, VIRTUAL_CONTRAST, 70, 70},
    {CAMERA_WHITE_BALANCE, VIRTUAL_WHITE_BALANCE, 5204, 5200},
};

void expect_camera_has_the_set_values(int device)
{
    VirtualControlValues values = camera_values(device);
    for (const SetCase &c : SET_CASES) {
        SCOPED_TRACE(VIRTUAL_CONTROLS[c.virtual_control].name);
        EXPECT_EQ(values.value[c.virtual_control], c.taken);
        EXPECT_FALSE(values.automatic[c.virtual_control]);
    }
}

} // namespace

TEST_F(VirtualCameraTest, ValuesSetInTheWindowReachTheCameraAndAreAppliedAgainAtTheNextOpening)
{
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(2);
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    EXPECT_EQ(GetWindow(window, GW_OWNER), camera_frame_window());

    // The sliders span the camera's ranges and stand at its values; the automatic
    // switches are on where the camera has them, and the camera has no zoom.
    HWND focus = GetDlgItem(window, IDC_CAMERA_SLIDER_FIRST + CAMERA_FOCUS);
    EXPECT_EQ(SendMessageA(focus, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(focus, TBM_GETRANGEMAX, 0, 0), 255);
    EXPECT_EQ(slider_position(window, CAMERA_FOCUS), CAMERA_IN_FOCUS);
    EXPECT_TRUE(is_checked(window, IDC_CAMERA_AUTO_FIRST + CAMERA_FOCUS));
    EXPECT_FALSE(is_enabled(window, IDC_CAMERA_AUTO_FIRST + CAMERA_GAIN));
    EXPECT_FALSE(is_enabled(window, IDC_CAMERA_SLIDER_FIRST + CAMERA_ZOOM));
    EXPECT_EQ(item_text(window, IDC_CAMERA_LABEL_FIRST + CAMERA_WHITE_BALANCE), "White balance");

    for (const SetCase &c : SET_CASES)
        drag_slider(window, c.setting, c.asked);
    expect_camera_has_the_set_values(0);
    EXPECT_FALSE(is_checked(window, IDC_CAMERA_AUTO_FIRST + CAMERA_FOCUS)) << "a slider moved sets the value by hand";
    EXPECT_EQ(item_text(window, IDC_CAMERA_VALUE_FIRST + CAMERA_WHITE_BALANCE), "5200");

    // Closed, forgotten by the camera, opened again: the stored values are back.
    press_terminate();
    ASSERT_EQ(camera_frame_window(), (HWND)NULL);
    camera_forgets(0);
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(2);
    expect_camera_has_the_set_values(0);

    // The automatic switch on again is stored as well.
    window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    click(window, IDC_CAMERA_AUTO_FIRST + CAMERA_FOCUS);
    EXPECT_TRUE(camera_values(0).automatic[VIRTUAL_FOCUS]);
    press_terminate();
    camera_forgets(0);
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    EXPECT_TRUE(camera_values(0).automatic[VIRTUAL_FOCUS]);
    EXPECT_EQ(camera_values(0).value[VIRTUAL_GAIN], 30);

    // Another camera has its own: nothing stored for it, nothing applied to it.
    press_terminate();
    registry_write_dword("Camera Index", 1);
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(1);
    VirtualControlValues second = camera_values(1);
    EXPECT_EQ(second.value[VIRTUAL_GAIN], 0);
    EXPECT_TRUE(second.automatic[VIRTUAL_FOCUS]);
    EXPECT_EQ(stored_camera_count(), 1);
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(VirtualCameraTest, TheLockTurnsTheAutomaticSwitchesOffAtTheirValues)
{
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    ASSERT_TRUE(camera_values(0).automatic[VIRTUAL_EXPOSURE]);
    click(window, IDC_CAMERA_LOCK);
    EXPECT_TRUE(is_checked(window, IDC_CAMERA_LOCK));
    VirtualControlValues values = camera_values(0);
    static const int held[] = {VIRTUAL_FOCUS, VIRTUAL_EXPOSURE, VIRTUAL_WHITE_BALANCE};
    for (int control : held) {
        SCOPED_TRACE(VIRTUAL_CONTROLS[control].name);
        EXPECT_FALSE(values.automatic[control]);
        EXPECT_EQ(values.value[control], VIRTUAL_CONTROLS[control].default_value) << "held where automatic had it";
    }
    static const int switches[] = {CAMERA_FOCUS, CAMERA_EXPOSURE, CAMERA_WHITE_BALANCE};
    for (int setting : switches) {
        EXPECT_FALSE(is_checked(window, IDC_CAMERA_AUTO_FIRST + setting)) << setting;
        EXPECT_FALSE(is_enabled(window, IDC_CAMERA_AUTO_FIRST + setting)) << setting;
    }
    // Locked, a focus moved by hand stays by hand; the camera set to automatic behind
    // the plug-in's back is held again at the next opening.
    drag_slider(window, CAMERA_FOCUS, 100);
    EXPECT_EQ(camera_values(0).value[VIRTUAL_FOCUS], 100);
    press_terminate();
    camera_forgets(0);
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    values = camera_values(0);
    EXPECT_FALSE(values.automatic[VIRTUAL_EXPOSURE]);
    EXPECT_FALSE(values.automatic[VIRTUAL_FOCUS]);
    EXPECT_EQ(values.value[VIRTUAL_FOCUS], 100);
    EXPECT_TRUE(message_boxes_seen().empty());
}

// The camera numbers shift while the camera is lost: it is found again by its
// identity, and what is stored for it is applied to it, not to the camera that now
// has its old number.
TEST_F(VirtualCameraTest, AReconnectedCameraGetsItsSettingsAgainWhenTheNumbersShift)
{
    registry_write_dword("Camera Index", 1);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(2);
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    drag_slider(window, CAMERA_FOCUS, 77);
    ASSERT_EQ(camera_values(1).value[VIRTUAL_FOCUS], 77);

    virtual_camera_set_number(1, "Stop Delivering", 1);
    ASSERT_NO_FATAL_FAILURE(remove_device(0));
    camera_forgets(1);
    EXPECT_TRUE(wait_for_lost_signal());
    virtual_camera_set_number(1, "Stop Delivering", 0);
    EXPECT_TRUE(wait_for_frames_again(480)) << "the second camera was not found again";
    EXPECT_EQ(camera_values(1).value[VIRTUAL_FOCUS], 77);
    EXPECT_FALSE(camera_values(1).automatic[VIRTUAL_FOCUS]);
    EXPECT_TRUE(camera_values(0).automatic[VIRTUAL_FOCUS]) << "the camera now numbered 0 was left alone";
    EXPECT_TRUE(message_boxes_seen().empty());
}

// The property frame runs its own modal loop inside the click; a timer of this thread,
// which that loop delivers, looks for it among the windows the settings window owns,
// reads the page and cancels it.
struct PageVisit {
    HWND settings_window;
    HWND frame;
    bool shows_focus;
};
PageVisit g_visit;

BOOL CALLBACK note_owned_frame(HWND window, LPARAM)
{
    if (window != g_visit.settings_window && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == g_visit.settings_window) {
        g_visit.frame = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK visit_page(HWND, UINT, UINT_PTR timer, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), note_owned_frame, 0);
    if (!g_visit.frame)
        return;
    KillTimer(NULL, timer);
    EnumChildWindows(g_visit.frame, note_focus_text, (LPARAM)&g_visit.shows_focus);
    PostMessageA(g_visit.frame, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(VirtualCameraTest, TheDriversPropertyPageOpensOwnedByTheWindowAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    ASSERT_TRUE(is_enabled(window, IDC_CAMERA_DRIVER_PAGE));
    EXPECT_EQ(item_text(window, IDC_CAMERA_DRIVER_PAGE), "Camera settings...");
    g_visit = PageVisit();
    g_visit.settings_window = window;
    UINT_PTR timer = SetTimer(NULL, 0, 100, visit_page);
    ASSERT_NE(timer, (UINT_PTR)0);
    click(window, IDC_CAMERA_DRIVER_PAGE);
    KillTimer(NULL, timer);
    EXPECT_TRUE(g_visit.frame != NULL) << "no property page opened, owned by the settings window";
    EXPECT_TRUE(g_visit.shows_focus) << "the page does not show the camera's focus";
    EXPECT_FALSE(IsWindow(g_visit.frame)) << "the property page stayed";
    EXPECT_TRUE(IsWindow(window)) << "the settings window stays";
    EXPECT_EQ(item_text(window, IDC_CAMERA_STATUS), "");
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(VirtualCameraTest, ACameraWithoutTheseSettingsShowsThemDisabled)
{
    virtual_camera_set_number(0, "Controls", 0);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
        SCOPED_TRACE(setting);
        EXPECT_FALSE(is_enabled(window, IDC_CAMERA_SLIDER_FIRST + setting));
        EXPECT_FALSE(is_enabled(window, IDC_CAMERA_AUTO_FIRST + setting));
        EXPECT_EQ(item_text(window, IDC_CAMERA_VALUE_FIRST + setting), "");
    }
    EXPECT_FALSE(is_enabled(window, IDC_CAMERA_LOCK));
    EXPECT_FALSE(is_enabled(window, IDC_CAMERA_DRIVER_PAGE));
    EXPECT_EQ(item_text(window, IDC_CAMERA_STATUS), "This camera has none of these settings.");
    show_frames(2);
    expect_live_frames(480);
    EXPECT_TRUE(message_boxes_seen().empty());
}

namespace {

enum { LED_CENTRE = 1304, DRO_STATUS = 1204, DRO_X = 1201 };

// A calibration of 0.02 mm per pixel on the 640 x 480 image, taken at focus `focus`,
// the offsets' directions set, and the find-centre LED and the result DROs named.
void write_calibration_at_focus(DWORD focus)
{
    registry_write_dword("Lorvane Measure calibration count", 1);
    registry_write_dword("Lorvane Measure calibration image width", 640);
    registry_write_dword("Lorvane Measure calibration image height", 480);
    registry_write_dword("Lorvane Measure calibration units", 0);
    write_registry_double("Lorvane Measure calibration 1 XX", 0.02);
    write_registry_double("Lorvane Measure calibration 1 YY", -0.02);
    registry_write_dword("Lorvane Measure calibration lens", 1);
    registry_write_dword("Lorvane Measure calibration focus", focus);
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    registry_write_dword("Lorvane Measure LED find centre", LED_CENTRE);
    registry_write_dword("Lorvane Measure DRO result status", DRO_STATUS);
    registry_write_dword("Lorvane Measure DRO result X", DRO_X);
}

BOOL CALLBACK note_tool_window(HWND window, LPARAM found)
{
    if (GetDlgItem(window, IDC_MEASURE_RESULT)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

// The measuring tool window's result and message lines.
std::string tool_window_text()
{
    HWND tool = NULL;
    EnumThreadWindows(GetCurrentThreadId(), note_tool_window, (LPARAM)&tool);
    if (!tool)
        return "";
    char result[1024] = "", message[256] = "";
    GetDlgItemTextA(tool, IDC_MEASURE_RESULT, result, sizeof result);
    GetDlgItemTextA(tool, IDC_MEASURE_MESSAGE, message, sizeof message);
    return std::string(result) + " | " + message;
}

// The workshop's machine on, with the crosshair over the centre of the plate's 3 mm
// hole: a picture at rest, which a measurement waits for (the test pattern moves). The
// machine is put there, so each measurement waits out the settle dwell first, and on a
// loaded machine seeing the picture settle takes more than the default limit leaves:
// the workshop's limit.
void look_at_workshop_hole()
{
    write_registry_double("Lorvane Measure settle time limit s", WorkshopTest::SETTLE_LIMIT_S);
    MachineSettings &machine = standin_machine_settings();
    standin_machine_default_settings(&machine);
    workshop_scene_default(&standin_workshop_scene());
    ASSERT_TRUE(standin_machine_switch(true));
    const WorkshopHole &hole = workshop_hole(0);
    double x, y, dx, dy;
    workshop_plate_to_machine(standin_workshop_scene(), hole.u, hole.v, &x, &y);
    workshop_offset_at(standin_workshop_scene().camera, 640, 480, 0, &dx, &dy);
    standin_set_dro(800, x - dx);
    standin_set_dro(801, y - dy);
    standin_set_dro(802, 0);
}

// The macro's find centre on the hole round the crosshair: its status.
double centre_status()
{
    standin_set_dro(DRO_STATUS, -1);
    standin_set_led(LED_CENTRE, true);
    bool answered = wait_for([] {
        run_updates(1, 20);
        return !standin_led(LED_CENTRE);
    }, 15000);
    EXPECT_TRUE(answered) << "the LED did not go out";
    return standin_dro(DRO_STATUS);
}

} // namespace

// A calibration knows the focus it was taken at: at that focus the centre comes in
// machine units, at another the status says why not, and the tool window says so.
TEST_F(VirtualCameraTest, ACalibrationTakenAtOneFocusWarnsAtAnother)
{
    write_calibration_at_focus(100);
    ASSERT_NO_FATAL_FAILURE(look_at_workshop_hole());
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    drag_slider(window, CAMERA_FOCUS, 100);
    ASSERT_EQ(camera_values(0).value[VIRTUAL_FOCUS], 100);
    show_frames(2);
    standin_set_dro(DRO_X, 99);
    EXPECT_EQ(centre_status(), 0.0) << "at the calibration's focus";
    EXPECT_NEAR(standin_dro(DRO_X), standin_dro(800), 0.05) << "the hole's centre, under the crosshair, in machine units";

    drag_slider(window, CAMERA_FOCUS, 140);
    show_frames(2);
    EXPECT_EQ(centre_status(), 32.0) << "at another focus";
    // The tool window names it.
    SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(IDM_MEASURE_FIND_CENTRE, 0), 0);
    bool warned = wait_for([] {
        run_updates(1, 20);
        return tool_window_text().find("Calibration taken at another focus or zoom") != std::string::npos;
    }, 15000);
    EXPECT_TRUE(warned) << tool_window_text();
    EXPECT_TRUE(message_boxes_seen().empty());
    standin_machine_switch(false);
}

// What is stored for a camera, edited into something unreadable: not applied, said in
// the window without a box, and stored anew by the next change.
TEST_F(VirtualCameraTest, UnreadableStoredSettingsAreNotAppliedAndTheWindowSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(start_shipped({{640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    HWND window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    drag_slider(window, CAMERA_GAIN, 40);
    press_terminate();
    ASSERT_EQ(stored_camera_count(), 1);

    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, CAMERA_SETTINGS_KEY, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    char identity[1024];
    DWORD length = sizeof identity;
    ASSERT_EQ(RegEnumValueA(key, 0, identity, &length, NULL, NULL, NULL, NULL), ERROR_SUCCESS);
    const char edited[] = "Gain=much";
    RegSetValueExA(key, identity, 0, REG_SZ, (const BYTE *)edited, sizeof edited);
    RegCloseKey(key);
    camera_forgets(0);

    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    EXPECT_EQ(camera_values(0).value[VIRTUAL_GAIN], 0) << "nothing applied";
    window = open_camera_settings();
    ASSERT_TRUE(window != NULL);
    EXPECT_EQ(item_text(window, IDC_CAMERA_STATUS),
              "The settings stored for this camera cannot be read and were not applied.");
    drag_slider(window, CAMERA_GAIN, 20);
    EXPECT_EQ(item_text(window, IDC_CAMERA_STATUS), "");
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, CAMERA_SETTINGS_KEY, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    char text[1024] = "";
    DWORD size = sizeof text - 1;
    RegQueryValueExA(key, identity, NULL, NULL, (BYTE *)text, &size);
    RegCloseKey(key);
    EXPECT_NE(std::string(text).find("Gain=20 "), std::string::npos) << text;
    EXPECT_TRUE(message_boxes_seen().empty());
}
