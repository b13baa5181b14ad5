// Process-wide values owned by start-up, alive until the library is unloaded.
//
// Thread ownership, for the whole plug-in:
//  - The host's thread runs every export, every window procedure and every dialog;
//    it owns everything below, the windows and all settings, except as noted.
//  - The worker thread (Centralthread) runs frame cycles. It reads settings, window
//    handles, device contexts and the shared words of shared_state.h, and writes only
//    the longest cycle time, the two camera-size settings after a resolution change
//    (the host's thread stores them in the registry) and the readouts' last-shown
//    values. Everything it shares with the host's thread is a std::atomic word. It
//    never shows a message box.
//  - A frame cycle runs under g_cycle_lock (capture/frame_cycle.h), and the capture
//    and the device contexts are released under it: two cycles never overlap and none
//    uses what is being released. The worker never sends a window message, so the
//    host's thread may wait for the lock.
#pragma once

#include "host/host_interface.h"

#include <atomic>

extern HostCallbacks g_host;
extern MachineBlock *g_machine;
extern UnitsBlock *g_units;
extern ViewBlock *g_view;

enum { NAME_TEXT_SIZE = 128, MENU_COMMAND_COUNT = 4 };
extern char g_name_text[NAME_TEXT_SIZE];      // "LorvaneV3 Version V3.11c"
extern int g_first_command;                   // first of the four menu command ids
extern HINSTANCE g_module;                    // this library's instance
extern bool g_host_menu_done;                 // the host menu step has run in this process
extern int g_caption_height;                  // SM_CYCAPTION, read at PostInitControl
extern int g_frame_width;                     // SM_CXFRAME, read at PostInitControl

// Reads of the host objects. Each tolerates a missing object (before InitControl).
HWND host_main_window();
bool machine_estop();
bool machine_queue_idle();                    // both queue words equal
bool machine_axis_enabled(int axis);
uint32_t host_units_code();

// Callback wrappers that tolerate a host that never handed the callback over.
double host_get_dro(int dro);
void host_set_dro(int dro, double value);
bool host_led_lit(int led);                   // LED number is taken as its low 16 bits
void host_set_led(int led, int state);
void host_code(const char *line);

// Puts the camera LEDs into their camera-off state: ON 0, OFF 1, toggle 0.
void set_camera_off_leds();

// The keep-focus rule: give the keyboard focus to the host's main window when the
// keep-focus setting is on.
void return_focus();
