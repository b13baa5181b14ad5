// Text lookup by language and the renaming of the plug-in's host submenu.
#include <gtest/gtest.h>

#include "common/host_access.h"
#include "common/message_catalogue.h"
#include "resources/version.h"
#include "settings/menu_texts.h"
#include "settings/settings_table.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

struct ExpectedText {
    int id;
    int language;
    const char *bytes;   // Windows-1252
};

// Entries whose bytes are easy to get wrong: umlauts and sharp s, line-break order,
// embedded quotes, backslashes, the shared and the differing slots.
const ExpectedText TRICKY_TEXTS[] = {
    {MSG_HELP_FOR_LORVANE, LANGUAGE_GERMAN, "Hilfe f\xFCr Lorvane"},
    {MSG_NO_HELP_AVAILABLE, LANGUAGE_GERMAN, "Application path == 0\n\r Hilfe nicht verf\xFCgbar"},
    {MSG_NO_HELP_AVAILABLE, LANGUAGE_ENGLISH, "Application path == 0\n\r No help available"},
    {MSG_NO_DIRECTION, LANGUAGE_ENGLISH,
     "No Add or Sub direction specified. No execution!\n\rPlease specify in CONFIG Dialog"},
    {MSG_NO_DIRECTION, LANGUAGE_GERMAN,
     "Es wurde keine Add- oder Sub Richtung angegeben. Keine Ausf\xFChrung!\n\rBitte in CONFIG Dialog festlegen"},
    {MSG_TERMINATING_NOT_POSSIBLE, LANGUAGE_ENGLISH, "Terminating currently not possible. \"Move offsett\" busy!"},
    {MSG_TERMINATING_NOT_POSSIBLE, LANGUAGE_GERMAN,
     "Beenden zur Zeit nicht m\xF6glich, da \"Verrechnung\" noch l\xE4uft!"},
    {MSG_MOVING_OFFSET_MACHINE_COORDS, LANGUAGE_GERMAN,
     "(\"Offset Verrechnung\" nicht m\xF6glich, wenn Maschinenkoordinaten ausgew\xE4hlt!"},
    {MSG_HELP_FILE, LANGUAGE_ENGLISH, "C:\\Lorvane_Quellbrin\\LorvaneHelpEng.chm"},
    {MSG_HELP_FILE, LANGUAGE_GERMAN, "C:\\Lorvane_Quellbrin\\LorvaneHelpGer.chm"},
    {MSG_KAMERA_AUFLOESUNG, LANGUAGE_ENGLISH, "Kamera Aufl\xF6sung"},
    {MSG_KAMERA_AUFLOESUNG, LANGUAGE_GERMAN, "Kamera Aufl\xF6sung"},
    {MSG_CROSSHAIR_SCOLLING_ENABLED, LANGUAGE_ENGLISH, "Crosshair scolling enabled"},
    {MSG_CROSSHAIR_SCOLLING_ENABLED, LANGUAGE_GERMAN, "Fadenkreuz verschieben"},
    {MSG_CLOSE, LANGUAGE_GERMAN, "schlie\xDF" "en"},
    {MSG_CHANGE, LANGUAGE_GERMAN, "\xE4ndern"},
    {MSG_SHOW_CROSSHAIR, LANGUAGE_GERMAN, "Faden-  kreuz ein"},
    {MSG_LORVANE_ERROR, LANGUAGE_GERMAN, "Lorvane FEHLER"},
    {MSG_LORVANE_ERROR, LANGUAGE_ENGLISH, "Lorvane ERROR"},
};

TEST(CatalogueTexts, HoldTheExactWindows1252Bytes)
{
    for (const ExpectedText &expected : TRICKY_TEXTS) {
        Language = expected.language;
        EXPECT_STREQ(expected.bytes, catalogue_text(expected.id))
            << "message " << expected.id << ", language " << expected.language;
    }
}

TEST(CatalogueTexts, LanguageOutsideTheTwoSlotsShowsEnglish)
{
    const int stored_values[] = {2, 7, -1, INT32_MIN, INT32_MAX};
    for (int stored : stored_values) {
        Language = stored;
        EXPECT_EQ(LANGUAGE_ENGLISH, current_language()) << stored;
        EXPECT_STREQ("Start camera", catalogue_text(MSG_START_CAMERA)) << stored;
        EXPECT_STREQ("Lorvane ERROR", catalogue_text(MSG_LORVANE_ERROR)) << stored;
    }
    Language = LANGUAGE_GERMAN;
    EXPECT_EQ(LANGUAGE_GERMAN, current_language());
    EXPECT_STREQ("Kamera starten", catalogue_text(MSG_START_CAMERA));
}

TEST(CatalogueTexts, NumberOutsideTheCatalogueGivesAnEmptyText)
{
    Language = LANGUAGE_ENGLISH;
    EXPECT_STREQ("", catalogue_text(-1));
    EXPECT_STREQ("", catalogue_text(MESSAGE_COUNT));
    EXPECT_STREQ("Crosshair centered AND Move crosshair not allowed", catalogue_text(MSG_CENTRED_AND_SCROLLING));
    EXPECT_STREQ("not used", catalogue_text(MSG_MEASURE_POINT_NOT_USED));
    EXPECT_STRNE("", catalogue_text(MESSAGE_COUNT - 1)) << "the last text";
}

// A host main window whose menu bar holds the plug-in's submenu inside
// "PlugIn Control", next to a host item, with placeholder texts.
class MenuTexts : public ::testing::Test {
protected:
    enum { FIRST = 4100 };

    void SetUp() override
    {
        menu_bar_ = CreateMenu();
        AppendMenuA(menu_bar_, MF_STRING, 10, "File");
        plugin_control_ = CreatePopupMenu();
        AppendMenuA(plugin_control_, MF_STRING, 20, "Host item");
        submenu_ = CreatePopupMenu();
        for (int i = 0; i < MENU_COMMAND_COUNT; ++i)
            AppendMenuA(submenu_, MF_STRING, FIRST + i, "placeholder");
        // The next id belongs to someone else and must keep its text.
        AppendMenuA(plugin_control_, MF_STRING, FIRST + MENU_COMMAND_COUNT, "Not ours");
        AppendMenuA(plugin_control_, MF_POPUP | MF_STRING, (UINT_PTR)submenu_,
                    LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT);
        AppendMenuA(menu_bar_, MF_POPUP | MF_STRING, (UINT_PTR)plugin_control_, "PlugIn Control");
        window_ = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, menu_bar_,
                                  GetModuleHandleA(NULL), NULL);
        ASSERT_TRUE(window_ != NULL);

        view_object_.assign(VIEW_OBJECT_SIZE, 0);
        view_block_.assign(VIEW_BLOCK_SIZE, 0);
        memcpy(&view_object_[VIEW_OBJECT_MAIN_HWND], &window_, sizeof window_);
        unsigned char *object = view_object_.data();
        memcpy(&view_block_[VIEW_OBJECT_PTR], &object, sizeof object);
        g_view = view_block_.data();
        g_first_command = FIRST;
    }

    void TearDown() override
    {
        g_view = NULL;
        DestroyWindow(window_);
    }

    std::string text_of(int command)
    {
        char text[128] = "";
        GetMenuStringA(menu_bar_, (UINT)command, text, sizeof text, MF_BYCOMMAND);
        return text;
    }

    HWND window_ = NULL;
    HMENU menu_bar_ = NULL, plugin_control_ = NULL, submenu_ = NULL;
    std::vector<unsigned char> view_block_, view_object_;
};

TEST_F(MenuTexts, FollowTheCurrentLanguage)
{
    Language = LANGUAGE_GERMAN;
    set_menu_texts();
    EXPECT_EQ("Kamera starten", text_of(FIRST));
    EXPECT_EQ("Positions Fenster in Sichtbereich verschieben", text_of(FIRST + 1));
    EXPECT_EQ("Werte auf Standard zur\xFC" "ckstellen", text_of(FIRST + 2));
    EXPECT_EQ("Hilfe f\xFCr Lorvane", text_of(FIRST + 3));

    Language = LANGUAGE_ENGLISH;
    set_menu_texts();
    EXPECT_EQ("Start camera", text_of(FIRST));
    EXPECT_EQ("Move position windows insight", text_of(FIRST + 1));
    EXPECT_EQ("Reset Settings to Default", text_of(FIRST + 2));
    EXPECT_EQ("Help for Lorvane", text_of(FIRST + 3));

    EXPECT_EQ("Not ours", text_of(FIRST + MENU_COMMAND_COUNT));
    EXPECT_EQ("Host item", text_of(20));
}

TEST_F(MenuTexts, ChangeOnlyTypeAndTextOfTheItems)
{
    CheckMenuItem(submenu_, FIRST + 1, MF_BYCOMMAND | MF_CHECKED);
    EnableMenuItem(submenu_, FIRST + 2, MF_BYCOMMAND | MF_GRAYED);
    Language = LANGUAGE_GERMAN;
    set_menu_texts();

    ASSERT_EQ(MENU_COMMAND_COUNT, GetMenuItemCount(submenu_));
    for (int i = 0; i < MENU_COMMAND_COUNT; ++i) {
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
        ASSERT_TRUE(GetMenuItemInfoA(submenu_, (UINT)i, TRUE, &item));
        EXPECT_EQ((UINT)(FIRST + i), item.wID) << "position " << i;
        EXPECT_EQ((UINT)MFT_STRING, item.fType) << "position " << i;
    }
    EXPECT_EQ((UINT)MF_CHECKED, GetMenuState(submenu_, FIRST + 1, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ((UINT)MF_GRAYED, GetMenuState(submenu_, FIRST + 2, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(submenu_, GetSubMenu(plugin_control_, 2));
}

}  // namespace
