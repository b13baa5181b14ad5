// StopPlug: the host's last call before it unloads the library.
#include "capture/camera_capture.h"
#include "capture/central_thread.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_resources.h"
#include "host/host_interface.h"
#include "settings/settings_table.h"
#include "windows/close_camera.h"
#include "windows/config_dialog.h"
#include "windows/dialog_navigation.h"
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
    // The host unloads the library next: no window, dialog, window class or worker
    // may be left pointing into freed code. A host shutting down from inside the
    // configuration dialog's loop gets the dialog ended; it unloads the library once
    // Config has returned.
    end_config_dialog();
    close_camera_unconditionally();
    stop_dialog_navigation();
    stop_worker_thread();
    delete_drawing_objects();
    unregister_window_classes();
}
