// The camera capture: opening it with the image device context, releasing both, and
// the screenshot request the next frame cycle serves.
#include "capture/camera_capture.h"

#include "capture/camera_device.h"
#include "capture/camera_settings.h"
#include "capture/camera_signal.h"
#include "capture/frame_cycle.h"
#include "capture/frame_composition.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/scoped_pairs.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_drawing.h"
#include "settings/host_rules.h"
#include "settings/settings_table.h"

#include <stdio.h>
#include <string.h>

// A camera may deliver nothing for its first few queries while it starts up.
static const int FIRST_FRAME_QUERIES = 10;

std::atomic<HDC> g_image_dc;

int open_camera()
{
    if (!camera_device_is_open() && !camera_device_open(g_settings.camera_index)) {
        set_camera_off_leds();
        message_box(NULL, MSG_UNABLE_TO_CONNECT_TO_CAMERA, MSG_LORVANE_ERROR, MB_ICONERROR);
        return 0;
    }
    CameraFrame frame;
    for (int i = 0; i < FIRST_FRAME_QUERIES && !camera_device_grab(&frame); ++i) {
    }
    signal_watch_start(g_settings.camera_index);
    frame_cycle_camera_opened();
    camera_device_set_width((double)g_selected_resolution.width);
    camera_device_set_height((double)g_selected_resolution.height);
    // After the size, since a new size may start the camera's stream afresh.
    apply_stored_camera_settings(watched_camera_identity());
    set_image_middle((uint32_t)g_settings.camera_width / 2, (uint32_t)g_settings.camera_height / 2);
    // Without the image window's device context no frame could ever be shown.
    HDC dc = GetDC(g_image_window);
    if (!dc) {
        last_error_box("open_camera: GetDC", MB_TASKMODAL | MB_ICONINFORMATION);
        camera_device_release();
        return 0;
    }
    int picture_width, picture_height;
    shown_picture_size(g_image_window, (uint32_t)g_settings.camera_width, (uint32_t)g_settings.camera_height,
                       &picture_width, &picture_height);
    composition_create(dc, picture_width, picture_height);
    g_image_dc = dc;
    g_camera_open = 1;
    if (g_settings.show_crosshair_pos && g_settings.keep_focus)
        SetFocus(host_main_window());
    return 1;
}

void release_capture_and_dc()
{
    ScopedExclusiveLock cycle(g_cycle_lock);
    if (camera_device_is_open())
        camera_device_release();
    composition_destroy();
    HDC dc = g_image_dc.exchange(NULL);
    if (dc)
        ReleaseDC(g_image_window, dc);
}

void ask_camera_for_size(uint32_t width, uint32_t height)
{
    ScopedExclusiveLock cycle(g_cycle_lock);
    if (camera_device_is_open()) {
        camera_device_set_width((double)width);
        camera_device_set_height((double)height);
    }
}

int screenshot_file_name(char *name, size_t size)
{
    int length = snprintf(name, size, "%s\\PluginScreenshot.jpg", g_settings.screenshot_path);
    return length >= 0 && (size_t)length < size;
}

// Formed on the host's thread when the screenshot is asked for, so that the worker
// never reads the folder setting, which a full read may be rewriting meanwhile. It
// is written only while no request is pending.
static char g_pending_screenshot_file[MAX_PATH];

void request_screenshot()
{
    if (g_screenshot_request)
        return;
    char name[MAX_PATH];
    if (!screenshot_file_name(name, sizeof name)) {
        // A cut-short name would write the picture somewhere else.
        system_error_box(ERROR_FILENAME_EXCED_RANGE, catalogue_text(MSG_LORVANE_ERROR), MB_ICONERROR);
        return;
    }
    memcpy(g_pending_screenshot_file, name, sizeof name);
    g_screenshot_request = 1;
}

const char *pending_screenshot_file()
{
    return g_pending_screenshot_file;
}
