// The full save. It leaves out the settings that their own dialogs store as a group
// or alone (colours, circle, rectangle, start point, font, crosshair position, panel
// positions, first-start flags).
#include "settings/full_save.h"

#include "common/count_of.h"
#include "common/message_box.h"
#include "settings/registry_store.h"

static const int SAVED_ROWS[] = {
    ROW_LANGUAGE, ROW_OFFSET_X_ADD, ROW_OFFSET_Y_ADD, ROW_OFFSET_X_SUB, ROW_OFFSET_Y_SUB,
    ROW_OFFSET_X, ROW_OFFSET_Y, ROW_F_SPEED, ROW_SHOW_WARNING, ROW_FRAMERATE,
    ROW_KEEP_FOCUS, ROW_FRAME_LEFT, ROW_FRAME_TOP, ROW_FRAME_WIDTH, ROW_FRAME_HEIGHT,
    ROW_VIEW_LEFT, ROW_VIEW_TOP, ROW_CAMERA_WIDTH, ROW_CAMERA_HEIGHT,
    ROW_CROSSHAIR_CENTRED, ROW_CROSSHAIR_ON, ROW_CIRCLE_ON, ROW_CROSSHAIR_GAP,
    ROW_SHOW_COORDS, ROW_SHOW_DIFF, ROW_SHOW_POS_X, ROW_SHOW_POS_Y, ROW_SHOW_POS_Z,
    ROW_SHOW_POS_A, ROW_SHOW_POS_B, ROW_SHOW_POS_C, ROW_SHOW_DIST_X, ROW_SHOW_DIST_Y,
    ROW_SHOW_DIST_Z, ROW_SHOW_DIST_A, ROW_SHOW_DIST_B, ROW_SHOW_DIST_C,
    ROW_NO_SYSTEM_MENU, ROW_REMEMBER_WINDOW_POSITION, ROW_MACRO_CONTROL, ROW_LED_CAMERA_ON,
    ROW_LED_CAMERA_OFF, ROW_LED_CAMERA_TOGGLE, ROW_LED_SCREENSHOT, ROW_DRO_CROSSHAIR_X,
    ROW_DRO_CROSSHAIR_Y, ROW_DRO_DIAMETER, ROW_IMAGE_SCALABLE, ROW_REPORT_ERRORS,
    ROW_CROSSHAIR_SCROLL_X, ROW_CROSSHAIR_SCROLL_Y, ROW_CROSSHAIR_SCROLLING,
    ROW_MOVE_ORDER_X, ROW_MOVE_ORDER_Y, ROW_RECTANGLE_PEN_STYLE, ROW_RECTANGLE_SQUARE,
    ROW_CROSSHAIR_BROKEN, ROW_CAMERA_INDEX, ROW_RESOLUTION_INDEX, ROW_RESOLUTION_COUNT,
    ROW_ZERO_DRO_AFTER_OFFSET, ROW_ZERO_DRO_AT_TERMINATION, ROW_SHOW_MOVE_OFFSET_BUTTON,
    ROW_LPT_INTERFACE, ROW_TERMINATE_AFTER_OFFSET,
    ROW_SCREENSHOT_PATH,
};

static const int POSITIONS_WINDOW_ROWS[] = {
    ROW_POSITIONS_WND_X, ROW_POSITIONS_WND_Y, ROW_POSITIONS_WND_WIDTH,
    ROW_POSITIONS_WND_HEIGHT,
};

// A window this low was left below a screen that is no longer there; it comes back
// near the top instead.
static const LONG POSITIONS_TOP_LIMIT = 1000;
static const LONG POSITIONS_TOP_FALLBACK = 100;

static HWND g_saved_positions_window;

void set_saved_positions_window(HWND window)
{
    g_saved_positions_window = window;
}

// The positions window's place and size are only known while it is shown.
static int save_positions_window(SettingsKey &key)
{
    HWND window = g_saved_positions_window;
    if (!window || !IsWindowVisible(window))
        return 1;
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        last_error_box("put_reg_prog: GetWindowRectCameraFramePosition",
                       MB_TASKMODAL | MB_ICONINFORMATION);
        return 1;
    }
    g_settings.positions_wnd_x.store(rect.left);
    g_settings.positions_wnd_y.store(rect.top > POSITIONS_TOP_LIMIT ? POSITIONS_TOP_FALLBACK
                                                                     : rect.top);
    g_settings.positions_wnd_width.store(rect.right - rect.left);
    g_settings.positions_wnd_height.store(rect.bottom - rect.top);
    return key.put_rows(POSITIONS_WINDOW_ROWS, COUNT_OF(POSITIONS_WINDOW_ROWS));
}

void put_reg_prog()
{
    SettingsKey key;
    if (key.put_rows(SAVED_ROWS, COUNT_OF(SAVED_ROWS)))
        save_positions_window(key);
}
