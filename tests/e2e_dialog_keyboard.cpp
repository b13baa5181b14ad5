// The keyboard in the plug-in's modeless windows under a host whose message loop
// knows nothing of dialogs (the stand-in host's): Tab and Shift+Tab walk every
// control, Enter ends an entry, Escape closes the window, and with "Keep focus on
// Mach" on, the focus goes back to the host only once an entry is complete.
#include "dialog_fixture.h"
#include "resources/resource.h"

#include <commctrl.h>
#include <richedit.h>

#include <set>
#include <string>

namespace {

const char *const KEEP_FOCUS = "Lorvane Keep focus on Mach3 after Cammera is startet by macro";

// A key as the keyboard delivers it: posted to the window with the focus, taken out
// of the queue by the host's own loop.
void press_key(WPARAM key, bool shift = false)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
    standin_pump_messages();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Controls a user works with; labels, frames and swatches are not among them.
bool operable(HWND control)
{
    if (!IsWindowVisible(control) || !IsWindowEnabled(control))
        return false;
    std::string name = class_of(control);
    if (name == "Button")
        return (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
    return name == "ScrollBar" || name == "msctls_trackbar32" || name == "Edit" || name == "RichEdit20A" ||
           name == "ComboBox" || name == "ListBox";
}

bool radio(HWND control)
{
    LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    return class_of(control) == "Button" && (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
}

// A radio group is entered at one of its buttons; the arrow keys move within it.
bool radio_group_reached(HWND window, HWND button, const std::set<HWND> &reached)
{
    HWND item = button;
    for (int i = 0; i < 32; ++i) {
        item = GetNextDlgGroupItem(window, item, FALSE);
        if (!item || item == button)
            return false;
        if (reached.count(item))
            return true;
    }
    return false;
}

struct OwnedSearch {
    int child_id;
    HWND found;
};

BOOL CALLBACK find_owned_window(HWND window, LPARAM data)
{
    OwnedSearch *search = (OwnedSearch *)data;
    if (GetWindow(window, GW_OWNER) == camera_frame_window() && GetDlgItem(window, search->child_id)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

class DialogKeyboard : public DialogTest {
protected:
    void open_camera(bool keep_focus = false)
    {
        registry_write_dword(KEEP_FOCUS, keep_focus ? 1 : 0);
        registry_write_dword("Lorvane Crosshair scrolling enabled", 1);
        ASSERT_NO_FATAL_FAILURE(start_synthetic(640, 480));
        ASSERT_NO_FATAL_FAILURE(start_camera());
    }
    HWND open_window(int which)
    {
        if (which == IDD_CAMERA_SETTINGS) {
            SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(IDM_CAMERA_SETTINGS, 0), 0);
            standin_pump_messages();
            return find_owned(IDC_CAMERA_LOCK);
        }
        if (which == IDD_MEASURE) {
            SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(IDM_MEASURE_CALIBRATE, 0), 0);
            standin_pump_messages();
            return find_owned(IDC_MEASURE_RESULT);
        }
        press(which == IDD_CONTROL_PANEL ? IDC_FRAME_DIALOG_SETTINGS : IDC_FRAME_MOVE_CROSSHAIR);
        return which == IDD_CONTROL_PANEL ? control_panel_window() : move_crosshair_dialog();
    }
    static HWND find_owned(int child_id)
    {
        OwnedSearch search = {child_id, NULL};
        EnumThreadWindows(GetCurrentThreadId(), find_owned_window, (LPARAM)&search);
        return search.found;
    }
};

const int MODELESS_WINDOWS[] = {IDD_CONTROL_PANEL, IDD_MOVE_CROSSHAIR, IDD_MEASURE, IDD_CAMERA_SETTINGS};

}  // namespace

// Tab walks every control a user works with (a radio group counts once), Shift+Tab
// goes back, Escape closes the window.
TEST_F(DialogKeyboard, TabReachesEveryControlAndEscapeCloses)
{
    ASSERT_NO_FATAL_FAILURE(open_camera());
    for (int which : MODELESS_WINDOWS) {
        SCOPED_TRACE(which);
        HWND window = open_window(which);
        ASSERT_NE(window, (HWND)NULL);
        HWND first = GetNextDlgTabItem(window, NULL, FALSE);
        ASSERT_NE(first, (HWND)NULL);
        SetFocus(first);
        std::set<HWND> reached = {first};
        HWND previous = first;
        int children = 0;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            ++children;
        for (int step = 0; step < children; ++step) {
            press_key(VK_TAB);
            HWND now = GetFocus();
            ASSERT_TRUE(now && (now == window || IsChild(window, now)))
                << "the focus left the window at step " << step << " from control " << GetDlgCtrlID(previous) << " to "
                << now << " (" << class_of(now) << ")";
            ASSERT_NE(now, previous) << "Tab did not move the focus";
            if (step == 0) {
                press_key(VK_TAB, true);
                EXPECT_EQ(previous, GetFocus()) << "Shift+Tab goes back";
                press_key(VK_TAB);
            }
            previous = GetFocus();
            reached.insert(previous);
        }
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!operable(child) || reached.count(child))
                continue;
            bool group_reached = radio(child) && radio_group_reached(window, child, reached);
            EXPECT_TRUE(group_reached) << "not reached by Tab: control " << GetDlgCtrlID(child) << " ("
                                       << class_of(child) << ")";
        }
        SetFocus(first);
        press_key(VK_ESCAPE);
        EXPECT_FALSE(IsWindow(window)) << "Escape closes the window";
    }
}

// Keys on a bar move it as the mouse does, and the bar keeps the focus for the next.
TEST_F(DialogKeyboard, ArrowKeysMoveTheFocusedBar)
{
    ASSERT_NO_FATAL_FAILURE(open_camera());
    HWND panel = open_window(IDD_CONTROL_PANEL);
    ASSERT_NE(panel, (HWND)NULL);
    HWND bar = GetDlgItem(panel, IDC_PANEL_CROSSHAIR_GREEN);
    SetFocus(bar);
    press_key(VK_DOWN);
    press_key(VK_DOWN);
    EXPECT_EQ(2, GetScrollPos(bar, SB_CTL));
    EXPECT_EQ(2u, registry_dword("Lorvane Color value green crosshair"));
    EXPECT_EQ(bar, GetFocus());
}

// With "Keep focus on Mach" on, typing into the angle box keeps the focus there until
// Enter ends the entry; then it goes back to the host.
TEST_F(DialogKeyboard, KeepFocusWaitsForTheEndOfAnEntry)
{
    ASSERT_NO_FATAL_FAILURE(open_camera(true));
    HWND panel = open_window(IDD_CONTROL_PANEL);
    ASSERT_NE(panel, (HWND)NULL);
    HWND box = GetDlgItem(panel, IDC_PANEL_ANGLE_BOX);
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
    for (char digit : {'4', '5'}) {
        PostMessageA(GetFocus(), WM_CHAR, digit, 1);
        standin_pump_messages();
        ASSERT_EQ(box, GetFocus()) << "the focus stays while typing";
    }
    EXPECT_EQ(450, (int)SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_TRACKBAR, TBM_GETPOS, 0, 0));
    press_key(VK_RETURN);
    EXPECT_EQ(standin_main_window(), GetFocus()) << "Enter ends the entry";
}
