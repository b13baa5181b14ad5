// Settings stored in small groups the moment they change. Each group write opens the
// key once and stops at its first failed write, which it has reported; the values
// before it stay written. Each returns 1 when the whole group was written.
#pragma once

// "Lorvane Color value red/green/blue circle".
int put_reg_circle_color();
// "Lorvane Color value red/green/blue crosshair".
int put_reg_crosshair_color();
// "Lorvane Crosshair Scroll X", "... Scroll Y", "Lorvane show crosshair pos centered".
int put_reg_crosshair_scroll();
// Copies the working circle diameter into "Lorvane circle Diameter" and stores it.
int put_reg_circle_diameter();
// The rectangle's colour, width, height and on switch.
int put_reg_rectangle();
// The start-point marker's switch, colour, pen style and length, the distance and
// diff switches and the distance unit.
int put_reg_start_point();
// The settings font field by field, the face name last (its text without the zero).
int put_reg_font();
// Stores "Camera Resolution Cnt" and the first `count` entries of the resolution list.
void put_reg_resolutions(int count);
