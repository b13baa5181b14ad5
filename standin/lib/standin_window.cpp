// The host's main window: a plain top-level window whose menu bar carries the
// "PlugIn Control" drop-down the plug-in hooks its submenu into. Picking one of the
// plug-in's items reaches this window as WM_COMMAND and is passed on to Notify.
#include "standin_host.h"
#include "standin_panel.h"
#include "standin_private.h"

static const char MAIN_WINDOW_CLASS[] = "StandinHostMainWindow";
enum { MAIN_WINDOW_WIDTH = 1000, MAIN_WINDOW_HEIGHT = 700 };
enum { CMD_EXIT = 100, CMD_PLUGIN_CONFIG = 200, CMD_ABOUT = 300 };  // below any plug-in block

static HWND g_main_window;
static HMENU g_plugin_control_menu;

static void forget_main_window()
{
    g_main_window = NULL;
    g_plugin_control_menu = NULL;
    standin_publish_main_window(NULL);
}

static void on_command(HWND window, int id, int notification)
{
    if (standin_is_plugin_command(id)) {
        standin_call_notify(id);
        return;
    }
    if (standin_panel_command(window, id, notification))
        return;
    switch (id) {
    case CMD_EXIT:
        PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    case CMD_PLUGIN_CONFIG:
        standin_config();
        break;
    case CMD_ABOUT:
        MessageBoxA(window, "Stand-in CNC host for the camera plug-in", "About", MB_OK | MB_ICONINFORMATION);
        break;
    }
}

// The machine's panel, drawn off the screen and put up in one blit.
static void paint_main_window(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : NULL;
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        standin_panel_paint(memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    EndPaint(window, &paint);
}

static LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND:
        on_command(window, LOWORD(wparam), HIWORD(wparam));
        return 0;
    case WM_PAINT:
        paint_main_window(window);
        return 0;
    case WM_CLOSE:
        // Closing the host ends its message loop; the loop's owner then stops the
        // plug-in while this window still exists, and destroys it last.
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        standin_panel_destroy();
        if (window == g_main_window)
            forget_main_window();
        return 0;
    case STANDIN_READ_DRO_MESSAGE:
        *(double *)lparam = standin_dro((int)wparam);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

static bool register_main_window_class()
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = main_window_proc;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.hCursor = LoadCursor(NULL, IDC_ARROW);
    window_class.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    window_class.lpszClassName = MAIN_WINDOW_CLASS;
    return RegisterClassA(&window_class) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

static HMENU popup_with_item(int id, const char *text)
{
    HMENU popup = CreatePopupMenu();
    if (popup && !AppendMenuA(popup, MF_STRING, id, text)) {
        DestroyMenu(popup);
        return NULL;
    }
    return popup;
}

// The menu bar "File", ["PlugIn Control"], "Help"; NULL when any part fails.
static HMENU create_menu_bar(bool with_plugin_menu, HMENU *plugin_control)
{
    HMENU bar = CreateMenu();
    if (!bar)
        return NULL;
    HMENU file = popup_with_item(CMD_EXIT, "Exit");
    bool ok = file && AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "File");
    HMENU control = NULL;
    if (ok && with_plugin_menu) {
        control = popup_with_item(CMD_PLUGIN_CONFIG, "Plugin Config...");
        ok = control && AppendMenuA(bar, MF_POPUP, (UINT_PTR)control, "PlugIn Control");
    }
    HMENU help = ok ? popup_with_item(CMD_ABOUT, "About...") : NULL;
    ok = ok && help && AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "Help");
    if (!ok) {
        DestroyMenu(bar);  // takes every popup already appended with it
        return NULL;
    }
    *plugin_control = control;
    return bar;
}

HWND standin_create_main_window(bool with_plugin_menu, bool visible)
{
    standin_destroy_main_window();
    if (!register_main_window_class())
        return NULL;
    HMENU plugin_control = NULL;
    HMENU bar = create_menu_bar(with_plugin_menu, &plugin_control);
    if (!bar)
        return NULL;
    HWND window = CreateWindowExA(0, MAIN_WINDOW_CLASS, "Stand-in CNC host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  20, 20, MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT,
                                  NULL, bar, GetModuleHandleA(NULL), NULL);
    if (!window) {
        DestroyMenu(bar);
        return NULL;
    }
    g_main_window = window;
    g_plugin_control_menu = plugin_control;
    standin_publish_main_window(window);
    if (visible) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
    }
    return window;
}

void standin_place_main_window(int left, int top, int width, int height)
{
    if (g_main_window)
        MoveWindow(g_main_window, left, top, width, height, TRUE);
}

HWND standin_main_window() { return g_main_window; }
HMENU standin_plugin_control_menu() { return g_plugin_control_menu; }

void standin_destroy_main_window()
{
    if (g_main_window)
        DestroyWindow(g_main_window);  // WM_DESTROY forgets it
    forget_main_window();
}

void standin_destroy_main_window_keeping_its_handle()
{
    HWND gone = g_main_window;
    standin_destroy_main_window();
    standin_publish_main_window(gone);
}

void standin_pump_messages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (standin_panel_key(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
