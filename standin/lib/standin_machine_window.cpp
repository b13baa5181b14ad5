#include "standin_machine_window.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "standin_machine.h"

namespace {

const char WINDOW_CLASS[] = "StandinMachineSettings";
enum { FIRST_EDIT = 100, ID_OK = IDOK, ID_CANCEL = IDCANCEL };
// Two columns: room for 32 settings.
enum { ROWS_PER_COLUMN = 16, ROW_HEIGHT = 24, LABEL_WIDTH = 210, EDIT_WIDTH = 80, COLUMN_WIDTH = 310 };

HWND g_window;

void make_child(HWND parent, const char *window_class, const char *text, DWORD style, int x, int y, int width,
                int height, int id)
{
    HWND child = CreateWindowExA(window_class[0] == 'E' ? WS_EX_CLIENTEDGE : 0, window_class, text,
                                 WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent, (HMENU)(INT_PTR)id,
                                 GetModuleHandleA(NULL), NULL);
    if (child)
        SendMessageA(child, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
}

void fill(HWND window)
{
    for (int k = 0; k < standin_machine_option_count(); ++k) {
        const int x = 10 + COLUMN_WIDTH * (k / ROWS_PER_COLUMN), y = 10 + ROW_HEIGHT * (k % ROWS_PER_COLUMN);
        char value[64];
        snprintf(value, sizeof value, "%g", standin_machine_option_value(k));
        make_child(window, "STATIC", standin_machine_option(k).label, SS_LEFT, x, y + 3, LABEL_WIDTH, 18, -1);
        make_child(window, "EDIT", value, ES_AUTOHSCROLL | WS_TABSTOP, x + LABEL_WIDTH, y, EDIT_WIDTH, 21,
                   FIRST_EDIT + k);
    }
    const int bottom = 20 + ROW_HEIGHT * ROWS_PER_COLUMN;
    make_child(window, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 2 * COLUMN_WIDTH - 190, bottom, 80, 26, ID_OK);
    make_child(window, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2 * COLUMN_WIDTH - 100, bottom, 80, 26,
               ID_CANCEL);
}

// Every value checked first; only when all are good is any taken.
bool take_values(HWND window)
{
    std::vector<double> values;
    for (int k = 0; k < standin_machine_option_count(); ++k) {
        char text[64] = "";
        GetDlgItemTextA(window, FIRST_EDIT + k, text, sizeof text);
        char *end = NULL;
        const double value = strtod(text, &end);
        const MachineOption &option = standin_machine_option(k);
        if (end == text || *end != '\0' || !(value >= option.low && value <= option.high)) {
            char message[256];
            snprintf(message, sizeof message, "%s must be a number from %g to %g.", option.label, option.low,
                     option.high);
            MessageBoxA(window, message, "Machine settings", MB_OK | MB_ICONWARNING);
            SetFocus(GetDlgItem(window, FIRST_EDIT + k));
            return false;
        }
        values.push_back(value);
    }
    for (int k = 0; k < (int)values.size(); ++k)
        standin_machine_set_option_value(k, values[k]);
    return true;
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wparam) == ID_OK && take_values(window))
            DestroyWindow(window);
        else if (LOWORD(wparam) == ID_CANCEL)
            DestroyWindow(window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        g_window = NULL;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

void standin_machine_window_open(HWND owner)
{
    if (g_window) {
        SetForegroundWindow(g_window);
        return;
    }
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.hCursor = LoadCursor(NULL, IDC_ARROW);
    window_class.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    window_class.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassA(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return;
    RECT size = {0, 0, 2 * COLUMN_WIDTH + 10, 60 + ROW_HEIGHT * ROWS_PER_COLUMN};
    AdjustWindowRect(&size, WS_CAPTION | WS_SYSMENU, FALSE);
    g_window = CreateWindowExA(WS_EX_DLGMODALFRAME, WINDOW_CLASS, "Machine settings", WS_CAPTION | WS_SYSMENU | WS_POPUP,
                               CW_USEDEFAULT, CW_USEDEFAULT, size.right - size.left, size.bottom - size.top, owner,
                               NULL, GetModuleHandleA(NULL), NULL);
    if (!g_window)
        return;
    fill(g_window);
    ShowWindow(g_window, SW_SHOW);
}

HWND standin_machine_window() { return g_window; }
