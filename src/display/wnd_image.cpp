// WndImage: opens the camera frame window, its image window, the camera and the
// readout windows.
#include "display/camera_windows.h"

#include "capture/frame_cycle.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "host/host_state.h"
#include "host/shared_state.h"
#include "host/system_error.h"
#include "settings/group_writes.h"
#include "settings/message_catalogue.h"
#include "settings/registry_store.h"

#include <string.h>

// The frame's default size leaves room for the image window's border and the buttons.
enum { DEFAULT_FRAME_EXTRA_WIDTH = 20, DEFAULT_FRAME_EXTRA_HEIGHT = 70 };

static int32_t default_word(int row)
{
    return *static_cast<const int32_t *>(setting_row(row)->default_value);
}

// Shown once per user: the first opening in either language sets its flag for good.
static void first_open_warning()
{
    if (g_settings.warning_shown_german || g_settings.warning_shown_english)
        return;
    MessageBoxA(host_main_window(), catalogue_text(MSG_FIRST_START_WARNING), catalogue_text(MSG_LORVANE_WARNING),
                MB_OK | MB_ICONWARNING);
    if (current_language() == LANGUAGE_GERMAN) {
        g_settings.warning_shown_german = 1;
        store_setting(ROW_WARNING_SHOWN_GERMAN);
    } else {
        g_settings.warning_shown_english = 1;
        store_setting(ROW_WARNING_SHOWN_ENGLISH);
    }
    // A first start also begins with the two sizes every camera offers.
    memset(g_resolutions, 0, sizeof g_resolutions);
    g_resolutions[0] = {320, 240};
    g_resolutions[1] = {640, 480};
    g_settings.resolution_count = 2;
    put_reg_resolutions(2);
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
        report_last_error("WndImage: CreateWindowEx hWndCameraFrameCV", MB_TASKMODAL | MB_ICONINFORMATION);
        return 0;
    }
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
        report_last_error("WndImage: CreateWindowEx CHILD", MB_TASKMODAL | MB_ICONINFORMATION);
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
    g_crosshair_interrupted_button = g_dialog_settings_button = g_terminate_button = NULL;
    g_move_crosshair_button = g_diff_zero_button = g_move_offset_button = NULL;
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
    place_positions_window();
    return 1;
}
