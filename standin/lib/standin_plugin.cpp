// Loading the plug-in library and calling its exports in the order a host does:
// the seven callback setters, SetProName, InitControl, PostInitControl, then Update,
// Notify and Config as things happen, and StopPlug at shut-down.
#include "standin_host.h"
#include "standin_private.h"

#include <stdio.h>

typedef char *(LORVANE_CDECL *SetProNameFn)(const char *);
typedef int (LORVANE_CDECL *InitControlFn)(MachineBlock *, uint32_t, UnitsBlock *, ViewBlock *);
typedef void (LORVANE_CDECL *VoidFn)(void);
typedef void (LORVANE_CDECL *NotifyFn)(int);
typedef GetMenuRangeFn (LORVANE_CDECL *SetGetMenuRangeFn)(GetMenuRangeFn);
typedef DoButtonFn (LORVANE_CDECL *SetDoButtonFn)(DoButtonFn);
typedef SetDROFn (LORVANE_CDECL *SetSetDROFn)(SetDROFn);
typedef GetDROFn (LORVANE_CDECL *SetGetDROFn)(GetDROFn);
typedef GetLEDFn (LORVANE_CDECL *SetGetLEDFn)(GetLEDFn);
typedef SetLEDFn (LORVANE_CDECL *SetSetLEDFn)(SetLEDFn);
typedef CodeFn (LORVANE_CDECL *SetCodeFn)(CodeFn);

struct PluginExports {
    SetGetMenuRangeFn SetGetMenuRange;
    SetDoButtonFn SetDoButton;
    SetSetDROFn SetSetDRO;
    SetGetDROFn SetGetDRO;
    SetGetLEDFn SetGetLED;
    SetSetLEDFn SetSetLED;
    SetCodeFn SetCode;
    SetProNameFn SetProName;
    InitControlFn InitControl;
    VoidFn PostInitControl;
    VoidFn Config;
    VoidFn StopPlug;
    VoidFn Update;
    NotifyFn Notify;
    VoidFn DoDwell, Home, JogOff, JogOn, Probe, Purge, Reset;
};

static HMODULE g_plugin;
static PluginExports g_exports;
static bool g_running;   // PostInitControl called, StopPlug not yet

static std::string system_message(DWORD code)
{
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                                  0, text, sizeof text, NULL);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    char number[32];
    snprintf(number, sizeof number, " (error %lu)", (unsigned long)code);
    return std::string(text, length) + number;
}

// Resolves one export into `slot`; false names it in `missing`.
template <typename Fn>
static bool resolve(HMODULE module, const char *name, Fn *slot, std::string *missing)
{
    *slot = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(module, name)));
    if (*slot)
        return true;
    if (!missing->empty())
        *missing += ", ";
    *missing += name;
    return false;
}

static bool resolve_exports(HMODULE module, PluginExports *exports, std::string *missing)
{
    bool ok = true;
    ok &= resolve(module, "SetGetMenuRange", &exports->SetGetMenuRange, missing);
    ok &= resolve(module, "SetDoButton", &exports->SetDoButton, missing);
    ok &= resolve(module, "SetSetDRO", &exports->SetSetDRO, missing);
    ok &= resolve(module, "SetGetDRO", &exports->SetGetDRO, missing);
    ok &= resolve(module, "SetGetLED", &exports->SetGetLED, missing);
    ok &= resolve(module, "SetSetLED", &exports->SetSetLED, missing);
    ok &= resolve(module, "SetCode", &exports->SetCode, missing);
    ok &= resolve(module, "SetProName", &exports->SetProName, missing);
    ok &= resolve(module, "InitControl", &exports->InitControl, missing);
    ok &= resolve(module, "PostInitControl", &exports->PostInitControl, missing);
    ok &= resolve(module, "Config", &exports->Config, missing);
    ok &= resolve(module, "StopPlug", &exports->StopPlug, missing);
    ok &= resolve(module, "Update", &exports->Update, missing);
    ok &= resolve(module, "Notify", &exports->Notify, missing);
    ok &= resolve(module, "DoDwell", &exports->DoDwell, missing);
    ok &= resolve(module, "Home", &exports->Home, missing);
    ok &= resolve(module, "JogOff", &exports->JogOff, missing);
    ok &= resolve(module, "JogOn", &exports->JogOn, missing);
    ok &= resolve(module, "Probe", &exports->Probe, missing);
    ok &= resolve(module, "Purge", &exports->Purge, missing);
    ok &= resolve(module, "Reset", &exports->Reset, missing);
    return ok;
}

bool standin_load_plugin(const char *dll_path, std::string *error)
{
    if (g_plugin) {
        *error = "a plug-in is already loaded";
        return false;
    }
    // A full path keeps the loader from searching the system folders for the name.
    char full_path[MAX_PATH];
    DWORD length = GetFullPathNameA(dll_path, sizeof full_path, full_path, NULL);
    if (length == 0 || length >= sizeof full_path) {
        *error = std::string("cannot resolve the path ") + dll_path;
        return false;
    }
    HMODULE module = LoadLibraryA(full_path);
    if (!module) {
        *error = std::string("LoadLibrary ") + full_path + ": " + system_message(GetLastError());
        return false;
    }
    PluginExports exports = {};
    std::string missing;
    if (!resolve_exports(module, &exports, &missing)) {
        FreeLibrary(module);
        *error = std::string(full_path) + " lacks the exports " + missing;
        return false;
    }
    g_plugin = module;
    g_exports = exports;
    return true;
}

HMODULE standin_plugin_module() { return g_plugin; }

void standin_hand_over_callbacks()
{
    if (!g_plugin)
        return;
    HostCallbacks callbacks = standin_callbacks();
    g_exports.SetGetMenuRange(callbacks.GetMenuRange);
    g_exports.SetDoButton(callbacks.DoButton);
    g_exports.SetSetDRO(callbacks.SetDRO);
    g_exports.SetGetDRO(callbacks.GetDRO);
    g_exports.SetGetLED(callbacks.GetLED);
    g_exports.SetSetLED(callbacks.SetLED);
    g_exports.SetCode(callbacks.Code);
}

std::string standin_call_set_pro_name()
{
    if (!g_plugin)
        return std::string();
    static char host_text[] = "Stand-in CNC host";
    const char *name = g_exports.SetProName(host_text);
    return name ? std::string(name) : std::string();
}

int standin_call_init_control()
{
    if (!g_plugin)
        return 0;
    return g_exports.InitControl(standin_machine_block(), 0, standin_units_block(), standin_view_block());
}

void standin_call_post_init_control()
{
    if (!g_plugin)
        return;
    g_exports.PostInitControl();
    g_running = true;
}

std::string standin_start_plugin()
{
    standin_hand_over_callbacks();
    std::string name = standin_call_set_pro_name();
    standin_call_init_control();
    standin_call_post_init_control();
    return name;
}

void standin_update()
{
    if (g_plugin)
        g_exports.Update();
}

void standin_call_notify(int command_id)
{
    if (g_plugin)
        g_exports.Notify(command_id);
}

void standin_notify(int offset)
{
    standin_call_notify(standin_first_command() + offset);
}

void standin_config()
{
    if (g_plugin)
        g_exports.Config();
}

void standin_stop_plugin()
{
    if (!g_plugin)
        return;
    g_exports.StopPlug();
    g_running = false;
}

bool standin_plugin_running() { return g_running; }

void standin_unload_plugin()
{
    if (!g_plugin)
        return;
    FreeLibrary(g_plugin);
    g_plugin = NULL;
    g_running = false;
    g_exports = PluginExports();
}

void standin_call_machine_events()
{
    if (!g_plugin)
        return;
    g_exports.DoDwell();
    g_exports.Home();
    g_exports.JogOff();
    g_exports.JogOn();
    g_exports.Probe();
    g_exports.Purge();
    g_exports.Reset();
}
