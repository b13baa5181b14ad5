#include "windows/decimal_entry.h"

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

bool decimal_characters_valid(const char *text)
{
    for (const char *c = text; *c; ++c)
        if (!isdigit((unsigned char)*c) && *c != '.' && *c != ',')
            return false;
    return true;
}

bool decimal_delimiter_valid(char *text)
{
    int points = 0;
    for (char *c = text; *c; ++c) {
        if (*c == ',')
            *c = '.';
        if (*c == '.')
            ++points;
    }
    return points <= 1;
}

long long decimal_to_tenths(char *text, size_t size)
{
    if (size == 0)
        return 0;
    size_t length = strnlen(text, size - 1);
    text[length] = '\0';
    char *point = strchr(text, '.');
    if (point && point[1] != '\0') {
        point[0] = point[1];
        point[1] = '\0';
    } else {
        if (point)
            *point = '\0';
        length = strlen(text);
        if (length + 1 >= size)
            --length;  // no room for the tenth: the last digit makes way
        text[length] = '0';
        text[length + 1] = '\0';
    }
    return read_whole_number(text);
}

long long read_whole_number(const char *text)
{
    const char *c = text;
    while (*c == ' ' || *c == '\t')
        ++c;
    bool negative = *c == '-';
    if (*c == '+' || *c == '-')
        ++c;
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1 : (unsigned long long)LLONG_MAX;
    for (; isdigit((unsigned char)*c); ++c) {
        unsigned digit = (unsigned)(*c - '0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return (long long)magnitude;
    return magnitude == (unsigned long long)LLONG_MAX + 1 ? LLONG_MIN : -(long long)magnitude;
}

int read_whole_setting(const char *text)
{
    long long value = read_whole_number(text);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return (int)value;
}

bool read_decimal_fraction(const char *text, double *value)
{
    *value = 0.0;
    const char *c = text;
    while (*c == ' ' || *c == '\t')
        ++c;
    // Only the plain decimal form: strtod alone would also read "inf", "nan" and hex.
    const char *start = c;
    if (*c == '+' || *c == '-')
        ++c;
    bool digits = false;
    for (; isdigit((unsigned char)*c); ++c)
        digits = true;
    if (*c == '.')
        for (++c; isdigit((unsigned char)*c); ++c)
            digits = true;
    if (!digits)
        return true;
    if (*c == 'e' || *c == 'E') {
        const char *exponent = c + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (isdigit((unsigned char)*exponent))
            for (c = exponent; isdigit((unsigned char)*c); ++c) {
            }
    }
    char number[DECIMAL_TEXT_SIZE];
    size_t length = (size_t)(c - start);
    if (length >= sizeof number)
        length = sizeof number - 1;
    memcpy(number, start, length);
    number[length] = '\0';
    double read = strtod(number, NULL);
    if (!isfinite(read))
        return false;
    *value = read;
    return true;
}
