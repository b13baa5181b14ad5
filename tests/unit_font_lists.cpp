// The font lists' filter and size collection, for fonts a test machine may not have:
// other scripts, vertical variants, fonts of fixed sizes.
#include "windows/font_lists.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

ENUMLOGFONTEXA enumerated(const char *full_name, const char *script)
{
    ENUMLOGFONTEXA font = {};
    strcpy((char *)font.elfFullName, full_name);
    strcpy((char *)font.elfScript, script);
    return font;
}

LOGFONTA sized(LONG height, LONG width, LONG weight)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = weight;
    return font;
}

} // namespace

TEST(FontLists, OnlyWesternFontsThatAreNotVerticalAreListed)
{
    struct Case {
        const char *full_name;
        const char *script;
        bool listed;
    };
    static const Case cases[] = {
        {"Arial", "Western", true},       {"Arial", "WESTERN", true},   {"Arial", "Westlich", true},
        {"Arial", "westlich", true},      {"Arial", "Cyrillic", false}, {"Arial", "Western European", false},
        {"@MS Mincho", "Western", false}, {"Arial", "", false},         {"M@rker", "Western", true},
    };
    for (const Case &c : cases) {
        ENUMLOGFONTEXA font = enumerated(c.full_name, c.script);
        EXPECT_EQ(font_listed(&font), c.listed) << c.full_name << " / " << c.script;
    }
}

TEST(FontLists, TrueTypeScalesAndOtherFontsGiveTheirOwnSizes)
{
    static FontSizeTables tables;
    memset(&tables, 0, sizeof tables);
    LOGFONTA any = sized(-13, 0, 400);
    collect_font_sizes(&tables, TRUETYPE_FONTTYPE, &any);
    EXPECT_EQ(tables.heights[0], 5);
    EXPECT_EQ(tables.heights[59], 64);
    EXPECT_EQ(tables.heights[60], 0);
    EXPECT_EQ(tables.widths[0], 2);
    EXPECT_EQ(tables.widths[59], 61);
    EXPECT_EQ(tables.weights[0], 0);
    EXPECT_EQ(tables.weights[1], 100);
    EXPECT_EQ(tables.weights[9], 900);
    EXPECT_EQ(tables.weights[10], 0);

    // A raster font: its own height, width and weight, each at the index of its value;
    // values outside 0 to 1023 are left out. TrueType together with another flag is
    // not TrueType here.
    memset(&tables, 0, sizeof tables);
    LOGFONTA raster = sized(16, 7, 700);
    collect_font_sizes(&tables, RASTER_FONTTYPE, &raster);
    LOGFONTA odd = sized(-12, 1024, 1023);
    collect_font_sizes(&tables, TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, &odd);
    EXPECT_EQ(tables.heights[16], 16);
    EXPECT_EQ(tables.widths[7], 7);
    EXPECT_EQ(tables.weights[700], 700);
    EXPECT_EQ(tables.weights[1023], 1023);
    int heights = 0, widths = 0;
    for (int i = 0; i < FONT_SIZE_TABLE_SIZE; ++i) {
        heights += tables.heights[i] != 0;
        widths += tables.widths[i] != 0;
    }
    EXPECT_EQ(heights, 1);
    EXPECT_EQ(widths, 1);
}
