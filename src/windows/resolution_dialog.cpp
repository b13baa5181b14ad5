#include "windows/resolution_dialog.h"

#include "capture/camera_capture.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "resources/resource.h"
#include "settings/camera_own_sizes.h"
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

// The resolution list's entries shown: up to the end pair.
static int listed_pairs()
{
    int count = 0;
    while (count < RESOLUTION_CAPACITY && g_resolutions[count].width != 0 && g_resolutions[count].height != 0)
        ++count;
    return count;
}

// "1920 x 1080 (30 fps)", the rate to a tenth where it is not whole; without it when
// the camera reports none.
static void format_own_size(const OwnSize &own, char *entry, size_t size)
{
    uint32_t tenths = (own.rate_hundredths + 5) / 10;
    if (own.rate_hundredths == 0)
        snprintf(entry, size, "%u x %u", (unsigned)own.width, (unsigned)own.height);
    else if (tenths % 10 == 0)
        snprintf(entry, size, "%u x %u (%u fps)", (unsigned)own.width, (unsigned)own.height, (unsigned)(tenths / 10));
    else
        snprintf(entry, size, "%u x %u (%u.%u fps)", (unsigned)own.width, (unsigned)own.height,
                 (unsigned)(tenths / 10), (unsigned)(tenths % 10));
}

// The entry of the size in use: the chosen own size when there is one, otherwise the
// list's entry at the stored index; -1 for none.
static int current_entry()
{
    if (g_chosen_own_size.width != 0 || g_chosen_own_size.height != 0) {
        for (int i = 0; i < g_own_size_count; ++i)
            if (g_own_sizes[i].width == g_chosen_own_size.width && g_own_sizes[i].height == g_chosen_own_size.height)
                return listed_pairs() + i;
        return -1;
    }
    int index = g_settings.resolution_index;
    return index >= 0 && index < listed_pairs() ? index : -1;
}

// One entry per pair, in list order, up to the end pair, then the camera's own sizes,
// smallest first; the size in use selected.
static void resolution_dialog_opened(HWND dialog)
{
    g_resolution_dialog = dialog;
    set_window_title(dialog, MSG_KAMERA_AUFLOESUNG);
    SetDlgItemTextA(dialog, IDC_RESOLUTION_LABEL, catalogue_text(MSG_CAMERA_RESOLUTIONS));
    SetDlgItemTextA(dialog, IDOK, catalogue_text(MSG_OK));
    SetDlgItemTextA(dialog, IDCANCEL, catalogue_text(MSG_CANCEL));
    HWND list = GetDlgItem(dialog, IDC_RESOLUTION_LIST);
    char entry[48];
    for (int i = 0; i < listed_pairs(); ++i) {
        snprintf(entry, sizeof entry, "%d x %d", (int)g_resolutions[i].width, (int)g_resolutions[i].height);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    for (int i = 0; i < g_own_size_count; ++i) {
        format_own_size(g_own_sizes[i], entry, sizeof entry);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    SendMessageA(list, LB_SETCURSEL, (WPARAM)current_entry(), 0);
}

// An entry of the resolution list is stored as the index, and no own size is chosen
// any more; an own size is stored under its own values, and the index keeps the entry
// a version that knows only the list uses.
static Resolution store_choice(int selection)
{
    int pairs = listed_pairs();
    if (selection < pairs) {
        g_settings.resolution_index = (int32_t)selection;
        store_setting(ROW_RESOLUTION_INDEX);
        // A key that never held an own choice gets none of its values.
        if (g_chosen_own_size.width != 0 || g_chosen_own_size.height != 0) {
            g_chosen_own_size = Resolution();
            put_reg_chosen_own_size();
        }
        return g_resolutions[selection];
    }
    const OwnSize &own = g_own_sizes[selection - pairs];
    g_chosen_own_size.width = own.width;
    g_chosen_own_size.height = own.height;
    put_reg_chosen_own_size();
    return g_chosen_own_size;
}

// The chosen size is stored as the index at once and becomes the image size; the
// next frame cycle takes over what the camera really delivers.
static void resolution_chosen(HWND dialog)
{
    LRESULT selection = SendDlgItemMessageA(dialog, IDC_RESOLUTION_LIST, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR || selection < 0 || selection >= listed_pairs() + g_own_size_count) {
        message_box(dialog, MSG_NO_RESOLUTION_SELECTED, MSG_LORVANE_ERROR, MB_OK | MB_ICONERROR);
        return_focus();
        return;
    }
    Resolution chosen = store_choice((int)selection);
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
