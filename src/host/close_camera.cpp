#include "host/close_camera.h"

#include "capture/frame_cycle.h"
#include "display/camera_windows.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "host/host_state.h"
#include "host/performance_file.h"
#include "host/shared_state.h"
#include "settings/group_writes.h"
#include "settings/message_catalogue.h"
#include "settings/registry_store.h"

static void destroy_if_exists(HWND *window)
{
    if (*window && IsWindow(*window))
        DestroyWindow(*window);
    *window = NULL;
}

static void destroy_if_exists(std::atomic<HWND> &window)
{
    HWND handle = window.exchange(NULL);
    if (handle && IsWindow(handle))
        DestroyWindow(handle);
}

// The readout windows' device contexts go back before their windows are destroyed,
// so that no other thread can be handed the same context in between; the worker
// only draws into them under the cycle lock.
static void release_readout_dcs()
{
    AcquireSRWLockExclusive(&g_cycle_lock);
    HDC crosshair_pos_dc = g_crosshair_pos_dc.exchange(NULL);
    HDC positions_dc = g_positions_dc.exchange(NULL);
    ReleaseSRWLockExclusive(&g_cycle_lock);
    if (crosshair_pos_dc)
        ReleaseDC(g_crosshair_pos_window, crosshair_pos_dc);
    if (positions_dc)
        ReleaseDC(g_positions_window, positions_dc);
}

static void destroy_camera_windows()
{
    destroy_if_exists(&g_control_panel);
    destroy_if_exists(g_move_crosshair_dialog);
    destroy_if_exists(&g_diff_zero_button);
    destroy_if_exists(&g_move_offset_button);
    release_readout_dcs();
    destroy_if_exists(&g_positions_window);
    destroy_if_exists(&g_crosshair_pos_window);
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
        MessageBoxA(host_main_window(), catalogue_text(MSG_TERMINATING_NOT_POSSIBLE),
                    catalogue_text(MSG_LORVANE_WARNING), MB_OK);
        return;
    }
    put_reg_prog();
    save_window_geometry();
    put_reg_prog();
    put_reg_circle_diameter();
    switch_camera_off();
    write_performance_file();
}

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
        g_settings.camera_width = rect.right + 2 * g_frame_width - 2;
        g_settings.camera_height = rect.bottom + 2 * g_frame_width - 2;
    }
    put_reg_prog();
}

void move_position_windows()
{
    RECT frame;
    if (!GetWindowRect(hWndCameraFrameCV, &frame))
        return;
    int left = frame.left + 20;
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER;
    if (g_positions_window && IsWindowVisible(g_positions_window))
        SetWindowPos(g_positions_window, NULL, left, frame.bottom + 10, 0, 0, flags);
    if (g_crosshair_pos_window && IsWindowVisible(g_crosshair_pos_window)) {
        // Without a positions window (its creation failed) it goes where that would be.
        RECT positions;
        LONG above = GetWindowRect(g_positions_window, &positions) ? positions.bottom : frame.bottom;
        SetWindowPos(g_crosshair_pos_window, NULL, left, above + 10, 0, 0, flags);
    }
}
