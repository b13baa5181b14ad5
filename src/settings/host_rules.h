// What two settings make the plug-in do to the host after many actions.
#pragma once

// The keep-focus rule: give the keyboard focus to the host's main window when
// "Lorvane Keep focus on Mach3 after Cammera is startet by macro" is on.
void return_focus();

// Puts the camera LEDs into their camera-off state: ON 0, OFF 1, toggle 0.
void set_camera_off_leds();
