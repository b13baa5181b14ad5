// The library entry, the callback setters, the name text and the empty exports.
#include "common/host_access.h"
#include "host/host_interface.h"
#include "host/host_menu.h"
#include "resources/version.h"

#include <stdio.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return TRUE;
}

extern "C" {

GetMenuRangeFn LORVANE_CDECL SetGetMenuRange(GetMenuRangeFn fn)
{
    g_host.GetMenuRange = fn;
    return fn;
}

DoButtonFn LORVANE_CDECL SetDoButton(DoButtonFn fn)
{
    g_host.DoButton = fn;
    return fn;
}

SetDROFn LORVANE_CDECL SetSetDRO(SetDROFn fn)
{
    g_host.SetDRO = fn;
    return fn;
}

GetDROFn LORVANE_CDECL SetGetDRO(GetDROFn fn)
{
    g_host.GetDRO = fn;
    return fn;
}

GetLEDFn LORVANE_CDECL SetGetLED(GetLEDFn fn)
{
    g_host.GetLED = fn;
    return fn;
}

SetLEDFn LORVANE_CDECL SetSetLED(SetLEDFn fn)
{
    g_host.SetLED = fn;
    return fn;
}

CodeFn LORVANE_CDECL SetCode(CodeFn fn)
{
    g_host.Code = fn;
    return fn;
}

// The host's own text is not used; the name text also captions the submenu.
char *LORVANE_CDECL SetProName(const char *host_text)
{
    snprintf(g_name_text, sizeof g_name_text, "%s %s", LORVANE_PRODUCT_NAME, LORVANE_VERSION_TEXT);
    return g_name_text;
}

void LORVANE_CDECL plugin_noop(void)
{
}

} // extern "C"
