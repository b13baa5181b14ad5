// The configuration dialog, opened by the host's Config and driven through its real
// controls.
#include "dialog_fixture.h"
#include "resources/resource.h"
#include "resources/version.h"

#include <shlobj.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

double registry_double(const char *name)
{
    StoredValue stored = registry_read(name);
    double value = -12345.0;
    if (stored.exists && stored.data.size() == sizeof value)
        memcpy(&value, stored.data.data(), sizeof value);
    return value;
}

void registry_write_double(const char *name, double value)
{
    registry_write_raw(name, REG_BINARY, &value, sizeof value);
}

void registry_write_text(const char *name, const char *text)
{
    registry_write_raw(name, REG_SZ, text, (DWORD)strlen(text) + 1);
}

std::string menu_item_text(int command)
{
    char text[128] = "";
    GetMenuStringA(GetMenu(standin_main_window()), (UINT)command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// The last box shown, or an empty one.
SeenMessageBox last_box()
{
    return message_boxes_seen().empty() ? SeenMessageBox() : message_boxes_seen().back();
}

// Presses OK and returns the text of the box it showed ("" for none); the dialog is
// then expected open exactly when a box was shown.
std::string press_ok(HWND dialog)
{
    size_t before = message_boxes_seen().size();
    click(dialog, IDC_CONFIG_OK);
    std::string text = message_boxes_seen().size() > before ? last_box().text : std::string();
    EXPECT_EQ(dialog_shown(dialog), !text.empty()) << "after the box \"" << text << "\"";
    return text;
}

class ConfigDialog : public DialogTest {
protected:
    void start_plugin() { ASSERT_NO_FATAL_FAILURE(start_synthetic(640, 480)); }
};

} // namespace

// The host may call Config before any camera start: the dialog loads the rich edit
// library itself, and its rich edit boxes show and take their values.
TEST_F(ConfigDialog, OpensAsTheFirstCallWithWorkingRichEditsAndItsTexts)
{
    registry_write_double("Lorvane Offset X", 2.5);
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    ASSERT_EQ(GetModuleHandleA("riched20.dll"), (HMODULE)NULL);
    run_config([](HWND dialog) {
        EXPECT_EQ(window_title(dialog), LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Mach3 Config " LORVANE_AUTHOR_CREDIT);
        char kind[32] = "";
        GetClassNameA(GetDlgItem(dialog, IDC_CONFIG_OFFSET_X), kind, sizeof kind);
        EXPECT_STREQ(kind, "RichEdit20A");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_OFFSET_X), "2.500000");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_OFFSET_Y), "0.000000");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SPEED), "10");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CROSSHAIR_GAP), "10");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_LED_CAMERA_ON), "1102");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_ORDER_X), "1");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_ORDER_Y), "2");
        EXPECT_EQ(combo_items(dialog, IDC_CONFIG_ORDER_X), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SCREENSHOT_PATH), "C:\\Lorvane_Quellbrin");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CAMERA_SIZE_X), "X: 640");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CAMERA_SIZE_Y), "Y: 480");
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_CAMERA_1));
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_LANGUAGE_ENGLISH));
        // Run-time texts, a stored caption kept, and the hidden distance boxes.
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_OFFSETTING_GROUP), "Verfahren");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_LPT_INTERFACE), "LPT interfcae is used");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SHOW_MOVE_OFFSET_BUTTON), "Show button \"Move Offset\" on main window");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CHANGE_RESOLUTION), "change");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CANCEL), "Cancel");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_REPORT_ERRORS), "Report Errors");
        EXPECT_FALSE(is_shown(dialog, IDC_CONFIG_SHOW_DIST_Z));
        EXPECT_TRUE(is_shown(dialog, IDC_CONFIG_SHOW_DIST_Y));
        set_item_text(dialog, IDC_CONFIG_OFFSET_Y, "-0.25");
        // The order fields take any number typed, not only their two items.
        set_item_text(dialog, IDC_CONFIG_ORDER_X, "7");
        EXPECT_EQ(press_ok(dialog), "");
    });
    EXPECT_EQ(registry_dword("Lorvane Move order X"), 7u);
    EXPECT_NE(GetModuleHandleA("riched20.dll"), (HMODULE)NULL);
    EXPECT_EQ(registry_double("Lorvane Offset X"), 2.5);
    EXPECT_EQ(registry_double("Lorvane Offset Y"), -0.25);
}

// Speed 1 to 10000 and a gap of at most 500; a refused value keeps the dialog open
// with everything as entered.
TEST_F(ConfigDialog, SpeedAndGapOutsideTheirLimitsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    struct Case {
        const char *speed;
        const char *gap;
        const char *refusal;   // "" when accepted
    };
    static const Case cases[] = {
        {"", "10", "Invalid speed value"},
        {"0", "10", "Invalid speed value"},
        {"10001", "10", "Invalid speed value"},
        {"5", "501", "Invalid speed value"},
        {"1", "500", ""},
        {"10000", "0", ""},
        {"20", "-5", ""},
    };
    for (const Case &c : cases) {
        message_boxes_clear();
        run_config([&](HWND dialog) {
            set_item_text(dialog, IDC_CONFIG_SPEED, c.speed);
            set_item_text(dialog, IDC_CONFIG_CROSSHAIR_GAP, c.gap);
            EXPECT_EQ(press_ok(dialog), c.refusal) << c.speed << " / " << c.gap;
            if (*c.refusal) {
                EXPECT_EQ(last_box().caption, "Lorvane ERROR");
                EXPECT_EQ(last_box().owner, (HWND)NULL);
                EXPECT_EQ(item_text(dialog, IDC_CONFIG_SPEED), c.speed);
                click(dialog, IDC_CONFIG_CANCEL);
            }
        });
        if (!*c.refusal) {
            EXPECT_EQ(registry_dword("Lorvane F speed"), (DWORD)atoi(c.speed));
            EXPECT_EQ(registry_dword("Lorvane Crosshair gap"), (DWORD)atoi(c.gap));
        }
    }
}

TEST_F(ConfigDialog, OffsetsTakeACommaAndRefuseASecondDelimiter)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        for (const char *refused : {"1,2.5", "1..5", "1,5,"}) {
            set_item_text(dialog, IDC_CONFIG_OFFSET_X, refused);
            EXPECT_EQ(press_ok(dialog), "More then 1 delimiter") << refused;
        }
        // A number too large for a double, and a text too long to be a number.
        for (const std::string &unreadable : {std::string("1e999"), std::string(200, '7')}) {
            set_item_text(dialog, IDC_CONFIG_OFFSET_X, unreadable);
            EXPECT_EQ(press_ok(dialog), "Invalid entry") << unreadable;
        }
        set_item_text(dialog, IDC_CONFIG_OFFSET_X, "1,5");
        set_item_text(dialog, IDC_CONFIG_OFFSET_Y, "1.2.3");
        EXPECT_EQ(press_ok(dialog), "More then 1 delimiter");
        set_item_text(dialog, IDC_CONFIG_OFFSET_Y, " -2,25mm");
        EXPECT_EQ(press_ok(dialog), "");
    });
    EXPECT_EQ(registry_double("Lorvane Offset X"), 1.5);
    EXPECT_EQ(registry_double("Lorvane Offset Y"), -2.25);
}

// A centred crosshair cannot be moved: neither OK nor Cancel closes the dialog while
// both boxes are checked, and Escape and the close box never do.
TEST_F(ConfigDialog, BothCrosshairBoxesCheckedKeepOkAndCancelFromClosing)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        ASSERT_TRUE(is_checked(dialog, IDC_CONFIG_CROSSHAIR_CENTRED));
        click(dialog, IDC_CONFIG_CROSSHAIR_SCROLLING);
        for (int button : {IDC_CONFIG_OK, IDC_CONFIG_CANCEL}) {
            message_boxes_clear();
            click(dialog, button);
            ASSERT_EQ(message_boxes_seen().size(), 1u) << button;
            EXPECT_EQ(last_box().text, "Crosshair centered AND Move crosshair not allowed");
            EXPECT_EQ(last_box().caption, "Lorvane ERROR");
            EXPECT_EQ(last_box().icon, (UINT)MB_ICONERROR);
            EXPECT_EQ(last_box().owner, dialog);
            EXPECT_TRUE(dialog_shown(dialog)) << button;
        }
        // Escape and the title bar's close box send IDCANCEL, which is not a button of
        // the dialog; Enter presses OK.
        message_boxes_clear();
        PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        pump_dialog(dialog);
        EXPECT_TRUE(dialog_shown(dialog));
        EXPECT_TRUE(message_boxes_seen().empty());
        PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
        pump_dialog(dialog);
        ASSERT_EQ(message_boxes_seen().size(), 1u);
        EXPECT_EQ(last_box().text, "Crosshair centered AND Move crosshair not allowed");
        EXPECT_TRUE(dialog_shown(dialog));
        click(dialog, IDC_CONFIG_CROSSHAIR_CENTRED);
        click(dialog, IDC_CONFIG_CANCEL);
        EXPECT_FALSE(dialog_shown(dialog));
    });
}

TEST_F(ConfigDialog, LanguageClickThenCancelKeepsTheNewLanguageAndRenamesTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        click(dialog, IDC_CONFIG_LANGUAGE_GERMAN);
        EXPECT_EQ(registry_dword("Lorvane Language"), 0u);
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CANCEL), "abbrechen");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CHANGE_RESOLUTION), "\xE4" "ndern");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CAMERA_GROUP), "Kamera Aufl\xF6sungungen");
        click(dialog, IDC_CONFIG_CANCEL);
    });
    EXPECT_EQ(registry_dword("Lorvane Language"), 0u);
    const char *const german_items[] = {"Kamera starten", "Positions Fenster in Sichtbereich verschieben",
                                        "Werte auf Standard zur\xFC" "ckstellen", "Hilfe f\xFCr Lorvane"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu_item_text(standin_first_command() + i), german_items[i]) << i;
    // The next opening speaks German from the start.
    run_config([](HWND dialog) {
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_LANGUAGE_GERMAN));
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_OK), "OK");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_PLUGIN_SETTINGS_GROUP), "Plugin Einstellungen");
        click(dialog, IDC_CONFIG_CANCEL);
    });
}

TEST_F(ConfigDialog, AnAxisTheHostDisablesHasBothBoxesDisabledAndUnchecked)
{
    for (const char *name : {"Lorvane Show pos of axis X", "Lorvane Show distance of axis X",
                             "Lorvane Show pos of axis Z", "Lorvane Show distance of axis Z"})
        registry_write_dword(name, 1);
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    standin_set_axis_enabled(2, false);
    run_config([](HWND dialog) {
        EXPECT_TRUE(is_enabled(dialog, IDC_CONFIG_SHOW_POS_X));
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_SHOW_POS_X));
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_SHOW_DIST_X));
        EXPECT_FALSE(is_enabled(dialog, IDC_CONFIG_SHOW_POS_Z));
        EXPECT_FALSE(is_enabled(dialog, IDC_CONFIG_SHOW_DIST_Z));
        EXPECT_FALSE(is_checked(dialog, IDC_CONFIG_SHOW_POS_Z));
        EXPECT_FALSE(is_checked(dialog, IDC_CONFIG_SHOW_DIST_Z));
        // A click on an enabled box sets its setting at once.
        click(dialog, IDC_CONFIG_SHOW_POS_X);
        EXPECT_EQ(registry_dword("Lorvane Show pos of axis X"), 0u);
        click(dialog, IDC_CONFIG_CANCEL);
    });
    EXPECT_EQ(registry_dword("Lorvane Show pos of axis X"), 0u);
}

// The LPT-only options follow their switch, and the warning signs explain them.
TEST_F(ConfigDialog, LptOnlyOptionsFollowTheLptSwitch)
{
    registry_write_dword("Terminate after offsetting", 1);
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        for (int id : {IDC_CONFIG_ZERO_DRO_AFTER_OFFSET, IDC_CONFIG_TERMINATE_AFTER_OFFSET}) {
            EXPECT_FALSE(is_enabled(dialog, id)) << id;
            EXPECT_FALSE(is_checked(dialog, id)) << id;
        }
        // A stored option without the interface is cleared for good.
        EXPECT_EQ(registry_dword("Terminate after offsetting"), 0u);
        click(dialog, IDC_CONFIG_LPT_INTERFACE);
        EXPECT_TRUE(is_enabled(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET));
        EXPECT_TRUE(is_enabled(dialog, IDC_CONFIG_TERMINATE_AFTER_OFFSET));
        click(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET);
        EXPECT_EQ(registry_dword("Set DRO to 0 after offsetting"), 1u);
        click(dialog, IDC_CONFIG_LPT_INTERFACE);
        EXPECT_FALSE(is_checked(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET));
        EXPECT_FALSE(is_enabled(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET));
        EXPECT_EQ(registry_dword("Set DRO to 0 after offsetting"), 0u);
        EXPECT_EQ(registry_dword("LPT interface used"), 0u);

        message_boxes_clear();
        notify(dialog, IDC_CONFIG_ZERO_DRO_SIGN_RIGHT, STN_CLICKED);
        notify(dialog, IDC_CONFIG_TERMINATE_SIGN_LEFT, STN_CLICKED);
        ASSERT_EQ(message_boxes_seen().size(), 2u);
        EXPECT_EQ(message_boxes_seen()[0].text,
                  "\"Reset DRO to 0 after offsetting \" is only available, if machine is controled by the LPT interface");
        EXPECT_EQ(message_boxes_seen()[1].text,
                  "\"Terminate plugin after offseting\" is only available, if machine is controled by the LPT interface");
        EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane info");
        EXPECT_EQ(message_boxes_seen()[0].owner, dialog);
        click(dialog, IDC_CONFIG_CANCEL);
    });
}

// Add and Sub of an axis both set: all four buttons are cleared with a message, and
// OK stores them cleared.
TEST_F(ConfigDialog, AddAndSubBothSetAreClearedWithAMessage)
{
    struct Case {
        DWORD x_add, x_sub, y_add, y_sub;
        bool refused;
    };
    static const Case cases[] = {
        {1, 1, 0, 0, true},
        {1, 1, 1, 1, true},
        {1, 0, 0, 1, false},
        {0, 0, 0, 0, false},
    };
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    for (const Case &c : cases) {
        registry_write_dword("Lorvane Offset X add", c.x_add);
        registry_write_dword("Lorvane Offset X sub", c.x_sub);
        registry_write_dword("Lorvane Offset Y add", c.y_add);
        registry_write_dword("Lorvane Offset Y sub", c.y_sub);
        message_boxes_clear();
        run_config([&](HWND dialog) {
            bool cleared = c.refused;
            EXPECT_EQ(is_checked(dialog, IDC_CONFIG_OFFSET_X_ADD), !cleared && c.x_add);
            EXPECT_EQ(is_checked(dialog, IDC_CONFIG_OFFSET_X_SUB), !cleared && c.x_sub);
            EXPECT_EQ(is_checked(dialog, IDC_CONFIG_OFFSET_Y_ADD), !cleared && c.y_add);
            EXPECT_EQ(is_checked(dialog, IDC_CONFIG_OFFSET_Y_SUB), !cleared && c.y_sub);
            click(dialog, IDC_CONFIG_OK);
        });
        ASSERT_EQ(message_boxes_seen().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(last_box().text, "Only Add OR Sub Button allowed. For savety reasons both are reset");
            EXPECT_EQ(last_box().caption, "Lorvane ERROR");
        }
        EXPECT_EQ(registry_dword("Lorvane Offset X add"), c.refused ? 0u : c.x_add);
        EXPECT_EQ(registry_dword("Lorvane Offset X sub"), c.refused ? 0u : c.x_sub);
        EXPECT_EQ(registry_dword("Lorvane Offset Y sub"), c.refused ? 0u : c.y_sub);
    }
}

// Western fonts are listed by their full names, each once; a stored face that is not
// listed selects nothing and leaves the size lists empty until a face is picked.
TEST_F(ConfigDialog, AFaceThatIsNotListedSelectsNothingUntilOneIsPicked)
{
    registry_write_text("Lorvane Font face name", "No Such Face");
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        std::vector<std::string> faces = combo_items(dialog, IDC_CONFIG_FONT_NAME);
        EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()).size(), faces.size()) << "a face listed twice";
        EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const std::string &a, const std::string &b) {
            return lstrcmpiA(a.c_str(), b.c_str()) < 0;
        }));
        for (const std::string &face : faces)
            EXPECT_NE(face[0], '@') << face;
        // DejaVu Sans comes with Wine's font configuration on Debian.
        ASSERT_NE(std::find(faces.begin(), faces.end(), "DejaVu Sans"), faces.end());
        EXPECT_EQ(combo_selection(dialog, IDC_CONFIG_FONT_NAME), "");
        for (int list : {IDC_CONFIG_FONT_HEIGHT, IDC_CONFIG_FONT_WIDTH, IDC_CONFIG_FONT_WEIGHT})
            EXPECT_TRUE(combo_items(dialog, list).empty()) << list;

        // A TrueType face scales to heights 5 to 64, widths 2 to 61, weights 100 to 900,
        // listed as text: 10 before 5.
        ASSERT_TRUE(select_combo_item(dialog, IDC_CONFIG_FONT_NAME, "DejaVu Sans"));
        std::vector<std::string> heights = combo_items(dialog, IDC_CONFIG_FONT_HEIGHT);
        std::vector<std::string> widths = combo_items(dialog, IDC_CONFIG_FONT_WIDTH);
        std::vector<std::string> weights = combo_items(dialog, IDC_CONFIG_FONT_WEIGHT);
        ASSERT_EQ(heights.size(), 60u);
        EXPECT_EQ(heights.front(), "10");
        EXPECT_EQ(heights.back(), "9");
        EXPECT_NE(std::find(heights.begin(), heights.end(), "64"), heights.end());
        EXPECT_EQ(std::find(heights.begin(), heights.end(), "65"), heights.end());
        ASSERT_EQ(widths.size(), 60u);
        EXPECT_EQ(widths.front(), "10");
        EXPECT_EQ(std::find(widths.begin(), widths.end(), "62"), widths.end());
        EXPECT_EQ(weights, (std::vector<std::string>{"100", "200", "300", "400", "500", "600", "700", "800", "900"}));
        // The current settings are selected where they are listed.
        EXPECT_EQ(combo_selection(dialog, IDC_CONFIG_FONT_HEIGHT), "14");
        EXPECT_EQ(combo_selection(dialog, IDC_CONFIG_FONT_WIDTH), "7");
        EXPECT_EQ(combo_selection(dialog, IDC_CONFIG_FONT_WEIGHT), "400");
        EXPECT_EQ(registry_string("Lorvane Font face name"), "DejaVu Sans");
        ASSERT_TRUE(select_combo_item(dialog, IDC_CONFIG_FONT_HEIGHT, "20"));
        ASSERT_TRUE(select_combo_item(dialog, IDC_CONFIG_FONT_WEIGHT, "700"));
        click(dialog, IDC_CONFIG_OK);
    });
    EXPECT_EQ(registry_dword("Lorvane Font height"), 20u);
    EXPECT_EQ(registry_dword("Lorvane Font weight"), 700u);
    // Stored as its text without the terminating zero.
    EXPECT_EQ(registry_read("Lorvane Font face name").data.size(), strlen("DejaVu Sans"));
    run_config([](HWND dialog) {
        EXPECT_EQ(combo_selection(dialog, IDC_CONFIG_FONT_NAME), "DejaVu Sans");
        EXPECT_EQ(combo_selection(dialog, IDC_CONFIG_FONT_HEIGHT), "20");
        click(dialog, IDC_CONFIG_CANCEL);
    });
}

// Reset Settings to Default from the dialog asks over the dialog, then fills it with
// the defaults.
// Every control shows the defaults after the reset: the camera choice, its size and
// the offset directions too.
TEST_F(ConfigDialog, ResetToDefaultsRefillsTheOpenDialog)
{
    registry_write_dword("Lorvane F speed", 77);
    registry_write_dword("Lorvane Crosshair gap", 3);
    registry_write_dword("Camera Index", 1);
    registry_write_dword("Lorvane Wnd camera width", 1024);
    registry_write_dword("Lorvane Wnd camera height", 768);
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y sub", 1);
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SPEED), "77");
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_CAMERA_2));
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CAMERA_SIZE_X), "X: 1024");
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_OFFSET_X_ADD));
        message_boxes_clear();
        message_box_queue_answer(IDYES);
        click(dialog, IDC_CONFIG_RESET_DEFAULTS);
        ASSERT_EQ(message_boxes_seen().size(), 1u);
        EXPECT_EQ(last_box().text, "Do you really want to change all settings to their default values?");
        EXPECT_EQ(last_box().owner, dialog);
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SPEED), "10");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CROSSHAIR_GAP), "10");
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_LANGUAGE_ENGLISH));
        EXPECT_TRUE(is_checked(dialog, IDC_CONFIG_CAMERA_1));
        EXPECT_FALSE(is_checked(dialog, IDC_CONFIG_CAMERA_2));
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CAMERA_SIZE_X), "X: 640");
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_CAMERA_SIZE_Y), "Y: 480");
        for (int id : {IDC_CONFIG_OFFSET_X_ADD, IDC_CONFIG_OFFSET_X_SUB, IDC_CONFIG_OFFSET_Y_ADD, IDC_CONFIG_OFFSET_Y_SUB})
            EXPECT_FALSE(is_checked(dialog, id)) << id;
        click(dialog, IDC_CONFIG_CANCEL);
    });
    EXPECT_EQ(registry_dword("Lorvane F speed"), 10u);
}

// A folder typed into the screenshot box is what OK stores; one that cannot be a
// folder is refused and nothing is stored.
TEST_F(ConfigDialog, TheTypedScreenshotFolderIsTakenOrRefused)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    std::string before = registry_string("Lorvane ScreenShot Path");
    run_config([&](HWND dialog) {
        for (const char *refused : {"", "C:\\bad|name", "C:\\what?"}) {
            set_item_text(dialog, IDC_CONFIG_SCREENSHOT_PATH, refused);
            EXPECT_EQ(press_ok(dialog), "Invalid entry") << refused;
        }
        EXPECT_EQ(registry_string("Lorvane ScreenShot Path"), before);
        set_item_text(dialog, IDC_CONFIG_SCREENSHOT_PATH, "D:\\Pictures\\Mill");
        EXPECT_EQ(press_ok(dialog), "");
    });
    EXPECT_EQ(registry_string("Lorvane ScreenShot Path"), "D:\\Pictures\\Mill");
}

// The folder browser puts the chosen folder into the field and the setting.
TEST_F(ConfigDialog, TheFolderBrowserSetsTheScreenshotFolder)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    run_config([](HWND dialog) {
        when_dialog_opens([dialog](HWND browser) {
            bool titled = false;
            for (HWND child = GetWindow(browser, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                titled = titled || window_title(child) == "Browse for folder...";
            EXPECT_TRUE(titled);
            EXPECT_EQ(GetWindow(browser, GW_OWNER), dialog) << "owned by the dialog";
            EXPECT_FALSE(IsWindowEnabled(dialog)) << "which cannot be used meanwhile";
            SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, (LPARAM) "C:\\windows");
            click(browser, IDOK);
        });
        click(dialog, IDC_CONFIG_BROWSE_SCREENSHOT_PATH);
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SCREENSHOT_PATH), "C:\\windows");
        // Cancelled, the browser changes nothing.
        when_dialog_opens([](HWND browser) { click(browser, IDCANCEL); });
        click(dialog, IDC_CONFIG_BROWSE_SCREENSHOT_PATH);
        EXPECT_EQ(item_text(dialog, IDC_CONFIG_SCREENSHOT_PATH), "C:\\windows");
        click(dialog, IDC_CONFIG_CANCEL);
    });
    EXPECT_EQ(registry_string("Lorvane ScreenShot Path"), "C:\\windows");
}

// Bitmap 110 is ours: a 16 x 16, 24-bit yellow triangle with a black mark, shown
// beside the LPT-only options.
TEST_F(ConfigDialog, TheWarningSignIsASixteenPixelTrueColourTriangle)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    HMODULE plugin = standin_plugin_module();
    HRSRC found = FindResourceA(plugin, MAKEINTRESOURCEA(IDB_WARNING), (LPCSTR)RT_BITMAP);
    ASSERT_NE(found, (HRSRC)NULL);
    const BITMAPINFOHEADER *header = (const BITMAPINFOHEADER *)LockResource(LoadResource(plugin, found));
    ASSERT_NE(header, (const BITMAPINFOHEADER *)NULL);
    EXPECT_EQ(header->biWidth, 16);
    EXPECT_EQ(header->biHeight, 16);
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biCompression, (DWORD)BI_RGB);
    // Rows are stored bottom-up, pixels as blue, green, red.
    const unsigned char *pixels = (const unsigned char *)(header + 1);
    auto pixel = [&](int x, int y) {
        const unsigned char *p = pixels + (15 - y) * 48 + x * 3;
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(pixel(4, 13), RGB(255, 210, 0));  // inside the triangle
    EXPECT_EQ(pixel(7, 6), RGB(0, 0, 0));       // the exclamation mark's bar
    EXPECT_EQ(pixel(8, 12), RGB(0, 0, 0));      // and its dot
    EXPECT_EQ(pixel(0, 14), RGB(0, 0, 0));      // the base's corner
    EXPECT_EQ(pixel(0, 0), RGB(240, 240, 240)); // outside: the dialog's face colour
    run_config([](HWND dialog) {
        for (int sign : {IDC_CONFIG_ZERO_DRO_SIGN_LEFT, IDC_CONFIG_ZERO_DRO_SIGN_RIGHT, IDC_CONFIG_TERMINATE_SIGN_LEFT,
                         IDC_CONFIG_TERMINATE_SIGN_RIGHT})
            EXPECT_NE(SendDlgItemMessageA(dialog, sign, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << sign;
        click(dialog, IDC_CONFIG_CANCEL);
    });
}

// The offsets and the speed show the machine's unit, in the dialog's language.
TEST_F(ConfigDialog, OffsetsAndSpeedShowTheMachinesUnit)
{
    ASSERT_NO_FATAL_FAILURE(start_plugin());
    struct Case {
        unsigned units;
        const char *length[2], *speed[2];  // German, English
    } const cases[] = {
        {0, {"mm", "mm"}, {"mm/min", "mm/min"}},
        {1, {"Zoll", "inch"}, {"Zoll/min", "inch/min"}},
        {7, {"", ""}, {"", ""}},
    };
    for (const Case &c : cases) {
        standin_set_units(c.units);
        run_config([&c](HWND dialog) {
            for (int language : {0, 1}) {
                click(dialog, language == 0 ? IDC_CONFIG_LANGUAGE_GERMAN : IDC_CONFIG_LANGUAGE_ENGLISH);
                EXPECT_EQ(item_text(dialog, IDC_CONFIG_OFFSET_X_UNIT), c.length[language]) << c.units;
                EXPECT_EQ(item_text(dialog, IDC_CONFIG_OFFSET_Y_UNIT), c.length[language]) << c.units;
                EXPECT_EQ(item_text(dialog, IDC_CONFIG_SPEED_UNIT), c.speed[language]) << c.units;
            }
            click(dialog, IDC_CONFIG_CANCEL);
        });
    }
}
