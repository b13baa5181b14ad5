#include "windows/window_classes.h"

#include "common/host_access.h"
#include "display/readout_windows.h"
#include "windows/camera_frame_window.h"

// The waiting window of the resolution probe only shows its title; it has nothing to
// set up when it is created.
static LRESULT CALLBACK waiting_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE)
        return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

struct WindowClass {
    const char *name;
    WNDPROC procedure;
};

static const WindowClass classes[] = {
    {"LorvaneFrame", frame_window_proc},
    {"Lorvane", frame_window_proc},
    {"SearchingforcamerasClass", waiting_window_proc},
    {"LorvanePositions", readout_window_proc},
};

int register_window_classes()
{
    WNDCLASSEXA record = {};
    record.cbSize = sizeof record;
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.hInstance = g_module;
    record.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    record.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    for (const WindowClass &window_class : classes) {
        record.lpfnWndProc = window_class.procedure;
        record.lpszClassName = window_class.name;
        if (!RegisterClassExA(&record))
            return 0;
    }
    return 1;
}

void unregister_window_classes()
{
    for (const WindowClass &window_class : classes)
        UnregisterClassA(window_class.name, g_module);
}
