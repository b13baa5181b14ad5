// StopPlug: the host's last call before it unloads the library.
#include "capture/camera_capture.h"
#include "capture/central_thread.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "host/host_interface.h"
#include "settings/settings_table.h"
#include "windows/close_camera.h"
#include "windows/window_classes.h"

extern "C" void LORVANE_CDECL StopPlug(void)
{
    g_stop = 1;
    if (g_windows_open) {
        g_windows_open = 0;
        if (g_settings.remember_window_position)
            save_window_geometry_at_shutdown();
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
