// Settings the open camera windows hold in memory only: the control panel stores its
// groups when it closes, the working circle diameter and the moved crosshair wait for
// the next full save. A full read while they are open would bring the stored, older
// values back.
#pragma once

// Stores all settings, the working circle diameter and, with the control panel open,
// its rectangle and start-point groups, in this order.
void store_live_settings();
// The full read for a window that opens beside the camera windows: what they hold is
// stored first, so that the read loses none of it.
void read_settings_keeping_live_ones();
