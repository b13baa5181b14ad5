// The camera capture: opened with the image device context, released with it, and
// the screenshot request.
#pragma once

#include <windows.h>

#include <atomic>
#include <stdint.h>

// The image window's device context, held from open_camera to the release; the
// frame cycle blits its composed picture through it.
extern std::atomic<HDC> g_image_dc;

// Opens the capture on "Camera Index", asks it for the selected resolution, takes the
// image device context and makes the composition (frame_composition.h); 1 when
// ready, 0 after reporting the failure.
int open_camera();
// Releases the capture, the composition and the image device context (under the
// cycle lock).
void release_capture_and_dc();
// Asks an open capture for width x height (under the cycle lock); the next frame
// cycle takes over what it settles on once the size-changed flag is raised.
void ask_camera_for_size(uint32_t width, uint32_t height);

// Raises the screenshot request when the file name fits; otherwise says why.
void request_screenshot();
// The file the pending screenshot goes to; read by the cycle while the request is raised.
const char *pending_screenshot_file();
// "%s\PluginScreenshot.jpg" from the screenshot folder; 0 when it does not fit.
int screenshot_file_name(char *name, size_t size);
