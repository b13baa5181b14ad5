// What the camera frame window sets up when it is created.
#include "display/frame_window_events.h"

#include "display/camera_windows.h"
#include "display/processor_features.h"
#include "display/readout_windows.h"
#include "host/host_interface.h"
#include "host/host_state.h"
#include "host/shared_state.h"
#include "settings/message_catalogue.h"
#include "settings/registry_store.h"

#include <stdio.h>

enum { TITLE_SIZE = 128 };

static const char AUTHOR_CREDIT[] = "Lorvane team";

// Position switches X..C, then distance switches X..C: the order they are stored in.
static const int AXIS_SHOW_ROWS[2 * AXIS_COUNT] = {
    ROW_SHOW_POS_X,  ROW_SHOW_POS_Y,  ROW_SHOW_POS_Z,  ROW_SHOW_POS_A,  ROW_SHOW_POS_B,  ROW_SHOW_POS_C,
    ROW_SHOW_DIST_X, ROW_SHOW_DIST_Y, ROW_SHOW_DIST_Z, ROW_SHOW_DIST_A, ROW_SHOW_DIST_B, ROW_SHOW_DIST_C,
};

static SettingWord &row_word(int row)
{
    return *static_cast<SettingWord *>(setting_row(row)->live);
}

// An axis the host has switched off has nothing to show.
static void hide_disabled_axes()
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        if (!machine_axis_enabled(axis)) {
            row_word(AXIS_SHOW_ROWS[axis]) = 0;
            row_word(AXIS_SHOW_ROWS[AXIS_COUNT + axis]) = 0;
        }
    }
    store_settings(AXIS_SHOW_ROWS, 2 * AXIS_COUNT);
}

static void set_title(HWND frame)
{
    char title[TITLE_SIZE];
    int length = snprintf(title, sizeof title, "%s %s %s %s", "LorvaneV3", "Version V3.11c",
                          catalogue_text(MSG_SETTINGS), AUTHOR_CREDIT);
    // Cut at the buffer's end if a translation ever makes it too long.
    if (length >= 0)
        SetWindowTextA(frame, title);
}

void frame_window_created(HWND frame)
{
    get_reg_prog();
    g_processor_feature_mask = missing_processor_features();
    hide_disabled_axes();
    create_frame_buttons(frame);
    refresh_readouts();
    set_title(frame);
    clear_last_shown_distances();
    g_frame_ticks = 0;
    char warning[PROCESSOR_TEXT_SIZE];
    if (processor_warning_text(g_processor_feature_mask, warning, sizeof warning))
        MessageBoxA(host_main_window(), warning, catalogue_text(MSG_LORVANE_WARNING), MB_OK);
}
