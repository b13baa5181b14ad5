#include "windows/close_camera.h"

#include "capture/camera_capture.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "diagnostics/performance_file.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "settings/full_save.h"
#include "settings/settings_table.h"
#include "windows/camera_frame_window.h"
#include "windows/camera_settings_window.h"
#include "windows/live_settings.h"
#include "windows/measure_window.h"
#include "windows/move_crosshair_dialog.h"
#include "windows/measurements.h"

#include <algorithm>

// The smallest right and bottom edge stored at shut-down for a frame dragged off the
// screen.
static const LONG MIN_FRAME_EDGE = 50;

static void destroy_camera_windows()
{
    destroy_measure_window();
    destroy_camera_settings_window();
    destroy_if_exists(&g_control_panel);
    close_move_crosshair_dialog();
    destroy_if_exists(&g_diff_zero_button);
    destroy_if_exists(&g_move_offset_button);
    destroy_readout_windows();
    destroy_if_exists(&g_terminate_button);
    destroy_if_exists(&g_dialog_settings_button);
    destroy_if_exists(&g_crosshair_interrupted_button);
    destroy_if_exists(&g_move_crosshair_button);
    destroy_if_exists(g_image_window);
    destroy_if_exists(hWndCameraFrameCV);
}

void switch_camera_off()
{
    g_windows_open = 0;
    g_camera_open = 0;
    host_set_led(g_settings.led_camera_toggle, 0);
    host_set_led(g_settings.led_camera_on, 0);
    host_set_led(g_settings.led_camera_off, 1);
    end_measurements();
    release_capture_and_dc();
    delete_overlay_pens();
    if (g_cycle_busy) {
        ResetEvent(g_frame_event);
        g_cycle_busy = 0;
    }
    destroy_camera_windows();
}

void close_camera()
{
    if (g_move_state != 0) {
        message_box(host_main_window(), MSG_TERMINATING_NOT_POSSIBLE, MSG_LORVANE_WARNING, MB_OK);
        return;
    }
    close_camera_unconditionally();
}

void close_camera_unconditionally()
{
    // Three full saves, kept on purpose: the first stores the settings as the windows
    // left them, save_window_geometry stores the measured rectangles, and the third
    // writes the same once more. They are the order of registry writes the plug-in makes at
    // every close (with a registry that cannot be written, each one shows its box), so
    // they must not be merged into one.
    put_reg_prog();
    save_window_geometry();
    // An open control panel goes with the camera without its own close-save.
    store_live_settings();
    switch_camera_off();
    write_performance_file();
}

// The two geometry saves keep two rules apart. The close stores the frame's outer
// rectangle as it is and the image window's client size plus its sizing borders, so
// that the next opening can use them as window sizes. StopPlug stores the frame with
// its right and bottom edges raised to at least 50, so that a frame dragged off the
// screen comes back reachable, and the image window's bare client size.
void save_window_geometry()
{
    RECT rect;
    HWND frame = hWndCameraFrameCV;
    if (frame && GetWindowRect(frame, &rect)) {
        g_settings.frame_left = rect.left;
        g_settings.frame_top = rect.top;
        g_settings.frame_width = rect.right - rect.left;
        g_settings.frame_height = rect.bottom - rect.top;
    }
    HWND image = g_image_window;
    if (image && GetClientRect(image, &rect)) {
        g_settings.view_left = 0;
        g_settings.view_top = 0;
        g_settings.camera_width = rect.right + 2 * g_window_border_width - 2;
        g_settings.camera_height = rect.bottom + 2 * g_window_border_width - 2;
    }
    put_reg_prog();
}

void save_window_geometry_at_shutdown()
{
    RECT frame;
    if (GetWindowRect(hWndCameraFrameCV, &frame)) {
        g_settings.frame_left = frame.left;
        g_settings.frame_top = frame.top;
        g_settings.frame_width = std::max(frame.right, MIN_FRAME_EDGE) - frame.left;
        g_settings.frame_height = std::max(frame.bottom, MIN_FRAME_EDGE) - frame.top;
    }
    g_settings.view_left = 0;
    g_settings.view_top = 0;
    RECT image;
    if (GetClientRect(g_image_window, &image)) {
        g_settings.camera_width = image.right;
        g_settings.camera_height = image.bottom;
    }
    put_reg_prog();
}
