// One frame: grab, optional screenshot, blit into the image window, readouts and
// overlays, timing.
#pragma once

#include <windows.h>

#include <atomic>

// Held for the whole of every frame cycle and while the capture or the image device
// context is released, so that two cycles never overlap and no cycle uses what is
// being released. The worker never sends a window message while holding it (it
// posts), so the host's thread can wait for it without a deadlock.
extern SRWLOCK g_cycle_lock;

struct FrameBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

void frame_cycle();
// Writes the capture size a cycle took over to the registry, if one did since the
// last call. Host's thread only: a failure is reported in a message box.
void store_camera_size();
void fill_bitmap_info(FrameBitmapInfo *info, int bits_per_pixel, int width, int height, int origin);

// Opens the capture and takes the image device context; 1 when ready.
int open_camera();
// Releases the capture and the image device context (under the cycle lock).
void release_capture_and_dc();
extern std::atomic<HDC> g_image_dc;

// Raises the screenshot request when the file name fits; otherwise says why.
void request_screenshot();
// The file the pending screenshot goes to; read by the cycle while the request is raised.
const char *pending_screenshot_file();
// "%s\PluginScreenshot.jpg" from the screenshot folder; 0 when it does not fit.
int screenshot_file_name(char *name, size_t size);
