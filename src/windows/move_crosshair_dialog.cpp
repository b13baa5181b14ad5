#include "windows/move_crosshair_dialog.h"

#include "capture/frame_cycle.h"
#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "display/overlay_drawing.h"
#include "resources/resource.h"
#include "settings/group_writes.h"
#include "settings/registry_store.h"
#include "windows/dialog_navigation.h"
#include "windows/live_settings.h"

#include <stdio.h>

#include <initializer_list>

enum { LINE_STEP = 1, PAGE_STEP = 10 };

// One scroll bar and what it moves.
struct ScrollAxis {
    int bar;
    int text;
    SettingWord *position;
    SettingWord *limit;                          // the image size along the axis
    unsigned (*middle)();                        // the image's middle along the axis
    void (*set_middle)(unsigned middle);
};

static const ScrollAxis AXIS_X = {IDC_MOVE_SCROLL_X, IDC_MOVE_SCROLL_X_TEXT, &g_settings.crosshair_scroll_x,
                                  &g_settings.camera_width, image_middle_x, set_image_middle_x};
static const ScrollAxis AXIS_Y = {IDC_MOVE_SCROLL_Y, IDC_MOVE_SCROLL_Y_TEXT, &g_settings.crosshair_scroll_y,
                                  &g_settings.camera_height, image_middle_y, set_image_middle_y};

// The dialog while it exists; host's thread only.
static HWND g_dialog;

void open_move_crosshair_dialog(HWND frame)
{
    if (g_dialog && IsWindow(g_dialog))
        return;
    HWND dialog =
        CreateDialogParamA(g_module, MAKEINTRESOURCEA(IDD_MOVE_CROSSHAIR), frame, move_crosshair_dialog_proc, 0);
    g_dialog = dialog;
    if (!dialog) {
        last_error_box("CreateDialogParam IDD_MOVE_CROSSHAIR", MB_TASKMODAL | MB_ICONINFORMATION);
        return;
    }
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

// In centred mode the position counts from the crosshair centre.
static void show_position(HWND dialog, const ScrollAxis &axis)
{
    long long shown = axis.position->load();
    if (g_settings.crosshair_pos_centred)
        shown -= (long long)axis.middle();
    char text[24];
    snprintf(text, sizeof text, "%lld", shown);
    SetDlgItemTextA(dialog, axis.text, text);
}

static void show_positions(HWND dialog)
{
    show_position(dialog, AXIS_X);
    show_position(dialog, AXIS_Y);
}

static void set_move_crosshair_texts(HWND dialog)
{
    static const ControlText texts[] = {
        {IDC_MOVE_CENTRE_X, MSG_SCROLL_OFFSET_X_CENTRE},
        {IDC_MOVE_CENTRE_Y, MSG_SCROLL_OFFSET_Y_CENTRE},
        {IDC_MOVE_READOUT_MODE_GROUP, MSG_CROSSHAIR_POSITION_RELATIVE},
        {IDC_MOVE_READOUT_CENTRED, MSG_CENTRE},
        {IDC_MOVE_READOUT_TOP_LEFT, MSG_TOP_LEFT},
        {IDC_MOVE_SAVE_SCROLL_OFFSET, MSG_SAVE_SCROLL_OFFSET},
        {IDCANCEL, MSG_CANCEL},
    };
    set_control_texts(dialog, texts, COUNT_OF(texts));
}

// Each opening reads the settings afresh, after storing what the camera windows hold,
// so that a crosshair moved earlier stays where it was moved.
static void move_crosshair_dialog_opened(HWND dialog)
{
    add_dialog_navigation(dialog);
    read_settings_keeping_live_ones();
    set_move_crosshair_texts(dialog);
    set_window_title(dialog, MSG_MOVE_CROSSHAIR);
    for (const ScrollAxis *axis : {&AXIS_X, &AXIS_Y})
        SetScrollRange(GetDlgItem(dialog, axis->bar), SB_CTL, 0, axis->limit->load(), FALSE);
    set_camera_size_listener(dialog);
    CheckRadioButton(dialog, IDC_MOVE_READOUT_CENTRED, IDC_MOVE_READOUT_TOP_LEFT,
                     g_settings.crosshair_pos_centred ? IDC_MOVE_READOUT_CENTRED : IDC_MOVE_READOUT_TOP_LEFT);
    for (const ScrollAxis *axis : {&AXIS_X, &AXIS_Y})
        SetScrollPos(GetDlgItem(dialog, axis->bar), SB_CTL, axis->position->load(), TRUE);
    show_positions(dialog);
}

// Steps stop at 0 and at the image size itself.
static int32_t scrolled_position(int code, int32_t position, int32_t limit, int thumb)
{
    long long moved = position;
    switch (code) {
    case SB_LINEUP:
        moved -= LINE_STEP;
        break;
    case SB_LINEDOWN:
        moved += LINE_STEP;
        break;
    case SB_PAGEUP:
        moved -= PAGE_STEP;
        break;
    case SB_PAGEDOWN:
        moved += PAGE_STEP;
        break;
    case SB_THUMBTRACK:
        return thumb;
    default:
        return position;
    }
    if (moved <= 0)
        return 0;
    if (moved >= limit)
        return limit;
    return (int32_t)moved;
}

static void crosshair_scrolled(HWND dialog, const ScrollAxis &axis, WPARAM wparam)
{
    int32_t position = scrolled_position(LOWORD(wparam), axis.position->load(), axis.limit->load(), HIWORD(wparam));
    axis.position->store(position);
    SetScrollPos(GetDlgItem(dialog, axis.bar), SB_CTL, position, TRUE);
    show_position(dialog, axis);
}

// Halves are the size shifted right by one bit.
static void crosshair_to_image_middle(HWND dialog, const ScrollAxis &axis)
{
    int32_t half = (int32_t)((uint32_t)axis.limit->load() >> 1);
    axis.position->store(half);
    axis.set_middle((unsigned)half);
    SetScrollPos(GetDlgItem(dialog, axis.bar), SB_CTL, half, TRUE);
    show_positions(dialog);
}

static void readout_mode_chosen(HWND dialog)
{
    g_settings.crosshair_pos_centred = IsDlgButtonChecked(dialog, IDC_MOVE_READOUT_CENTRED) == BST_CHECKED ? 1 : 0;
    store_setting(ROW_CROSSHAIR_POS_CENTRED);
    show_positions(dialog);
}

// The camera delivers frames of another size: the scroll bars reach to it.
static void camera_size_changed(HWND dialog)
{
    for (const ScrollAxis *axis : {&AXIS_X, &AXIS_Y})
        SendDlgItemMessageA(dialog, axis->bar, SBM_SETRANGEREDRAW, 0, axis->limit->load());
}

// The handle is forgotten with the window, so that the next press creates a new one.
static void move_crosshair_dialog_destroyed(HWND dialog)
{
    remove_dialog_navigation(dialog);
    clear_camera_size_listener(dialog);
    if (g_dialog == dialog)
        g_dialog = NULL;
}

void close_move_crosshair_dialog()
{
    destroy_if_exists(&g_dialog);
}

static void move_crosshair_command(HWND dialog, int id)
{
    switch (id) {
    case IDC_MOVE_CENTRE_X:
        crosshair_to_image_middle(dialog, AXIS_X);
        break;
    case IDC_MOVE_CENTRE_Y:
        crosshair_to_image_middle(dialog, AXIS_Y);
        break;
    case IDC_MOVE_READOUT_CENTRED:
    case IDC_MOVE_READOUT_TOP_LEFT:
        readout_mode_chosen(dialog);
        break;
    case IDC_MOVE_SAVE_SCROLL_OFFSET:
        put_reg_crosshair_scroll();
        break;
    case IDOK:
    case IDCANCEL:
        // Neither undoes nor saves the position: the next full save stores it.
        DestroyWindow(dialog);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK move_crosshair_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        move_crosshair_dialog_opened(dialog);
        return TRUE;
    case WM_HSCROLL:
        crosshair_scrolled(dialog, AXIS_X, wparam);
        return TRUE;
    case WM_VSCROLL:
        crosshair_scrolled(dialog, AXIS_Y, wparam);
        return TRUE;
    case WM_COMMAND:
        move_crosshair_command(dialog, LOWORD(wparam));
        return TRUE;
    case WM_CAMERA_SIZE_CHANGED:
        camera_size_changed(dialog);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        move_crosshair_dialog_destroyed(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}
