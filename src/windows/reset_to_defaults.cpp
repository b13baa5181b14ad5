// The reset to defaults: closes the camera, asks, deletes the settings key, lets the
// full read create it again and stores every setting with its default.
#include "windows/reset_to_defaults.h"

#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/scoped_pairs.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "settings/full_read.h"
#include "settings/full_save.h"
#include "settings/group_writes.h"
#include "settings/measure_settings.h"
#include "settings/menu_texts.h"
#include "settings/registry_store.h"
#include "windows/close_camera.h"

#include <string.h>

// Rows the reset does not set to their defaults. The full read that re-creates the key
// has just given most of them their defaults anyway; the crosshair-position window and
// the control panel keep their places in memory until the next read of the positions.
static const int KEPT_ROWS[] = {
    ROW_OFFSET_X_SUB, ROW_OFFSET_Y_SUB, ROW_SHOW_CROSSHAIR_POS, ROW_ZERO_DRO_AFTER_OFFSET,
    ROW_ZERO_DRO_AT_TERMINATION, ROW_SHOW_MOVE_OFFSET_BUTTON, ROW_LPT_INTERFACE,
    ROW_TERMINATE_AFTER_OFFSET, ROW_SCREENSHOT_PATH, ROW_RESOLUTION_INDEX, ROW_RESOLUTION_COUNT,
    ROW_DRO_CROSSHAIR_X, ROW_DRO_CROSSHAIR_Y, ROW_DRO_DIAMETER, ROW_CROSSHAIR_POS_CENTRED,
    ROW_CROSSHAIR_BROKEN, ROW_WARNING_SHOWN_GERMAN, ROW_WARNING_SHOWN_ENGLISH,
    ROW_CROSSHAIR_WND_X, ROW_CROSSHAIR_WND_Y, ROW_CONTROLS_WND_X, ROW_CONTROLS_WND_Y};

// 1 when the settings key is gone, also when there was none; 0 after a reported failure.
static int delete_settings_key()
{
    HKEY opened;
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_MAKER_KEY, 0, NULL, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, NULL, &opened, NULL);
    if (result != ERROR_SUCCESS) {
        message_box(host_main_window(), MSG_REGISTRY_KEY_NOT_FOUND, MSG_LORVANE_ERROR, MB_ICONERROR);
        return 0;
    }
    ScopedRegKey maker(opened);
    result = RegDeleteTreeA(maker.get(), SETTINGS_SUBKEY);
    if (result != ERROR_SUCCESS) {
        registry_error_box(result);
        // A key that was never there is as good as deleted.
        return result == ERROR_FILE_NOT_FOUND;
    }
    return 1;
}

static bool is_kept(int row)
{
    for (int kept : KEPT_ROWS)
        if (kept == row)
            return true;
    return false;
}

static void set_live_to_default(int row)
{
    const SettingEntry *entry = setting_row(row);
    if (entry->type == REG_DWORD)
        setting_word(row).store(default_word(row));
    else
        memcpy(entry->live, entry->default_value, setting_read_size(entry));
}

static void set_live_values_to_defaults(int32_t language)
{
    // Every row, the start-point position and the positions window's size included.
    // The texts' defaults fill their whole buffers, the face name's being "Arial".
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row)
        if (!is_kept(row))
            set_live_to_default(row);
    Language = language;
    // The frame around the default 640-pixel image is wider by its sizing borders,
    // counted as save_window_geometry counts them.
    g_settings.frame_width = default_word(ROW_FRAME_WIDTH) + 2 * g_window_border_width - 2;
    // As after a full read, the working diameter starts from the stored one; the
    // circle diameter write below stores it from there.
    g_working_circle_diameter = g_settings.circle_diameter.load();
    g_last_display_unit = -1;
}

static void store_all_settings()
{
    put_reg_circle_color();
    put_reg_circle_diameter();
    put_reg_crosshair_color();
    put_reg_crosshair_scroll();
    put_reg_start_point();
    put_reg_font();
    put_reg_prog();
    put_reg_rectangle();
    put_reg_measure();
}

void reset_to_defaults(HWND owner, DialogRefill refill_owner)
{
    close_camera();
    // The close refuses while an offset move runs; the reset goes on regardless, and
    // with the windows gone the camera must count as off so that it can be opened again.
    if (hWndCameraFrameCV || g_image_window || g_windows_open || g_camera_open)
        switch_camera_off();
    if (message_box(owner, MSG_RESET_QUESTION, MSG_LORVANE_INFO, MB_YESNO) != IDYES)
        return;
    // The full read below then reads the window sizes only, so that no old position
    // is loaded, and lowers the flag again.
    bReadSizesOnly = true;
    if (!delete_settings_key())
        return;
    int32_t language = Language;
    get_reg_prog();
    set_live_values_to_defaults(language);
    store_all_settings();
    if (refill_owner)
        refill_owner(owner);
    set_menu_texts();
    for (int i = 0; i < COUNT_OF(FIRST_START_RESOLUTIONS); ++i)
        g_resolutions[i] = FIRST_START_RESOLUTIONS[i];
}
