// Handles of the plug-in's windows that code of several layers uses: the frame cycle
// draws into the image window, the readouts and the panels place each other, the
// close takes them all down. Written on the host's thread by the window's own module;
// those the worker reads are atomic words.
#pragma once

#include <windows.h>

#include <atomic>

extern std::atomic<HWND> hWndCameraFrameCV;       // camera frame window
extern std::atomic<HWND> g_image_window;          // image window inside the frame
extern HWND g_positions_window;                   // readout window of the axis positions
extern HWND g_crosshair_pos_window;               // readout window of the crosshair position
extern HWND g_control_panel;                      // modeless dialog 102, owned by the frame

// Destroys the window when it still exists and forgets its handle.
void destroy_if_exists(HWND *window);
void destroy_if_exists(std::atomic<HWND> &window);
