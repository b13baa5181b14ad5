#include "capture/camera_device.h"
#include "capture/frame_cycle.h"
#include "display/camera_windows.h"
#include "host/host_state.h"
#include "host/shared_state.h"
#include "settings/message_catalogue.h"
#include "settings/settings_table.h"

// A camera may deliver nothing for its first few queries while it starts up.
static const int FIRST_FRAME_QUERIES = 10;

std::atomic<HDC> g_image_dc;

int open_camera()
{
    if (!camera_device_is_open() && !camera_device_open(g_settings.camera_index)) {
        set_camera_off_leds();
        MessageBoxA(NULL, catalogue_text(MSG_UNABLE_TO_CONNECT_TO_CAMERA), catalogue_text(MSG_LORVANE_ERROR),
                    MB_ICONERROR);
        return 0;
    }
    CameraFrame frame;
    for (int i = 0; i < FIRST_FRAME_QUERIES && !camera_device_grab(&frame); ++i) {
    }
    camera_device_set_width((double)g_selected_resolution.width);
    camera_device_set_height((double)g_selected_resolution.height);
    g_crosshair_center_x = (uint32_t)g_settings.camera_width / 2;
    g_crosshair_center_y = (uint32_t)g_settings.camera_height / 2;
    g_image_dc = GetDC(g_image_window);
    g_camera_open = 1;
    if (g_settings.show_crosshair_pos && g_settings.keep_focus)
        SetFocus(host_main_window());
    return 1;
}

void release_capture_and_dc()
{
    AcquireSRWLockExclusive(&g_cycle_lock);
    if (camera_device_is_open())
        camera_device_release();
    HDC dc = g_image_dc.exchange(NULL);
    if (dc)
        ReleaseDC(g_image_window, dc);
    ReleaseSRWLockExclusive(&g_cycle_lock);
}
