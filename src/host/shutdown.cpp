// StopPlug: the host's last call before it unloads the library.
#include "capture/central_thread.h"
#include "capture/frame_cycle.h"
#include "display/camera_windows.h"
#include "display/window_classes.h"
#include "host/close_camera.h"
#include "host/host_state.h"
#include "host/shared_state.h"
#include "settings/registry_store.h"

#include <algorithm>

// The smallest right and bottom edge stored for a frame dragged off the screen.
static const LONG MIN_FRAME_EDGE = 50;

static void remember_frame_geometry()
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

extern "C" void LORVANE_CDECL StopPlug(void)
{
    g_stop = 1;
    if (g_windows_open) {
        g_windows_open = 0;
        if (g_settings.remember_window_position)
            remember_frame_geometry();
        release_capture_and_dc();
    }
    close_camera();
    // The host unloads the library next: no window, window class or worker may be
    // left pointing into freed code. The close refuses while an offset move runs;
    // at shut-down the windows go all the same.
    if (hWndCameraFrameCV || g_image_window)
        switch_camera_off();
    stop_worker_thread();
    unregister_window_classes();
}
