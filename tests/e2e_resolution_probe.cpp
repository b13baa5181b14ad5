// The resolution probe started from the configuration dialog's camera buttons, the
// resolution dialog, and the size the camera delivers afterwards.
#include "dialog_fixture.h"
#include "resources/resource.h"
#include "resources/version.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> ALL_NINE = {"320 x 240",  "640 x 480",  "720 x 540",   "800 x 600",  "1024 x 768",
                                           "1152 x 864", "1280 x 720", "1280 x 960", "1600 x 1200"};

SyntheticCameraScript accepting_camera()
{
    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    return script;
}

// Answers a request for `from` with `to`; every other common size is taken as asked.
SyntheticCameraScript substituting_camera(SyntheticCameraSize from, SyntheticCameraSize to)
{
    SyntheticCameraScript script = accepting_camera();
    script.size_mode = SYNTHETIC_SUBSTITUTE;
    script.substitute_from = from;
    script.substitute_to = to;
    return script;
}

std::string pair_value(int index, char axis)
{
    return "Camera Resolution" + std::to_string(index) + axis;
}

class ResolutionProbe : public DialogTest {};

} // namespace

// The probe lists, in candidate order, exactly the sizes the camera reads back as
// asked; the list is stored before the resolution dialog shows it.
TEST_F(ResolutionProbe, ListsTheSizesTheCameraReadsBackExactly)
{
    struct Case {
        const char *camera;
        SyntheticCameraScript script;
        std::vector<std::string> listed;
    };
    std::vector<std::string> without_1280x720 = ALL_NINE;
    without_1280x720.erase(without_1280x720.begin() + 6);
    const Case cases[] = {
        {"accepts every candidate", accepting_camera(), ALL_NINE},
        {"answers 640 x 480 to every request", fixed_size_camera(640, 480), {"640 x 480"}},
        {"answers 1280 x 960 for 1280 x 720", substituting_camera({1280, 720}, {1280, 960}), without_1280x720},
    };
    ASSERT_NO_FATAL_FAILURE(start_synthetic(accepting_camera()));
    for (const Case &c : cases) {
        ASSERT_TRUE(script_synthetic_camera(c.script)) << c.camera;
        run_config([&](HWND config) {
            when_dialog_opens([&](HWND choice) {
                EXPECT_EQ(window_title(choice),
                          LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Kamera Aufl\xF6sung " LORVANE_AUTHOR_CREDIT);
                EXPECT_EQ(item_text(choice, IDC_RESOLUTION_LABEL), "Camera Resolutions");
                EXPECT_EQ(item_text(choice, IDCANCEL), "Cancel");
                EXPECT_EQ(list_items(choice, IDC_RESOLUTION_LIST), c.listed) << c.camera;
                // The current size (index 1) is selected where the list has it.
                EXPECT_EQ(SendDlgItemMessageA(choice, IDC_RESOLUTION_LIST, LB_GETCURSEL, 0, 0),
                          c.listed.size() > 1 ? 1 : LB_ERR)
                    << c.camera;
                EXPECT_EQ(GetWindow(choice, GW_OWNER), config);
                EXPECT_FALSE(IsWindowVisible(config));
                click(choice, IDCANCEL);
            });
            click(config, IDC_CONFIG_CAMERA_1);
            EXPECT_TRUE(dialog_shown(config));
            click(config, IDC_CONFIG_CANCEL);
        });
        // Cancel keeps the chosen index.
        EXPECT_EQ(registry_dword("Camera Resolution Index"), 1u) << c.camera;
        EXPECT_EQ(registry_dword("Camera Resolution Cnt"), (DWORD)c.listed.size()) << c.camera;
        for (size_t i = 0; i < c.listed.size(); ++i) {
            unsigned width = 0, height = 0;
            ASSERT_EQ(sscanf(c.listed[i].c_str(), "%u x %u", &width, &height), 2);
            EXPECT_EQ(registry_dword(pair_value((int)i, 'X').c_str()), width) << c.camera << ", entry " << i;
            EXPECT_EQ(registry_dword(pair_value((int)i, 'Y').c_str()), height) << c.camera << ", entry " << i;
        }
    }
    for (const SeenMessageBox &box : message_boxes_seen())
        ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
}

// While the probe runs, a caption-only topmost window over the configuration dialog
// asks the operator to wait; with no camera the probe ends there.
TEST_F(ResolutionProbe, NoCameraSaysSoAndLeavesTheRegistryAsItWas)
{
    registry_write_dword("Camera Resolution Cnt", 2);
    for (int i = 0; i < 2; ++i) {
        registry_write_dword(pair_value(i, 'X').c_str(), 320 * (i + 1));
        registry_write_dword(pair_value(i, 'Y').c_str(), 240 * (i + 1));
    }
    SyntheticCameraScript no_camera = accepting_camera();
    no_camera.fail_open = 1;
    ASSERT_NO_FATAL_FAILURE(start_synthetic(no_camera));
    std::vector<std::string> before = registry_value_names();
    HWND config_dialog = NULL;
    run_config([&](HWND config) {
        config_dialog = config;
        SetWindowPos(config, NULL, 100, 100, 640, 500, SWP_NOZORDER);
        // The resolution dialog must not follow.
        when_dialog_opens([](HWND choice) {
            ADD_FAILURE() << "the resolution dialog opened";
            click(choice, IDCANCEL);
        });
        message_boxes_clear();
        click(config, IDC_CONFIG_CAMERA_1);
        EXPECT_EQ(dialog_scripts_left(), 1);
        forget_dialog_scripts();
        click(config, IDC_CONFIG_CANCEL);
    });
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Unable to connect to camera");
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(message_boxes_seen()[0].owner, (HWND)NULL);
    EXPECT_EQ(registry_value_names(), before);
    EXPECT_EQ(registry_dword("Camera Resolution Cnt"), 2u);
    EXPECT_EQ(registry_dword("Camera Resolution1X"), 640u);

    // The waiting window: at the owner's left + 640 / 2 - 150 and top + 200, gone again.
    const SeenWindow *waiting = window_activated("SearchingforcamerasClass");
    ASSERT_NE(waiting, (const SeenWindow *)NULL);
    EXPECT_EQ(waiting->rect.left, 270);
    EXPECT_EQ(waiting->rect.top, 300);
    EXPECT_EQ(waiting->rect.right - waiting->rect.left, 300);
    EXPECT_EQ(waiting->rect.bottom - waiting->rect.top, 100);
    EXPECT_EQ(waiting->title, "Determining camera resolutions");
    EXPECT_EQ(waiting->owner, config_dialog);
    EXPECT_TRUE(waiting->topmost);
    EXPECT_EQ(FindWindowA("SearchingforcamerasClass", NULL), (HWND)NULL);
}

TEST_F(ResolutionProbe, ChangeWithoutACameraChosenAsksForOne)
{
    registry_write_dword("Camera Index", 5);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(accepting_camera()));
    run_config([](HWND config) {
        EXPECT_FALSE(is_checked(config, IDC_CONFIG_CAMERA_1));
        EXPECT_FALSE(is_checked(config, IDC_CONFIG_CAMERA_2));
        message_boxes_clear();
        click(config, IDC_CONFIG_CHANGE_RESOLUTION);
        ASSERT_EQ(message_boxes_seen().size(), 1u);
        EXPECT_EQ(message_boxes_seen()[0].text, "Please select a camera");
        EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane warning");
        EXPECT_EQ(message_boxes_seen()[0].owner, config);
        click(config, IDC_CONFIG_CANCEL);
    });
}

// OK without a choice keeps the resolution dialog open; the third entry chosen is
// stored as index 2 at once and shown in the configuration dialog. The camera then
// opens at that size, and the size it really delivers is taken over by the next frame
// cycle and stored, also when a dialog reads all settings before the next Update.
TEST_F(ResolutionProbe, TheChosenEntryIsStoredAndTheDeliveredSizeEndsUpStored)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(accepting_camera()));
    run_config([](HWND config) {
        when_dialog_opens([](HWND choice) {
            EXPECT_EQ(SendDlgItemMessageA(choice, IDC_RESOLUTION_LIST, LB_GETCURSEL, 0, 0), 1)
                << "the current size is selected";
            SendDlgItemMessageA(choice, IDC_RESOLUTION_LIST, LB_SETCURSEL, (WPARAM)-1, 0);
            message_boxes_clear();
            click(choice, IDOK);
            ASSERT_EQ(message_boxes_seen().size(), 1u);
            EXPECT_EQ(message_boxes_seen()[0].text, "No resolution selected");
            EXPECT_EQ(message_boxes_seen()[0].owner, choice);
            EXPECT_TRUE(dialog_shown(choice));
            select_list_item(choice, IDC_RESOLUTION_LIST, 2);
            click(choice, IDOK);
            EXPECT_EQ(registry_dword("Camera Resolution Index"), 2u);
        });
        click(config, IDC_CONFIG_CAMERA_1);
        EXPECT_TRUE(dialog_shown(config));
        EXPECT_EQ(item_text(config, IDC_CONFIG_CAMERA_SIZE_X), "X: 720");
        EXPECT_EQ(item_text(config, IDC_CONFIG_CAMERA_SIZE_Y), "Y: 540");
        click(config, IDC_CONFIG_OK);
    });
    // The chosen pair is the image size now, stored with the other settings by OK.
    EXPECT_EQ(registry_dword("Lorvane Wnd camera width"), 720u);
    EXPECT_EQ(registry_dword("Lorvane Wnd camera height"), 540u);

    // Asked for 720 x 540, this camera delivers 800 x 600.
    ASSERT_TRUE(script_synthetic_camera(substituting_camera({720, 540}, {800, 600})));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    standin_update();
    ASSERT_TRUE(wait_for([] { return is_red(image_pixel(5, 5)); })) << "no frame shown";
    pump_for(100);
    // The move-crosshair dialog reads all settings before any further Update.
    ASSERT_NO_FATAL_FAILURE(press(IDC_FRAME_MOVE_CROSSHAIR));
    HWND move = move_crosshair_dialog();
    ASSERT_NE(move, (HWND)NULL);
    int low = -1, high = -1;
    GetScrollRange(GetDlgItem(move, IDC_MOVE_SCROLL_X), SB_CTL, &low, &high);
    EXPECT_EQ(high, 800);
    GetScrollRange(GetDlgItem(move, IDC_MOVE_SCROLL_Y), SB_CTL, &low, &high);
    EXPECT_EQ(high, 600);
    run_updates(2);
    EXPECT_EQ(registry_dword("Lorvane Wnd camera width"), 800u);
    EXPECT_EQ(registry_dword("Lorvane Wnd camera height"), 600u);
}

// A double-click on an entry chooses it.
TEST_F(ResolutionProbe, ADoubleClickChoosesTheEntry)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(accepting_camera()));
    run_config([](HWND config) {
        when_dialog_opens([](HWND choice) {
            SendDlgItemMessageA(choice, IDC_RESOLUTION_LIST, LB_SETCURSEL, 3, 0);
            notify(choice, IDC_RESOLUTION_LIST, LBN_DBLCLK);
            EXPECT_FALSE(dialog_shown(choice));
        });
        click(config, IDC_CONFIG_CAMERA_1);
        EXPECT_EQ(item_text(config, IDC_CONFIG_CAMERA_SIZE_X), "X: 800");
        click(config, IDC_CONFIG_CANCEL);
    });
    EXPECT_EQ(registry_dword("Camera Resolution Index"), 3u);
}
