#pragma once

#include <windows.h>

// Registers "LorvaneFrame", "Lorvane", "SearchingforcamerasClass" and
// "LorvanePositions" with this library as instance; 0 at the first failure.
int register_window_classes();
// Windows does not unregister a library's classes when it is unloaded; a class left
// behind would point into freed code if the library were loaded again.
void unregister_window_classes();
