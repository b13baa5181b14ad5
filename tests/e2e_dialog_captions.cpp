// No cut text: every shown static, button, check box, radio button and group caption
// of every dialog fits its control, in both languages. Each caption is measured with
// the control's own font, as the control draws it.
#include "dialog_fixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The room a control leaves its caption, in pixels; 0 for a control without one.
struct CaptionRoom {
    int width, height;
    bool wraps;
};

CaptionRoom caption_room(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    LONG style = GetWindowLongA(control, GWL_STYLE);
    std::string name = class_of(control);
    if (name == "Static") {
        LONG type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP)
            return {0, 0, false};
        return {client.right, client.bottom, type != SS_LEFTNOWORDWRAP};
    }
    if (name != "Button")
        return {0, 0, false};
    bool multiline = (style & BS_MULTILINE) != 0;
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        // The caption stands in the frame's top line, indented on both sides.
        return {client.right - 2 * 8, client.bottom, false};
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        // The box and the gap after it.
        return {client.right - (GetSystemMetrics(SM_CXMENUCHECK) + 4), client.bottom, multiline};
    default:
        // A push button's text stays inside its 3D edge and focus rectangle.
        return {client.right - 2 * 4, client.bottom - 2 * 3, multiline};
    }
}

// The controls of `dialog` whose caption does not fit, one line each.
std::vector<std::string> cut_captions(HWND dialog)
{
    std::vector<std::string> cut;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (!(GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE))
            continue;
        char text[512] = "";
        GetWindowTextA(control, text, sizeof text);
        CaptionRoom room = caption_room(control);
        if (!text[0] || room.width == 0)
            continue;
        HDC dc = GetDC(control);
        HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
        RECT needed = {0, 0, room.width, 0};
        UINT format = DT_CALCRECT | (room.wraps ? DT_WORDBREAK : DT_SINGLELINE);
        DrawTextA(dc, text, -1, &needed, format);
        SelectObject(dc, previous);
        ReleaseDC(control, dc);
        if (needed.right > room.width || needed.bottom > room.height) {
            std::ostringstream line;
            line << "control " << GetDlgCtrlID(control) << " \"" << text << "\": needs " << needed.right << " x "
                 << needed.bottom << " px, has " << room.width << " x " << room.height;
            cut.push_back(line.str());
        }
    }
    return cut;
}

void expect_no_cut_caption(HWND dialog, const char *name)
{
    ASSERT_NE(dialog, (HWND)NULL) << name;
    for (const std::string &line : cut_captions(dialog))
        ADD_FAILURE() << name << ": " << line;
}

class DialogCaptions : public DialogTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(DialogCaptions, FitTheirControls)
{
    registry_write_dword("Lorvane Language", (DWORD)GetParam());
    visit_every_dialog(expect_no_cut_caption);
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, DialogCaptions, ::testing::Values(0, 1));
