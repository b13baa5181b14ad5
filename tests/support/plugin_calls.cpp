/*
 * Watches what a module asks of the system: its beeps, its registry writes and its drawing into
 * one chosen window. Installing clears the records and patches the imports; the wrappers then add
 * to shared lists, which the test reads through the functions at the end. Beeps are swallowed,
 * registry writes go through unless the test has named that value to be refused, and drawing is
 * passed on. The wrappers take one lock to add to the lists, as they can run on the module's
 * worker thread.
 */
#include "plugin_calls.h"

#include "import_patch.h"

namespace {

typedef LONG(WINAPI *SetValueFunction)(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);

SetValueFunction g_real_set_value;
std::vector<SeenBeep> g_beeps;
// Names in the order of the calls, repeats included; a refused write is missing, but one that the
// registry itself rejected is listed.
std::vector<std::string> g_written;
// Holds the latest successful write of each value name. The key is not part of it, so values of
// the same name under different keys share an entry.
std::map<std::string, WrittenValue> g_last_written;
std::string g_refused;
HWND g_watched_window;
std::vector<std::string> g_drawing;
// The worker thread may write the camera size while the test's thread reads the list.
SRWLOCK g_lock = SRWLOCK_INIT;

// Makes no sound and reports success at once, so the module does not wait out the duration. The
// real Beep is not called, so it is not kept either.
BOOL WINAPI recorded_beep(DWORD frequency, DWORD duration_ms)
{
    AcquireSRWLockExclusive(&g_lock);
    g_beeps.push_back({frequency, duration_ms});
    ReleaseSRWLockExclusive(&g_lock);
    return TRUE;
}

LONG WINAPI recorded_set_value(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    // A null name means the key's default value, recorded here as an empty name.
    std::string value_name = name ? name : "";
    AcquireSRWLockExclusive(&g_lock);
    // With no refusal set nothing is refused, not even the default value, whose empty name would
    // otherwise match. The comparison is case-sensitive.
    bool refused = !g_refused.empty() && value_name == g_refused;
    if (refused) {
        // Released by hand on this path too; leaving it held would block the next recorded call
        // for good.
        ReleaseSRWLockExclusive(&g_lock);
        return ERROR_ACCESS_DENIED;
    }
    // Written under the lock, so that the record's order of two writes of one value
    // is the registry's.
    LONG result = g_real_set_value(key, name, reserved, type, data, size);
    g_written.push_back(value_name);
    if (result == ERROR_SUCCESS) {
        WrittenValue &last = g_last_written[value_name];
        last.type = type;
        // With null data the range has length zero, so the stored bytes are emptied and no null
        // pointer is read.
        last.data.assign(data, data + (data ? size : 0));
    }
    ReleaseSRWLockExclusive(&g_lock);
    return result;
}

// Adds the function's name when `dc` belongs to the watched window. For a memory device context
// WindowFromDC gives NULL, so drawing into an off-screen bitmap is not listed, while copying that
// bitmap to the window is.
void record_drawing(HDC dc, const char *function)
{
    if (!g_watched_window || WindowFromDC(dc) != g_watched_window)
        return;
    // The lock covers just the list and is released before the wrapper makes the real call, so
    // slow drawing does not hold up other threads.
    AcquireSRWLockExclusive(&g_lock);
    g_drawing.push_back(function);
    ReleaseSRWLockExclusive(&g_lock);
}

decltype(&::BitBlt) real_BitBlt;
decltype(&::SetDIBitsToDevice) real_SetDIBitsToDevice;
decltype(&::StretchDIBits) real_StretchDIBits;
decltype(&::MoveToEx) real_MoveToEx;
decltype(&::LineTo) real_LineTo;
decltype(&::Arc) real_Arc;
decltype(&::FillRect) real_FillRect;
decltype(&::ExtTextOutA) real_ExtTextOutA;

BOOL WINAPI watched_BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                           DWORD rop)
{
    record_drawing(dc, "BitBlt");
    return real_BitBlt(dc, x, y, width, height, source, source_x, source_y, rop);
}

int WINAPI watched_SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int source_x, int source_y,
                                     UINT start_line, UINT lines, const void *bits, const BITMAPINFO *info, UINT usage)
{
    record_drawing(dc, "SetDIBitsToDevice");
    return real_SetDIBitsToDevice(dc, x, y, width, height, source_x, source_y, start_line, lines, bits, info, usage);
}

int WINAPI watched_StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y,
                                 int source_width, int source_height, const void *bits, const BITMAPINFO *info,
                                 UINT usage, DWORD rop)
{
    record_drawing(dc, "StretchDIBits");
    return real_StretchDIBits(dc, x, y, width, height, source_x, source_y, source_width, source_height, bits, info,
                              usage, rop);
}

BOOL WINAPI watched_MoveToEx(HDC dc, int x, int y, POINT *previous)
{
    record_drawing(dc, "MoveToEx");
    return real_MoveToEx(dc, x, y, previous);
}

BOOL WINAPI watched_LineTo(HDC dc, int x, int y)
{
    record_drawing(dc, "LineTo");
    return real_LineTo(dc, x, y);
}

BOOL WINAPI watched_Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    record_drawing(dc, "Arc");
    return real_Arc(dc, left, top, right, bottom, x1, y1, x2, y2);
}

int WINAPI watched_FillRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    record_drawing(dc, "FillRect");
    return real_FillRect(dc, rect, brush);
}

BOOL WINAPI watched_ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count,
                                const INT *widths)
{
    record_drawing(dc, "ExtTextOutA");
    return real_ExtTextOutA(dc, x, y, options, rect, text, count, widths);
}

// One drawing import: where it comes from, its wrapper, and the variable that receives the real
// function.
struct DrawingHook {
    const char *dll;
    const char *function;
    void *wrapper;
    void **real;
};

// The DLL must be the one the module imports the function from; FillRect comes from user32, unlike
// its neighbours. A function left out of this table is not recorded.
const DrawingHook DRAWING_HOOKS[] = {
    {"gdi32.dll", "BitBlt", (void *)&watched_BitBlt, (void **)&real_BitBlt},
    {"gdi32.dll", "SetDIBitsToDevice", (void *)&watched_SetDIBitsToDevice, (void **)&real_SetDIBitsToDevice},
    {"gdi32.dll", "StretchDIBits", (void *)&watched_StretchDIBits, (void **)&real_StretchDIBits},
    {"gdi32.dll", "MoveToEx", (void *)&watched_MoveToEx, (void **)&real_MoveToEx},
    {"gdi32.dll", "LineTo", (void *)&watched_LineTo, (void **)&real_LineTo},
    {"gdi32.dll", "Arc", (void *)&watched_Arc, (void **)&real_Arc},
    {"user32.dll", "FillRect", (void *)&watched_FillRect, (void **)&real_FillRect},
    {"gdi32.dll", "ExtTextOutA", (void *)&watched_ExtTextOutA, (void **)&real_ExtTextOutA},
};

}  // namespace

bool plugin_calls_install(HMODULE module)
{
    // Empties the lists and lifts any refusal, but keeps the watched window.
    plugin_calls_clear();
    void *beep = patch_import(module, "kernel32.dll", "Beep", (void *)&recorded_beep);
    void *set_value = patch_import(module, "advapi32.dll", "RegSetValueExA", (void *)&recorded_set_value);
    // Keeps the real function from the first install; taking the wrapper for it would make
    // recorded_set_value call itself while holding the lock.
    if (set_value && set_value != (void *)&recorded_set_value)
        g_real_set_value = (SetValueFunction)set_value;
    bool drawing = false;
    for (const DrawingHook &hook : DRAWING_HOOKS) {
        void *previous = patch_import(module, hook.dll, hook.function, hook.wrapper);
        if (previous && previous != hook.wrapper)
            *hook.real = previous;
        // The patch has already been made above, so a hit on one function does not stop the later
        // ones from being tried.
        drawing = drawing || previous;
    }
    // True if at least one import was redirected, so a true result does not show that a particular
    // function is watched.
    return beep || set_value || drawing;
}

const std::vector<SeenBeep> &beeps_heard()
{
    // Refers to the list itself, not a copy: later beeps show up in it, and plugin_calls_clear
    // empties it.
    return g_beeps;
}

const std::vector<std::string> &registry_values_written()
{
    return g_written;
}

// One name at a time: a new one replaces the last, and an empty string ends the refusal.
void refuse_registry_value(const std::string &name)
{
    AcquireSRWLockExclusive(&g_lock);
    g_refused = name;
    ReleaseSRWLockExclusive(&g_lock);
}

void watch_window_drawing(HWND window)
{
    AcquireSRWLockExclusive(&g_lock);
    // Window and list change together under the lock, so calls recorded for the previous window do
    // not remain in the new list.
    g_watched_window = window;
    g_drawing.clear();
    ReleaseSRWLockExclusive(&g_lock);
}

std::vector<std::string> window_drawing_calls()
{
    AcquireSRWLockExclusive(&g_lock);
    std::vector<std::string> calls = g_drawing;
    ReleaseSRWLockExclusive(&g_lock);
    return calls;
}

std::map<std::string, WrittenValue> registry_last_written()
{
    AcquireSRWLockExclusive(&g_lock);
    // Copied under the lock, so the caller can go through it while the module goes on writing.
    std::map<std::string, WrittenValue> last = g_last_written;
    ReleaseSRWLockExclusive(&g_lock);
    return last;
}

void plugin_calls_clear()
{
    AcquireSRWLockExclusive(&g_lock);
    // Swapping with a temporary gives the memory back when the temporary dies; clear() would
    // usually keep the capacity.
    std::string().swap(g_refused);
    std::vector<std::string>().swap(g_drawing);
    std::vector<SeenBeep>().swap(g_beeps);
    std::vector<std::string>().swap(g_written);
    std::map<std::string, WrittenValue>().swap(g_last_written);
    ReleaseSRWLockExclusive(&g_lock);
}
