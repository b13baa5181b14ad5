// The group writes: each group is its rows in write order, stored through one key.
#include "settings/group_writes.h"

#include "common/count_of.h"
#include "settings/registry_store.h"

static const int CIRCLE_COLOUR_ROWS[] = {ROW_CIRCLE_RED, ROW_CIRCLE_GREEN, ROW_CIRCLE_BLUE};

static const int CROSSHAIR_COLOUR_ROWS[] = {ROW_CROSSHAIR_RED, ROW_CROSSHAIR_GREEN, ROW_CROSSHAIR_BLUE};

static const int CROSSHAIR_SCROLL_ROWS[] = {ROW_CROSSHAIR_SCROLL_X, ROW_CROSSHAIR_SCROLL_Y,
                                            ROW_CROSSHAIR_POS_CENTRED};

static const int RECTANGLE_ROWS[] = {ROW_RECTANGLE_RED, ROW_RECTANGLE_GREEN, ROW_RECTANGLE_BLUE,
                                     ROW_RECTANGLE_WIDTH, ROW_RECTANGLE_HEIGHT, ROW_RECTANGLE_ON};

static const int START_POINT_ROWS[] = {
    ROW_START_POINT_ON, ROW_START_POINT_RED, ROW_START_POINT_GREEN, ROW_START_POINT_BLUE,
    ROW_START_POINT_PEN_STYLE, ROW_START_POINT_LENGTH, ROW_SHOW_DISTANCE, ROW_SHOW_DIFF,
    ROW_DIFF_UNIT_SYSTEM};

// The face name comes last and is stored as its text without the terminating zero.
static const int FONT_ROWS[] = {
    ROW_FONT_HEIGHT, ROW_FONT_WIDTH, ROW_FONT_ESCAPEMENT, ROW_FONT_ORIENTATION, ROW_FONT_WEIGHT,
    ROW_FONT_ITALIC, ROW_FONT_UNDERLINE, ROW_FONT_STRIKEOUT, ROW_FONT_CHARSET,
    ROW_FONT_OUT_PRECISION, ROW_FONT_CLIP_PRECISION, ROW_FONT_QUALITY, ROW_FONT_PITCH_FAMILY,
    ROW_FONT_FACE};

int put_reg_circle_color()
{
    return store_settings(CIRCLE_COLOUR_ROWS, COUNT_OF(CIRCLE_COLOUR_ROWS));
}

int put_reg_crosshair_color()
{
    return store_settings(CROSSHAIR_COLOUR_ROWS, COUNT_OF(CROSSHAIR_COLOUR_ROWS));
}

int put_reg_crosshair_scroll()
{
    return store_settings(CROSSHAIR_SCROLL_ROWS, COUNT_OF(CROSSHAIR_SCROLL_ROWS));
}

int put_reg_circle_diameter()
{
    g_settings.circle_diameter = g_working_circle_diameter.load();
    return store_setting(ROW_CIRCLE_DIAMETER);
}

int put_reg_rectangle()
{
    return store_settings(RECTANGLE_ROWS, COUNT_OF(RECTANGLE_ROWS));
}

int put_reg_start_point()
{
    return store_settings(START_POINT_ROWS, COUNT_OF(START_POINT_ROWS));
}

int put_reg_font()
{
    return store_settings(FONT_ROWS, COUNT_OF(FONT_ROWS));
}

// One list value. A failed write is reported and closes the key; the caller stops writing.
static int put_resolution_value(SettingsKey &key, int index, char axis, uint32_t value)
{
    char name[40];
    resolution_value_name(name, sizeof name, index, axis);
    return put_named_dword(key, name, value);
}

void put_reg_resolutions(int count)
{
    // The list holds no more entries than its capacity.
    if (count < 0)
        count = 0;
    if (count > RESOLUTION_CAPACITY)
        count = RESOLUTION_CAPACITY;
    SettingsKey key;
    const SettingEntry *count_entry = setting_row(ROW_RESOLUTION_COUNT);
    if (!key.put(count_entry, setting_write_size(count_entry)))
        return;
    for (int i = 0; i < count; ++i) {
        if (!put_resolution_value(key, i, 'X', g_resolutions[i].width) ||
            !put_resolution_value(key, i, 'Y', g_resolutions[i].height))
            return;
    }
}
