// The texts of the readout rows, apart from any window so that they can be checked
// on their own.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    READOUT_TEXT_SIZE = 128,
    UNIT_MM = 0,
    UNIT_INCH = 1,
    UNIT_MIL = 2,
    UNIT_UNKNOWN = 3   // a host unit code other than millimetres and inches
};

// The unit of the distance rows: the host's own unit when "Diff unit system defined"
// is on, otherwise mil.
int display_unit_index(int diff_unit_system, uint32_t host_units);
// "mm", "inch", "mil"; an unknown unit has no text.
const char *unit_text(int unit_index);
// A distance in the host's unit as the distance row shows it: unchanged when
// "Diff unit system defined" is on, otherwise in mil.
double shown_distance(double distance, int diff_unit_system, uint32_t host_units);

// "X  %0.4f" and its siblings for axis 0..5. Each text function returns the length.
int position_row_text(char *text, size_t size, int axis, double position);
// "Dist X  %0.4f %s", "Dist Y  %0.4f %s", "Diff Z  %0.4f %s" and so on.
int distance_row_text(char *text, size_t size, int axis, double distance, int unit_index);
// "Dist Y  %0.4f %s  X:Y L= %0.4f": the Y row when the X distance is shown too.
int distance_y_row_with_length_text(char *text, size_t size, double distance, int unit_index, double length);

// The crosshair position shown: the scroll position, or its offset from the
// crosshair centre when "Lorvane show crosshair pos centered" is on.
void crosshair_readout(int32_t scroll_x, int32_t scroll_y, int centred, unsigned centre_x, unsigned centre_y,
                       int64_t *x, int64_t *y);
// "X= %d" and "Y= %d".
int crosshair_row_text(char *text, size_t size, char axis, int64_t value);
