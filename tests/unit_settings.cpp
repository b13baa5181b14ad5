// The settings table, the registry primitives, the full read and the full save,
// called directly against the real (Wine) registry.
#include <gtest/gtest.h>

#include "common/window_handles.h"
#include "message_box_hook.h"
#include "registry_helpers.h"
#include "settings/camera_own_sizes.h"
#include "settings/full_read.h"
#include "settings/full_save.h"
#include "settings/registry_store.h"
#include "settings/settings_table.h"
#include "system_text.h"

#include <string.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

bool is_never_read(int row)
{
    return row == ROW_START_POINT_X || row == ROW_START_POINT_Y || row == ROW_POSITIONS_WND_WIDTH ||
           row == ROW_POSITIONS_WND_HEIGHT;
}

std::vector<unsigned char> default_bytes(const SettingEntry *entry)
{
    DWORD size = setting_read_size(entry);
    const unsigned char *bytes = static_cast<const unsigned char *>(entry->default_value);
    return std::vector<unsigned char>(bytes, bytes + size);
}

// The live value of a row as the bytes a full read would have stored.
std::vector<unsigned char> live_bytes(const SettingEntry *entry)
{
    DWORD size = setting_read_size(entry);
    std::vector<unsigned char> bytes(size);
    if (entry->type == REG_DWORD) {
        int32_t word = static_cast<const SettingWord *>(entry->live)->load();
        memcpy(bytes.data(), &word, sizeof word);
    } else {
        memcpy(bytes.data(), entry->live, size);
    }
    return bytes;
}

// A stored text holds exactly the characters of `text`, without a zero.
void expect_stored_text(const char *name, const std::string &text)
{
    StoredValue stored = registry_read(name);
    ASSERT_TRUE(stored.exists) << name;
    EXPECT_EQ((DWORD)REG_SZ, stored.type) << name;
    EXPECT_EQ(text, registry_string(name));
    EXPECT_EQ(stored.data.size(), text.size()) << name;
}

void write_resolution(int index, DWORD width, DWORD height)
{
    registry_write_dword(("Camera Resolution" + std::to_string(index) + "X").c_str(), width);
    registry_write_dword(("Camera Resolution" + std::to_string(index) + "Y").c_str(), height);
}

void expect_one_error_box(const std::string &caption, const std::string &text)
{
    ASSERT_EQ(1u, message_boxes_seen().size());
    const SeenMessageBox &box = message_boxes_seen()[0];
    EXPECT_EQ(caption, box.caption);
    EXPECT_EQ(text, box.text);
    EXPECT_EQ((UINT)MB_ICONERROR, box.icon);
    EXPECT_EQ((HWND)NULL, box.owner);
}

HKEY open_settings_key(REGSAM access)
{
    HKEY key = NULL;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, NULL, 0, access, NULL, &key, NULL));
    return key;
}

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry_delete_all();
        message_boxes_clear();
        message_box_hook_install();
    }
    void TearDown() override
    {
        message_box_hook_remove();
        if (g_positions_window)
            DestroyWindow(g_positions_window);
        g_positions_window = NULL;
    }
};

}  // namespace

TEST(SettingsTableAtLoad, EveryLiveValueIsZeroButThePositionsWindowSize)
{
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        const SettingEntry *entry = setting_row(row);
        ASSERT_NE(nullptr, entry);
        std::vector<unsigned char> expected(setting_read_size(entry), 0);
        if (row == ROW_POSITIONS_WND_WIDTH || row == ROW_POSITIONS_WND_HEIGHT)
            continue;
        EXPECT_EQ(expected, live_bytes(entry)) << entry->value_name;
    }
    EXPECT_EQ(200, g_settings.positions_wnd_width.load());
    EXPECT_EQ(150, g_settings.positions_wnd_height.load());
    EXPECT_EQ(nullptr, setting_row(0));
    EXPECT_EQ(nullptr, setting_row(SETTINGS_ROW_COUNT + 1));
}

TEST_F(SettingsStore, EmptyKeyGetsEveryVisitedValueWithItsDefault)
{
    ASSERT_EQ(1, get_reg_prog());
    EXPECT_TRUE(message_boxes_seen().empty());

    std::set<std::string> names;
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        const SettingEntry *entry = setting_row(row);
        StoredValue stored = registry_read(entry->value_name);
        if (is_never_read(row)) {
            EXPECT_FALSE(stored.exists) << entry->value_name;
            continue;
        }
        names.insert(entry->value_name);
        ASSERT_TRUE(stored.exists) << entry->value_name;
        EXPECT_EQ(entry->type, stored.type) << entry->value_name;
        // Created values hold the whole default: 4 or 8 bytes, or the full text buffer.
        EXPECT_EQ(default_bytes(entry), stored.data) << entry->value_name;
        EXPECT_EQ(default_bytes(entry), live_bytes(entry)) << entry->value_name;
    }
    // The 111 values the original rows read, and every measuring row.
    EXPECT_EQ(111u + MEASURE_ROW_COUNT, names.size()) << "value names must be distinct";
    EXPECT_EQ(111u + MEASURE_ROW_COUNT, registry_value_names().size());

    // Names and defaults that are easy to "correct" by mistake.
    EXPECT_EQ(1u, registry_dword("Lorvane corsshair centered"));
    EXPECT_EQ(0u, registry_dword("Lorvane Iimage scalable"));
    EXPECT_EQ(1u, registry_dword("Lorvane Keep focus on Mach3 after Cammera is startet by macro"));
    EXPECT_EQ(1104u, registry_dword("Lorvane LED nmb camera toggle"));
    EXPECT_EQ(48u, registry_dword("Lorvane Font pitch and family"));
    EXPECT_EQ(260u, registry_read("Lorvane ScreenShot Path").data.size());
    EXPECT_EQ("C:\\Lorvane_Quellbrin", registry_string("Lorvane ScreenShot Path"));
    EXPECT_EQ(129u, registry_read("Lorvane Font face name").data.size());
    EXPECT_EQ("Arial", registry_string("Lorvane Font face name"));

    EXPECT_EQ(50, g_working_circle_diameter.load());
    EXPECT_FALSE(registry_value_exists("Camera Resolution0X"));
}

TEST_F(SettingsStore, ReadTakesTheStoredValuesAndTheirBytesOnly)
{
    double offset = -12.375;
    registry_write_raw("Lorvane Offset X", REG_BINARY, &offset, sizeof offset);
    registry_write_dword("Lorvane circle Diameter", 77);
    registry_write_dword("Lorvane Language", 0);
    // Two stored bytes replace the low half of the live word and nothing else.
    registry_write_raw("Lorvane Framerate", REG_BINARY, "\x05\x00", 2);
    g_settings.framerate = 0x12340000;

    ASSERT_EQ(1, get_reg_prog());
    EXPECT_EQ(offset, g_settings.offset_x);
    EXPECT_EQ(77, g_settings.circle_diameter.load());
    EXPECT_EQ(77, g_working_circle_diameter.load());
    EXPECT_EQ(0, Language.load());
    EXPECT_EQ(0x12340005, g_settings.framerate.load());
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(SettingsStore, WindowSizesBelow200AreRaisedComparedUnsigned)
{
    struct Case {
        DWORD stored;
        int32_t read;
    };
    const Case cases[] = {{100, 200}, {0, 200}, {199, 200}, {200, 200}, {201, 201}, {0xFFFFFFFF, -1}};
    const int rows[] = {ROW_FRAME_WIDTH, ROW_FRAME_HEIGHT, ROW_CAMERA_WIDTH, ROW_CAMERA_HEIGHT};
    for (const Case &c : cases) {
        for (int row : rows)
            registry_write_dword(setting_row(row)->value_name, c.stored);
        ASSERT_EQ(1, get_reg_prog());
        for (int row : rows)
            EXPECT_EQ(c.read, setting_word(row).load())
                << setting_row(row)->value_name << " stored as " << c.stored;
        // Only the live value is raised; the stored one stays until the next save.
        EXPECT_EQ(c.stored, registry_dword("Lorvane Wnd camera width"));
    }
}

TEST_F(SettingsStore, WindowBlockFollowsRememberPositionAndSizesOnly)
{
    const char *window_values[] = {
        "Lorvane Wnd frame camera left", "Lorvane Wnd frame camera top", "Lorvane Wnd frame camera width",
        "Lorvane Wnd frame camera height", "Lorvane Wnd view left", "Lorvane Wnd view top",
        "Lorvane Wnd camera width", "Lorvane Wnd camera height", "Lorvane Positions Wnd X",
        "Lorvane Positions Wnd Y", "Lorvane Crosshair wnd pos X", "Lorvane Crosshair wnd pos Y",
        "Lorvane Dlg controls wnd pos X", "Lorvane Dlg controls wnd pos Y",
    };

    // Not remembered: nothing of the block is read or created; the sizes keep their
    // live values and are still raised to 200.
    registry_write_dword("Lorvane Remember window position", 0);
    g_settings.frame_width = 300;
    g_settings.camera_height = 120;
    g_settings.frame_left = 33;
    ASSERT_EQ(1, get_reg_prog());
    for (const char *name : window_values)
        EXPECT_FALSE(registry_value_exists(name)) << name;
    EXPECT_EQ(300, g_settings.frame_width.load());
    EXPECT_EQ(200, g_settings.camera_height.load());
    EXPECT_EQ(33, g_settings.frame_left.load());

    // Sizes only (after a reset): the four sizes, even though positions are not
    // remembered, and the flag is lowered.
    bReadSizesOnly = true;
    registry_write_dword("Lorvane Wnd frame camera width", 900);
    ASSERT_EQ(1, get_reg_prog());
    EXPECT_FALSE(bReadSizesOnly);
    EXPECT_EQ(900, g_settings.frame_width.load());
    EXPECT_EQ(480u, registry_dword("Lorvane Wnd camera height"));
    EXPECT_FALSE(registry_value_exists("Lorvane Wnd frame camera left"));
    EXPECT_FALSE(registry_value_exists("Lorvane Positions Wnd X"));

    // Remembered: the whole block, created from its defaults.
    registry_write_dword("Lorvane Remember window position", 1);
    ASSERT_EQ(1, get_reg_prog());
    for (const char *name : window_values)
        EXPECT_TRUE(registry_value_exists(name)) << name;
    EXPECT_EQ(20, g_settings.frame_left.load());
    EXPECT_EQ(10, g_settings.positions_wnd_x.load());
    EXPECT_EQ(200, g_settings.positions_wnd_width.load()) << "never read";
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(SettingsStore, OversizeValueEndsTheReadInTheStoredLanguage)
{
    struct Case {
        const char *name;
        DWORD type;
        DWORD size;
        DWORD language;
        const char *caption;
        const char *face_after;   // the face name is read just before the path
    };
    const Case cases[] = {
        {"Lorvane ScreenShot Path", REG_SZ, 300, 1, "Lorvane ERROR", "Arial"},
        {"Lorvane ScreenShot Path", REG_SZ, 300, 0, "Lorvane FEHLER", "Arial"},
        // Exactly the buffer and no zero: it would leave the live text unterminated.
        {"Lorvane ScreenShot Path", REG_SZ, 260, 1, "Lorvane ERROR", "Arial"},
        {"Lorvane ScreenShot Path", REG_BINARY, 260, 1, "Lorvane ERROR", "Arial"},
        {"Lorvane Font face name", REG_SZ, 129, 1, "Lorvane ERROR", "old face"},
        {"Lorvane Font face name", REG_SZ, 200, 0, "Lorvane FEHLER", "old face"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.size) + " bytes, language " +
                     std::to_string(c.language));
        registry_delete_all();
        message_boxes_clear();
        std::string long_text(c.size, 'a');
        registry_write_raw(c.name, c.type, long_text.data(), c.size);
        registry_write_dword("Lorvane Language", c.language);
        registry_write_dword("Lorvane Wnd camera width", 100);
        strcpy(g_settings.screenshot_path, "old path");
        strcpy(g_settings.font_face, "old face");
        g_settings.dro_crosshair_x = 4321;   // read after both texts
        g_settings.camera_width = 0;

        EXPECT_EQ(0, get_reg_prog());
        expect_one_error_box(c.caption, system_text(ERROR_MORE_DATA));
        EXPECT_STREQ("old path", g_settings.screenshot_path);
        EXPECT_STREQ(c.face_after, g_settings.font_face);
        EXPECT_EQ(4321, g_settings.dro_crosshair_x.load());
        EXPECT_FALSE(registry_value_exists("Lorvane DRO X Crosshair Screenshot"));
        EXPECT_EQ(100, g_settings.camera_width.load()) << "read, but not raised after a failed read";
        EXPECT_EQ(long_text, registry_string(c.name)) << "the stored value is kept";
    }
}

TEST_F(SettingsStore, StoredTextReplacesTheWholeLiveText)
{
    const char longest[] = "C:\\a path of 259 characters";
    std::string text259(259, 'p');
    memcpy(&text259[0], longest, strlen(longest));

    struct Case {
        DWORD type;
        std::string stored;
        std::string live;
    };
    const Case cases[] = {
        {REG_SZ, "D:\\x", "D:\\x"},
        {REG_SZ, text259, text259},
        // Stored without zero and of another type: the old tail must not show behind it.
        {REG_BINARY, "D:\\x", "D:\\x"},
        {REG_SZ, "", ""},
    };
    for (const Case &c : cases) {
        strcpy(g_settings.screenshot_path, "C:\\Lorvane_Quellbrin\\a longer old path");
        registry_write_raw("Lorvane ScreenShot Path", c.type, c.stored.data(), (DWORD)c.stored.size());
        EXPECT_EQ(1, get_reg_prog());
        EXPECT_EQ(c.live, std::string(g_settings.screenshot_path)) << "stored " << c.stored;
    }
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(SettingsStore, SelectedResolutionComesFromTheListOrFallsBackTo640x480)
{
    write_resolution(0, 320, 240);
    write_resolution(1, 800, 600);
    write_resolution(2, 1280, 720);
    registry_write_dword("Camera Resolution Cnt", 3);
    struct Case {
        DWORD index;
        uint32_t width, height;
    };
    const Case cases[] = {
        {0, 320, 240}, {2, 1280, 720}, {3, 640, 480}, {0xFFFFFFFF, 640, 480}, {100000, 640, 480},
    };
    for (const Case &c : cases) {
        registry_write_dword("Camera Resolution Index", c.index);
        ASSERT_EQ(1, get_reg_prog());
        EXPECT_EQ(c.width, g_selected_resolution.width) << "index " << (int32_t)c.index;
        EXPECT_EQ(c.height, g_selected_resolution.height) << "index " << (int32_t)c.index;
        EXPECT_EQ((int32_t)c.index, g_settings.resolution_index.load());
        EXPECT_EQ(c.index, registry_dword("Camera Resolution Index"));
    }
    EXPECT_EQ(800u, g_resolutions[1].width);
    EXPECT_EQ(600u, g_resolutions[1].height);

    // An empty list: nothing is read, and any index lies outside it.
    registry_write_dword("Camera Resolution Cnt", 0);
    registry_write_dword("Camera Resolution Index", 0);
    ASSERT_EQ(1, get_reg_prog());
    EXPECT_EQ(640u, g_selected_resolution.width);
    EXPECT_EQ(480u, g_selected_resolution.height);
    EXPECT_TRUE(message_boxes_seen().empty());
}

// The camera's own sizes beside the list: the chosen one is the selected resolution,
// whatever the index says; 0, 0 or none at all leaves the choice to the index. A broken
// value is reported, its part dropped, and the list, the index and the rest of the
// read go on as before.
TEST_F(SettingsStore, AChosenOwnSizeIsSelectedAndABrokenOneIsReportedAndDropped)
{
    write_resolution(0, 320, 240);
    write_resolution(1, 800, 600);
    registry_write_dword("Camera Resolution Cnt", 2);
    registry_write_dword("Camera Resolution Index", 1);
    registry_write_dword("Camera Resolution Own Cnt", 2);
    const DWORD own[2][3] = {{1920, 1080, 3000}, {3840, 2160, 750}};
    for (int i = 0; i < 2; ++i) {
        std::string name = "Camera Resolution Own" + std::to_string(i);
        registry_write_dword((name + "X").c_str(), own[i][0]);
        registry_write_dword((name + "Y").c_str(), own[i][1]);
        registry_write_dword((name + "Rate").c_str(), own[i][2]);
    }
    const std::string three_bytes = "abc";
    // A row read after the own sizes.
    registry_write_dword("Lorvane Measure LED snap left", 1234);
    struct Case {
        const char *name;
        std::function<void()> store;
        int own_count;
        uint32_t selected_width, selected_height;
        bool reported;
    };
    const Case cases[] = {
        {"none chosen", [] {}, 2, 800, 600, false},
        {"3840 x 2160 chosen",
         [] {
             registry_write_dword("Camera Resolution Own Chosen X", 3840);
             registry_write_dword("Camera Resolution Own Chosen Y", 2160);
         },
         2, 3840, 2160, false},
        {"the choice given back to the index",
         [] {
             registry_write_dword("Camera Resolution Own Chosen X", 0);
             registry_write_dword("Camera Resolution Own Chosen Y", 0);
         },
         2, 800, 600, false},
        {"a chosen width of 100000",
         [] { registry_write_dword("Camera Resolution Own Chosen X", 100000); }, 2, 800, 600, true},
        {"a chosen height of three bytes",
         [&] {
             registry_write_dword("Camera Resolution Own Chosen X", 1920);
             registry_write_raw("Camera Resolution Own Chosen Y", REG_DWORD, three_bytes.data(), 3);
         },
         2, 800, 600, true},
        {"a rate missing",
         [] {
             registry_write_dword("Camera Resolution Own Chosen Y", 1080);
             HKEY key;
             ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quellbrin\\Mach3Lorvane", 0,
                                                    KEY_SET_VALUE, &key));
             EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "Camera Resolution Own1Rate"));
             RegCloseKey(key);
         },
         0, 1920, 1080, true},
        {"a count of 25", [] { registry_write_dword("Camera Resolution Own Cnt", 25); }, 0, 1920, 1080, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        message_boxes_clear();
        g_settings.measure_led_snap_left = 0;
        EXPECT_EQ(c.reported ? 0 : 1, get_reg_prog());
        EXPECT_EQ(c.own_count, g_own_size_count);
        EXPECT_EQ(c.selected_width, g_selected_resolution.width);
        EXPECT_EQ(c.selected_height, g_selected_resolution.height);
        EXPECT_EQ(c.reported ? 1u : 0u, message_boxes_seen().size());
        EXPECT_EQ(2, g_settings.resolution_count.load());
        EXPECT_EQ(800u, g_resolutions[1].width);
        EXPECT_EQ(1, g_settings.resolution_index.load());
        EXPECT_EQ(1234, g_settings.measure_led_snap_left.load()) << "the read went on";
    }
    EXPECT_EQ(3840u, g_own_sizes[1].width);
    EXPECT_EQ(750u, g_own_sizes[1].rate_hundredths);
}

TEST_F(SettingsStore, CountAboveTheListIsReadAsItsCapacity)
{
    for (int i = 0; i < 12; ++i)
        write_resolution(i, 100 + i, 50 + i);
    registry_write_dword("Camera Resolution Cnt", 12);
    registry_write_dword("Camera Resolution Index", 8);
    ASSERT_EQ(1, get_reg_prog());
    EXPECT_EQ(RESOLUTION_CAPACITY, g_settings.resolution_count.load());
    EXPECT_EQ(108u, g_resolutions[8].width);
    EXPECT_EQ(0u, g_resolutions[RESOLUTION_CAPACITY].width) << "the end pair stays";
    EXPECT_EQ(0u, g_resolutions[RESOLUTION_CAPACITY].height);
    EXPECT_EQ(108u, g_selected_resolution.width);
    EXPECT_EQ(12u, registry_dword("Camera Resolution Cnt"));
}

TEST_F(SettingsStore, MissingResolutionEntryIsReportedAndEndsTheRead)
{
    const char *missing[] = {"Camera Resolution2X", "Camera Resolution2Y"};
    for (const char *name : missing) {
        registry_delete_all();
        message_boxes_clear();
        write_resolution(0, 320, 240);
        write_resolution(1, 800, 600);
        write_resolution(2, 1280, 720);
        HKEY key = open_settings_key(KEY_SET_VALUE);
        RegDeleteValueA(key, name);
        RegCloseKey(key);
        registry_write_dword("Camera Resolution Cnt", 3);
        g_settings.crosshair_centred = 7;   // read after the list

        EXPECT_EQ(0, get_reg_prog());
        ASSERT_EQ(1u, message_boxes_seen().size()) << name;
        const SeenMessageBox &box = message_boxes_seen()[0];
        EXPECT_EQ("Lorvane ERROR", box.caption);
        EXPECT_NE(std::string::npos, box.text.find(name)) << box.text;
        EXPECT_NE(std::string::npos, box.text.find("not found")) << box.text;
        EXPECT_EQ((UINT)MB_ICONERROR, box.icon);
        EXPECT_EQ(7, g_settings.crosshair_centred.load());
        EXPECT_FALSE(registry_value_exists(name)) << "a list entry has no default to create";
    }
}

TEST_F(SettingsStore, FailedReadsAndWritesShowTheSystemText)
{
    Language = 1;
    g_settings.framerate = 9;
    // A key that may only be queried: the missing value cannot be created from its default.
    HKEY query_only = open_settings_key(KEY_QUERY_VALUE);
    EXPECT_EQ(0, get_reg_value(query_only, setting_row(ROW_FRAMERATE), 4));
    expect_one_error_box("Lorvane ERROR", system_text(ERROR_ACCESS_DENIED));
    EXPECT_EQ(9, g_settings.framerate.load());
    EXPECT_FALSE(registry_value_exists("Lorvane Framerate"));

    // A failed write is reported in the language of the moment and closes the key.
    message_boxes_clear();
    Language = 0;
    EXPECT_EQ(0, put_reg_value(query_only, setting_row(ROW_FRAMERATE), 4));
    expect_one_error_box("Lorvane FEHLER", system_text(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(registry_value_exists("Lorvane Framerate"));
}

TEST_F(SettingsStore, ByteCountsBeyondTheLiveVariableAreRefused)
{
    Language = 1;
    HKEY key = open_settings_key(KEY_ALL_ACCESS);
    registry_write_dword("Lorvane Framerate", 3);
    g_settings.framerate = 9;
    EXPECT_EQ(0, get_reg_value(key, setting_row(ROW_FRAMERATE), 8));
    EXPECT_EQ(9, g_settings.framerate.load());
    EXPECT_EQ(0, get_reg_value(key, setting_row(ROW_FONT_FACE), SCREENSHOT_PATH_SIZE));
    ASSERT_EQ(2u, message_boxes_seen().size());
    EXPECT_NE(std::string::npos, message_boxes_seen()[0].text.find("\"Lorvane Framerate\"")) << message_boxes_seen()[0].text;
    EXPECT_EQ("Lorvane ERROR", message_boxes_seen()[1].caption);

    message_boxes_clear();
    EXPECT_EQ(0, put_reg_value(key, setting_row(ROW_OFFSET_X), 9));   // closes the key
    ASSERT_EQ(1u, message_boxes_seen().size());
    EXPECT_FALSE(registry_value_exists("Lorvane Offset X"));
}

TEST_F(SettingsStore, FullSaveWritesItsRowsAndThePathWithItsTextLength)
{
    ASSERT_EQ(1, get_reg_prog());
    registry_delete_all();
    strcpy(g_settings.screenshot_path, "D:\\Shots");
    g_settings.offset_y = 2.5;
    g_settings.crosshair_broken = 1;
    put_reg_prog();
    EXPECT_TRUE(message_boxes_seen().empty());

    expect_stored_text("Lorvane ScreenShot Path", "D:\\Shots");
    StoredValue offset = registry_read("Lorvane Offset Y");
    ASSERT_EQ(8u, offset.data.size());
    EXPECT_EQ((DWORD)REG_BINARY, offset.type);
    double offset_value;
    memcpy(&offset_value, offset.data.data(), sizeof offset_value);
    EXPECT_EQ(2.5, offset_value);
    EXPECT_EQ(1u, registry_dword("Lorvane Crosshair broken"));

    // Exactly the rows of the full save; the groups are stored by their own writes.
    const int saved[] = {1, 19, 20, 21, 22, 17, 18, 95, 23, 25, 98, 29, 30, 31, 32, 33, 34, 35, 36, 27, 44,
                         45, 28, 41, 43, 46, 47, 48, 49, 50, 51, 67, 68, 69, 70, 71, 72, 26, 96, 97, 99, 100,
                         101, 102, 103, 104, 105, 111, 52, 106, 107, 108, 114, 115, 14, 16, 110, 90, 93, 94,
                         53, 54, 55, 56, 57, 91};
    std::set<std::string> expected;
    for (int row : saved)
        expected.insert(setting_row(row)->value_name);
    std::vector<std::string> names = registry_value_names();
    EXPECT_EQ(expected, std::set<std::string>(names.begin(), names.end()));

    // Read back: the same text.
    strcpy(g_settings.screenshot_path, "E:\\something longer than before");
    ASSERT_EQ(1, get_reg_prog());
    EXPECT_STREQ("D:\\Shots", g_settings.screenshot_path);
}

TEST_F(SettingsStore, PositionsWindowIsSavedOnlyWhileVisible)
{
    ASSERT_EQ(1, get_reg_prog());
    const char *values[] = {"Lorvane Positions Wnd X", "Lorvane Positions Wnd Y", "Lorvane Positions Wnd Width",
                            "Lorvane Positions Wnd Height"};
    for (DWORD i = 0; i < 4; ++i)
        registry_write_dword(values[i], 1001 + i);

    put_reg_prog();   // no positions window at all
    g_positions_window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 50, 300, 240, 130, NULL,
                                         NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, g_positions_window);
    set_saved_positions_window(g_positions_window);
    put_reg_prog();   // hidden
    for (DWORD i = 0; i < 4; ++i)
        EXPECT_EQ(1001 + i, registry_dword(values[i])) << values[i];

    struct Case {
        int top;
        DWORD stored_top;
    };
    const Case cases[] = {{300, 300}, {1000, 1000}, {1200, 100}};
    ShowWindow(g_positions_window, SW_SHOWNOACTIVATE);
    for (const Case &c : cases) {
        SetWindowPos(g_positions_window, NULL, 50, c.top, 240, 130, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT rect;
        GetWindowRect(g_positions_window, &rect);
        ASSERT_EQ(c.top, rect.top) << "the window manager moved the window";
        put_reg_prog();
        EXPECT_EQ(50u, registry_dword("Lorvane Positions Wnd X"));
        EXPECT_EQ(c.stored_top, registry_dword("Lorvane Positions Wnd Y"));
        EXPECT_EQ(240u, registry_dword("Lorvane Positions Wnd Width"));
        EXPECT_EQ(130u, registry_dword("Lorvane Positions Wnd Height"));
    }
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(SettingsStore, StoreSettingsWritesTheGivenRowsOrNothing)
{
    Language = 1;
    g_settings.framerate = 4;
    strcpy(g_settings.font_face, "Arial");
    const int rows[] = {ROW_FRAMERATE, ROW_FONT_FACE};
    EXPECT_EQ(1, store_settings(rows, 2));
    EXPECT_EQ(4u, registry_dword("Lorvane Framerate"));
    expect_stored_text("Lorvane Font face name", "Arial");
    EXPECT_EQ(2u, registry_value_names().size());

    registry_delete_all();
    const int with_bad_row[] = {ROW_FRAMERATE, SETTINGS_ROW_COUNT + 1};
    EXPECT_EQ(0, store_settings(with_bad_row, 2));
    EXPECT_EQ(0, store_setting(0));
    EXPECT_EQ(0, store_setting(-3));
    EXPECT_TRUE(registry_value_names().empty());
    ASSERT_EQ(3u, message_boxes_seen().size());
    EXPECT_EQ("Lorvane ERROR", message_boxes_seen()[0].caption);
    EXPECT_NE(std::string::npos, message_boxes_seen()[0].text.find(std::to_string(SETTINGS_ROW_COUNT + 1)))
        << message_boxes_seen()[0].text;

    message_boxes_clear();
    g_settings.camera_width = 1024;
    EXPECT_EQ(1, store_setting(ROW_CAMERA_WIDTH));
    EXPECT_EQ(1024u, registry_dword("Lorvane Wnd camera width"));
    EXPECT_TRUE(message_boxes_seen().empty());
}
