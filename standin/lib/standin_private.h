// What the stand-in host's own files share with each other and not with their users.
#pragma once

#include "host/host_interface.h"

// The host objects handed to InitControl, created zeroed on first use.
MachineBlock *standin_machine_block();
UnitsBlock *standin_units_block();
ViewBlock *standin_view_block();
// Puts the main window handle where the plug-in looks for it (NULL when gone).
void standin_publish_main_window(HWND window);

// The host's seven callbacks, ready for the setter exports.
HostCallbacks standin_callbacks();
// Empties the tables and the log and forgets the granted block and the counters.
void standin_reset_callbacks();
// True when `id` lies in the block GetMenuRange granted.
bool standin_is_plugin_command(int id);

// The message by which another thread's DRO read reaches the main window: wparam
// the DRO number, lparam the double that receives the value.
enum { STANDIN_READ_DRO_MESSAGE = WM_APP + 1 };

// Calls into the loaded plug-in; each does nothing while no plug-in is loaded.
void standin_call_notify(int command_id);

// Writes the host's DRO table alone, as the machine does for its axis DROs.
void standin_store_dro(int dro, double value);
// Queue word B: one more line has ended.
void standin_motion_line_done();
