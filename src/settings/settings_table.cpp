// The settings table, expanded from the list: defaults, live variables and rows.
#include "settings/settings_table.h"

// Aggregate initialisation keeps this a constant initialisation: every live value is
// zero before the first full read, except the never-read words.
PluginSettings g_settings = {};

Resolution g_resolutions[RESOLUTION_CAPACITY + 1];
Resolution g_selected_resolution;
const Resolution FIRST_START_RESOLUTIONS[2] = {{320, 240}, {640, 480}};
std::atomic<int32_t> g_working_circle_diameter{0};
bool bReadSizesOnly;

// Defaults, one per row. The two texts fill whole buffers, so that creating a missing
// value from its default may write the full buffer size.
#define LORVANE_DEFAULT_WORD(member, default_value) static const int32_t member##_default = default_value;
#define LORVANE_DEFAULT_COMMON_WORD LORVANE_DEFAULT_WORD
#define LORVANE_DEFAULT_UNREAD_WORD LORVANE_DEFAULT_WORD
#define LORVANE_DEFAULT_DOUBLE(member, default_value) static const double member##_default = default_value;
#define LORVANE_DEFAULT_TEXT_260(member, default_value) static const char member##_default[260] = default_value;
#define LORVANE_DEFAULT_TEXT_129(member, default_value) static const char member##_default[129] = default_value;
#define LORVANE_DEFAULT(row, member, name, type, default_value) LORVANE_DEFAULT_##type(member, default_value)
LORVANE_SETTINGS(LORVANE_DEFAULT)

#define LORVANE_ROW_WORD(member, name) {name, &member##_default, &g_settings.member, REG_DWORD},
#define LORVANE_ROW_COMMON_WORD(member, name) {name, &member##_default, &member, REG_DWORD},
#define LORVANE_ROW_UNREAD_WORD LORVANE_ROW_WORD
#define LORVANE_ROW_DOUBLE(member, name) {name, &member##_default, &g_settings.member, REG_BINARY},
#define LORVANE_ROW_TEXT_260(member, name) {name, member##_default, g_settings.member, REG_SZ},
#define LORVANE_ROW_TEXT_129 LORVANE_ROW_TEXT_260
#define LORVANE_ROW(row, member, name, type, default_value) LORVANE_ROW_##type(member, name)
const SettingEntry SettingsTable[SETTINGS_ROW_COUNT] = {LORVANE_SETTINGS(LORVANE_ROW)};

const SettingEntry *setting_row(int row)
{
    if (row < 1 || row > SETTINGS_ROW_COUNT)
        return NULL;
    return &SettingsTable[row - 1];
}

SettingWord &setting_word(int row)
{
    return *static_cast<SettingWord *>(setting_row(row)->live);
}

int32_t default_word(int row)
{
    return *static_cast<const int32_t *>(setting_row(row)->default_value);
}

Resolution indexed_resolution()
{
    int index = g_settings.resolution_index.load();
    if (index >= 0 && index < g_settings.resolution_count.load() && index < RESOLUTION_CAPACITY)
        return g_resolutions[index];
    Resolution size;
    size.width = static_cast<uint32_t>(default_word(ROW_CAMERA_WIDTH));
    size.height = static_cast<uint32_t>(default_word(ROW_CAMERA_HEIGHT));
    return size;
}
