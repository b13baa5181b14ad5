#include "windows/resolution_dialog.h"

#include "capture/camera_capture.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "resources/resource.h"
#include "settings/host_rules.h"
#include "settings/registry_store.h"

#include <stdio.h>

// The open dialog, for StopPlug to end it.
static HWND g_resolution_dialog;

INT_PTR run_resolution_dialog(HWND owner)
{
    INT_PTR result = DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_RESOLUTION), owner, resolution_dialog_proc, 0);
    g_resolution_dialog = NULL;
    return result;
}

void end_resolution_dialog()
{
    if (HWND dialog = g_resolution_dialog)
        EndDialog(dialog, -1);
}

// One entry per pair, in list order, up to the end pair; the current size selected.
static void resolution_dialog_opened(HWND dialog)
{
    g_resolution_dialog = dialog;
    set_window_title(dialog, MSG_KAMERA_AUFLOESUNG);
    SetDlgItemTextA(dialog, IDC_RESOLUTION_LABEL, catalogue_text(MSG_CAMERA_RESOLUTIONS));
    SetDlgItemTextA(dialog, IDOK, catalogue_text(MSG_OK));
    SetDlgItemTextA(dialog, IDCANCEL, catalogue_text(MSG_CANCEL));
    HWND list = GetDlgItem(dialog, IDC_RESOLUTION_LIST);
    for (int i = 0; i < RESOLUTION_CAPACITY && g_resolutions[i].width != 0 && g_resolutions[i].height != 0; ++i) {
        char entry[32];
        snprintf(entry, sizeof entry, "%d x %d", (int)g_resolutions[i].width, (int)g_resolutions[i].height);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    // An index past the entries selects none.
    SendMessageA(list, LB_SETCURSEL, (WPARAM)g_settings.resolution_index.load(), 0);
}

// The chosen size is stored as the index at once and becomes the image size; the
// next frame cycle takes over what the camera really delivers.
static void resolution_chosen(HWND dialog)
{
    LRESULT selection = SendDlgItemMessageA(dialog, IDC_RESOLUTION_LIST, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR || selection < 0 || selection >= RESOLUTION_CAPACITY) {
        message_box(dialog, MSG_NO_RESOLUTION_SELECTED, MSG_LORVANE_ERROR, MB_OK | MB_ICONERROR);
        return_focus();
        return;
    }
    g_settings.resolution_index = (int32_t)selection;
    store_setting(ROW_RESOLUTION_INDEX);
    Resolution chosen = g_resolutions[selection];
    g_settings.camera_width = (int32_t)chosen.width;
    g_settings.camera_height = (int32_t)chosen.height;
    g_selected_resolution = chosen;
    g_size_changed = 1;
    if (HWND frame = hWndCameraFrameCV) {
        InvalidateRect(frame, NULL, FALSE);
        UpdateWindow(frame);
    }
    ask_camera_for_size(chosen.width, chosen.height);
    return_focus();
    EndDialog(dialog, 1);
}

static void resolution_cancelled(HWND dialog)
{
    return_focus();
    EndDialog(dialog, -1);
}

INT_PTR CALLBACK resolution_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        resolution_dialog_opened(dialog);
        return TRUE;
    case WM_COMMAND:
        // A double-click on an entry chooses it, as OK does.
        if (LOWORD(wparam) == IDOK || (LOWORD(wparam) == IDC_RESOLUTION_LIST && HIWORD(wparam) == LBN_DBLCLK)) {
            resolution_chosen(dialog);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            resolution_cancelled(dialog);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
