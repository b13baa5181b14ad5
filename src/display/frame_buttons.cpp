// The button row of the camera frame window.
#include "display/camera_windows.h"
#include "display/frame_button_layout.h"

#include "display/overlay_resources.h"
#include "host/host_state.h"
#include "settings/message_catalogue.h"
#include "settings/settings_table.h"


enum { BUTTON_GAP = 5, DIFF_ZERO_X = 465 };

struct FrameButton {
    int id;
    int text;
    DWORD kind;
    bool visible;
    int width;
    int x;
    HWND *handle;
};

// In creation order. "Crosshair interrupted" is checked and cleared by the frame
// window itself, so it does not toggle on its own.
static const FrameButton FRAME_BUTTONS[] = {
    {ID_CROSSHAIR_INTERRUPTED, MSG_CROSSHAIR_INTERRUPTED, BS_CHECKBOX, true, 150, 5, &g_crosshair_interrupted_button},
    {ID_DIALOG_SETTINGS, MSG_DIALOG_SETTINGS, BS_PUSHBUTTON, true, 80, 160, &g_dialog_settings_button},
    {ID_TERMINATE, MSG_TERMINATE, BS_PUSHBUTTON, true, 80, 245, &g_terminate_button},
    {ID_MOVE_CROSSHAIR, MSG_MOVE_CROSSHAIR_127, BS_PUSHBUTTON, false, 130, 330, &g_move_crosshair_button},
    {ID_DIFF_ZERO, MSG_DIFF_0, BS_PUSHBUTTON, false, 80, DIFF_ZERO_X, &g_diff_zero_button},
    {ID_MOVE_OFFSET, MSG_MOVE_OFFSET, BS_PUSHBUTTON, false, 100, DIFF_ZERO_X, &g_move_offset_button},
};

// Start-point controls of the camera control panel that follow "Lorvane Show distance".
static const int DISTANCE_CONTROL_IDS[] = {1126, 1130, 1131, 1106, 1112, 1113, 1114, 1132, 1133, 1134};

static int client_bottom(HWND frame)
{
    RECT client;
    return GetClientRect(frame, &client) ? client.bottom : 0;
}

// The button's own visibility; the frame may not be shown yet.
static bool button_shown(HWND button)
{
    return button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0;
}

int create_frame_buttons(HWND frame)
{
    // The frame gets its caption only after creation: leave room for it and the border.
    int y = client_bottom(frame) - g_frame_width - g_caption_height - BUTTON_HEIGHT;
    for (const FrameButton &button : FRAME_BUTTONS) {
        int x = button.x;
        if (button.id == ID_MOVE_OFFSET && g_settings.show_distance)
            x = DIFF_ZERO_X + 80 + BUTTON_GAP;
        DWORD style = WS_CHILD | button.kind | (button.visible ? WS_VISIBLE : 0);
        *button.handle = CreateWindowExA(0, "BUTTON", catalogue_text(button.text), style, x, y, button.width,
                                         BUTTON_HEIGHT, frame, (HMENU)(INT_PTR)button.id, g_module, NULL);
        if (!*button.handle)
            return 0;
    }
    if (g_settings.crosshair_scrolling)
        ShowWindow(g_move_crosshair_button, SW_SHOW);
    SendMessageA(g_crosshair_interrupted_button, BM_SETCHECK, g_settings.crosshair_broken ? BST_CHECKED : BST_UNCHECKED,
                 0);
    if (g_settings.show_distance)
        ShowWindow(g_diff_zero_button, SW_SHOW);
    if (g_settings.show_move_offset_button)
        ShowWindow(g_move_offset_button, SW_SHOW);
    for (const FrameButton &button : FRAME_BUTTONS)
        SendMessageA(*button.handle, WM_SETFONT, (WPARAM)g_button_font, TRUE);
    return 1;
}

static void place_button(HWND button, int x, int width, int y, UINT extra_flags)
{
    if (button)
        SetWindowPos(button, NULL, x, y, width, BUTTON_HEIGHT, SWP_NOZORDER | extra_flags);
}

void layout_frame_buttons(HWND frame)
{
    int y = client_bottom(frame) - BUTTON_HEIGHT;
    place_button(g_crosshair_interrupted_button, 5, 150, y, SWP_SHOWWINDOW);
    place_button(g_dialog_settings_button, 160, 80, y, SWP_SHOWWINDOW);
    place_button(g_terminate_button, 245, 80, y, SWP_SHOWWINDOW);
    int x = 330;
    if (button_shown(g_move_crosshair_button)) {
        place_button(g_move_crosshair_button, x, 130, y, 0);
        x = DIFF_ZERO_X;
    }
    if (button_shown(g_diff_zero_button)) {
        place_button(g_diff_zero_button, x, 80, y, 0);
        x += 80 + BUTTON_GAP;
    }
    if (button_shown(g_move_offset_button))
        place_button(g_move_offset_button, x, 100, y, 0);
}

void show_distance_controls(int enable)
{
    HWND panel = g_control_panel;
    if (panel) {
        for (int id : DISTANCE_CONTROL_IDS)
            EnableWindow(GetDlgItem(panel, id), enable ? TRUE : FALSE);
    }
    HWND button = g_diff_zero_button;
    if (!button)
        return;
    if (enable) {
        SetWindowPos(button, NULL, DIFF_ZERO_X, client_bottom(hWndCameraFrameCV) - BUTTON_HEIGHT, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(button, SW_SHOW);
    } else {
        ShowWindow(button, SW_HIDE);
    }
}
