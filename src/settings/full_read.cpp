// The full read: loads every stored setting into its live variable, creating missing
// values from their defaults. The row order is fixed: the language comes first so
// that every later error box is captioned in the stored language, and "Lorvane
// Remember window position" is read before the window block that depends on it.
#include "settings/full_read.h"

#include "common/count_of.h"
#include "settings/camera_own_sizes.h"
#include "settings/camera_size.h"
#include "settings/registry_store.h"

static const int FIRST_ROWS[] = {
    ROW_LANGUAGE, ROW_OFFSET_X, ROW_OFFSET_Y, ROW_OFFSET_X_ADD, ROW_OFFSET_Y_ADD,
    ROW_OFFSET_X_SUB, ROW_OFFSET_Y_SUB, ROW_SHOW_WARNING, ROW_FRAMERATE, ROW_KEEP_FOCUS,
    ROW_F_SPEED, ROW_SHOW_CROSSHAIR_POS, ROW_REMEMBER_WINDOW_POSITION,
    ROW_ZERO_DRO_AFTER_OFFSET, ROW_ZERO_DRO_AT_TERMINATION, ROW_SHOW_MOVE_OFFSET_BUTTON,
    ROW_LPT_INTERFACE, ROW_TERMINATE_AFTER_OFFSET,
};

// After a reset only the sizes are loaded, so the windows reopen at their defaults.
static const int WINDOW_SIZE_ROWS[] = {
    ROW_FRAME_WIDTH, ROW_FRAME_HEIGHT, ROW_CAMERA_WIDTH, ROW_CAMERA_HEIGHT,
};

static const int WINDOW_POSITION_ROWS[] = {
    ROW_FRAME_LEFT, ROW_FRAME_TOP, ROW_FRAME_WIDTH, ROW_FRAME_HEIGHT, ROW_VIEW_LEFT,
    ROW_VIEW_TOP, ROW_CAMERA_WIDTH, ROW_CAMERA_HEIGHT, ROW_POSITIONS_WND_X,
    ROW_POSITIONS_WND_Y, ROW_CROSSHAIR_WND_X, ROW_CROSSHAIR_WND_Y, ROW_CONTROLS_WND_X,
    ROW_CONTROLS_WND_Y,
};

static const int RESOLUTION_ROWS[] = {ROW_RESOLUTION_INDEX, ROW_RESOLUTION_COUNT};

static const int DRAWING_ROWS[] = {
    ROW_CROSSHAIR_CENTRED, ROW_CROSSHAIR_GAP, ROW_CROSSHAIR_ON, ROW_CIRCLE_ON,
    ROW_CIRCLE_DIAMETER, ROW_CROSSHAIR_POS_CENTRED, ROW_CROSSHAIR_BROKEN,
    ROW_WARNING_SHOWN_GERMAN, ROW_WARNING_SHOWN_ENGLISH,
};

static const int REMAINING_ROWS[] = {
    ROW_SHOW_COORDS, ROW_SHOW_POS_X, ROW_SHOW_POS_Y, ROW_SHOW_POS_Z, ROW_SHOW_POS_A,
    ROW_SHOW_POS_B, ROW_SHOW_POS_C, ROW_SHOW_DIST_X, ROW_SHOW_DIST_Y, ROW_SHOW_DIST_Z,
    ROW_SHOW_DIST_A, ROW_SHOW_DIST_B, ROW_SHOW_DIST_C, ROW_NO_SYSTEM_MENU,
    ROW_REPORT_ERRORS, ROW_CIRCLE_RED, ROW_CIRCLE_GREEN, ROW_CIRCLE_BLUE,
    ROW_CROSSHAIR_RED, ROW_CROSSHAIR_GREEN, ROW_CROSSHAIR_BLUE, ROW_RECTANGLE_RED,
    ROW_RECTANGLE_GREEN, ROW_RECTANGLE_BLUE, ROW_RECTANGLE_PEN_STYLE, ROW_RECTANGLE_WIDTH,
    ROW_RECTANGLE_HEIGHT, ROW_RECTANGLE_ON, ROW_RECTANGLE_SQUARE, ROW_START_POINT_RED,
    ROW_START_POINT_GREEN, ROW_START_POINT_BLUE, ROW_START_POINT_PEN_STYLE,
    ROW_START_POINT_LENGTH, ROW_START_POINT_ON, ROW_SHOW_DISTANCE, ROW_SHOW_DIFF,
    ROW_DIFF_UNIT_SYSTEM, ROW_CAMERA_INDEX, ROW_FONT_HEIGHT, ROW_FONT_WIDTH,
    ROW_FONT_ESCAPEMENT, ROW_FONT_ORIENTATION, ROW_FONT_WEIGHT, ROW_FONT_ITALIC,
    ROW_FONT_UNDERLINE, ROW_FONT_STRIKEOUT, ROW_FONT_CHARSET, ROW_FONT_OUT_PRECISION,
    ROW_FONT_CLIP_PRECISION, ROW_FONT_QUALITY, ROW_FONT_PITCH_FAMILY, ROW_FONT_FACE,
    ROW_SCREENSHOT_PATH, ROW_DRO_CROSSHAIR_X, ROW_DRO_CROSSHAIR_Y, ROW_DRO_DIAMETER,
    ROW_IMAGE_SCALABLE, ROW_MACRO_CONTROL, ROW_LED_CAMERA_ON, ROW_LED_CAMERA_OFF,
    ROW_LED_CAMERA_TOGGLE, ROW_LED_SCREENSHOT, ROW_CROSSHAIR_SCROLL_X,
    ROW_CROSSHAIR_SCROLL_Y, ROW_CROSSHAIR_SCROLLING, ROW_MOVE_ORDER_X, ROW_MOVE_ORDER_Y,
};

// The measuring settings come after all the original ones, in table order.
static int read_measure_rows(HKEY key)
{
    for (int row = FIRST_MEASURE_ROW; row <= SETTINGS_ROW_COUNT; ++row) {
        const SettingEntry *entry = setting_row(row);
        if (!get_reg_value(key, entry, setting_read_size(entry)))
            return 0;
    }
    return 1;
}

// Smaller window sizes leave no room for the image and its buttons.
enum { MINIMUM_WINDOW_SIZE = 200 };

static int read_rows(HKEY key, const int *rows, int count)
{
    for (int i = 0; i < count; ++i) {
        const SettingEntry *entry = setting_row(rows[i]);
        if (!get_reg_value(key, entry, setting_read_size(entry)))
            return 0;
    }
    return 1;
}

static int read_window_block(HKEY key)
{
    if (bReadSizesOnly) {
        if (!read_rows(key, WINDOW_SIZE_ROWS, COUNT_OF(WINDOW_SIZE_ROWS)))
            return 0;
        bReadSizesOnly = false;
        return 1;
    }
    if (g_settings.remember_window_position.load() != 0)
        return read_rows(key, WINDOW_POSITION_ROWS, COUNT_OF(WINDOW_POSITION_ROWS));
    return 1;
}

// One list value, read through a word of its own: the list entries are not settings.
static int read_resolution_value(HKEY key, int index, char axis, uint32_t *value)
{
    char name[40];
    resolution_value_name(name, sizeof name, index, axis);
    SettingWord word(static_cast<int32_t>(*value));
    SettingEntry entry = {name, NULL, &word, REG_DWORD};
    if (!get_reg_value(key, &entry, sizeof(int32_t)))
        return 0;
    *value = static_cast<uint32_t>(word.load());
    return 1;
}

static int read_resolution_list(HKEY key)
{
    // More entries than the list holds cannot be used; the count is cut to the list.
    if (g_settings.resolution_count.load() > RESOLUTION_CAPACITY)
        g_settings.resolution_count.store(RESOLUTION_CAPACITY);
    int count = g_settings.resolution_count.load();
    for (int i = 0; i < count; ++i) {
        if (!read_resolution_value(key, i, 'X', &g_resolutions[i].width) ||
            !read_resolution_value(key, i, 'Y', &g_resolutions[i].height))
            return 0;
    }
    return 1;
}

// Compared unsigned: a stored negative size counts as large and is kept.
static void raise_to_minimum(SettingWord *size)
{
    if (static_cast<uint32_t>(size->load()) < MINIMUM_WINDOW_SIZE)
        size->store(MINIMUM_WINDOW_SIZE);
}

static int read_all(HKEY key)
{
    if (!read_rows(key, FIRST_ROWS, COUNT_OF(FIRST_ROWS)) || !read_window_block(key) ||
        !read_rows(key, RESOLUTION_ROWS, COUNT_OF(RESOLUTION_ROWS)) ||
        !read_resolution_list(key))
        return 0;
    // A broken own size is reported and dropped; the settings after it are still read.
    int own_sizes_read = read_own_sizes(key);
    g_selected_resolution = selected_resolution();
    if (!read_rows(key, DRAWING_ROWS, COUNT_OF(DRAWING_ROWS)))
        return 0;
    g_working_circle_diameter.store(g_settings.circle_diameter.load());
    if (!read_rows(key, REMAINING_ROWS, COUNT_OF(REMAINING_ROWS)) || !read_measure_rows(key))
        return 0;
    raise_to_minimum(&g_settings.frame_width);
    raise_to_minimum(&g_settings.camera_width);
    raise_to_minimum(&g_settings.frame_height);
    raise_to_minimum(&g_settings.camera_height);
    return own_sizes_read;
}

int get_reg_prog()
{
    // The registry does not hold a size the camera has just switched to; reading
    // before storing it would load the old size over it.
    store_camera_size();
    SettingsKey key;
    return key.get() ? read_all(key.get()) : 0;
}
