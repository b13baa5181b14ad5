#include "settings/registry_errors.h"

#include "host/system_error.h"
#include "settings/message_catalogue.h"

void report_registry_error(LONG code)
{
    report_system_error((DWORD)code, catalogue_text(MSG_LORVANE_ERROR), REGISTRY_READ_ERROR_STYLE);
}

void report_registry_write_error(LONG code)
{
    report_system_error((DWORD)code, catalogue_text(MSG_LORVANE_ERROR), REGISTRY_WRITE_ERROR_STYLE);
}

void report_registry_problem(const char *text, UINT style)
{
    MessageBoxA(NULL, text, catalogue_text(MSG_LORVANE_ERROR), style);
}
