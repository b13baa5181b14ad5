// The font lists of the configuration dialog: the face names of every Western font
// of the system, and for the chosen face the heights, widths and weights it offers.
// The lists are sorted as text by their combo boxes.
#pragma once

#include <windows.h>

#include <stdint.h>

enum { FONT_SIZE_TABLE_SIZE = 1024 };

// What the size lists are filled from, indexed by the value itself for a font of
// fixed sizes; a TrueType font fills the first entries with the sizes it scales to.
struct FontSizeTables {
    int32_t heights[FONT_SIZE_TABLE_SIZE];
    int32_t widths[FONT_SIZE_TABLE_SIZE];
    int32_t weights[FONT_SIZE_TABLE_SIZE];
};

// Listed are the fonts of Western script ("Western", or in German "Westlich", in any
// case) whose full name does not begin with "@" (the vertical variants).
bool font_listed(const ENUMLOGFONTEXA *font);

// Enters the sizes of one enumerated font: for a TrueType font, heights 5 to 64 and
// widths 2 to 61 in entries 0 to 59 and weights 100 to 900 in entries 1 to 9; for any
// other font its own height, width and weight, each in the entry of its value when
// that lies from 0 to 1023.
void collect_font_sizes(FontSizeTables *tables, DWORD font_type, const LOGFONTA *font);

// Fills the face list with every listed font, each full name once. False when the
// dialog's device context cannot be had (reported with the system's text).
bool fill_face_list(HWND dialog);

// Fills the height, width and weight lists for `face` and selects the items of the
// current settings where they exist.
void fill_size_lists(HWND dialog, const char *face);
