// Creating the positions window and the crosshair-position window.
#include "display/readout_windows.h"

#include "display/camera_windows.h"
#include "display/overlay_resources.h"
#include "display/readout_row.h"
#include "display/readout_state.h"
#include "display/readout_switches.h"
#include "display/readout_text.h"
#include "host/host_state.h"
#include "host/system_error.h"
#include "settings/message_catalogue.h"
#include "settings/settings_table.h"

#include <algorithm>
#include <stdio.h>

enum {
    POSITIONS_CREATED_WIDTH = 300, POSITIONS_CREATED_HEIGHT = 350, POSITIONS_WIDTH = 350,
    CROSSHAIR_POS_WIDTH = 180, CROSSHAIR_POS_HEIGHT = 120,
    READOUT_ROW_HEIGHT = 15, READOUT_FRAME_HEIGHT = 25, MIN_READOUT_ROWS = 4
};

static const DWORD READOUT_STYLE = WS_OVERLAPPED;
static const DWORD READOUT_EX_STYLE = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

static HWND create_readout_window(const char *title, int width, int height, const char *failure_caption)
{
    HWND window = CreateWindowExA(READOUT_EX_STYLE, "LorvanePositions", title, READOUT_STYLE, 1, 1, width, height,
                                  hWndCameraFrameCV, NULL, g_module, NULL);
    if (!window)
        report_last_error(failure_caption, MB_TASKMODAL | MB_ICONINFORMATION);
    return window;
}

// The rows are drawn straight into this device context for the life of the window.
static HDC keep_readout_dc(HWND window)
{
    HDC dc = GetDC(window);
    if (dc)
        SelectObject(dc, g_readout_font);
    return dc;
}

static void warn_unknown_unit(uint32_t code)
{
    char text[READOUT_TEXT_SIZE];
    snprintf(text, sizeof text, "CALL:display_diff:  %s %d", catalogue_text(MSG_UNKNOWN_UNIT), (int)code);
    MessageBoxA(hWndCameraFrameCV, text, catalogue_text(MSG_LORVANE_ERROR), MB_OK | MB_ICONWARNING);
}

// Each label stands where its axis's position row is drawn later.
static void draw_axis_labels(HDC dc)
{
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        char text[READOUT_TEXT_SIZE];
        int length = snprintf(text, sizeof text, "%c Axis", "XYZABC"[axis]);
        g_position_row_width[axis] = 0;
        draw_readout_row(dc, 10, 10 + READOUT_ROW_HEIGHT * axis, text, length, g_position_row_width[axis]);
    }
}

int create_display_pos_diff()
{
    HWND window = create_readout_window("Lorvane   Axis Positions", POSITIONS_CREATED_WIDTH, POSITIONS_CREATED_HEIGHT,
                                        "create_display_pos_diff: CreateWIndow FramePosition");
    if (!window)
        return 0;
    g_positions_window = window;
    g_positions_dc = keep_readout_dc(window);

    uint32_t units = host_units_code();
    if (units > 1)
        warn_unknown_unit(units);
    // The height follows the shown position rows only: the distance rows share them.
    int rows = std::max(shown_position_rows() + 1, (int)MIN_READOUT_ROWS);
    g_display_unit = display_unit_index(g_settings.diff_unit_system, units);
    bool shown = g_settings.show_coords || g_settings.show_distance;
    SetWindowPos(window, NULL, 0, 0, POSITIONS_WIDTH, READOUT_ROW_HEIGHT * rows + READOUT_FRAME_HEIGHT,
                 SWP_NOMOVE | SWP_NOZORDER | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    for (int axis = 0; axis < READOUT_AXES; ++axis)
        g_distance_row_width[axis] = 0;
    if (g_positions_dc)
        draw_axis_labels(g_positions_dc);
    return 1;
}

int create_display_crosshair_pos()
{
    if (!g_crosshair_pos_window) {
        HWND window = create_readout_window("Lorvane   Crosshair Positions", CROSSHAIR_POS_WIDTH, CROSSHAIR_POS_HEIGHT,
                                            "create_display_crosshair_pos: CreateWIndow FrameCrosshairPos");
        if (!window)
            return 0;
        g_crosshair_pos_window = window;
    }
    // One device context per window: another would be one more never released.
    if (!g_crosshair_pos_dc)
        g_crosshair_pos_dc = keep_readout_dc(g_crosshair_pos_window);
    g_crosshair_row_width[0] = 0;
    g_crosshair_row_width[1] = 0;
    return 1;
}
