// The machine's face on the host's main window, while the simulated machine is on
// (standin_machine.h): the DROs X to C in work and machine coordinates, DRO 818, the
// units (a button switches them), the motion state, the emergency stop with its
// button, the LEDs the plug-in uses (a double click switches one), where the spindle
// and the camera's view stand over the plate, jog buttons with the step (0.001 to 10
// in the host's units, or continuous while a button or key is held) and the log of
// every G-code line with its time. The arrow keys jog X and Y, Page Up and Page Down
// jog Z. The "Machine" menu opens the machine's settings and switches between a
// well-behaved and a worn machine and between a perfect and a webcam-like camera.
#pragma once

#include <windows.h>

// Control and menu ids of the host's own, apart from any plug-in's.
enum {
    IDC_HOST_ESTOP = 40001,
    IDC_HOST_UNITS = 40002,
    IDC_HOST_JOG_FIRST = 40010,   // X-, X+, Y-, Y+, Z-, Z+
    IDC_HOST_STEP = 40020,        // the six steps, 0.001 to continuous
    IDC_HOST_LEDS = 40030,
    IDC_HOST_LOG = 40040,
    IDM_HOST_MACHINE_SETTINGS = 401,
    IDM_HOST_WELL_BEHAVED = 402,
    IDM_HOST_WORN = 403,
    IDM_HOST_PERFECT_CAMERA = 404,
    IDM_HOST_WEBCAM = 405,
};

// Puts the controls and the "Machine" menu on the main window; false when one of
// them cannot be made.
bool standin_panel_create(HWND main_window);
void standin_panel_destroy();
bool standin_panel_shown();
// What the panel does with the main window's messages; true when it handled them.
bool standin_panel_command(HWND main_window, int id, int notification);
void standin_panel_paint(HDC dc, const RECT &area);
// Keys for jogging, taken before they reach the window they were sent to.
bool standin_panel_key(const MSG &message);
// Brings the window up to date with the machine: the readouts, new log lines, the
// LEDs and the jog buttons held down. Called by the host's clock.
void standin_panel_refresh();
// The jog step chosen, in the host's units; 0 for a continuous jog.
double standin_panel_step();
bool standin_panel_choose_step(double step);
