// The positions window (axis positions and distances from the start point) and the
// crosshair-position window. Both keep a device context for their lives, into which
// the frame cycle draws their rows; they never paint the rows themselves.
#pragma once

#include <windows.h>

#include <atomic>

// Axis positions X..C captured by "Diff = 0"; the distance rows subtract them.
extern std::atomic<double> g_distance_start[6];
// Kept for the life of each window; the worker draws through them.
extern std::atomic<HDC> g_positions_dc;
extern std::atomic<HDC> g_crosshair_pos_dc;

int create_display_pos_diff();
int create_display_crosshair_pos();
// Gives back both device contexts, with the font they had, and destroys both windows.
void destroy_readout_windows();
LRESULT CALLBACK readout_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The axis positions (DROs 800 to 805) a cycle's rows show. A frame cycle reads them
// before it takes the cycle lock, so that the host is never called while another
// thread may be waiting for that lock.
struct AxisPositions {
    double value[6];
    bool read[6];      // only the axes some shown row needs are read
};
void read_axis_positions(AxisPositions *positions);

// The rows into the kept device contexts, while the camera windows are open.
void draw_positions(const AxisPositions &positions);
void draw_distances(const AxisPositions &positions);
void draw_crosshair_pos();

// Makes the next cycle draw every position and distance row again.
void refresh_readouts();
// Last-shown distances, set to 0.0 when the frame window is created.
void clear_last_shown_distances();
// Shows the positions window at its remembered place when any row is to be shown.
void place_positions_window();
// Moves the two readout windows just below the camera frame window.
void move_position_windows();
