// The move-crosshair dialog, opened from the camera frame window's "Move crosshair"
// button and driven through its scroll bars, buttons and radio buttons.
#include "dialog_fixture.h"
#include "resources/resource.h"
#include "resources/version.h"

#include <string>

namespace {

class MoveCrosshair : public DialogTest {
protected:
    // A camera of 640 x 480 with the dialog open; the stored image size is 640 x 480.
    void open_dialog()
    {
        ASSERT_NO_FATAL_FAILURE(start_synthetic(640, 480));
        ASSERT_NO_FATAL_FAILURE(start_camera());
        ASSERT_NO_FATAL_FAILURE(press(IDC_FRAME_MOVE_CROSSHAIR));
        dialog_ = move_crosshair_dialog();
        ASSERT_NE(dialog_, (HWND)NULL);
    }
    // Sends a scroll bar message as the bar sends it; returns the bar's position.
    int scroll(int bar, int code, int thumb = 0)
    {
        SendMessageA(dialog_, bar == IDC_MOVE_SCROLL_X ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, thumb),
                     (LPARAM)GetDlgItem(dialog_, bar));
        return GetScrollPos(GetDlgItem(dialog_, bar), SB_CTL);
    }
    HWND dialog_ = NULL;
};

} // namespace

TEST_F(MoveCrosshair, OpensOnceTopmostWithItsTextsAndTheImageSizeAsRange)
{
    ASSERT_NO_FATAL_FAILURE(open_dialog());
    EXPECT_EQ(window_title(dialog_), LORVANE_PRODUCT_NAME " " LORVANE_VERSION_TEXT " Move Crosshair " LORVANE_AUTHOR_CREDIT);
    EXPECT_TRUE(GetWindowLongA(dialog_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_CENTRE_X), "Set Scroll Offset X center of image");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_CENTRE_Y), "Set Scroll Offset Y center of image");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_READOUT_MODE_GROUP), "Crosshair position relative");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_READOUT_CENTRED), "Center");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_READOUT_TOP_LEFT), "top, left");
    EXPECT_EQ(item_text(dialog_, IDCANCEL), "Cancel");
    EXPECT_EQ(item_text(dialog_, IDOK), "OK");
    for (int hidden : {IDC_MOVE_SAVE_SCROLL_OFFSET, IDC_MOVE_DRO_X_LIST, IDC_MOVE_DRO_Y_LIST})
        EXPECT_FALSE(is_shown(dialog_, hidden)) << hidden;
    int low = -1, high = -1;
    GetScrollRange(GetDlgItem(dialog_, IDC_MOVE_SCROLL_X), SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 640);
    GetScrollRange(GetDlgItem(dialog_, IDC_MOVE_SCROLL_Y), SB_CTL, &low, &high);
    EXPECT_EQ(high, 480);
    // The stored position (its default is the image's far corner), read from the top left.
    EXPECT_TRUE(is_checked(dialog_, IDC_MOVE_READOUT_TOP_LEFT));
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_X_TEXT), "640");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_Y_TEXT), "480");

    // A second press creates no second dialog.
    ASSERT_NO_FATAL_FAILURE(press(IDC_FRAME_MOVE_CROSSHAIR));
    EXPECT_EQ(move_crosshair_dialog(), dialog_);
}

// A camera that changes its frame size on its own while the dialog is open: the
// worker tells the dialog, which reaches its scroll bars to the new size, and the
// centre buttons centre on it.
TEST_F(MoveCrosshair, AnOpenDialogFollowsACameraChangingItsSize)
{
    SyntheticCameraScript script = fixed_size_camera(640, 480);
    script.resize_after = 4;
    script.resize_to = {320, 240};
    ASSERT_NO_FATAL_FAILURE(start_synthetic(script));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    ASSERT_NO_FATAL_FAILURE(press(IDC_FRAME_MOVE_CROSSHAIR));
    dialog_ = move_crosshair_dialog();
    ASSERT_NE(dialog_, (HWND)NULL);
    int low = -1, high = -1;
    GetScrollRange(GetDlgItem(dialog_, IDC_MOVE_SCROLL_X), SB_CTL, &low, &high);
    ASSERT_EQ(high, 640) << "the camera changed its size before the dialog opened";

    run_updates(10, 40);
    GetScrollRange(GetDlgItem(dialog_, IDC_MOVE_SCROLL_X), SB_CTL, &low, &high);
    EXPECT_EQ(high, 320);
    GetScrollRange(GetDlgItem(dialog_, IDC_MOVE_SCROLL_Y), SB_CTL, &low, &high);
    EXPECT_EQ(high, 240);
    click(dialog_, IDC_MOVE_CENTRE_X);
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog_, IDC_MOVE_SCROLL_X), SB_CTL), 160);
    EXPECT_EQ(scroll(IDC_MOVE_SCROLL_Y, SB_PAGEDOWN), 240) << "steps stop at the new size";
}

// Line steps stop at 0 and at the image size itself, page steps likewise; the thumb
// puts the crosshair where it is dragged.
TEST_F(MoveCrosshair, StepsStopAtZeroAndAtTheImageSize)
{
    ASSERT_NO_FATAL_FAILURE(open_dialog());
    struct Case {
        int bar;
        int from;
        int code;
        int expected;
    };
    static const Case cases[] = {
        {IDC_MOVE_SCROLL_X, 1, SB_LINELEFT, 0},     {IDC_MOVE_SCROLL_X, 0, SB_LINELEFT, 0},
        {IDC_MOVE_SCROLL_X, 639, SB_LINERIGHT, 640}, {IDC_MOVE_SCROLL_X, 640, SB_LINERIGHT, 640},
        {IDC_MOVE_SCROLL_X, 10, SB_PAGELEFT, 0},    {IDC_MOVE_SCROLL_X, 11, SB_PAGELEFT, 1},
        {IDC_MOVE_SCROLL_X, 631, SB_PAGERIGHT, 640}, {IDC_MOVE_SCROLL_X, 629, SB_PAGERIGHT, 639},
        {IDC_MOVE_SCROLL_X, 300, SB_ENDSCROLL, 300},
        {IDC_MOVE_SCROLL_Y, 1, SB_LINEUP, 0},       {IDC_MOVE_SCROLL_Y, 479, SB_LINEDOWN, 480},
        {IDC_MOVE_SCROLL_Y, 480, SB_LINEDOWN, 480}, {IDC_MOVE_SCROLL_Y, 10, SB_PAGEUP, 0},
        {IDC_MOVE_SCROLL_Y, 11, SB_PAGEUP, 1},      {IDC_MOVE_SCROLL_Y, 475, SB_PAGEDOWN, 480},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scroll(c.bar, SB_THUMBTRACK, c.from), c.from);
        EXPECT_EQ(scroll(c.bar, c.code), c.expected) << c.bar << " from " << c.from << " by " << c.code;
        int text = c.bar == IDC_MOVE_SCROLL_X ? IDC_MOVE_SCROLL_X_TEXT : IDC_MOVE_SCROLL_Y_TEXT;
        EXPECT_EQ(item_text(dialog_, text), std::to_string(c.expected));
    }
}

// The centre buttons put the crosshair on the centre lines; the readout mode changes
// only the numbers shown, and is stored at once.
TEST_F(MoveCrosshair, CentreButtonsAndReadoutModes)
{
    ASSERT_NO_FATAL_FAILURE(open_dialog());
    click(dialog_, IDC_MOVE_CENTRE_X);
    click(dialog_, IDC_MOVE_CENTRE_Y);
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog_, IDC_MOVE_SCROLL_X), SB_CTL), 320);
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog_, IDC_MOVE_SCROLL_Y), SB_CTL), 240);
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_X_TEXT), "320");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_Y_TEXT), "240");
    click(dialog_, IDC_MOVE_READOUT_CENTRED);
    EXPECT_EQ(registry_dword("Lorvane show crosshair pos centered"), 1u);
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_X_TEXT), "0");
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_Y_TEXT), "0");
    scroll(IDC_MOVE_SCROLL_X, SB_LINELEFT);
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_X_TEXT), "-1");
    click(dialog_, IDC_MOVE_READOUT_TOP_LEFT);
    EXPECT_EQ(registry_dword("Lorvane show crosshair pos centered"), 0u);
    EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_X_TEXT), "319");
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog_, IDC_MOVE_SCROLL_X), SB_CTL), 319);
}

// OK, Cancel and the close box destroy the dialog without saving: the next opening
// starts from the stored position, and only a full save stores a moved one.
// Closing stores nothing; the next opening reads the settings after storing what the
// camera windows hold, so the moved crosshair stays where it was moved.
TEST_F(MoveCrosshair, ClosingNeitherUndoesNorSavesAndTheNextOpeningKeepsTheMove)
{
    ASSERT_NO_FATAL_FAILURE(open_dialog());
    unsigned stored = 640;
    unsigned moved = 100;
    for (int close : {IDOK, IDCANCEL, 0}) {
        scroll(IDC_MOVE_SCROLL_X, SB_THUMBTRACK, (int)moved);
        if (close)
            click(dialog_, close);
        else
            SendMessageA(dialog_, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(dialog_)) << close;
        EXPECT_EQ(move_crosshair_dialog(), (HWND)NULL);
        EXPECT_EQ(registry_dword("Lorvane Crosshair Scroll X"), stored) << close;
        ASSERT_NO_FATAL_FAILURE(press(IDC_FRAME_MOVE_CROSSHAIR));
        dialog_ = move_crosshair_dialog();
        ASSERT_NE(dialog_, (HWND)NULL);
        EXPECT_EQ(item_text(dialog_, IDC_MOVE_SCROLL_X_TEXT), std::to_string(moved)) << close;
        EXPECT_EQ(registry_dword("Lorvane Crosshair Scroll X"), moved) << close;
        stored = moved++;
    }
    // Moved and left open, the position is stored by the camera's close.
    scroll(IDC_MOVE_SCROLL_X, SB_THUMBTRACK, 123);
    press_terminate();
    EXPECT_EQ(registry_dword("Lorvane Crosshair Scroll X"), 123u);
    EXPECT_EQ(move_crosshair_dialog(), (HWND)NULL);
}

// The position boxes show the position and cannot be typed into: what they show is
// always what is in force.
TEST_F(MoveCrosshair, PositionBoxesCannotBeTypedInto)
{
    ASSERT_NO_FATAL_FAILURE(open_dialog());
    for (int box : {IDC_MOVE_SCROLL_X_TEXT, IDC_MOVE_SCROLL_Y_TEXT}) {
        HWND edit = GetDlgItem(dialog_, box);
        std::string shown = item_text(dialog_, box);
        EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) << box;
        SetFocus(edit);
        SendMessageA(edit, WM_CHAR, '7', 0);
        EXPECT_EQ(item_text(dialog_, box), shown) << box;
    }
}
