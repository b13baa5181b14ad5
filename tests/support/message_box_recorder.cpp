/*
 * Replaces a module's MessageBoxA with a function that notes the arguments in the message box
 * hook's list and returns the default button without opening a window.
 */
#include "message_box_recorder.h"

#include "import_patch.h"

namespace {

typedef int(WINAPI *MessageBoxFunction)(HWND, LPCSTR, LPCSTR, UINT);

MessageBoxFunction g_real_message_box;

int WINAPI recorded_message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    // The button texts stay empty, as no window exists to read them from.
    SeenMessageBox seen;
    seen.caption = caption ? caption : "";
    seen.text = text ? text : "";
    seen.icon = style & MB_ICONMASK;
    seen.topmost = (style & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0;
    seen.owner = owner;
    message_box_record(seen);
    return message_box_default_answer(style);
}

}  // namespace

int message_box_default_answer(UINT style)
{
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},              // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},      // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},    // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},         // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},             // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},   // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
    };
    UINT kind = style & MB_TYPEMASK;
    // Moves the default-button bits down to a column number: MB_YESNO | MB_DEFBUTTON2 is 0x104, so
    // row 4, column 1, IDNO.
    UINT position = (style & MB_DEFMASK) >> 8;
    // MB_DEFBUTTON4 gives 3, beyond the three columns.
    if (kind >= sizeof buttons / sizeof buttons[0] || position > 2)
        return IDOK;
    return buttons[kind][position];
}

bool message_box_recorder_install(HMODULE module)
{
    void *previous = patch_import(module, "user32.dll", "MessageBoxA", (void *)&recorded_message_box);
    // A repeated install finds the recorder itself in the slot and must keep the real function for
    // removal.
    if (previous && previous != (void *)&recorded_message_box)
        g_real_message_box = (MessageBoxFunction)previous;
    return previous != NULL;
}

void message_box_recorder_remove(HMODULE module)
{
    if (g_real_message_box)
        patch_import(module, "user32.dll", "MessageBoxA", (void *)g_real_message_box);
}
