// "Reset Settings to Default" from the plug-in's host menu: the question, the closed
// camera, the deleted and re-created settings key and the values it holds afterwards.
#include "camera_fixture.h"
#include "resources/resource.h"
#include "system_text.h"


#include <algorithm>
#include <string>
#include <vector>

namespace {

enum { RESET_COMMAND = 2 };

const char RESET_QUESTION[] = "Do you really want to change all settings to their default values?";

void expect_reset_question(const SeenMessageBox &box, const std::string &text, const std::string &caption)
{
    EXPECT_EQ(text, box.text);
    EXPECT_EQ(caption, box.caption);
    EXPECT_EQ(0u, box.icon);
    EXPECT_EQ(standin_main_window(), box.owner);
    EXPECT_EQ(2u, box.buttons.size());
}

DWORD default_frame_width()
{
    return 640 + 2 * GetSystemMetrics(SM_CXFRAME) - 2;
}

void write_string(const char *name, const std::string &text)
{
    registry_write_raw(name, REG_SZ, text.c_str(), (DWORD)text.size() + 1);
}

}  // namespace

using ResetTest = CameraTest;

TEST_F(ResetTest, AnsweringNoChangesNoSettingAndLeavesTheCameraClosed)
{
    registry_write_dword("Lorvane Framerate", 3);
    registry_write_dword("Lorvane Color value red circle", 17);
    write_string("Lorvane Font face name", "Courier New");
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    std::vector<std::string> names_before = registry_value_names();
    message_boxes_clear();
    message_box_queue_answer(IDNO);
    standin_notify(RESET_COMMAND);

    ASSERT_EQ(1u, message_boxes_seen().size());
    expect_reset_question(message_boxes_seen()[0], RESET_QUESTION, "Lorvane info");
    EXPECT_EQ((HWND)NULL, camera_frame_window());
    EXPECT_TRUE(standin_led(1103));
    EXPECT_EQ(3u, registry_dword("Lorvane Framerate"));
    EXPECT_EQ(17u, registry_dword("Lorvane Color value red circle"));
    EXPECT_EQ("Courier New", registry_string("Lorvane Font face name"));
    std::vector<std::string> names_after = registry_value_names();
    for (const std::string &name : names_before)
        EXPECT_NE(names_after.end(), std::find(names_after.begin(), names_after.end(), name)) << name;
    // Nothing opens the camera again by itself.
    run_updates(3);
    EXPECT_EQ((HWND)NULL, camera_frame_window());
}

// The close routine saves the settings, so the key is only missing at the deletion when
// that close was refused: during an offset move. The reset goes on regardless.
TEST_F(ResetTest, ResetDuringAnOffsetMoveWithoutSettingsKeyGoesOnToTheEnd)
{
    registry_write_dword("Show button Move Offset on main window", 1);
    registry_write_dword("Lorvane Show warning", 0);
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    registry_write_dword("Lorvane Framerate", 3);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    press(IDC_FRAME_MOVE_OFFSET);
    ASSERT_FALSE(standin_gcode_log().empty()) << "no offset move under way";
    registry_delete_all();
    message_boxes_clear();
    message_box_queue_answer(IDOK);
    message_box_queue_answer(IDYES);
    standin_notify(RESET_COMMAND);

    ASSERT_EQ(3u, message_boxes_seen().size());
    EXPECT_EQ("Terminating currently not possible. \"Move offsett\" busy!", message_boxes_seen()[0].text);
    expect_reset_question(message_boxes_seen()[1], RESET_QUESTION, "Lorvane info");
    const SeenMessageBox &missing = message_boxes_seen()[2];
    EXPECT_EQ(system_text(ERROR_FILE_NOT_FOUND), missing.text);
    EXPECT_EQ("Lorvane ERROR", missing.caption);
    EXPECT_EQ((UINT)MB_ICONERROR, missing.icon);
    EXPECT_EQ((HWND)NULL, missing.owner);

    // The camera is closed although its own close was refused, and stays closed.
    EXPECT_EQ((HWND)NULL, camera_frame_window());
    EXPECT_TRUE(standin_led(1103));
    run_updates(3);
    EXPECT_EQ((HWND)NULL, camera_frame_window());
    // Defaults stored by the writes at the end of the reset.
    EXPECT_EQ(default_frame_width(), registry_dword("Lorvane Wnd frame camera width"));
    EXPECT_EQ(1u, registry_dword("Lorvane Framerate"));
    EXPECT_EQ("Arial", registry_string("Lorvane Font face name"));
    EXPECT_EQ(0u, registry_dword("Show button Move Offset on main window"));

    // Once the move has ended, "Start camera" opens the camera again.
    run_move_to_its_end();
    ASSERT_NO_FATAL_FAILURE(start_camera());
}

TEST_F(PluginTest, AfterAResetFromTheMenuTheNextReadCreatesTheSixPositions)
{
    // Old positions a reset must neither keep in the registry nor write back.
    const char *const kept_in_memory[] = {"Lorvane Crosshair wnd pos X", "Lorvane Crosshair wnd pos Y",
                                          "Lorvane Dlg controls wnd pos X", "Lorvane Dlg controls wnd pos Y"};
    for (DWORD i = 0; i < 4; ++i)
        registry_write_dword(kept_in_memory[i], 123 + i);
    registry_write_dword("Lorvane Positions Wnd X", 555);
    registry_write_dword("Lorvane Positions Wnd Y", 556);
    ASSERT_NO_FATAL_FAILURE(start());
    message_boxes_clear();
    message_box_queue_answer(IDYES);
    standin_notify(RESET_COMMAND);

    ASSERT_EQ(1u, message_boxes_seen().size());
    expect_reset_question(message_boxes_seen()[0], RESET_QUESTION, "Lorvane info");
    for (const char *name : kept_in_memory)
        EXPECT_EQ(0u, registry_dword(name)) << name;
    EXPECT_EQ(10u, registry_dword("Lorvane Positions Wnd X"));
    EXPECT_EQ(10u, registry_dword("Lorvane Positions Wnd Y"));
    // Stored only while the positions window is shown, or never.
    for (const char *name : {"Lorvane Positions Wnd Width", "Lorvane Positions Wnd Height",
                             "Lorvane difference start pnt X", "Lorvane difference start pnt Y"})
        EXPECT_FALSE(registry_value_exists(name)) << name;
    // The 111 values of the original settings and the 67 measuring settings.
    EXPECT_EQ(111u + 67u, registry_value_names().size());
}

TEST_F(PluginTest, ResetStoresTheDefaultsAndKeepsTheLanguage)
{
    struct Value {
        const char *name;
        DWORD before;
        DWORD after;
    };
    const Value values[] = {
        {"Lorvane Language", 0, 0},
        {"Lorvane Framerate", 7, 1},
        {"Lorvane Color value red circle", 3, 255},
        {"Lorvane circle Diameter", 77, 50},
        {"Lorvane Crosshair Scroll X", 100, 640},
        {"Lorvane Show diff start point on", 1, 0},
        {"Lorvane Font height", 30, 14},
        {"Lorvane Rectangle On", 1, 0},
        {"Lorvane Crosshair broken", 1, 0},
        {"Lorvane warning shown english", 1, 0},
        {"Lorvane Wnd camera width", 1024, 640},
        {"Lorvane Remember window position", 0, 1},
        {"Lorvane Wnd frame camera width", 900, default_frame_width()},
    };
    for (const Value &value : values)
        registry_write_dword(value.name, value.before);
    write_string("Lorvane Font face name", "Courier New");
    write_string("Lorvane ScreenShot Path", "C:\\Elsewhere");
    ASSERT_NO_FATAL_FAILURE(start());
    message_boxes_clear();
    message_box_queue_answer(IDYES);
    standin_notify(RESET_COMMAND);

    ASSERT_EQ(1u, message_boxes_seen().size());
    expect_reset_question(message_boxes_seen()[0], "Alle Programm Einstellungen auf Standard Werte setzen?",
                          "Lorvane Info");
    for (const Value &value : values)
        EXPECT_EQ(value.after, registry_dword(value.name)) << value.name;
    EXPECT_EQ("Arial", registry_string("Lorvane Font face name"));
    EXPECT_EQ("C:\\Lorvane_Quellbrin", registry_string("Lorvane ScreenShot Path"));
}
