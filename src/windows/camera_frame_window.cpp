// The camera frame window, its image window and its button row: WndImage, the window
// procedure of both windows and the handlers it dispatches to.
#include "windows/camera_frame_window.h"

#include "capture/camera_capture.h"
#include "capture/camera_signal.h"
#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "display/overlay_drawing.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "motion/offset_move.h"
#include "resources/resource.h"
#include "settings/full_read.h"
#include "settings/group_writes.h"
#include "settings/host_rules.h"
#include "settings/registry_store.h"
#include "windows/capture_device_notice.h"
#include "windows/close_camera.h"
#include "windows/control_panel.h"
#include "windows/image_menu.h"
#include "windows/move_crosshair_dialog.h"
#include "windows/processor_check.h"

#include <string.h>

HWND g_crosshair_interrupted_button, g_dialog_settings_button, g_terminate_button, g_move_crosshair_button,
    g_diff_zero_button, g_move_offset_button;
unsigned g_processor_feature_mask;

// The frame's style word as read after creation, with the caption applied.
static LONG g_frame_style;

// The frame's default size leaves room for the image window's border and the buttons.
enum { DEFAULT_FRAME_EXTRA_WIDTH = 20, DEFAULT_FRAME_EXTRA_HEIGHT = 70 };

enum { BUTTON_HEIGHT = 25, BUTTON_GAP = 5 };

struct FrameButton {
    int id;
    int text;
    DWORD kind;
    bool visible;
    int width;
    int x;          // where it is created; the last three move up when others are hidden
    HWND *handle;
};

enum { CROSSHAIR_INTERRUPTED, DIALOG_SETTINGS, TERMINATE, MOVE_CROSSHAIR, DIFF_ZERO, MOVE_OFFSET };

// In creation order. "Crosshair interrupted" is checked and cleared by the frame
// window itself, so it does not toggle on its own.
static const FrameButton FRAME_BUTTONS[] = {
    {IDC_FRAME_CROSSHAIR_INTERRUPTED, MSG_CROSSHAIR_INTERRUPTED, BS_CHECKBOX, true, 150, 5,
     &g_crosshair_interrupted_button},
    {IDC_FRAME_DIALOG_SETTINGS, MSG_DIALOG_SETTINGS, BS_PUSHBUTTON, true, 80, 160, &g_dialog_settings_button},
    {IDC_FRAME_TERMINATE, MSG_TERMINATE, BS_PUSHBUTTON, true, 80, 245, &g_terminate_button},
    {IDC_FRAME_MOVE_CROSSHAIR, MSG_MOVE_CROSSHAIR_127, BS_PUSHBUTTON, false, 130, 330, &g_move_crosshair_button},
    {IDC_FRAME_DIFF_ZERO, MSG_DIFF_0, BS_PUSHBUTTON, false, 80, 465, &g_diff_zero_button},
    {IDC_FRAME_MOVE_OFFSET, MSG_MOVE_OFFSET, BS_PUSHBUTTON, false, 100, 465, &g_move_offset_button},
};

// Start-point controls of the camera control panel that follow "Lorvane Show distance".
static const int DISTANCE_CONTROL_IDS[] = {
    IDC_PANEL_SHOW_START_POINT, IDC_PANEL_UNIT_SYSTEM, IDC_PANEL_UNIT_MIL, IDC_PANEL_START_POINT_COLOUR_GROUP,
    IDC_PANEL_START_POINT_RED, IDC_PANEL_START_POINT_GREEN, IDC_PANEL_START_POINT_BLUE,
    IDC_PANEL_START_POINT_RED_LABEL, IDC_PANEL_START_POINT_GREEN_LABEL, IDC_PANEL_START_POINT_BLUE_LABEL};

// Position switches X..C, then distance switches X..C: the order they are stored in.
static const int AXIS_SHOW_ROWS[2 * AXIS_COUNT] = {
    ROW_SHOW_POS_X,  ROW_SHOW_POS_Y,  ROW_SHOW_POS_Z,  ROW_SHOW_POS_A,  ROW_SHOW_POS_B,  ROW_SHOW_POS_C,
    ROW_SHOW_DIST_X, ROW_SHOW_DIST_Y, ROW_SHOW_DIST_Z, ROW_SHOW_DIST_A, ROW_SHOW_DIST_B, ROW_SHOW_DIST_C,
};

static int client_bottom(HWND frame)
{
    RECT client;
    return GetClientRect(frame, &client) ? client.bottom : 0;
}

// The button's own visibility; the frame may not be shown yet.
static bool button_shown(HWND button)
{
    return button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0;
}

int create_frame_buttons(HWND frame)
{
    // The frame gets its caption only after creation: leave room for it and the border.
    int y = client_bottom(frame) - g_window_border_width - g_caption_height - BUTTON_HEIGHT;
    for (const FrameButton &button : FRAME_BUTTONS) {
        int x = button.x;
        if (button.id == IDC_FRAME_MOVE_OFFSET && g_settings.show_distance)
            x = FRAME_BUTTONS[DIFF_ZERO].x + FRAME_BUTTONS[DIFF_ZERO].width + BUTTON_GAP;
        DWORD style = WS_CHILD | button.kind | (button.visible ? WS_VISIBLE : 0);
        *button.handle = CreateWindowExA(0, "BUTTON", catalogue_text(button.text), style, x, y, button.width,
                                         BUTTON_HEIGHT, frame, (HMENU)(INT_PTR)button.id, g_module, NULL);
        if (!*button.handle)
            return 0;
    }
    if (g_settings.crosshair_scrolling)
        ShowWindow(g_move_crosshair_button, SW_SHOW);
    SendMessageA(g_crosshair_interrupted_button, BM_SETCHECK, g_settings.crosshair_broken ? BST_CHECKED : BST_UNCHECKED,
                 0);
    if (g_settings.show_distance)
        ShowWindow(g_diff_zero_button, SW_SHOW);
    if (g_settings.show_move_offset_button)
        ShowWindow(g_move_offset_button, SW_SHOW);
    for (const FrameButton &button : FRAME_BUTTONS)
        SendMessageA(*button.handle, WM_SETFONT, (WPARAM)g_button_font, TRUE);
    return 1;
}

static void place_button(int index, int x, int y, UINT extra_flags)
{
    const FrameButton &button = FRAME_BUTTONS[index];
    if (*button.handle)
        SetWindowPos(*button.handle, NULL, x, y, button.width, BUTTON_HEIGHT, SWP_NOZORDER | extra_flags);
}

// "Crosshair interrupted", "Dialog settings" and "Terminate" stay at their places;
// the shown ones of "Move crosshair", "Diff = 0" and "Move offset" line up after them.
static void layout_frame_buttons(HWND frame)
{
    int y = client_bottom(frame) - BUTTON_HEIGHT;
    for (int index : {CROSSHAIR_INTERRUPTED, DIALOG_SETTINGS, TERMINATE})
        place_button(index, FRAME_BUTTONS[index].x, y, SWP_SHOWWINDOW);
    int x = FRAME_BUTTONS[MOVE_CROSSHAIR].x;
    if (button_shown(g_move_crosshair_button)) {
        place_button(MOVE_CROSSHAIR, x, y, 0);
        x = FRAME_BUTTONS[DIFF_ZERO].x;
    }
    if (button_shown(g_diff_zero_button)) {
        place_button(DIFF_ZERO, x, y, 0);
        x += FRAME_BUTTONS[DIFF_ZERO].width + BUTTON_GAP;
    }
    if (button_shown(g_move_offset_button))
        place_button(MOVE_OFFSET, x, y, 0);
}

void show_distance_controls(int enable)
{
    if (HWND panel = g_control_panel) {
        for (int id : DISTANCE_CONTROL_IDS)
            EnableWindow(GetDlgItem(panel, id), enable ? TRUE : FALSE);
    }
    HWND button = g_diff_zero_button;
    if (!button)
        return;
    if (enable) {
        place_button(DIFF_ZERO, FRAME_BUTTONS[DIFF_ZERO].x, client_bottom(hWndCameraFrameCV) - BUTTON_HEIGHT, SWP_NOSIZE);
        ShowWindow(button, SW_SHOW);
    } else {
        ShowWindow(button, SW_HIDE);
    }
}

// An axis the host has switched off has nothing to show.
static void hide_disabled_axes()
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        if (!machine_axis_enabled(axis)) {
            setting_word(AXIS_SHOW_ROWS[axis]) = 0;
            setting_word(AXIS_SHOW_ROWS[AXIS_COUNT + axis]) = 0;
        }
    }
    store_settings(AXIS_SHOW_ROWS, COUNT_OF(AXIS_SHOW_ROWS));
}

// WM_CREATE of the frame: processor check, axis switches, buttons, title. The
// settings are those WndImage has just read; a second read would bring back the
// geometry it has set in memory (the defaults when positions are not remembered).
static void frame_created(HWND frame)
{
    g_processor_feature_mask = missing_processor_features();
    hide_disabled_axes();
    create_frame_buttons(frame);
    refresh_readouts();
    set_window_title(frame, MSG_SETTINGS);
    clear_last_shown_distances();
    g_frame_ticks = 0;
    char warning[PROCESSOR_TEXT_SIZE];
    if (processor_warning_text(g_processor_feature_mask, warning, sizeof warning))
        message_box_text(host_main_window(), warning, MSG_LORVANE_WARNING, MB_OK);
}

static void frame_resized(HWND frame)
{
    layout_frame_buttons(frame);
    RECT client;
    if (GetClientRect(frame, &client)) {
        g_settings.frame_width = client.right;
        g_settings.frame_height = client.bottom;
    }
    return_focus();
}

// The image size follows the client area the user gives the image window, and the
// crosshair stays in its middle.
static void image_resized(HWND image)
{
    RECT client;
    if (GetClientRect(image, &client)) {
        g_settings.camera_width = client.right;
        g_settings.camera_height = client.bottom;
        set_image_middle((unsigned)client.right / 2, (unsigned)client.bottom / 2);
    }
    return_focus();
}

static void window_destroyed()
{
    if (g_settings.zero_dro_at_termination) {
        host_set_dro(DRO_AXIS_X, 0.0);
        host_set_dro(DRO_AXIS_X + 1, 0.0);
    }
    return_focus();
}

static void toggle_crosshair_interrupted()
{
    HWND button = g_crosshair_interrupted_button;
    bool checked = SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageA(button, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
    g_settings.crosshair_broken = checked ? 0 : 1;
    store_setting(ROW_CROSSHAIR_BROKEN);
}

// The machine's position now becomes the start point of the distance readout and of
// the start-point marker (which takes the X and Y values as image pixels).
static void capture_distance_start()
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        g_distance_start[axis] = host_get_dro(DRO_AXIS_X + axis);
    g_settings.start_point_x = (int32_t)whole_part(g_distance_start[0]);
    g_settings.start_point_y = (int32_t)whole_part(g_distance_start[1]);
}

static void frame_command(int id)
{
    switch (id) {
    case IDC_FRAME_CROSSHAIR_INTERRUPTED:
        toggle_crosshair_interrupted();
        return_focus();
        break;
    case IDC_FRAME_DIALOG_SETTINGS:
        open_control_panel();
        return_focus();
        break;
    case IDC_FRAME_TERMINATE:
        close_camera();
        break;
    case IDC_FRAME_MOVE_CROSSHAIR:
        open_move_crosshair_dialog(hWndCameraFrameCV);
        return_focus();
        break;
    case IDC_FRAME_DIFF_ZERO:
        capture_distance_start();
        return_focus();
        break;
    case IDC_FRAME_MOVE_OFFSET:
        move_by_offset();
        break;
    default:
        break;
    }
}

// The worker could not open the camera again after its signal was lost; it says so
// once per loss and goes on trying.
static void camera_reopen_failed(HWND frame)
{
    message_box(frame, MSG_UNABLE_TO_CONNECT_TO_CAMERA, MSG_LORVANE_ERROR, MB_ICONERROR);
}

LRESULT CALLBACK frame_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // The image window is created inside an existing frame. It is known by its
        // handle only once created, so its first WM_SIZE leaves the image size as set.
        if (hWndCameraFrameCV)
            return 0;
        // The frame is known at once, so that its first WM_SIZE places the buttons.
        hWndCameraFrameCV = window;
        frame_created(window);
        return 0;
    case WM_SIZE:
        if (window == hWndCameraFrameCV)
            frame_resized(window);
        else if (window == g_image_window)
            image_resized(window);
        return 0;
    case WM_MOVE:
        return_focus();
        return 0;
    case WM_CLOSE:
        // Only the camera close destroys the windows. While an offset move runs it
        // refuses, and then the X and Y DROs must stay as they are.
        close_camera();
        if (hWndCameraFrameCV != window)
            window_destroyed();
        return 0;
    case WM_DESTROY:
        stop_watching_capture_devices(window);
        window_destroyed();
        return 0;
    case WM_COMMAND:
        if (window == hWndCameraFrameCV)
            frame_command(LOWORD(wparam));
        else if (window == g_image_window)
            image_menu_command(LOWORD(wparam));
        return 0;
    case WM_CONTEXTMENU:
        if (window != g_image_window)
            return DefWindowProcA(window, message, wparam, lparam);
        show_image_menu(window, lparam);
        return 0;
    case WM_DEVICECHANGE:
        capture_device_changed(wparam, lparam);
        return TRUE;
    case CAMERA_REOPEN_FAILED_MESSAGE:
        camera_reopen_failed(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Shown once per user: the first opening in either language sets its flag for good.
static void first_open_warning()
{
    if (g_settings.warning_shown_german || g_settings.warning_shown_english)
        return;
    message_box(host_main_window(), MSG_FIRST_START_WARNING, MSG_LORVANE_WARNING, MB_OK | MB_ICONWARNING);
    if (current_language() == LANGUAGE_GERMAN) {
        g_settings.warning_shown_german = 1;
        store_setting(ROW_WARNING_SHOWN_GERMAN);
    } else {
        g_settings.warning_shown_english = 1;
        store_setting(ROW_WARNING_SHOWN_ENGLISH);
    }
    // A first start also begins with the two sizes every camera offers.
    memset(g_resolutions, 0, sizeof g_resolutions);
    for (int i = 0; i < COUNT_OF(FIRST_START_RESOLUTIONS); ++i)
        g_resolutions[i] = FIRST_START_RESOLUTIONS[i];
    g_settings.resolution_count = COUNT_OF(FIRST_START_RESOLUTIONS);
    put_reg_resolutions(COUNT_OF(FIRST_START_RESOLUTIONS));
}

static void use_default_geometry()
{
    g_settings.frame_left = default_word(ROW_FRAME_LEFT);
    g_settings.frame_top = default_word(ROW_FRAME_TOP);
    g_settings.frame_width = default_word(ROW_FRAME_WIDTH) + DEFAULT_FRAME_EXTRA_WIDTH;
    g_settings.frame_height = default_word(ROW_FRAME_HEIGHT) + DEFAULT_FRAME_EXTRA_HEIGHT;
    g_settings.view_left = 0;
    g_settings.view_top = 0;
    g_settings.camera_width = default_word(ROW_CAMERA_WIDTH);
    g_settings.camera_height = default_word(ROW_CAMERA_HEIGHT);
}

static int create_frame_window()
{
    if (hWndCameraFrameCV)
        return 1;
    HWND frame = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "LorvaneFrame", "Lorvane", WS_POPUP | WS_THICKFRAME,
                                 g_settings.frame_left, g_settings.frame_top, g_settings.frame_width,
                                 g_settings.frame_height, NULL, NULL, g_module, NULL);
    hWndCameraFrameCV = frame;
    if (!frame) {
        last_error_box("WndImage: CreateWindowEx hWndCameraFrameCV", MB_TASKMODAL | MB_ICONINFORMATION);
        return 0;
    }
    watch_capture_devices(frame);
    return 1;
}

static int create_image_window()
{
    if (g_image_window)
        return 1;
    HWND image = CreateWindowExA(0, "Lorvane", NULL, WS_CHILD | WS_VISIBLE | WS_THICKFRAME, 0, 0,
                                 g_settings.camera_width, g_settings.camera_height, hWndCameraFrameCV, NULL,
                                 g_module, NULL);
    g_image_window = image;
    if (!image) {
        last_error_box("WndImage: CreateWindowEx CHILD", MB_TASKMODAL | MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

// The frame goes with its children; none of their handles may be used again.
static void destroy_frame_window()
{
    HWND frame = hWndCameraFrameCV.exchange(NULL);
    g_image_window = NULL;
    if (frame)
        DestroyWindow(frame);
    for (const FrameButton &button : FRAME_BUTTONS)
        *button.handle = NULL;
}

static void apply_frame_style(HWND frame)
{
    LONG style = g_frame_style;
    if (g_settings.no_system_menu)
        style &= ~(LONG)WS_CAPTION;
    else
        style |= WS_CAPTION;
    g_frame_style = style;
    SetWindowLongA(frame, GWL_STYLE, style);
    SetWindowPos(frame, NULL, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

static void show_readout_windows()
{
    if (g_positions_window && (g_settings.show_coords || g_settings.show_distance))
        SetWindowPos(g_positions_window, HWND_TOPMOST, g_settings.positions_wnd_x, g_settings.positions_wnd_y, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
    if (g_crosshair_pos_window && g_settings.show_crosshair_pos) {
        UINT flags = SWP_NOSIZE | SWP_SHOWWINDOW;
        if (!g_settings.remember_window_position)
            flags |= SWP_NOMOVE;
        SetWindowPos(g_crosshair_pos_window, HWND_TOPMOST, g_settings.crosshair_wnd_x, g_settings.crosshair_wnd_y, 0,
                     0, flags);
    }
}

int WndImage()
{
    first_open_warning();
    if (g_windows_open)
        return 1;
    get_reg_prog();
    create_overlay_pens();
    if (!g_settings.remember_window_position)
        use_default_geometry();
    if (!create_frame_window() || !create_image_window())
        return 0;

    HWND frame = hWndCameraFrameCV;
    g_frame_style = GetWindowLongA(frame, GWL_STYLE);
    if (!g_camera_open && !open_camera()) {
        set_camera_off_leds();
        destroy_frame_window();
        return 0;
    }
    apply_frame_style(frame);

    create_display_pos_diff();
    create_display_crosshair_pos();
    show_readout_windows();

    return_focus();
    g_windows_open = 1;
    // A lit OFF LED asks for the camera to be closed. The camera-off state lights it,
    // so a camera that has started clears it: otherwise the next update cycle under
    // macro control would take the lit LED for a request and close the camera again.
    host_set_led(g_settings.led_camera_off, 0);
    place_positions_window();
    return 1;
}
