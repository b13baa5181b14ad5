// The checks and conversions of the dialogs' number fields: the angle box of the
// control panel and the offsets and numbers of the configuration dialog.
#pragma once

#include <stddef.h>

enum { DECIMAL_TEXT_SIZE = 128 };

// True when every character is a digit, "." or "," (an empty text passes).
bool decimal_characters_valid(const char *text);

// Turns every "," into "." in place; true when the text then holds at most one ".".
bool decimal_delimiter_valid(char *text);

// Makes the text the number of tenths it says, in place within `size` bytes: only the
// first digit after the point is kept (12.56 becomes 125, .5 becomes 5) and a text
// without one gets a "0" (12 and 12. become 120, an empty text 0). Returns that
// number as read_whole_number reads it. A text with no room for the "0" is cut by
// its last character first, so nothing is written past `size`.
long long decimal_to_tenths(char *text, size_t size);

// A whole number as the dialogs read one: leading blanks, an optional sign, the
// digits that follow, up to the first other character; no digits give 0. A number
// beyond the range of long long reads as its nearest end, never as garbage.
long long read_whole_number(const char *text);

// The same, held to the range of a 32-bit setting.
int read_whole_setting(const char *text);

// A decimal fraction: leading blanks, an optional sign, digits with one "." and an
// optional exponent, up to the first character that cannot continue the number;
// nothing readable gives 0.0. False (and 0.0) for a number too large to be finite.
bool read_decimal_fraction(const char *text, double *value);
