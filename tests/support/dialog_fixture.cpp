#include "dialog_fixture.h"

void DialogTest::SetUp()
{
    CameraTest::SetUp();
    dialog_driver_install();
}

void DialogTest::TearDown()
{
    EXPECT_EQ(dialog_scripts_left(), 0) << "a dialog the test waited for did not open";
    dialog_driver_remove();
    CameraTest::TearDown();
}

void DialogTest::run_config(DialogScript script)
{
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
    if (search.owner)
        EnumThreadWindows(GetCurrentThreadId(), find_owned_dialog, (LPARAM)&search);
    return search.found;
}
