#include "windows/font_lists.h"

#include "common/message_box.h"
#include "common/scoped_pairs.h"
#include "resources/resource.h"
#include "settings/settings_table.h"

#include <ctype.h>
#include <initializer_list>
#include <stdio.h>
#include <string.h>

enum {
    TRUETYPE_SIZE_COUNT = 60,      // heights 5..64 and widths 2..61
    TRUETYPE_FIRST_HEIGHT = 5,
    TRUETYPE_FIRST_WIDTH = 2,
    TRUETYPE_WEIGHT_STEP = 100,    // weights 100..900 in entries 1..9
    TRUETYPE_WEIGHT_COUNT = 9,
};

bool font_listed(const ENUMLOGFONTEXA *font)
{
    if (font->elfFullName[0] == '@')
        return false;
    char script[LF_FACESIZE];
    size_t length = strnlen((const char *)font->elfScript, sizeof script - 1);
    for (size_t i = 0; i < length; ++i)
        script[i] = (char)tolower(font->elfScript[i]);
    script[length] = '\0';
    return strcmp(script, "western") == 0 || strcmp(script, "westlich") == 0;
}

static void enter_size(int32_t *table, LONG value)
{
    if (value >= 0 && value < FONT_SIZE_TABLE_SIZE)
        table[value] = value;
}

void collect_font_sizes(FontSizeTables *tables, DWORD font_type, const LOGFONTA *font)
{
    if (font_type == TRUETYPE_FONTTYPE) {
        for (int i = 0; i < TRUETYPE_SIZE_COUNT; ++i) {
            tables->heights[i] = TRUETYPE_FIRST_HEIGHT + i;
            tables->widths[i] = TRUETYPE_FIRST_WIDTH + i;
        }
        for (int i = 1; i <= TRUETYPE_WEIGHT_COUNT; ++i)
            tables->weights[i] = TRUETYPE_WEIGHT_STEP * i;
        return;
    }
    enter_size(tables->heights, font->lfHeight);
    enter_size(tables->widths, font->lfWidth);
    enter_size(tables->weights, font->lfWeight);
}

// CB_FINDSTRINGEXACT ignores case; a name is left out only when it is there exactly.
static bool combo_holds_exactly(HWND combo, const char *text)
{
    LRESULT first = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    for (LRESULT index = first; index != CB_ERR;) {
        char item[LF_FULLFACESIZE];
        LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0);
        if (length != CB_ERR && length < (LRESULT)sizeof item &&
            SendMessageA(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)item) != CB_ERR && strcmp(item, text) == 0)
            return true;
        index = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)index, (LPARAM)text);
        if (index <= first)
            break;  // the search has wrapped around
    }
    return false;
}

static int CALLBACK add_face(const LOGFONTA *font, const TEXTMETRICA *, DWORD, LPARAM combo)
{
    const ENUMLOGFONTEXA *listed = (const ENUMLOGFONTEXA *)font;
    if (font_listed(listed)) {
        const char *name = (const char *)listed->elfFullName;
        if (!combo_holds_exactly((HWND)combo, name))
            SendMessageA((HWND)combo, CB_ADDSTRING, 0, (LPARAM)name);
    }
    return 1;
}

static int CALLBACK add_sizes(const LOGFONTA *font, const TEXTMETRICA *, DWORD font_type, LPARAM tables)
{
    if (font_listed((const ENUMLOGFONTEXA *)font))
        collect_font_sizes((FontSizeTables *)tables, font_type, font);
    return 1;
}

// Every family in every character set: an empty face name and DEFAULT_CHARSET.
static void enumerate_fonts(HDC dc, const char *face, FONTENUMPROCA callback, LPARAM data)
{
    LOGFONTA wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    snprintf(wanted.lfFaceName, sizeof wanted.lfFaceName, "%s", face);
    EnumFontFamiliesExA(dc, &wanted, callback, data, 0);
}

bool fill_face_list(HWND dialog)
{
    ScopedWindowDC dc(dialog);
    if (!dc.get()) {
        last_error_box("GetDC", MB_TASKMODAL | MB_ICONINFORMATION);
        return false;
    }
    HWND faces = GetDlgItem(dialog, IDC_CONFIG_FONT_NAME);
    SendMessageA(faces, CB_RESETCONTENT, 0, 0);
    enumerate_fonts(dc.get(), "", add_face, (LPARAM)faces);
    return true;
}

static void select_number(HWND combo, int32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    if (index != CB_ERR)
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
}

static void list_sizes(HWND combo, const int32_t *table, int32_t current)
{
    for (int i = 0; i < FONT_SIZE_TABLE_SIZE; ++i) {
        if (table[i] == 0)
            continue;
        char text[16];
        snprintf(text, sizeof text, "%d", (int)table[i]);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
    select_number(combo, current);
}

void fill_size_lists(HWND dialog, const char *face)
{
    // 12 KB: kept off the stack of a dialog procedure that the host may call deep.
    static FontSizeTables tables;
    memset(&tables, 0, sizeof tables);
    HWND heights = GetDlgItem(dialog, IDC_CONFIG_FONT_HEIGHT);
    HWND widths = GetDlgItem(dialog, IDC_CONFIG_FONT_WIDTH);
    HWND weights = GetDlgItem(dialog, IDC_CONFIG_FONT_WEIGHT);
    for (HWND list : {heights, widths, weights})
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
    {
        ScopedWindowDC dc(dialog);
        if (!dc.get()) {
            last_error_box("GetDC", MB_TASKMODAL | MB_ICONINFORMATION);
            return;
        }
        enumerate_fonts(dc.get(), face, add_sizes, (LPARAM)&tables);
    }
    list_sizes(heights, tables.heights, g_settings.font_height);
    list_sizes(widths, tables.widths, g_settings.font_width);
    list_sizes(weights, tables.weights, g_settings.font_weight);
}
