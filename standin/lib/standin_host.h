// The stand-in host: the CNC host's side of the plug-in contract, written from the
// contract alone. It owns a main window with a menu bar, the three host objects as
// byte images, a DRO table, an LED table and a G-code queue with simulated motion,
// loads the plug-in library and calls its exports in the host's order. The host
// program (standin/main.cpp) and the end-to-end tests both drive the plug-in
// through this library. Everything runs on the calling (host's) thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum { STANDIN_DRO_COUNT = 2048, STANDIN_LED_COUNT = 2048 };

// Creates the host main window (hidden unless `visible`) with the menu bar
// "File", then "PlugIn Control" (holding one host item) when `with_plugin_menu`,
// then "Help". Fills the view object so that the plug-in finds this window.
HWND standin_create_main_window(bool with_plugin_menu, bool visible);
HWND standin_main_window();
void standin_place_main_window(int left, int top, int width, int height);
HMENU standin_plugin_control_menu();      // the "PlugIn Control" drop-down, or NULL
// Closing the window (WM_CLOSE, File > Exit) posts WM_QUIT and leaves the window up:
// the owner of the message loop stops the plug-in, then destroys the window.

// Loads the library (LoadLibraryA) and resolves its 21 exports; false with a reason.
bool standin_load_plugin(const char *dll_path, std::string *error);
HMODULE standin_plugin_module();
// Calls the seven setters, SetProName, InitControl and PostInitControl in order.
// Returns the text SetProName gave back.
std::string standin_start_plugin();
// The same in separate steps, for tests that look in between.
void standin_hand_over_callbacks();
std::string standin_call_set_pro_name();
int standin_call_init_control();
void standin_call_post_init_control();
// DoDwell, Home, JogOff, JogOn, Probe, Purge and Reset, once each, as a host calls
// them on those machine events.
void standin_call_machine_events();

void standin_update();                    // one Update call
void standin_notify(int offset);          // Notify(first command id + offset)
void standin_config();                    // Config
void standin_stop_plugin();               // StopPlug
// PostInitControl has run and StopPlug has not been called since.
bool standin_plugin_running();
void standin_unload_plugin();             // FreeLibrary
void standin_destroy_main_window();
// Destroys the main window but leaves its handle in the view object, as a host that
// has lost its window and goes on calling the plug-in: the handle names no window.
void standin_destroy_main_window_keeping_its_handle();

int standin_first_command();              // what GetMenuRange granted
int standin_menu_range_calls();           // how often GetMenuRange was asked
int standin_menu_range_count();           // the count it was last asked for (4 by the contract)
int standin_do_button_calls();            // how often the plug-in called DoButton

// The host's tables, as the plug-in sees them through its callbacks.
double standin_dro(int dro);
// When on, a DRO read from another thread than the main window's is answered by the
// main window (a message sent to it), as in a host whose DROs live on its window
// thread: the read then waits until that thread handles its messages.
void standin_set_dro_reads_through_window(bool on);
// With the simulated machine on (standin_machine.h), DROs 800 to 805 place the machine.
void standin_set_dro(int dro, double value);
bool standin_led(int led);
void standin_set_led(int led, bool lit);
int standin_led_writes(int led);          // how often the plug-in wrote this LED
bool standin_led_used(int led);           // the plug-in has read or written it

// G-code lines the plug-in handed over, in order; and the same as the host's window
// lists them, each after the time it came and, with the machine on, followed by the
// reason when the machine refused it.
const std::vector<std::string> &standin_gcode_log();
const std::vector<std::string> &standin_gcode_log_lines();
void standin_clear_gcode_log();
// Motion simulation through the two queue words: queued lines start moving on
// standin_motion_start(), and standin_motion_finish() drains the queue.
void standin_motion_start();
void standin_motion_finish();
bool standin_motion_busy();               // the two queue words differ

void standin_set_estop(bool on);
void standin_set_axis_enabled(int axis, bool on);   // 0..5 = X..C; all on at start
void standin_set_units(unsigned code);              // 0 mm, 1 inch
unsigned standin_units_code();
bool standin_estop();

// Back to the state of a host that has just started: empty tables and log, no
// menu block granted, counters 0, queue idle, no emergency stop, all axes on, mm,
// the simulated machine off.
void standin_reset();

// Pumps this thread's messages until the queue is empty.
void standin_pump_messages();

// An operator's actions, for unattended runs (standin_operator.cpp).
// Clicks the visible, enabled control with this id in a visible window of this
// thread (the first found); false when there is none yet.
bool standin_press_control(int id);
// Chooses the item `command` of the right-click menu that a right-click at the screen
// point `at` opens: posts WM_COMMAND with it to the window there, as the menu does to
// the window it belongs to. False while no plug-in window (a window of this thread
// outside the host's main window) is at that point.
bool standin_choose_context_menu_item(POINT at, int command);
// Opens the "PlugIn Control" drop-down and the plug-in's submenu in it, as the
// keyboard would; the menu stays open until EndMenu. False without that menu.
bool standin_open_plugin_menu();
// Writes one line per visible top-level window of this thread, popup menus
// included: class, title, left, top, right, bottom in screen pixels, separated by
// tabs; then the line "menubar" with the rectangle of the host's menu bar items.
bool standin_write_window_list(const char *path, std::string *error);
