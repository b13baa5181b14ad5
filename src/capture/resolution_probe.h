// Which of the common frame sizes the selected camera accepts: each is asked for in
// turn and kept when the camera reads back exactly that size. The accepted sizes
// become the resolution list. The sizes the camera reports itself beyond those are
// asked for the same way and become its own sizes (settings/camera_own_sizes.h).
#pragma once

#include "settings/settings_table.h"

#include <windows.h>

enum { CANDIDATE_COUNT = 9 };

// The sizes tried, in the order they are tried and listed.
extern const Resolution CANDIDATE_RESOLUTIONS[CANDIDATE_COUNT];

// Releases the live capture, shows the waiting window over `owner`, probes camera
// "Camera Index" through the one camera device and stores the accepted sizes as the
// resolution list (nothing is stored when none is accepted), and the accepted sizes of
// its own as the own sizes. Returns 1 when the probe
// ran, 0 after reporting that the waiting window or the camera could not be opened.
// Host's thread; the camera stays closed afterwards.
int get_camera_resolution(HWND owner);
