// The overlay pens, colour brushes and fonts as GDI reports them.
#include <gtest/gtest.h>

#include "display/overlay_resources.h"
#include "settings/settings_table.h"

#include <string.h>

namespace {

LOGPEN pen_of(HPEN pen)
{
    LOGPEN info = {};
    EXPECT_EQ((int)sizeof info, GetObjectA(pen, sizeof info, &info));
    return info;
}

COLORREF brush_colour(HBRUSH brush)
{
    LOGBRUSH info = {};
    EXPECT_EQ((int)sizeof info, GetObjectA(brush, sizeof info, &info));
    EXPECT_EQ((UINT)BS_SOLID, info.lbStyle);
    return info.lbColor;
}

void set_colours()
{
    g_settings.circle_red = 1;
    g_settings.circle_green = 2;
    g_settings.circle_blue = 3;
    // Only the low byte of each component counts.
    g_settings.crosshair_red = 0x1FF;
    g_settings.crosshair_green = 0x180;
    g_settings.crosshair_blue = -1;
    g_settings.rectangle_red = 10;
    g_settings.rectangle_green = 20;
    g_settings.rectangle_blue = 30;
    g_settings.start_point_red = 250;
    g_settings.start_point_green = 250;
    g_settings.start_point_blue = 0;
    g_settings.rectangle_pen_style = PS_DASH;
    g_settings.start_point_pen_style = PS_DOT;
}

TEST(OverlayPens, TakeStyleAndColourFromTheSettings)
{
    set_colours();
    create_overlay_pens();

    struct {
        HPEN pen;
        UINT style;
        COLORREF colour;
        HBRUSH brush;
    } const expected[] = {
        {g_crosshair_pen, PS_SOLID, RGB(0xFF, 0x80, 0xFF), g_crosshair_brush},
        {g_circle_pen, PS_SOLID, RGB(1, 2, 3), g_circle_brush},
        {g_rectangle_pen, PS_DASH, RGB(10, 20, 30), g_rectangle_brush},
        {g_start_point_pen, PS_DOT, RGB(250, 250, 0), g_start_point_brush},
    };
    for (const auto &row : expected) {
        LOGPEN pen = pen_of(row.pen);
        EXPECT_EQ(row.style, pen.lopnStyle);
        EXPECT_EQ(1, pen.lopnWidth.x);
        EXPECT_EQ(row.colour, pen.lopnColor);
        EXPECT_EQ(row.colour, brush_colour(row.brush));
    }
    EXPECT_EQ(RGB(10, 20, 30), setting_colour(ROW_RECTANGLE_RED, ROW_RECTANGLE_GREEN, ROW_RECTANGLE_BLUE));
    delete_overlay_pens();
}

TEST(OverlayPens, RepeatedCameraStartsReleaseTheOldObjects)
{
    set_colours();
    create_overlay_pens();
    for (int round = 0; round < 100; ++round) {
        HGDIOBJ held[] = {g_crosshair_pen, g_circle_pen, g_rectangle_pen, g_start_point_pen,
                          g_circle_brush, g_crosshair_brush, g_rectangle_brush, g_start_point_brush};
        if (round % 2)
            delete_overlay_pens();   // a camera close in between, or none
        create_overlay_pens();
        for (HGDIOBJ object : held)
            ASSERT_EQ(0u, GetObjectType(object)) << "round " << round << " kept " << object;
    }
    delete_overlay_pens();
}

TEST(OverlayPens, CameraCloseKeepsOnlyTheStartPointPen)
{
    set_colours();
    create_overlay_pens();
    HGDIOBJ deleted[] = {g_crosshair_pen, g_circle_pen, g_rectangle_pen,
                         g_circle_brush, g_crosshair_brush, g_rectangle_brush, g_start_point_brush};
    HPEN start_point = g_start_point_pen;
    delete_overlay_pens();
    for (HGDIOBJ object : deleted)
        EXPECT_EQ(0u, GetObjectType(object));
    EXPECT_EQ((DWORD)OBJ_PEN, GetObjectType(start_point));
    EXPECT_EQ(start_point, g_start_point_pen);
    EXPECT_EQ(PS_DOT, (int)pen_of(g_start_point_pen).lopnStyle);
    EXPECT_TRUE(g_crosshair_pen == NULL && g_circle_pen == NULL && g_rectangle_pen == NULL);
    EXPECT_TRUE(g_circle_brush == NULL && g_crosshair_brush == NULL && g_rectangle_brush == NULL &&
                g_start_point_brush == NULL);
}

TEST(Fonts, AreCreatedOnceAsTabled)
{
    g_settings.font_height = 17;
    g_settings.font_width = 7;
    g_settings.font_weight = FW_BOLD;
    snprintf(g_settings.font_face, sizeof g_settings.font_face, "%s", "Courier New");
    create_fonts();
    HFONT first[] = {g_settings_font, g_button_font, g_readout_font};

    struct {
        HFONT font;
        LONG height, width, weight;
        BYTE charset, pitch_family;
        const char *face;
    } const expected[] = {
        {g_settings_font, 17, 7, FW_BOLD, ANSI_CHARSET, 0, "Courier New"},
        {g_button_font, 20, 5, FW_NORMAL, DEFAULT_CHARSET, FF_SWISS, "Arial"},
        {g_readout_font, 14, 6, FW_NORMAL, DEFAULT_CHARSET, FF_SWISS, "Arial"},
    };
    for (const auto &row : expected) {
        LOGFONTA font = {};
        ASSERT_EQ((int)sizeof font, GetObjectA(row.font, sizeof font, &font));
        EXPECT_EQ(row.height, font.lfHeight) << row.face;
        EXPECT_EQ(row.width, font.lfWidth) << row.face;
        EXPECT_EQ(0, font.lfEscapement);
        EXPECT_EQ(0, font.lfOrientation);
        EXPECT_EQ(row.weight, font.lfWeight) << row.face;
        EXPECT_EQ(0, font.lfItalic | font.lfUnderline | font.lfStrikeOut);
        EXPECT_EQ(row.charset, font.lfCharSet) << row.face;
        EXPECT_EQ(0, font.lfOutPrecision | font.lfClipPrecision | font.lfQuality);
        EXPECT_EQ(row.pitch_family, font.lfPitchAndFamily) << row.face;
        EXPECT_STREQ(row.face, font.lfFaceName);
    }

    // A second start-up keeps the fonts it has.
    create_fonts();
    EXPECT_EQ(first[0], g_settings_font);
    EXPECT_EQ(first[1], g_button_font);
    EXPECT_EQ(first[2], g_readout_font);
}

}  // namespace
