// The group writes against the real (Wine) registry. The registry writes of this
// program are watched through its import of RegSetValueExA, which records the value
// names in order and can refuse one of them.
#include <gtest/gtest.h>

#include "common/message_catalogue.h"
#include "import_patch.h"
#include "message_box_hook.h"
#include "registry_helpers.h"
#include "settings/group_writes.h"
#include "settings/settings_table.h"
#include "system_text.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

typedef LONG(WINAPI *SetValueFunction)(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);

SetValueFunction g_real_set_value;
std::vector<std::string> g_written;
std::string g_refused_name;

LONG WINAPI watched_set_value(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    std::string value_name = name ? name : "";
    if (value_name == g_refused_name)
        return ERROR_ACCESS_DENIED;
    g_written.push_back(value_name);
    return g_real_set_value(key, name, reserved, type, data, size);
}

std::vector<std::string> value_names(const std::vector<int> &rows)
{
    std::vector<std::string> names;
    for (int row : rows)
        names.push_back(setting_row(row)->value_name);
    return names;
}

class GroupWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry_delete_all();
        message_boxes_clear();
        message_box_hook_install();
        Language = LANGUAGE_ENGLISH;
        g_written.clear();
        g_refused_name.clear();
        void *real = patch_import(GetModuleHandleA(NULL), "advapi32.dll", "RegSetValueExA",
                                  reinterpret_cast<void *>(&watched_set_value));
        ASSERT_NE(nullptr, real) << "RegSetValueExA is not imported";
        g_real_set_value = reinterpret_cast<SetValueFunction>(real);
    }
    void TearDown() override
    {
        if (g_real_set_value)
            patch_import(GetModuleHandleA(NULL), "advapi32.dll", "RegSetValueExA",
                         reinterpret_cast<void *>(g_real_set_value));
        message_box_hook_remove();
    }
};

}  // namespace

TEST_F(GroupWrites, EachGroupStoresItsValuesInOrderFromTheLiveValues)
{
    struct Group {
        const char *name;
        int (*write)();
        std::vector<int> rows;
    };
    const Group groups[] = {
        {"circle colour", put_reg_circle_color, {2, 3, 4}},
        {"crosshair colour", put_reg_crosshair_color, {6, 7, 8}},
        {"crosshair scroll", put_reg_crosshair_scroll, {106, 107, 109}},
        {"circle diameter", put_reg_circle_diameter, {5}},
        {"rectangle", put_reg_rectangle, {9, 10, 11, 12, 13, 15}},
        {"start point", put_reg_start_point, {58, 62, 63, 64, 65, 61, 42, 43, 66}},
        {"font", put_reg_font, {77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 92}},
    };
    // A distinct live value per row shows that each value comes from its own variable.
    for (int row = 2; row <= 115; ++row)
        if (setting_row(row)->type == REG_DWORD)
            setting_word(row).store(1000 + row);
    g_working_circle_diameter = 1005;
    strcpy(g_settings.font_face, "Courier New");

    for (const Group &group : groups) {
        registry_delete_all();
        g_written.clear();
        group.write();
        EXPECT_EQ(value_names(group.rows), g_written) << group.name;
        EXPECT_EQ(group.rows.size(), registry_value_names().size()) << group.name;
        for (int row : group.rows) {
            if (row != ROW_FONT_FACE) {
                EXPECT_EQ((DWORD)(1000 + row), registry_dword(setting_row(row)->value_name))
                    << group.name << ": " << setting_row(row)->value_name;
            }
        }
    }
    EXPECT_EQ("Courier New", registry_string("Lorvane Font face name"));
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(GroupWrites, FontFaceIsStoredAsItsTextWithoutTheZero)
{
    registry_write_raw("Lorvane Font face name", REG_SZ, "Times New Roman", 16);
    strcpy(g_settings.font_face, "Arial");
    put_reg_font();
    StoredValue face = registry_read("Lorvane Font face name");
    ASSERT_TRUE(face.exists);
    EXPECT_EQ((DWORD)REG_SZ, face.type);
    EXPECT_EQ(std::vector<unsigned char>({'A', 'r', 'i', 'a', 'l'}), face.data);
}

TEST_F(GroupWrites, CircleDiameterStoresTheWorkingDiameter)
{
    g_settings.circle_diameter = 50;
    g_working_circle_diameter = 73;
    put_reg_circle_diameter();
    EXPECT_EQ(73u, registry_dword("Lorvane circle Diameter"));
    EXPECT_EQ(73, g_settings.circle_diameter.load());
}

TEST_F(GroupWrites, FailedWriteEndsTheGroupAndKeepsTheEarlierValues)
{
    g_refused_name = "Lorvane Font weight";
    put_reg_font();
    EXPECT_EQ(value_names({77, 78, 79, 80}), g_written);
    EXPECT_EQ(4u, registry_value_names().size());
    EXPECT_FALSE(registry_value_exists("Lorvane Font face name"));
    ASSERT_EQ(1u, message_boxes_seen().size());
    const SeenMessageBox &box = message_boxes_seen()[0];
    EXPECT_EQ("Lorvane ERROR", box.caption);
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED), box.text);
    EXPECT_EQ((UINT)MB_ICONERROR, box.icon);

    // The next group opens its own key: one refusal does not spoil it.
    g_refused_name.clear();
    message_boxes_clear();
    put_reg_circle_color();
    EXPECT_TRUE(registry_value_exists("Lorvane Color value blue circle"));
    EXPECT_TRUE(message_boxes_seen().empty());
}
