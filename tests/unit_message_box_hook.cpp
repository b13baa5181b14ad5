// The hook reads real message boxes as the system lays them out and answers them;
// dialogs that are not message boxes are left to their user.
#include "message_box_hook.h"

#include <gtest/gtest.h>

#include <stdint.h>

class MessageBoxHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        message_boxes_clear();
        message_box_hook_install();
    }
    void TearDown() override
    {
        message_box_hook_remove();
        if (owner_)
            DestroyWindow(owner_);
    }
    HWND owner_ = NULL;
};

struct BoxCase {
    UINT flags;
    bool owned;
    int queued;                   // 0: let the hook take the default button
    UINT icon;
    bool topmost;
    std::vector<std::string> buttons;
    int result;
};

TEST_F(MessageBoxHookTest, ReadsEachBoxAndAnswersIt)
{
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                             NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(owner_ != NULL);
    const BoxCase cases[] = {
        {MB_OK | MB_ICONERROR, false, 0, MB_ICONERROR, false, {"OK"}, IDOK},
        {MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL, false, 0, MB_ICONWARNING, true, {"OK"}, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, true, IDCANCEL, MB_ICONINFORMATION, false, {"OK", "Cancel"}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, true, 0, MB_ICONQUESTION, false, {"&Yes", "&No"}, IDNO},
        {MB_YESNO | MB_ICONQUESTION, false, IDYES, MB_ICONQUESTION, false, {"&Yes", "&No"}, IDYES},
        {MB_YESNOCANCEL, true, IDNO, 0, false, {"&Yes", "&No", "Cancel"}, IDNO},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const BoxCase &c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        if (c.queued)
            message_box_queue_answer(c.queued);
        std::string text = "Line one of box " + std::to_string(i) + "\nline two";
        std::string caption = "Caption " + std::to_string(i);
        int result = MessageBoxA(c.owned ? owner_ : NULL, text.c_str(), caption.c_str(), c.flags);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(message_boxes_seen().size(), i + 1) << "each box is recorded once";
        const SeenMessageBox &seen = message_boxes_seen().back();
        EXPECT_EQ(seen.caption, caption);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.topmost, c.topmost);
        EXPECT_EQ(seen.owner, c.owned ? owner_ : (HWND)NULL);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
}

TEST_F(MessageBoxHookTest, QueuedAnswersAreUsedInOrderThenTheDefaultAgain)
{
    message_box_queue_answer(IDNO);
    message_box_queue_answer(IDYES);
    EXPECT_EQ(MessageBoxA(NULL, "first", "Q", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(NULL, "second", "Q", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(NULL, "third", "Q", MB_YESNO), IDYES);  // default button
    ASSERT_EQ(message_boxes_seen().size(), 3u);
    EXPECT_EQ(message_boxes_seen()[0].text, "first");
    EXPECT_EQ(message_boxes_seen()[2].text, "third");
}

// A dialog of the program's own, laid out like a message box: an OK button the hook
// must not press and a label of id MESSAGE_BOX_TEXT_ID (IDC_STATIC in a resource script).
static bool g_own_dialog_pressed;

static INT_PTR CALLBACK own_dialog_proc(HWND, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK)
        g_own_dialog_pressed = true;
    return message == WM_INITDIALOG;
}

// Appends one control to an in-memory dialog template: item header on a DWORD
// boundary, predefined class atom, title, no creation data.
static WORD *add_item(WORD *cursor, WORD id, WORD class_atom, DWORD style, const char *title)
{
    cursor = reinterpret_cast<WORD *>((reinterpret_cast<uintptr_t>(cursor) + 3) & ~uintptr_t(3));
    DLGITEMTEMPLATE *item = reinterpret_cast<DLGITEMTEMPLATE *>(cursor);
    item->style = WS_CHILD | WS_VISIBLE | style;
    item->x = 10;
    item->y = class_atom == 0x0080 ? 30 : 10;
    item->cx = 60;
    item->cy = 14;
    item->id = id;
    cursor += sizeof(DLGITEMTEMPLATE) / sizeof(WORD);
    *cursor++ = 0xFFFF;
    *cursor++ = class_atom;
    while (*title)
        *cursor++ = (WORD)*title++;
    *cursor++ = 0;
    *cursor++ = 0;
    return cursor;
}

TEST_F(MessageBoxHookTest, LeavesOtherDialogsAlone)
{
    alignas(4) WORD dialog_template[128] = {};
    DLGTEMPLATE *header = reinterpret_cast<DLGTEMPLATE *>(dialog_template);
    header->style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
    header->cdit = 2;
    header->cx = 120;
    header->cy = 60;
    WORD *cursor = dialog_template + sizeof(DLGTEMPLATE) / sizeof(WORD) + 3;  // no menu, class, title
    cursor = add_item(cursor, MESSAGE_BOX_TEXT_ID, 0x0082, SS_LEFT, "Label");  // static
    add_item(cursor, IDOK, 0x0080, BS_DEFPUSHBUTTON, "OK");                   // button

    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(NULL), header, NULL, own_dialog_proc, 0);
    ASSERT_TRUE(dialog != NULL);
    ASSERT_TRUE(GetDlgItem(dialog, MESSAGE_BOX_TEXT_ID) != NULL);
    SetForegroundWindow(dialog);
    DWORD until = GetTickCount() + 200;  // several periods of the hook's read timer
    MSG message;
    while (GetTickCount() < until) {
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(5);
    }
    EXPECT_EQ(GetActiveWindow(), dialog) << "the dialog was activated, so the hook saw it";
    EXPECT_FALSE(g_own_dialog_pressed);
    EXPECT_TRUE(message_boxes_seen().empty());
    DestroyWindow(dialog);
}
