// Notify (the plug-in's host menu items) and Config (the host's configure command).
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/readout_windows.h"
#include "host/host_interface.h"
#include "settings/full_read.h"
#include "settings/host_rules.h"
#include "windows/reset_to_defaults.h"
#include "settings/settings_table.h"
#include "windows/camera_frame_window.h"
#include "windows/config_dialog.h"
#include "windows/rich_edit_library.h"

#include <htmlhelp.h>

typedef HWND(WINAPI *HtmlHelpAFn)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

enum { COMMAND_START_CAMERA, COMMAND_MOVE_POSITION_WINDOWS, COMMAND_RESET_SETTINGS, COMMAND_HELP };

static void start_camera_command()
{
    if (!load_rich_edit_library())
        return;
    if (!g_camera_open)
        WndImage();
    else if (hWndCameraFrameCV && g_windows_open)
        BringWindowToTop(hWndCameraFrameCV);
}

static void show_help()
{
    char application[MAX_PATH];
    if (GetWindowModuleFileNameA(host_main_window(), application, sizeof application) == 0) {
        message_box(NULL, MSG_NO_HELP_AVAILABLE, MSG_LORVANE_ERROR, MB_ICONERROR | MB_TASKMODAL);
        return;
    }
    const char *help_file = catalogue_text(MSG_HELP_FILE);
    if (GetFileAttributesA(help_file) == INVALID_FILE_ATTRIBUTES) {
        message_box(NULL, MSG_HELP_FILE_NOT_FOUND, MSG_LORVANE_WARNING, MB_ICONERROR);
        return;
    }
    // HTML Help is loaded only when asked for, so that the library itself needs
    // nothing beyond the system's core libraries to load.
    HMODULE html_help = LoadLibraryA("hhctrl.ocx");
    HtmlHelpAFn html_help_a = html_help ? (HtmlHelpAFn)(void (*)())GetProcAddress(html_help, "HtmlHelpA") : NULL;
    if (!html_help_a) {
        last_error_box(catalogue_text(MSG_LORVANE_ERROR), MB_ICONERROR);
        return;
    }
    html_help_a(host_main_window(), help_file, HH_DISPLAY_TOPIC, 0);
}

extern "C" void LORVANE_CDECL Notify(int command_id)
{
    switch (command_id - g_first_command) {
    case COMMAND_START_CAMERA:
        start_camera_command();
        break;
    case COMMAND_MOVE_POSITION_WINDOWS:
        move_position_windows();
        break;
    case COMMAND_RESET_SETTINGS:
        reset_to_defaults(host_main_window(), NULL);
        get_reg_prog();
        break;
    case COMMAND_HELP:
        show_help();
        break;
    default:
        break;
    }
}

extern "C" void LORVANE_CDECL Config(void)
{
    HWND frame = hWndCameraFrameCV;
    if (frame && IsWindowVisible(frame)) {
        message_box(NULL, MSG_CAMERA_WINDOW_MUST_BE_CLOSED, MSG_LORVANE_WARNING, MB_ICONWARNING);
        return;
    }
    // The host may call this before any camera start: the dialog's rich edit boxes
    // need their library all the same.
    if (!load_rich_edit_library())
        return;
    run_config_dialog(host_main_window());
    return_focus();
    if (g_settings.crosshair_scrolling && g_move_crosshair_button)
        ShowWindow(g_move_crosshair_button, SW_SHOWNORMAL);
}
