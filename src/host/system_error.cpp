#include "host/system_error.h"

void report_system_error(DWORD code, const char *caption, UINT style)
{
    char *text = NULL;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   NULL, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&text, 0, NULL);
    MessageBoxA(NULL, text ? text : "", caption, style);
    if (text)
        LocalFree(text);
}

void report_last_error(const char *caption, UINT style)
{
    report_system_error(GetLastError(), caption, style);
}
