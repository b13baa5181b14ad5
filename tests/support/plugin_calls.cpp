#include "plugin_calls.h"

#include "import_patch.h"

namespace {

typedef LONG(WINAPI *SetValueFunction)(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);

SetValueFunction g_real_set_value;
std::vector<SeenBeep> g_beeps;
std::vector<std::string> g_written;
std::string g_refused;
// The worker thread may write the camera size while the test's thread reads the list.
SRWLOCK g_lock = SRWLOCK_INIT;

BOOL WINAPI recorded_beep(DWORD frequency, DWORD duration_ms)
{
    AcquireSRWLockExclusive(&g_lock);
    g_beeps.push_back({frequency, duration_ms});
    ReleaseSRWLockExclusive(&g_lock);
    return TRUE;
}

LONG WINAPI recorded_set_value(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    std::string value_name = name ? name : "";
    AcquireSRWLockExclusive(&g_lock);
    bool refused = !g_refused.empty() && value_name == g_refused;
    if (!refused)
        g_written.push_back(value_name);
    ReleaseSRWLockExclusive(&g_lock);
    return refused ? ERROR_ACCESS_DENIED : g_real_set_value(key, name, reserved, type, data, size);
}

}  // namespace

bool plugin_calls_install(HMODULE module)
{
    plugin_calls_clear();
    void *beep = patch_import(module, "kernel32.dll", "Beep", (void *)&recorded_beep);
    void *set_value = patch_import(module, "advapi32.dll", "RegSetValueExA", (void *)&recorded_set_value);
    if (set_value && set_value != (void *)&recorded_set_value)
        g_real_set_value = (SetValueFunction)set_value;
    return beep || set_value;
}

const std::vector<SeenBeep> &beeps_heard()
{
    return g_beeps;
}

const std::vector<std::string> &registry_values_written()
{
    return g_written;
}

void refuse_registry_value(const std::string &name)
{
    AcquireSRWLockExclusive(&g_lock);
    g_refused = name;
    ReleaseSRWLockExclusive(&g_lock);
}

void plugin_calls_clear()
{
    AcquireSRWLockExclusive(&g_lock);
    g_refused.clear();
    g_beeps.clear();
    g_written.clear();
    ReleaseSRWLockExclusive(&g_lock);
}
