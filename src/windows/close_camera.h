// Switching the camera off, and the two ways the camera windows' geometry is saved.
#pragma once

// Switches the camera off: saves settings and window geometry, releases the capture
// and device contexts, deletes the overlay pens and brushes, destroys every camera
// window and dialog and writes the performance file. Refuses with a message while an
// offset move is under way.
void close_camera();
// The same close without the refusal, for StopPlug: the library is unloaded next, so
// nothing may stay open, and the settings are saved also while a move is under way
// (the host goes on with the move it was sent).
void close_camera_unconditionally();
// The part of the close that switches the camera off, without the saves and the
// performance file: flags and LEDs to camera-off, capture, device contexts, pens and
// brushes released, every camera window and dialog destroyed.
void switch_camera_off();
// Stores the frame window's rectangle and the image window's size as the close
// stores them, and saves all settings.
void save_window_geometry();
// The same as StopPlug stores them when window positions are remembered.
void save_window_geometry_at_shutdown();
