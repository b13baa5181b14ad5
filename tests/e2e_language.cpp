// The language the plug-in speaks: its submenu in the host's menu bar after start-up,
// and the captions of its error boxes while the language is still being chosen.
#include "plugin_fixture.h"
#include "resources/version.h"

#include <string>
#include <vector>

namespace {

const char *const ENGLISH_ITEMS[] = {"Start camera", "Move position windows insight", "Reset Settings to Default",
                                     "Help for Lorvane"};
const char *const GERMAN_ITEMS[] = {"Kamera starten", "Positions Fenster in Sichtbereich verschieben",
                                    "Werte auf Standard zur\xFC" "ckstellen", "Hilfe f\xFCr Lorvane"};

std::string menu_text(HMENU menu, int position)
{
    char text[128] = "";
    GetMenuStringA(menu, (UINT)position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The submenu the plug-in hooked into "PlugIn Control" under its name text.
HMENU plugin_submenu(const std::string &caption)
{
    HMENU plugin_control = standin_plugin_control_menu();
    HMENU found = NULL;
    for (int position = 0; position < GetMenuItemCount(plugin_control); ++position) {
        HMENU submenu = GetSubMenu(plugin_control, position);
        if (submenu && menu_text(plugin_control, position) == caption) {
            EXPECT_TRUE(found == NULL) << "a second submenu named " << caption;
            found = submenu;
        }
    }
    return found;
}

void expect_submenu_items(HMENU submenu, const char *const (&texts)[4])
{
    ASSERT_EQ(4, GetMenuItemCount(submenu));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((UINT)(standin_first_command() + i), GetMenuItemID(submenu, i)) << "item " << i;
        EXPECT_EQ(texts[i], menu_text(submenu, i)) << "item " << i;
    }
}

class LanguageChoice : public PluginTest {};

TEST_F(LanguageChoice, FreshRegistryGivesTheEnglishSubmenu)
{
    start();
    EXPECT_EQ(LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT, pro_name_);
    HMENU submenu = plugin_submenu(pro_name_);
    ASSERT_TRUE(submenu != NULL);
    expect_submenu_items(submenu, ENGLISH_ITEMS);
    EXPECT_EQ(1u, registry_dword("Lorvane Language"));
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(LanguageChoice, StoredGermanGivesTheGermanSubmenu)
{
    registry_write_dword("Lorvane Language", 0);
    start();
    HMENU submenu = plugin_submenu(pro_name_);
    ASSERT_TRUE(submenu != NULL);
    expect_submenu_items(submenu, GERMAN_ITEMS);
    std::string help = menu_text(submenu, 3);
    ASSERT_GT(help.size(), 7u);
    EXPECT_EQ(0xFC, (unsigned char)help[7]) << "u umlaut of \"Hilfe f\xFCr Lorvane\" in Windows-1252";
}

TEST_F(LanguageChoice, StoredLanguageOutsideBothSlotsShowsEnglish)
{
    registry_write_dword("Lorvane Language", 7);
    start();
    HMENU submenu = plugin_submenu(pro_name_);
    ASSERT_TRUE(submenu != NULL);
    expect_submenu_items(submenu, ENGLISH_ITEMS);
    EXPECT_EQ(7u, registry_dword("Lorvane Language")) << "the stored value is the user's, not rewritten";
}

// Under Wine the thread's keyboard layout follows the process locale. ctest runs a
// suite named KeyboardLayout_<locale> with LC_ALL=<locale>.UTF-8 (tests/CMakeLists.txt).
class LayoutTest : public PluginTest {
protected:
    void require_layout(UINT_PTR layout)
    {
        ASSERT_EQ(layout, (UINT_PTR)GetKeyboardLayout(0))
            << "keyboard layout of this thread; run through ctest, which sets LC_ALL";
    }

    // A "Lorvane Language" of eight bytes cannot be read into its four: the first row
    // of every full read fails, so the language is never loaded from the registry.
    // Returns the caption of the first box of InitControl's read and of
    // PostInitControl's read.
    void start_with_unreadable_language(std::string *init_caption, std::string *post_init_caption)
    {
        const unsigned char eight_bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        registry_write_raw("Lorvane Language", REG_BINARY, eight_bytes, sizeof eight_bytes);
        load();
        started_ = true;
        standin_hand_over_callbacks();
        pro_name_ = standin_call_set_pro_name();
        standin_call_init_control();
        ASSERT_FALSE(message_boxes_seen().empty()) << "InitControl's read reported nothing";
        *init_caption = message_boxes_seen()[0].caption;
        message_boxes_clear();
        standin_call_post_init_control();
        ASSERT_FALSE(message_boxes_seen().empty()) << "PostInitControl's read reported nothing";
        *post_init_caption = message_boxes_seen()[0].caption;
    }
};

class KeyboardLayout_de_DE : public LayoutTest {};
class KeyboardLayout_de_AT : public LayoutTest {};
class KeyboardLayout_en_US : public LayoutTest {};

TEST_F(KeyboardLayout_de_DE, GermanLastsUntilTheStoredLanguageIsRead)
{
    ASSERT_NO_FATAL_FAILURE(require_layout(0x04070407));
    std::string init_caption, post_init_caption;
    ASSERT_NO_FATAL_FAILURE(start_with_unreadable_language(&init_caption, &post_init_caption));
    EXPECT_EQ("Lorvane FEHLER", init_caption);
    EXPECT_EQ("Lorvane FEHLER", post_init_caption);
    HMENU submenu = plugin_submenu(pro_name_);
    ASSERT_TRUE(submenu != NULL);
    expect_submenu_items(submenu, GERMAN_ITEMS);
}

TEST_F(KeyboardLayout_de_DE, FreshRegistryStillEndsInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(require_layout(0x04070407));
    start();
    HMENU submenu = plugin_submenu(pro_name_);
    ASSERT_TRUE(submenu != NULL);
    expect_submenu_items(submenu, ENGLISH_ITEMS);
}

TEST_F(KeyboardLayout_de_AT, OtherGermanLayoutsSelectEnglish)
{
    ASSERT_NO_FATAL_FAILURE(require_layout(0x0C070C07));
    std::string init_caption, post_init_caption;
    ASSERT_NO_FATAL_FAILURE(start_with_unreadable_language(&init_caption, &post_init_caption));
    EXPECT_EQ("Lorvane FEHLER", init_caption);
    EXPECT_EQ("Lorvane ERROR", post_init_caption);
    HMENU submenu = plugin_submenu(pro_name_);
    ASSERT_TRUE(submenu != NULL);
    expect_submenu_items(submenu, ENGLISH_ITEMS);
}

TEST_F(KeyboardLayout_en_US, FirstReadIsReportedInGermanThenInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(require_layout(0x04090409));
    std::string init_caption, post_init_caption;
    ASSERT_NO_FATAL_FAILURE(start_with_unreadable_language(&init_caption, &post_init_caption));
    // Nothing has chosen a language before InitControl's read: the German slot.
    EXPECT_EQ("Lorvane FEHLER", init_caption);
    EXPECT_EQ("Lorvane ERROR", post_init_caption);
}

}  // namespace
