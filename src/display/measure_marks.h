// What a measurement found, drawn over the live image: a short mark across the arm
// where the edge was found, the fitted circle. Set on the host's thread when a result
// is taken, drawn by every frame cycle into the composed picture, both under the
// cycle lock; cleared when a new measurement starts, the machine moves or the camera
// closes.
#pragma once

#include <windows.h>

// The edge at (x, y) in picture pixels, found along the arm `direction` (EdgeDirection:
// 0 left, 1 right, 2 up, 3 down): the mark is drawn across that arm.
void show_edge_mark(double x, double y, int direction);
// The circle round (x, y) with radii in picture pixels (they differ in a stretched view).
void show_circle_mark(double x, double y, double radius_x, double radius_y);
void clear_measure_marks();
// On the host's thread only (the one that shows and clears the marks).
bool measure_marks_shown();

// Into `dc` (the frame cycle's composed picture), under the cycle lock, with the pen
// made in advance (g_measure_pen); the pen found selected is put back.
void paint_measure_marks(HDC dc);
