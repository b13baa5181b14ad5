#pragma once

#include <windows.h>

// Registers "LorvaneFrame", "Lorvane", "SearchingforcamerasClass" and
// "LorvanePositions" with this library as instance; 0 at the first failure.
int register_window_classes();
