// InitControl and PostInitControl: from the host's first call to the worker thread
// waiting for its first frame request.
#include "capture/central_thread.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "diagnostics/system_info.h"
#include "display/overlay_resources.h"
#include "host/host_interface.h"
#include "host/host_menu.h"
#include "settings/full_read.h"
#include "settings/host_rules.h"
#include "settings/settings_table.h"

#include <commctrl.h>

// Keyboard layout handle of German (Germany); every other layout selects English.
static const UINT_PTR GERMAN_GERMANY_LAYOUT = 0x04070407;

// The host menu step runs once per process, however often PostInitControl comes.
static bool g_host_menu_done;

extern "C" int LORVANE_CDECL InitControl(MachineBlock *machine, uint32_t ignored, UnitsBlock *units, ViewBlock *view)
{
    g_machine = machine;
    g_units = units;
    g_view = view;
    get_reg_prog();
    if (g_host.GetMenuRange)
        g_first_command = g_host.GetMenuRange(MENU_COMMAND_COUNT);
    // Only until the next full read: from PostInitControl on the stored language decides.
    Language = (UINT_PTR)GetKeyboardLayout(0) == GERMAN_GERMANY_LAYOUT ? LANGUAGE_GERMAN : LANGUAGE_ENGLISH;
    g_max_host_interval = 0.0;
    g_max_update_time = 0.0;
    g_max_cycle_time = 0.0;
    QueryPerformanceFrequency(&g_counter_frequency);
    g_cycle_busy = 0;
    g_move_state = 0;
    return TRUE;
}

extern "C" void LORVANE_CDECL PostInitControl(void)
{
    get_reg_prog();
    // A worker left from an earlier start-up would wait forever on an event nobody
    // signals any more; end it before its handles are forgotten. Its end clears the
    // camera-open flag, but a running camera keeps its capture and windows.
    bool camera_running = g_camera_open && g_windows_open;
    stop_worker_thread();
    g_stop = 0;
    g_caption_height = GetSystemMetrics(SM_CYCAPTION);
    g_window_border_width = GetSystemMetrics(SM_CXFRAME);

    if (!g_host_menu_done) {
        g_host_menu_done = true;
        if (!install_host_menu())
            return;
        write_system_info();
    }

    create_fonts();
    create_overlay_pens();

    g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!g_frame_event) {
        last_error_box("CreateEvent", MB_ICONINFORMATION);
        return;
    }
    if (!start_worker_thread())
        return;
    // The new worker serves the running camera, whose LEDs stay as they are.
    if (camera_running)
        g_camera_open = 1;

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    if (!camera_running)
        set_camera_off_leds();
}
