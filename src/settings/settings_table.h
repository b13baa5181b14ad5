// The persisted settings: one registry value per setting under
// HKEY_CURRENT_USER\Software\Quellbrin\Mach3Lorvane, one live variable per value.
// The registry is the master copy; every full read replaces the live values it visits.
// The rows themselves are listed once, in settings_list.h.
#pragma once

#include "common/message_catalogue.h"
#include "settings/settings_list.h"

#include <windows.h>

#include <atomic>
#include <stdint.h>

// Integer settings and flags. Atomic because the worker thread reads several of them
// (and writes the two camera sizes) while the host's thread may change them.
typedef std::atomic<int32_t> SettingWord;

enum {
    SCREENSHOT_PATH_SIZE = 260,
    FONT_FACE_SIZE = 129,
    RESOLUTION_CAPACITY = 9,           // as many as there are candidate resolutions
    // "Lorvane Framerate" counts Update calls per frame; the camera control panel sets
    // it from 1 to this.
    SLOWEST_FRAMERATE = 20
};

// One row of the settings table.
struct SettingEntry {
    const char *value_name;            // registry value name, spelled as stored
    const void *default_value;         // never changed at run time
    void *live;                        // SettingWord, double or char buffer
    DWORD type;                        // REG_DWORD, REG_BINARY or REG_SZ
};

// Table numbers, 1-based, in table order: ROW_LANGUAGE is 1, ROW_MOVE_ORDER_Y 115,
// then the measuring rows.
#define LORVANE_ROW_NUMBER(row, member, name, type, default_value) row,
enum SettingRow { ROW_BEFORE_FIRST = 0, LORVANE_SETTINGS(LORVANE_ROW_NUMBER) ROW_AFTER_LAST };
#undef LORVANE_ROW_NUMBER
enum {
    SETTINGS_ROW_COUNT = ROW_AFTER_LAST - 1,
    ORIGINAL_ROW_COUNT = ROW_MOVE_ORDER_Y,
    FIRST_MEASURE_ROW = ORIGINAL_ROW_COUNT + 1,
    MEASURE_ROW_COUNT = SETTINGS_ROW_COUNT - ORIGINAL_ROW_COUNT
};
static_assert(ORIGINAL_ROW_COUNT == 115, "the original settings are rows 1 to 115");
static_assert(FIRST_MEASURE_ROW == (int)ROW_MEASURE_LED_SNAP_LEFT && MEASURE_ROW_COUNT == 67,
              "the measuring settings are rows 116 to 182");

#define LORVANE_MEMBER_WORD(member, default_value) SettingWord member;
#define LORVANE_MEMBER_COMMON_WORD(member, default_value)
#define LORVANE_MEMBER_UNREAD_WORD(member, default_value) SettingWord member{default_value};
#define LORVANE_MEMBER_DOUBLE(member, default_value) double member;
#define LORVANE_MEMBER_TEXT_260(member, default_value) char member[260];
#define LORVANE_MEMBER_TEXT_129(member, default_value) char member[129];
#define LORVANE_MEMBER(row, member, name, type, default_value) LORVANE_MEMBER_##type(member, default_value)

// The live variables, zero before the first full read except the never-read words,
// which hold their defaults (the positions window's size is its size until a save).
struct PluginSettings {
    LORVANE_SETTINGS(LORVANE_MEMBER)
};

#undef LORVANE_MEMBER
#undef LORVANE_MEMBER_WORD
#undef LORVANE_MEMBER_COMMON_WORD
#undef LORVANE_MEMBER_UNREAD_WORD
#undef LORVANE_MEMBER_DOUBLE
#undef LORVANE_MEMBER_TEXT_260
#undef LORVANE_MEMBER_TEXT_129

static_assert(sizeof(PluginSettings::screenshot_path) == SCREENSHOT_PATH_SIZE, "path buffer");
static_assert(sizeof(PluginSettings::font_face) == FONT_FACE_SIZE, "face name buffer");

struct Resolution {
    uint32_t width;
    uint32_t height;
};

extern PluginSettings g_settings;
extern const SettingEntry SettingsTable[SETTINGS_ROW_COUNT];

// The resolution list, followed in memory by a 0, 0 end pair.
extern Resolution g_resolutions[RESOLUTION_CAPACITY + 1];
extern Resolution g_selected_resolution;
// The list a first camera start stores and a reset puts back in memory: the first
// two candidate resolutions, the sizes every camera offers.
extern const Resolution FIRST_START_RESOLUTIONS[2];
extern std::atomic<int32_t> g_working_circle_diameter;
extern bool bReadSizesOnly;

// The resolution list entry at "Camera Resolution Index". An index outside the list
// (as after a shortened list) gives the default image size rather than whatever lies
// beyond the entries read.
Resolution indexed_resolution();

// The row with table number `row` (1 to SETTINGS_ROW_COUNT), or NULL for any other number.
const SettingEntry *setting_row(int row);
// The live word and the default of an integer row (a REG_DWORD row of the list).
SettingWord &setting_word(int row);
int32_t default_word(int row);
