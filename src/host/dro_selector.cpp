#include "host/dro_selector.h"

#include "common/host_access.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Digits kept of each side of the decimal point; larger magnitudes are no selector.
enum { SELECTOR_PART_SIZE = 12 };

// Reads a decimal integer as atoi does (leading blanks and a sign, stops at the
// first non-digit), without overflowing on the at most 11 digits kept.
static long long read_decimal(const char *text)
{
    return strtoll(text, NULL, 10);
}

int32_t dro_selector_value(double value)
{
    if (!isfinite(value))
        return 0;
    char text[128];
    int length = snprintf(text, sizeof text, "%f", value);
    if (length <= 0 || (size_t)length >= sizeof text)
        return 0;
    const char *point = strchr(text, '.');
    size_t integer_length = point ? (size_t)(point - text) : strlen(text);
    const char *fraction = point ? point + 1 : "";
    if (integer_length >= SELECTOR_PART_SIZE || strlen(fraction) >= SELECTOR_PART_SIZE)
        return 0;
    char integer_part[SELECTOR_PART_SIZE];
    memcpy(integer_part, text, integer_length);
    integer_part[integer_length] = '\0';
    if (read_decimal(fraction) != 0)
        return 0;
    // Both the selector (whole value + 1) and the target taken from it (selector - 1)
    // must be 32-bit integers.
    long long whole = read_decimal(integer_part);
    if (whole < INT32_MIN || whole >= INT32_MAX)
        return 0;
    return (int32_t)(whole + 1);
}

int32_t read_dro_selector(int dro)
{
    return dro_selector_value(host_get_dro(dro));
}
