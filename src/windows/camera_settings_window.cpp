#include "windows/camera_settings_window.h"
#include "windows/dialog_navigation.h"

#include "capture/camera_settings.h"
#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/message_catalogue.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "resources/resource.h"
#include "settings/host_rules.h"

#include <commctrl.h>
#include <stdio.h>

namespace {

HWND g_window;
// What the window shows: the camera as last read, and what is stored for it.
CameraSettingsState g_state;
StoredCameraSettings g_stored;
int g_stored_read;
// The status line's text id, 0 for none: the last action's answer.
int g_answer;
// Raised while the window sets its own sliders, which send scroll messages for it.
bool g_writing;

const ControlText WINDOW_TEXTS[] = {
    {IDC_CAMERA_LOCK, MSG_CAMERA_LOCK},
    {IDC_CAMERA_DRIVER_PAGE, MSG_CAMERA_DRIVER_PAGE},
    {IDC_CAMERA_CLOSE, MSG_CLOSE},
};

bool any_available()
{
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting)
        if (g_state.range[setting].available)
            return true;
    return false;
}

bool lock_possible()
{
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting)
        if (camera_setting_is_locked_by_lock(setting) && g_state.range[setting].available &&
            g_state.range[setting].has_auto)
            return true;
    return false;
}

// Why the camera is as it is, unless the last action had an answer of its own; 0 for
// nothing to say.
int status_text()
{
    if (g_answer)
        return g_answer;
    if (!any_available())
        return MSG_CAMERA_NO_SETTINGS;
    if (g_stored_read == CAMERA_SETTINGS_UNREADABLE)
        return MSG_CAMERA_STORED_UNREADABLE;
    if (g_stored.lock)
        return MSG_CAMERA_LOCKED;
    return 0;
}

void show_row(HWND window, int setting)
{
    const CameraSettingRange &range = g_state.range[setting];
    HWND slider = GetDlgItem(window, IDC_CAMERA_SLIDER_FIRST + setting);
    char value[24] = "";
    if (range.available) {
        SendMessageA(slider, TBM_SETRANGEMIN, FALSE, range.minimum);
        SendMessageA(slider, TBM_SETRANGEMAX, FALSE, range.maximum);
        SendMessageA(slider, TBM_SETLINESIZE, 0, range.step);
        SendMessageA(slider, TBM_SETPAGESIZE, 0, range.step * 10);
        SendMessageA(slider, TBM_SETPOS, TRUE, g_state.value[setting]);
        snprintf(value, sizeof value, "%ld", g_state.value[setting]);
    }
    SetDlgItemTextA(window, IDC_CAMERA_VALUE_FIRST + setting, value);
    bool held = g_stored.lock && camera_setting_is_locked_by_lock(setting);
    CheckDlgButton(window, IDC_CAMERA_AUTO_FIRST + setting,
                   range.available && g_state.automatic[setting] ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(window, IDC_CAMERA_LABEL_FIRST + setting), range.available);
    EnableWindow(slider, range.available);
    EnableWindow(GetDlgItem(window, IDC_CAMERA_VALUE_FIRST + setting), range.available);
    EnableWindow(GetDlgItem(window, IDC_CAMERA_AUTO_FIRST + setting), range.available && range.has_auto && !held);
}

// Reads the camera and what is stored for it again, and shows both.
void refresh(HWND window)
{
    g_stored_read = read_open_camera_settings(&g_state, &g_stored);
    g_writing = true;
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting)
        show_row(window, setting);
    g_writing = false;
    CheckDlgButton(window, IDC_CAMERA_LOCK, g_stored.lock ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(window, IDC_CAMERA_LOCK), lock_possible());
    EnableWindow(GetDlgItem(window, IDC_CAMERA_DRIVER_PAGE), g_state.has_page);
    int status = status_text();
    SetDlgItemTextA(window, IDC_CAMERA_STATUS, status ? catalogue_text(status) : "");
}

void answer(HWND window, bool taken, int refused_text)
{
    g_answer = taken ? 0 : refused_text;
    refresh(window);
}

void set_texts(HWND window)
{
    set_control_texts(window, WINDOW_TEXTS, COUNT_OF(WINDOW_TEXTS));
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
        SetDlgItemTextA(window, IDC_CAMERA_LABEL_FIRST + setting, catalogue_text(camera_setting_text(setting)));
        SetDlgItemTextA(window, IDC_CAMERA_AUTO_FIRST + setting, catalogue_text(MSG_CAMERA_AUTO));
    }
    set_window_title(window, MSG_CAMERA_WINDOW_TITLE);
}

// Beside the camera frame window, where it covers none of the image.
void place_window(HWND window)
{
    RECT frame;
    if (GetWindowRect(hWndCameraFrameCV, &frame))
        SetWindowPos(window, HWND_TOPMOST, frame.right, frame.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void window_initialised(HWND window)
{
    add_dialog_navigation(window);
    g_window = window;
    g_answer = 0;
    set_texts(window);
    place_window(window);
    refresh(window);
    return_focus();
}

void slider_moved(HWND window, HWND slider, int code)
{
    int setting = GetDlgCtrlID(slider) - IDC_CAMERA_SLIDER_FIRST;
    // The end of a drag or a key repeats the position the last message brought.
    if (g_writing || code == TB_ENDTRACK || setting < 0 || setting >= CAMERA_SETTING_COUNT ||
        !g_state.range[setting].available)
        return;
    long position = (long)SendMessageA(slider, TBM_GETPOS, 0, 0);
    if (position == g_state.value[setting] && !g_state.automatic[setting])
        return;
    answer(window, change_camera_setting(setting, position, false) != 0, MSG_CAMERA_NOT_TAKEN);
    return_focus();
}

void window_command(HWND window, int id, int code)
{
    if (code != BN_CLICKED)
        return;
    int setting = id - IDC_CAMERA_AUTO_FIRST;
    if (setting >= 0 && setting < CAMERA_SETTING_COUNT) {
        bool automatic = IsDlgButtonChecked(window, id) == BST_CHECKED;
        answer(window, change_camera_setting(setting, g_state.value[setting], automatic) != 0, MSG_CAMERA_NOT_TAKEN);
    } else if (id == IDC_CAMERA_LOCK) {
        answer(window, lock_camera_settings(IsDlgButtonChecked(window, id) == BST_CHECKED) != 0, MSG_CAMERA_NOT_TAKEN);
    } else if (id == IDC_CAMERA_DRIVER_PAGE) {
        // The page may change the settings itself: the window shows them afresh after
        // it, unless the camera was closed meanwhile (a macro's LED) and took the window.
        bool shown = show_camera_settings_page(window) != 0;
        if (!IsWindow(window))
            return;
        answer(window, shown, MSG_CAMERA_NO_PAGE);
    } else if (id == IDC_CAMERA_CLOSE || id == IDCANCEL) {  // IDCANCEL: Escape
        DestroyWindow(window);
    } else {
        return;
    }
    return_focus();
}

} // namespace

void open_camera_settings_window()
{
    if (g_window && IsWindow(g_window)) {
        g_answer = 0;
        refresh(g_window);
        ShowWindow(g_window, SW_SHOWNA);
        return;
    }
    HWND window = CreateDialogParamA(g_module, MAKEINTRESOURCEA(IDD_CAMERA_SETTINGS), hWndCameraFrameCV,
                                     camera_settings_window_proc, 0);
    if (!window)
        last_error_box("CreateDialogParam IDD_CAMERA_SETTINGS", MB_TASKMODAL | MB_ICONINFORMATION);
}

void destroy_camera_settings_window()
{
    if (g_window && IsWindow(g_window))
        DestroyWindow(g_window);
    g_window = NULL;
}

INT_PTR CALLBACK camera_settings_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        window_initialised(window);
        return TRUE;
    case WM_HSCROLL:
        slider_moved(window, (HWND)lparam, LOWORD(wparam));
        return TRUE;
    case WM_COMMAND:
        window_command(window, LOWORD(wparam), HIWORD(wparam));
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(window);
        return_focus();
        return TRUE;
    case WM_DESTROY:
        remove_dialog_navigation(window);
        if (g_window == window)
            g_window = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}
