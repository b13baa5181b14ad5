// The two forms of the crosshair, drawn with the pen already selected into `dc`.
#pragma once

#include "display/overlay_coordinates.h"

// Rotated by the crosshair angle about `centre`, the crosshair centre of the image.
void draw_centred_crosshair(HDC dc, OverlayPoint centre);
// Upright through the scroll position `at`, across the whole image.
void draw_scroll_crosshair(HDC dc, OverlayPoint at);
