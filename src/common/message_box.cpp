#include "common/message_box.h"

#include "common/message_catalogue.h"

// The system shows no box at all for an owner that is no longer a window (a host
// whose main window is gone): such a box stands without owner instead.
static HWND existing_owner(HWND owner)
{
    return owner && !IsWindow(owner) ? NULL : owner;
}

int message_box(HWND owner, int text_id, int caption_id, UINT style)
{
    return MessageBoxA(existing_owner(owner), catalogue_text(text_id), catalogue_text(caption_id), style);
}

int message_box_text(HWND owner, const char *text, int caption_id, UINT style)
{
    return MessageBoxA(existing_owner(owner), text, catalogue_text(caption_id), style);
}

void system_error_box(DWORD code, const char *caption, UINT style)
{
    char *text = NULL;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   NULL, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&text, 0, NULL);
    MessageBoxA(NULL, text ? text : "", caption, style);
    if (text)
        LocalFree(text);
}

void last_error_box(const char *caption, UINT style)
{
    system_error_box(GetLastError(), caption, style);
}

void registry_error_box(LONG code)
{
    system_error_box((DWORD)code, catalogue_text(MSG_LORVANE_ERROR), REGISTRY_READ_ERROR_STYLE);
}

void registry_write_error_box(LONG code)
{
    system_error_box((DWORD)code, catalogue_text(MSG_LORVANE_ERROR), REGISTRY_WRITE_ERROR_STYLE);
}

void registry_problem_box(const char *text, UINT style)
{
    message_box_text(NULL, text, MSG_LORVANE_ERROR, style);
}
