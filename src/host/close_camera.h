#pragma once

// Switches the camera off: saves settings and window geometry, releases the capture
// and device contexts, deletes the overlay pens and brushes, destroys every camera
// window and dialog and writes the performance file. Refuses with a message while an
// offset move is under way.
void close_camera();
// The part of the close that switches the camera off, without the saves and the
// performance file: flags and LEDs to camera-off, capture, device contexts, pens and
// brushes released, every camera window and dialog destroyed.
void switch_camera_off();
// Stores the frame window's rectangle and the image window's size in the settings
// and saves all settings.
void save_window_geometry();
// Moves the two readout windows just below the camera frame window.
void move_position_windows();
