/*
 * Looks the camera windows up by class on each call, holding no handles, and judges what is on
 * screen by reading pixels back through the image window's device context. Frame tracking builds
 * up in steps: single pixels give the counter's bits, the bits and a background sample tell
 * whether a frame is showing, and a changed number tells that a new one arrived. The waiting
 * helpers pump the calling thread's messages meanwhile, so they belong on the thread that owns the
 * windows.
 */
#include "camera_view.h"

#include "resources/resource.h"
#include "standin_host.h"

#include <stdlib.h>

HWND camera_frame_window()
{
    return FindWindowA("LorvaneFrame", NULL);
}

HWND camera_image_window()
{
    HWND frame = camera_frame_window();
    return frame ? FindWindowExA(frame, NULL, "Lorvane", NULL) : NULL;
}

// Stops the enumeration at the first match. "#32770" is the system's class for every dialog box,
// so the trackbar control is what tells the panel from other dialogs the frame owns.
static BOOL CALLBACK find_owned_dialog(HWND window, LPARAM found)
{
    char name[16];
    if (GetWindow(window, GW_OWNER) == camera_frame_window() && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, "#32770") == 0 && GetDlgItem(window, IDC_PANEL_ANGLE_TRACKBAR)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

int windows_of_class(const char *class_name)
{
    int count = 0;
    for (HWND w = FindWindowExA(NULL, NULL, class_name, NULL); w; w = FindWindowExA(NULL, w, class_name, NULL))
        ++count;
    return count;
}

HWND control_panel_window()
{
    HWND panel = NULL;
    // Without a frame window the callback would compare owners with NULL, and any unowned dialog
    // would pass that test.
    if (camera_frame_window())
        EnumThreadWindows(GetCurrentThreadId(), find_owned_dialog, (LPARAM)&panel);
    return panel;
}

COLORREF image_pixel(int x, int y)
{
    HWND image = camera_image_window();
    if (!image)
        return CLR_INVALID;
    HDC dc = GetDC(image);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(image, dc);
    return colour;
}

int shown_frame_number(int frame_height)
{
    HWND image = camera_image_window();
    if (!image)
        return -1;
    HDC dc = GetDC(image);
    // Bit 0 is sampled at x = 12 and bit 15 at x = 192, all in the row 12 above the frame's
    // bottom. White bars at x = 12 and x = 36 with the rest black give 1 + 4 = 5. A sample neither
    // near white nor near black, or one that cannot be read, makes the whole number -1.
    int number = 0;
    for (int bit = 0; bit < 16; ++bit) {
        COLORREF colour = GetPixel(dc, 12 + 12 * bit, frame_height - 12);
        if (is_grey(colour, 255, 30))
            number |= 1 << bit;
        else if (!is_grey(colour, 0, 30))
            number = -1;
        if (number < 0)
            break;
    }
    ReleaseDC(image, dc);
    return number;
}

void pump_for(int gap_ms)
{
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps. A gap of 0 returns at once
    // without pumping.
    while ((int)(GetTickCount() - start) < gap_ms) {
        standin_pump_messages();
        Sleep(2);
    }
}

void run_move_to_its_end()
{
    standin_motion_start();
    run_updates(1, 0);
    standin_motion_finish();
    run_updates(1, 0);
}

bool wait_for(const std::function<bool()> &done, int timeout_ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // The condition is tested once more at the deadline, so one that just came true still
        // counts. It runs many times and should have no side effects.
        if ((int)(GetTickCount() - start) > timeout_ms)
            return done();
        standin_pump_messages();
        Sleep(5);
    }
    return true;
}

void run_updates(int count, int gap_ms)
{
    for (int i = 0; i < count; ++i) {
        standin_update();
        pump_for(gap_ms);
    }
}

bool frame_shown(int frame_height)
{
    return frame_height > 0 &&
           (is_grey(image_pixel(4, frame_height - 12), 40, 10) || is_grey(image_pixel(5, frame_height - 11), 40, 10)) &&
           shown_frame_number(frame_height) >= 0;
}

bool run_update_and_wait_for_frame(int frame_height, int timeout_ms, int gap_ms)
{
    // Before the first frame of an opening the window shows no bars, and that frame
    // is number 0 again: any shown frame then counts as the new one.
    bool framed_before = frame_shown(frame_height);
    int before = framed_before ? shown_frame_number(frame_height) : -1;
    standin_update();
    // With an unknown height there is no wait and the result is false, though the gap is still
    // pumped. Testing for a different number, not a higher one, also accepts a counter that
    // started over.
    bool seen = frame_height > 0 &&
                wait_for([&] { return frame_shown(frame_height) && shown_frame_number(frame_height) != before; },
                         timeout_ms);
    pump_for(gap_ms);
    return seen;
}

bool script_synthetic_camera(const SyntheticCameraScript &script)
{
    SyntheticCameraSetupFn setup =
        (SyntheticCameraSetupFn)(void (*)())GetProcAddress(standin_plugin_module(), "SyntheticCameraSetup");
    // False when the loaded module lacks the export or the call returns anything but 1.
    return setup && setup(&script) == 1;
}

SyntheticCameraScript fixed_size_camera(int width, int height)
{
    SyntheticCameraScript script;
    // The defaults go in first, since filling them in later could overwrite the sizes set below.
    synthetic_camera_default_script(&script);
    script.size_mode = SYNTHETIC_ANSWER_FIXED;
    script.fixed_size.width = width;
    script.fixed_size.height = height;
    script.start_size = script.fixed_size;
    return script;
}

bool is_red(COLORREF colour)
{
    return colour != CLR_INVALID && GetRValue(colour) > 200 && GetGValue(colour) < 60 && GetBValue(colour) < 60;
}

bool is_grey(COLORREF colour, int level, int tolerance)
{
    // CLR_INVALID has all colour bytes at 255 and would otherwise pass as white.
    return colour != CLR_INVALID && abs((int)GetRValue(colour) - level) <= tolerance &&
           abs((int)GetGValue(colour) - level) <= tolerance && abs((int)GetBValue(colour) - level) <= tolerance;
}

bool picture_greyed_with_text()
{
    HWND image = camera_image_window();
    RECT client;
    if (!image || !GetClientRect(image, &client))
        return false;
    HDC dc = GetDC(image);
    bool greyed = true;
    int white = 0;
    // In a client area 240 high, rows 100 to 139 are left out of the grey test and every pixel of
    // rows 108 to 131 is searched for white. An unreadable pixel reads as level 255 and fails the
    // grey test, yet does not equal RGB white and so adds nothing to the text count.
    int text_top = client.bottom / 2 - 20, text_bottom = client.bottom / 2 + 20;
    for (int y = 4; y < client.bottom; y += 8) {
        if (y >= text_top && y < text_bottom)
            continue;   // the text's smoothed edges
        for (int x = 4; x < client.right; x += 8) {
            COLORREF colour = GetPixel(dc, x, y);
            int level = GetRValue(colour);
            if (GetGValue(colour) != level || GetBValue(colour) != level || level < 60 || level > 150)
                greyed = false;
        }
    }
    for (int y = client.bottom / 2 - 12; y < client.bottom / 2 + 12; ++y)
        for (int x = 0; x < client.right; ++x)
            white += GetPixel(dc, x, y) == RGB(255, 255, 255);
    ReleaseDC(image, dc);
    return greyed && white > 100;
}
