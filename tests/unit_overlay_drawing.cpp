// Crosshair, circle, rectangle and start-point marker as GDI records them in an
// enhanced metafile, and as it really paints them into a memory bitmap.
#include <gtest/gtest.h>

#include "display/overlay_drawing.h"
#include "display/overlay_resources.h"
#include "settings/settings_table.h"

#include <limits.h>

#include <map>
#include <ostream>
#include <vector>

namespace {

const COLORREF CROSSHAIR = RGB(255, 0, 0);
const COLORREF CIRCLE = RGB(0, 0, 255);
const COLORREF RECTANGLE = RGB(0, 255, 0);
const COLORREF START_POINT = RGB(255, 255, 0);

struct Line {
    COLORREF colour;
    int x1, y1, x2, y2;
    bool operator==(const Line &other) const
    {
        return colour == other.colour && x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
};

void PrintTo(const Line &line, std::ostream *out)
{
    *out << "colour " << std::hex << line.colour << std::dec << " (" << line.x1 << ", " << line.y1 << ") -> ("
         << line.x2 << ", " << line.y2 << ")";
}

struct ArcCall {
    COLORREF colour;
    RECT box;
    POINTL start, end;
};

// What one drawing put into the metafile: lines (a move or the previous line's end,
// then a line-to), arcs, how many moves each pen made, and any other record type.
struct Recording {
    std::vector<Line> lines;
    std::vector<ArcCall> arcs;
    std::map<COLORREF, int> moves;
    std::vector<DWORD> unexpected;
};

struct Player {
    Recording *out;
    std::map<DWORD, COLORREF> pens;   // metafile handle index -> pen colour
    COLORREF colour;
    POINTL at;
};

COLORREF stock_pen_colour(DWORD index)
{
    LOGPEN pen = {};
    GetObjectA(GetStockObject((int)index), sizeof pen, &pen);
    return pen.lopnColor;
}

int CALLBACK read_record(HDC, HANDLETABLE *, const ENHMETARECORD *record, int, LPARAM data)
{
    Player *player = (Player *)data;
    switch (record->iType) {
    case EMR_HEADER:
    case EMR_EOF:
        break;
    case EMR_CREATEPEN: {
        const EMRCREATEPEN *pen = (const EMRCREATEPEN *)record;
        player->pens[pen->ihPen] = pen->lopn.lopnColor;
        break;
    }
    case EMR_SELECTOBJECT: {
        DWORD object = ((const EMRSELECTOBJECT *)record)->ihObject;
        if (object & 0x80000000u)
            player->colour = stock_pen_colour(object & 0x7FFFFFFFu);
        else
            player->colour = player->pens[object];
        break;
    }
    case EMR_MOVETOEX:
        player->at = ((const EMRMOVETOEX *)record)->ptl;
        ++player->out->moves[player->colour];
        break;
    case EMR_LINETO: {
        POINTL to = ((const EMRLINETO *)record)->ptl;
        player->out->lines.push_back({player->colour, (int)player->at.x, (int)player->at.y, (int)to.x, (int)to.y});
        player->at = to;
        break;
    }
    case EMR_ARC: {
        // The record holds the box inclusive-inclusive; this gives back the box that
        // was passed to Arc.
        const EMRARC *arc = (const EMRARC *)record;
        RECT box = {arc->rclBox.left, arc->rclBox.top, arc->rclBox.right + 1, arc->rclBox.bottom + 1};
        player->out->arcs.push_back({player->colour, box, arc->ptlStart, arc->ptlEnd});
        break;
    }
    default:
        player->out->unexpected.push_back(record->iType);
    }
    return 1;
}

Recording record(void (*paint)(HDC))
{
    HDC metafile_dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    EXPECT_TRUE(metafile_dc != NULL);
    paint(metafile_dc);
    HENHMETAFILE metafile = CloseEnhMetaFile(metafile_dc);

    Recording recording;
    Player player = {&recording, {}, stock_pen_colour(BLACK_PEN), {0, 0}};
    EnumEnhMetaFile(NULL, metafile, read_record, &player, NULL);
    DeleteEnhMetaFile(metafile);
    EXPECT_TRUE(recording.unexpected.empty()) << "first other record type " << recording.unexpected[0];
    return recording;
}

std::vector<Line> lines_in(const Recording &recording, COLORREF colour)
{
    std::vector<Line> lines;
    for (const Line &line : recording.lines)
        if (line.colour == colour)
            lines.push_back(line);
    return lines;
}

class OverlayDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_settings.crosshair_red = 255;
        g_settings.crosshair_green = 0;
        g_settings.crosshair_blue = 0;
        g_settings.circle_red = 0;
        g_settings.circle_green = 0;
        g_settings.circle_blue = 255;
        g_settings.rectangle_red = 0;
        g_settings.rectangle_green = 255;
        g_settings.rectangle_blue = 0;
        g_settings.rectangle_pen_style = PS_DASH;
        g_settings.start_point_red = 255;
        g_settings.start_point_green = 255;
        g_settings.start_point_blue = 0;
        g_settings.start_point_pen_style = PS_DOT;
        create_overlay_pens();
    }

    // A 640 x 480 image, the upright centred crosshair, circle and rectangle off.
    void SetUp() override
    {
        g_settings.camera_width = 640;
        g_settings.camera_height = 480;
        set_image_middle(320, 240);
        g_settings.crosshair_scrolling = 0;
        g_settings.crosshair_centred = 1;
        g_settings.crosshair_broken = 0;
        g_settings.crosshair_gap = 10;
        g_settings.crosshair_scroll_x = 0;
        g_settings.crosshair_scroll_y = 0;
        g_settings.circle_on = 0;
        g_settings.rectangle_on = 0;
        g_settings.rectangle_width = 20;
        g_settings.rectangle_height = 20;
        g_working_circle_diameter = 50;
        g_crosshair_angle = 0.0f;
    }
};

std::vector<Line> in_colour(COLORREF colour, std::vector<Line> lines)
{
    for (Line &line : lines)
        line.colour = colour;
    return lines;
}

TEST_F(OverlayDrawing, CentredCrosshairAtEachAngle)
{
    // Angles turn with pi/180 in single precision: at 90 degrees the sine is just under
    // 1 (639, not 640), at 30 degrees just under 0.5 (319), at 180 the cosine just
    // over -1 (639).
    struct Case {
        float angle;
        int broken;
        int gap;
        std::vector<Line> lines;
    } const cases[] = {
        {0.0f, 1, 10, {{0, 330, 240, 640, 240}, {0, 0, 240, 310, 240}, {0, 320, 0, 320, 230}, {0, 320, 250, 320, 639}}},
        {180.0f, 1, 10, {{0, 330, 240, 639, 240}, {0, 0, 240, 310, 240}, {0, 320, 0, 320, 230}, {0, 320, 250, 320, 639}}},
        {0.0f, 0, 10, {{0, 960, 240, -320, 240}, {0, 320, 879, 320, -399}}},
        {45.0f, 1, 10, {{0, 772, 692, -132, -212}, {0, -132, 692, 772, -212}}},
        {90.0f, 1, 10, {{0, 320, 879, 320, -399}, {0, 960, 240, -320, 240}}},
        {30.0f, 0, 10, {{0, 874, 559, -234, -79}, {0, 1, 794, 639, -314}}},
        // A gap wider than the way to the edge: the segments run backwards, unclipped.
        {0.0f, 1, 400, {{0, 720, 240, 640, 240}, {0, 0, 240, -80, 240}, {0, 320, 0, 320, -160}, {0, 320, 640, 320, 639}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " broken " << c.broken << " gap " << c.gap);
        g_crosshair_angle = c.angle;
        g_settings.crosshair_broken = c.broken;
        g_settings.crosshair_gap = c.gap;
        Recording drawn = record(paint_overlays);
        EXPECT_EQ(in_colour(CROSSHAIR, c.lines), drawn.lines);
        EXPECT_TRUE(drawn.arcs.empty());
    }
}

TEST_F(OverlayDrawing, ScrollModeMovesCrosshairCircleAndRectangleTogether)
{
    // Scrolling on wins over "centred"; centring off alone means scrolling too. The
    // angle plays no part.
    g_settings.crosshair_scroll_x = 100;
    g_settings.crosshair_scroll_y = 50;
    g_settings.circle_on = 1;
    g_settings.rectangle_on = 1;
    g_crosshair_angle = 30.0f;
    struct Case {
        int scrolling, centred, broken;
        std::vector<Line> crosshair;
    } const cases[] = {
        {1, 1, 0, {{0, 0, 50, 640, 50}, {0, 100, 0, 100, 480}}},
        {0, 0, 0, {{0, 0, 50, 640, 50}, {0, 100, 0, 100, 480}}},
        {1, 1, 1, {{0, 0, 50, 90, 50}, {0, 110, 50, 640, 50}, {0, 100, 0, 100, 40}, {0, 100, 60, 100, 480}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scrolling " << c.scrolling << " centred " << c.centred << " broken "
                                        << c.broken);
        g_settings.crosshair_scrolling = c.scrolling;
        g_settings.crosshair_centred = c.centred;
        g_settings.crosshair_broken = c.broken;
        Recording drawn = record(paint_overlays);
        EXPECT_EQ(in_colour(CROSSHAIR, c.crosshair), lines_in(drawn, CROSSHAIR));
        ASSERT_EQ(1u, drawn.arcs.size());
        EXPECT_EQ(CIRCLE, drawn.arcs[0].colour);
        EXPECT_EQ(75, drawn.arcs[0].box.left);
        EXPECT_EQ(25, drawn.arcs[0].box.top);
        EXPECT_EQ(125, drawn.arcs[0].box.right);
        EXPECT_EQ(75, drawn.arcs[0].box.bottom);
        std::vector<Line> rectangle = lines_in(drawn, RECTANGLE);
        ASSERT_EQ(4u, rectangle.size());
        EXPECT_EQ(90, rectangle[0].x1);
        EXPECT_EQ(40, rectangle[0].y1);
        EXPECT_EQ(110, rectangle[1].x2);
        EXPECT_EQ(60, rectangle[1].y2);
    }
}

TEST_F(OverlayDrawing, CircleAndRectangleFollowTheirOwnSwitches)
{
    struct Case {
        int circle_on, rectangle_on;
        size_t arcs, rectangle_lines;
    } const cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 4}, {1, 1, 1, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "circle " << c.circle_on << " rectangle " << c.rectangle_on);
        g_settings.circle_on = c.circle_on;
        g_settings.rectangle_on = c.rectangle_on;
        Recording drawn = record(paint_overlays);
        EXPECT_EQ(2u, lines_in(drawn, CROSSHAIR).size());
        EXPECT_EQ(c.arcs, drawn.arcs.size());
        EXPECT_EQ(c.rectangle_lines, lines_in(drawn, RECTANGLE).size());
    }
}

TEST_F(OverlayDrawing, CircleIsAFullArcOnTheBoxOfHalfTheDiameter)
{
    g_settings.circle_on = 1;
    struct Case {
        int diameter;
        RECT box;
    } const cases[] = {
        {51, {295, 215, 345, 265}},   // radius 25: a 50-pixel box
        {50, {295, 215, 345, 265}},
        {49, {296, 216, 344, 264}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "diameter " << c.diameter);
        g_working_circle_diameter = c.diameter;
        Recording drawn = record(paint_overlays);
        ASSERT_EQ(1u, drawn.arcs.size());
        const ArcCall &arc = drawn.arcs[0];
        EXPECT_EQ(CIRCLE, arc.colour);
        EXPECT_EQ(c.box.left, arc.box.left);
        EXPECT_EQ(c.box.top, arc.box.top);
        EXPECT_EQ(c.box.right, arc.box.right);
        EXPECT_EQ(c.box.bottom, arc.box.bottom);
        EXPECT_EQ(c.box.left, arc.start.x);
        EXPECT_EQ(c.box.top, arc.start.y);
        EXPECT_EQ(c.box.left, arc.end.x);
        EXPECT_EQ(c.box.top, arc.end.y);
    }
}

// A diameter beyond any screen (from a corrupt setting or a DRO) draws no circle:
// Wine's arc code overruns its buffer from a radius of about 700,000 pixels.
TEST_F(OverlayDrawing, CircleWiderThanAnyWindowIsLeftOut)
{
    g_settings.circle_on = 1;
    struct Case {
        int diameter;
        size_t arcs;
    } const cases[] = {
        {2 * LARGEST_CIRCLE_RADIUS + 1, 1}, {2 * LARGEST_CIRCLE_RADIUS + 2, 0}, {-2 * LARGEST_CIRCLE_RADIUS, 1},
        {-2 * LARGEST_CIRCLE_RADIUS - 2, 0}, {2000000000, 0}, {INT32_MIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "diameter " << c.diameter);
        g_working_circle_diameter = c.diameter;
        Recording drawn = record(paint_overlays);
        EXPECT_EQ(c.arcs, drawn.arcs.size());
        EXPECT_EQ(2u, lines_in(drawn, CROSSHAIR).size()) << "the crosshair is drawn all the same";
    }
}

TEST_F(OverlayDrawing, RectangleIsOneClosedOutlineWithoutWrapAround)
{
    g_settings.rectangle_on = 1;
    struct Case {
        int width, height;
        int left, top, right, bottom;
    } const cases[] = {
        {21, 21, 310, 230, 330, 250},
        {20, 7, 310, 237, 330, 243},
        {0, 0, 320, 240, 320, 240},
        // Taken as unsigned: half of 0xFFFFFFFF, the right edge held at the int limit.
        {-1, 21, 320 - INT_MAX, 230, INT_MAX, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.width << " x " << c.height);
        g_settings.rectangle_width = c.width;
        g_settings.rectangle_height = c.height;
        Recording drawn = record(paint_overlays);
        std::vector<Line> expected = {{RECTANGLE, c.left, c.top, c.right, c.top},
                                      {RECTANGLE, c.right, c.top, c.right, c.bottom},
                                      {RECTANGLE, c.right, c.bottom, c.left, c.bottom},
                                      {RECTANGLE, c.left, c.bottom, c.left, c.top}};
        EXPECT_EQ(expected, lines_in(drawn, RECTANGLE));
        EXPECT_EQ(1, drawn.moves[RECTANGLE]);
    }
}

TEST_F(OverlayDrawing, StartPointIsACrossOfTheMarkerLength)
{
    struct Case {
        int x, y, length;
        std::vector<Line> lines;
    } const cases[] = {
        {100, 80, 20, {{0, 90, 80, 110, 80}, {0, 100, 70, 100, 90}}},
        {100, 80, 21, {{0, 89, 80, 110, 80}, {0, 100, 69, 100, 90}}},   // 89.5 and 110.5 cut
        {0, 0, 3, {{0, -1, 0, 1, 0}, {0, 0, -1, 0, 1}}},                // towards zero
        {INT_MAX, 0, INT_MAX, {{0, INT_MAX / 2, 0, INT_MAX, 0}, {0, INT_MAX, -(INT_MAX / 2), INT_MAX, INT_MAX / 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " length " << c.length);
        g_settings.start_point_x = c.x;
        g_settings.start_point_y = c.y;
        g_settings.start_point_length = c.length;
        Recording drawn = record(paint_start_point);
        EXPECT_EQ(in_colour(START_POINT, c.lines), drawn.lines);
    }
}

// The broken crosshair as painted: each segment stops one pixel short of its end
// point, and the drawing leaves the device context with the pen it had before.
TEST_F(OverlayDrawing, PaintsTheGapAndRestoresThePen)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 640;
    info.bmiHeader.biHeight = -480;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_TRUE(bitmap != NULL);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HGDIOBJ pen_before = GetCurrentObject(dc, OBJ_PEN);

    g_settings.crosshair_broken = 1;
    g_settings.start_point_x = 100;
    g_settings.start_point_y = 80;
    g_settings.start_point_length = 20;
    paint_overlays(dc);
    EXPECT_EQ(pen_before, GetCurrentObject(dc, OBJ_PEN));
    paint_start_point(dc);
    EXPECT_EQ(pen_before, GetCurrentObject(dc, OBJ_PEN));

    struct Pixel {
        int x, y;
        COLORREF colour;
    } const pixels[] = {
        {0, 240, CROSSHAIR},   {309, 240, CROSSHAIR}, {310, 240, 0},         {329, 240, 0},
        {330, 240, CROSSHAIR}, {639, 240, CROSSHAIR}, {320, 0, CROSSHAIR},   {320, 229, CROSSHAIR},
        {320, 230, 0},         {320, 249, 0},         {320, 250, CROSSHAIR}, {320, 479, CROSSHAIR},
        {320, 240, 0},         {90, 80, START_POINT}, {110, 80, 0},         {100, 70, START_POINT},
    };
    for (const Pixel &p : pixels)
        EXPECT_EQ(p.colour, GetPixel(dc, p.x, p.y)) << "at " << p.x << ", " << p.y;

    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

} // namespace
