/*
 * Adds the dialog driver to the camera fixture and finds the plug-in's modeless windows by their
 * owner, the camera frame window. Modal dialogs are handled by scripts queued before the call that
 * opens them, while modeless ones are opened by a command, given a pump of messages and then
 * looked up.
 */
#include "dialog_fixture.h"

#include "registry_helpers.h"
#include "resources/resource.h"

void DialogTest::SetUp()
{
    CameraTest::SetUp();
    dialog_driver_install();
}

void DialogTest::TearDown()
{
    // Checked before the removal, which empties the queue.
    EXPECT_EQ(dialog_scripts_left(), 0) << "a dialog the test waited for did not open";
    dialog_driver_remove();
    CameraTest::TearDown();
}

void DialogTest::run_config(DialogScript script)
{
    // The count is compared with its earlier value, not with 0, because the caller may have
    // scripts queued already. Those are ahead of this one and would get the configuration dialog
    // first.
    int before = dialog_scripts_left();
    when_dialog_opens(script);
    standin_config();
    standin_pump_messages();
    EXPECT_EQ(dialog_scripts_left(), before) << "Config opened no dialog";
}

struct OwnedDialogSearch {
    HWND owner;
    HWND found;
};

static BOOL CALLBACK find_owned_dialog(HWND window, LPARAM data)
{
    OwnedDialogSearch *search = (OwnedDialogSearch *)data;
    char name[16];
    if (GetWindow(window, GW_OWNER) == search->owner && GetClassNameA(window, name, sizeof name) &&
        strcmp(name, "#32770") == 0 && !is_message_box(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND DialogTest::move_crosshair_dialog()
{
    OwnedDialogSearch search = {camera_frame_window(), NULL};
    // With a NULL owner the search would accept any unowned dialog.
    if (search.owner)
        EnumThreadWindows(GetCurrentThreadId(), find_owned_dialog, (LPARAM)&search);
    return search.found;
}

struct WindowWithControl {
    int id;
    HWND found;
};

// Goes by owner and control and not by class, so a window that is no dialog box can match.
static BOOL CALLBACK find_window_with_control(HWND window, LPARAM data)
{
    WindowWithControl *search = (WindowWithControl *)data;
    if (GetWindow(window, GW_OWNER) != camera_frame_window() || !GetDlgItem(window, search->id))
        return TRUE;
    search->found = window;
    return FALSE;
}

// A window owned by the camera frame window that has the control `id`, or NULL.
static HWND owned_window_with(int id)
{
    WindowWithControl search = {id, NULL};
    EnumThreadWindows(GetCurrentThreadId(), find_window_with_control, (LPARAM)&search);
    return search.found;
}

void DialogTest::visit_every_dialog(const std::function<void(HWND dialog, const char *name)> &visit)
{
    // Written before the start below, which loads the plug-in.
    registry_write_dword("Lorvane Crosshair scrolling enabled", 1);
    registry_write_dword("Lorvane corsshair centered", 0);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(640, 480));
    run_config([&visit](HWND dialog) {
        visit(dialog, "config_dialog");
        // Queued from inside the running script and ahead of the click, which blocks until the
        // resolution dialog has closed.
        when_dialog_opens([&visit](HWND resolutions) {
            visit(resolutions, "resolution_dialog");
            click(resolutions, IDCANCEL);
        });
        click(dialog, IDC_CONFIG_CHANGE_RESOLUTION);
        click(dialog, IDC_CONFIG_CANCEL);
    });
    ASSERT_NO_FATAL_FAILURE(start_camera());
    press(IDC_FRAME_DIALOG_SETTINGS);
    // From here on the handles come from lookups that give NULL when a window did not open, so the
    // visitor has to allow for that.
    visit(control_panel_window(), "control_panel");
    press(IDC_FRAME_MOVE_CROSSHAIR);
    visit(move_crosshair_dialog(), "move_crosshair_dialog");
    SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(IDM_MEASURE_CALIBRATE, 0), 0);
    standin_pump_messages();
    visit(owned_window_with(IDC_MEASURE_RESULT), "measure_window");
    SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(IDM_CAMERA_SETTINGS, 0), 0);
    standin_pump_messages();
    visit(owned_window_with(IDC_CAMERA_LOCK), "camera_settings_window");
}
