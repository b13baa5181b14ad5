#include "display/readout_text.h"

#include <stdio.h>

// A value wider than this (beyond about 1e40) is shown as a row of '#', so that the
// row never has to be cut in the middle of a number.
enum { NUMBER_SIZE = 48 };

static const char AXIS_LETTERS[] = "XYZABC";

// Millimetres per inch as the host's single-precision unit factor.
static const double MM_PER_INCH = (double)25.4f;

int display_unit_index(int diff_unit_system, uint32_t host_units)
{
    if (!diff_unit_system)
        return UNIT_MIL;
    return host_units <= UNIT_INCH ? (int)host_units : UNIT_UNKNOWN;
}

const char *unit_text(int unit_index)
{
    static const char *const texts[] = {"mm", "inch", "mil"};
    return unit_index >= 0 && unit_index < 3 ? texts[unit_index] : "";
}

double shown_distance(double distance, int diff_unit_system, uint32_t host_units)
{
    if (diff_unit_system)
        return distance;
    double mil = distance * 1000.0;
    return host_units == UNIT_MM ? mil / MM_PER_INCH : mil;
}

static const char *number_text(char *number, double value)
{
    int length = snprintf(number, NUMBER_SIZE, "%0.4f", value);
    if (length < 0 || length >= NUMBER_SIZE)
        snprintf(number, NUMBER_SIZE, "%s", "##########");
    return number;
}

// Every row fits its buffer once its numbers are bounded; a smaller buffer gets a cut
// text, never an overrun.
static int finished(int length, size_t size)
{
    if (length < 0)
        return 0;
    return (size_t)length < size ? length : (int)size - 1;
}

static char axis_letter(int axis)
{
    return axis >= 0 && axis < 6 ? AXIS_LETTERS[axis] : '?';
}

int position_row_text(char *text, size_t size, int axis, double position)
{
    char number[NUMBER_SIZE];
    return finished(snprintf(text, size, "%c  %s", axis_letter(axis), number_text(number, position)), size);
}

int distance_row_text(char *text, size_t size, int axis, double distance, int unit_index)
{
    char number[NUMBER_SIZE];
    const char *word = axis <= 1 ? "Dist" : "Diff";
    return finished(snprintf(text, size, "%s %c  %s %s", word, axis_letter(axis), number_text(number, distance),
                             unit_text(unit_index)),
                    size);
}

int distance_y_row_with_length_text(char *text, size_t size, double distance, int unit_index, double length)
{
    char number[NUMBER_SIZE], length_number[NUMBER_SIZE];
    return finished(snprintf(text, size, "Dist Y  %s %s  X:Y L= %s", number_text(number, distance),
                             unit_text(unit_index), number_text(length_number, length)),
                    size);
}

void crosshair_readout(int32_t scroll_x, int32_t scroll_y, int centred, unsigned centre_x, unsigned centre_y,
                       int64_t *x, int64_t *y)
{
    *x = centred ? (int64_t)scroll_x - (int64_t)centre_x : scroll_x;
    *y = centred ? (int64_t)scroll_y - (int64_t)centre_y : scroll_y;
}

int crosshair_row_text(char *text, size_t size, char axis, int64_t value)
{
    return finished(snprintf(text, size, "%c= %lld", axis, (long long)value), size);
}
