// Prints what one frame cycle costs against a bare blit of the same frame, at
// 640 x 480 and 1600 x 1200, and what one Update call costs. Figures only; nothing
// here passes or fails.
#include "capture/camera_capture.h"
#include "capture/camera_device.h"
#include "capture/frame_cycle.h"
#include "capture/synthetic_camera.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_resources.h"
#include "host/host_interface.h"
#include "settings/settings_table.h"

#include <stdio.h>

static const int CYCLES = 200;
static const int UPDATES = 100000;

static double seconds_since(LONGLONG start)
{
    return counter_seconds(start, counter_now());
}

static HWND create_image_window(int width, int height)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "BenchImage";
    RegisterClassA(&window_class);
    return CreateWindowExA(0, "BenchImage", "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                           window_class.hInstance, NULL);
}

static void use_camera_size(int width, int height)
{
    SyntheticCameraScript script;
    synthetic_camera_default_script(&script);
    script.start_size.width = width;
    script.start_size.height = height;
    SyntheticCameraSetup(&script);
    g_settings.camera_width = width;
    g_settings.camera_height = height;
    g_selected_resolution.width = (uint32_t)width;
    g_selected_resolution.height = (uint32_t)height;
}

// The same blit the frame cycle does, without anything else around it.
static void bare_blit(HDC dc, const CameraFrame *frame)
{
    FrameBitmapInfo info;
    fill_bitmap_info(&info, 8 * frame->channels, frame->width, frame->height, frame->origin);
    SetDIBitsToDevice(dc, 0, 0, (DWORD)frame->width, (DWORD)frame->height, 0, 0, 0, (UINT)frame->height,
                      frame->pixels, (const BITMAPINFO *)&info, DIB_RGB_COLORS);
}

static void bench_size(int width, int height)
{
    use_camera_size(width, height);
    if (!open_camera()) {
        printf("%dx%d: camera did not open\n", width, height);
        return;
    }
    g_windows_open = 1;
    for (int i = 0; i < 10; ++i)
        frame_cycle();

    LONGLONG start = counter_now();
    for (int i = 0; i < CYCLES; ++i)
        frame_cycle();
    double cycle = seconds_since(start) / CYCLES;

    CameraFrame frame;
    start = counter_now();
    for (int i = 0; i < CYCLES; ++i)
        camera_device_grab(&frame);
    double grab = seconds_since(start) / CYCLES;

    start = counter_now();
    for (int i = 0; i < CYCLES; ++i)
        bare_blit(g_image_dc, &frame);
    GdiFlush();
    double blit = seconds_since(start) / CYCLES;

    printf("%4dx%-4d frame_cycle %8.3f ms  camera grab %8.3f ms  bare blit %8.3f ms  "
           "cycle/(grab+blit) %5.2f  cycle/blit %6.2f\n",
           width, height, cycle * 1e3, grab * 1e3, blit * 1e3, cycle / (grab + blit), cycle / blit);
    g_windows_open = 0;
    release_capture_and_dc();
}

static double LORVANE_CDECL bench_get_dro(int dro)
{
    return 12.0;
}

static int LORVANE_CDECL bench_get_led(unsigned short led)
{
    return 0;
}

static void bench_update()
{
    SetGetDRO(bench_get_dro);
    SetGetLED(bench_get_led);
    g_frame_event = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_settings.framerate = 1;
    g_settings.macro_control = 1;
    g_settings.led_screenshot = 1105;
    g_settings.dro_crosshair_x = 1000;
    g_settings.dro_crosshair_y = 1001;
    g_windows_open = 1;
    g_camera_open = 1;
    LONGLONG start = counter_now();
    for (int i = 0; i < UPDATES; ++i)
        Update();
    double update = seconds_since(start) / UPDATES;
    printf("Update (camera on, LEDs and DRO selectors read, frame signalled) %8.3f us\n", update * 1e6);
    g_windows_open = 0;
    g_camera_open = 0;
}

// The drawing a user sees by default: crosshair and circle over every frame.
static void use_default_overlays()
{
    g_settings.crosshair_on = 1;
    g_settings.circle_on = 1;
    g_settings.crosshair_centered = 1;
    g_settings.crosshair_gap = 10;
    g_working_circle_diameter = 50;
    g_settings.crosshair_red = 255;
    g_settings.circle_red = 255;
    create_overlay_pens();
}

int main()
{
    QueryPerformanceFrequency(&g_counter_frequency);
    use_default_overlays();
    HWND window = create_image_window(1600, 1200);
    g_image_window = window;
    bench_size(640, 480);
    bench_size(1600, 1200);
    bench_update();
    DestroyWindow(window);
    return 0;
}
