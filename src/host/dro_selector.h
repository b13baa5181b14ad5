#pragma once

#include <stdint.h>

// The whole value of a DRO plus 1, or 0 when the DRO does not hold a whole number
// (or a number too large to be a pixel position).
int32_t read_dro_selector(int dro);
// The same from the value itself.
int32_t dro_selector_value(double value);
