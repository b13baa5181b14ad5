#include "camera_view.h"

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

bool wait_for(const std::function<bool()> &done, int timeout_ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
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
        DWORD start = GetTickCount();
        while ((int)(GetTickCount() - start) < gap_ms) {
            standin_pump_messages();
            Sleep(2);
        }
    }
}

bool script_synthetic_camera(const SyntheticCameraScript &script)
{
    SyntheticCameraSetupFn setup =
        (SyntheticCameraSetupFn)(void (*)())GetProcAddress(standin_plugin_module(), "SyntheticCameraSetup");
    return setup && setup(&script) == 1;
}

SyntheticCameraScript fixed_size_camera(int width, int height)
{
    SyntheticCameraScript script;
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
    return colour != CLR_INVALID && abs((int)GetRValue(colour) - level) <= tolerance &&
           abs((int)GetGValue(colour) - level) <= tolerance && abs((int)GetBValue(colour) - level) <= tolerance;
}
