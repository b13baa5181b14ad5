// The measuring aids drawn over each frame into the image device context.
#pragma once

#include <atomic>

// Crosshair angle in degrees, set by the camera control panel.
extern std::atomic<float> g_crosshair_angle;

void draw_overlays();
void draw_start_point();
