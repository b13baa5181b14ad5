// LorvaneHost.exe: a small CNC host for trying the camera plug-in by hand and for
// unattended demo runs. It shows a main window with the host's menu, loads the
// plug-in, starts it, calls Update every 20 ms and simulates the motion of the G-code
// lines it is handed; on exit it stops the plug-in and unloads it.
//
//   LorvaneHost [--plugin PATH] [--start-camera]
//               [--screenshot FILE.bmp --after SECONDS] [--exit-after SECONDS]
#include "standin_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { UPDATE_PERIOD_MS = 20, MOTION_DURATION_MS = 1000 };
enum { EXIT_OK = 0, EXIT_START_FAILED = 1, EXIT_BAD_OPTIONS = 2, EXIT_SCREENSHOT_FAILED = 3 };

struct Options {
    std::string plugin;
    bool start_camera = false;
    std::string screenshot;
    double screenshot_after = -1.0;   // seconds; < 0 when not asked for
    double exit_after = -1.0;
    bool unattended = false;          // --screenshot or --exit-after given, even if badly
};

static Options g_options;
static DWORD g_started_at;
static int g_exit_code = EXIT_OK;
static bool g_in_tick;
static bool g_screenshot_done;
static size_t g_lines_seen;
static bool g_moving;
static DWORD g_moving_since;

static const char USAGE[] =
    "Usage: LorvaneHost [--plugin PATH] [--start-camera]\n"
    "                   [--screenshot FILE.bmp --after SECONDS] [--exit-after SECONDS]";

// Nobody answers a message box in an unattended run, so it reports on stderr.
static void report(const std::string &text)
{
    if (g_options.unattended)
        fprintf(stderr, "LorvaneHost: %s\n", text.c_str());
    else
        MessageBoxA(NULL, text.c_str(), "LorvaneHost", MB_OK | MB_ICONERROR);
}

static bool parse_seconds(const char *text, double *seconds)
{
    char *end = NULL;
    double value = strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= 0.0 && value < 86400.0))
        return false;
    *seconds = value;
    return true;
}

// Reads every option even after a bad one, so that a bad option in an unattended
// run is still reported the unattended way. Keeps the first complaint.
static bool parse_options(int argc, char **argv, Options *options, std::string *error)
{
    error->clear();
    for (int i = 1; i < argc; ++i) {
        const char *option = argv[i];
        std::string complaint;
        if (strcmp(option, "--screenshot") == 0 || strcmp(option, "--exit-after") == 0)
            options->unattended = true;
        if (strcmp(option, "--start-camera") == 0) {
            options->start_camera = true;
        } else if (strcmp(option, "--plugin") != 0 && strcmp(option, "--screenshot") != 0 &&
                   strcmp(option, "--after") != 0 && strcmp(option, "--exit-after") != 0) {
            complaint = std::string("unknown option ") + option;
        } else if (i + 1 >= argc) {
            complaint = std::string(option) + " needs a value";
        } else {
            const char *value = argv[++i];
            if (strcmp(option, "--plugin") == 0) {
                options->plugin = value;
            } else if (strcmp(option, "--screenshot") == 0) {
                options->screenshot = value;
            } else {
                double *seconds = strcmp(option, "--after") == 0 ? &options->screenshot_after : &options->exit_after;
                if (!parse_seconds(value, seconds))
                    complaint = std::string(option) + " needs a number of seconds, not \"" + value + "\"";
            }
        }
        if (error->empty())
            *error = complaint;
    }
    if (error->empty() && options->screenshot.empty() != (options->screenshot_after < 0.0))
        *error = "--screenshot and --after go together";
    return error->empty();
}

static bool default_plugin_path(std::string *path)
{
    char exe[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, exe, sizeof exe);
    if (length == 0 || length >= sizeof exe)
        return false;
    std::string folder(exe, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    *path = folder + "LorvaneV3.dll";
    return true;
}

static bool write_all(FILE *file, const void *data, size_t size)
{
    return fwrite(data, 1, size, file) == size;
}

// The whole screen as a 24-bit bottom-up BMP file.
static bool save_screen_bmp(const char *path, std::string *error)
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = memory && bitmap ? SelectObject(memory, bitmap) : NULL;
    bool copied = previous && BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    if (previous)
        SelectObject(memory, previous);

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    std::vector<unsigned char> pixels((size_t)stride * height);
    copied = copied && GetDIBits(memory, bitmap, 0, height, pixels.data(), (BITMAPINFO *)&header,
                                 DIB_RGB_COLORS) == height;
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(NULL, screen);
    if (!copied) {
        *error = "cannot copy the screen";
        return false;
    }

    BITMAPFILEHEADER file_header = {};
    file_header.bfType = 0x4D42;  // "BM"
    file_header.bfOffBits = sizeof file_header + sizeof header;
    file_header.bfSize = file_header.bfOffBits + (DWORD)pixels.size();
    header.biSizeImage = (DWORD)pixels.size();
    FILE *file = fopen(path, "wb");
    if (!file) {
        *error = std::string("cannot create ") + path;
        return false;
    }
    bool written = write_all(file, &file_header, sizeof file_header) && write_all(file, &header, sizeof header) &&
                   write_all(file, pixels.data(), pixels.size());
    if (fclose(file) != 0 || !written) {
        *error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

// Lines handed over since the last move start moving on the next tick and are done
// a second later, when the queue words agree again.
static void simulate_motion(DWORD now)
{
    size_t queued = standin_gcode_log().size();
    if (!g_moving && queued > g_lines_seen) {
        g_lines_seen = queued;
        standin_motion_start();
        g_moving = true;
        g_moving_since = now;
    } else if (g_moving && now - g_moving_since >= MOTION_DURATION_MS) {
        standin_motion_finish();
        g_moving = false;
    }
}

static bool time_is_up(DWORD now, double seconds)
{
    return seconds >= 0.0 && now - g_started_at >= (DWORD)(seconds * 1000.0);
}

static void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD now)
{
    // A box the plug-in shows from Update runs a message loop that delivers further
    // ticks; the plug-in is never entered again while it is inside Update.
    if (!g_in_tick) {
        g_in_tick = true;
        standin_update();
        simulate_motion(now);
        g_in_tick = false;
    }
    if (!g_screenshot_done && !g_options.screenshot.empty() && time_is_up(now, g_options.screenshot_after)) {
        g_screenshot_done = true;
        std::string error;
        if (!save_screen_bmp(g_options.screenshot.c_str(), &error)) {
            report(error);
            g_exit_code = EXIT_SCREENSHOT_FAILED;
        }
        PostQuitMessage(g_exit_code);
    }
    if (time_is_up(now, g_options.exit_after))
        PostQuitMessage(g_exit_code);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::string error;
    if (!parse_options(__argc, __argv, &g_options, &error)) {
        report(error + "\n\n" + USAGE);
        return EXIT_BAD_OPTIONS;
    }
    std::string plugin = g_options.plugin;
    if (plugin.empty() && !default_plugin_path(&plugin)) {
        report("cannot find the folder of LorvaneHost.exe");
        return EXIT_START_FAILED;
    }
    HWND main_window = standin_create_main_window(true, true);
    if (!main_window) {
        report("cannot create the main window");
        return EXIT_START_FAILED;
    }
    if (!standin_load_plugin(plugin.c_str(), &error)) {
        report(error);
        standin_destroy_main_window();
        return EXIT_START_FAILED;
    }
    standin_start_plugin();
    if (g_options.start_camera) {
        if (standin_first_command())
            PostMessageA(main_window, WM_COMMAND, MAKEWPARAM(standin_first_command(), 0), 0);
        else
            report("the plug-in reserved no menu commands; cannot start the camera");
    }

    g_started_at = GetTickCount();
    UINT_PTR timer = SetTimer(NULL, 0, UPDATE_PERIOD_MS, on_tick);
    if (timer) {
        MSG message;
        while (GetMessageA(&message, NULL, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        KillTimer(NULL, timer);
    } else {
        report("cannot start the update timer");
        g_exit_code = EXIT_START_FAILED;
    }

    standin_stop_plugin();
    standin_destroy_main_window();
    standin_pump_messages();  // what the closing windows posted, while their code is loaded
    standin_unload_plugin();
    return g_exit_code;
}
