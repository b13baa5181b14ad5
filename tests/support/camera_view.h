// What the user sees of the camera: the plug-in's windows found by class, pixels of
// the image window, and the synthetic camera's frame counter read back from them.
#pragma once

#include <windows.h>

#include <functional>

#include "synthetic/synthetic_camera.h"

HWND camera_frame_window();                 // "LorvaneFrame", or NULL
HWND camera_image_window();                 // the "Lorvane" child of the frame, or NULL
// How many top-level windows of the class exist.
int windows_of_class(const char *class_name);
// The camera control panel: the frame window's dialog with the angle trackbar, or NULL.
HWND control_panel_window();
COLORREF image_pixel(int x, int y);         // CLR_INVALID without an image window
// The frame number the synthetic camera drew into the shown frame of `frame_height`
// rows, read from its counter bars; -1 when no bars are visible there.
int shown_frame_number(int frame_height);
// A synthetic frame of `frame_height` rows is showing: its background left of the
// counter bars, at one of two points (the moving grid crosses either, never both),
// and the bars.
bool frame_shown(int frame_height);
// The image window's picture greyed (no colour, no black and no white left of the
// frame's own) around the white "No camera signal" across its middle.
bool picture_greyed_with_text();

// Pumps messages until `done` holds or `timeout_ms` passed; returns `done()`.
// An offset move started and then driven to its end by the host, an Update after each.
void run_move_to_its_end();
bool wait_for(const std::function<bool()> &done, int timeout_ms = 3000);
// Pumps messages for `gap_ms`.
void pump_for(int gap_ms);
// Calls Update `count` times, pumping messages for `gap_ms` after each call so that a
// requested frame cycle can finish before the next call.
void run_updates(int count, int gap_ms = 40);
// One Update call that is to request a frame. For a synthetic camera delivering
// `frame_height` rows (0: unknown), waits up to `timeout_ms` until a frame with another
// number than before the call is shown, so that a slow frame cycle is not cut short;
// then pumps messages for `gap_ms`, the rest of that cycle. Returns whether a new
// frame was seen (false also when an overlay hides the counter bars).
bool run_update_and_wait_for_frame(int frame_height, int timeout_ms = 3000, int gap_ms = 40);

// Hands a script to the synthetic build of the plug-in through its extra export.
bool script_synthetic_camera(const SyntheticCameraScript &script);
// The default synthetic camera, changed to answer every request with one size.
SyntheticCameraScript fixed_size_camera(int width, int height);

bool is_red(COLORREF colour);               // the synthetic camera's corner marker
bool is_grey(COLORREF colour, int level, int tolerance = 8);
