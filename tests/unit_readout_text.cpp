// The texts of the readout rows and of the processor warning.
#include "common/message_catalogue.h"
#include "display/readout_text.h"
#include "settings/settings_table.h"
#include "windows/processor_check.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

static std::string distance_row(int axis, double distance, int diff_unit_system, uint32_t host_units)
{
    char text[READOUT_TEXT_SIZE];
    int unit = display_unit_index(diff_unit_system, host_units);
    int length = distance_row_text(text, sizeof text, axis, shown_distance(distance, diff_unit_system, host_units),
                                   unit);
    EXPECT_EQ(length, (int)strlen(text));
    return text;
}

TEST(ReadoutText, DistancesInTheHostUnitOrInMil)
{
    struct Case {
        int axis;
        double distance;
        int diff_unit_system;
        uint32_t host_units;
        const char *row;
    };
    static const Case cases[] = {
        {0, 2.54, 0, 0, "Dist X  100.0000 mil"},      // 25.4 mm as the host's single-precision factor
        {0, 0.1, 0, 1, "Dist X  100.0000 mil"},
        {1, -25.4, 0, 0, "Dist Y  -1000.0000 mil"},
        {0, 1.5, 1, 0, "Dist X  1.5000 mm"},
        {0, 1.5, 1, 1, "Dist X  1.5000 inch"},
        {3, 90.0, 1, 0, "Diff A  90.0000 mm"},
        {5, 1.0, 0, 1, "Diff C  1000.0000 mil"},
        // A unit the host should not have: unconverted without a unit, or mil as for inches.
        {4, 2.0, 1, 7, "Diff B  2.0000 "},
        {4, 2.0, 0, 7, "Diff B  2000.0000 mil"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(distance_row(c.axis, c.distance, c.diff_unit_system, c.host_units), c.row) << c.row;
}

TEST(ReadoutText, YRowCarriesTheLengthOfTheXAndYDistances)
{
    char text[READOUT_TEXT_SIZE];
    double x = shown_distance(3.0, 1, 0), y = shown_distance(4.0, 1, 0);
    distance_y_row_with_length_text(text, sizeof text, y, UNIT_MM, sqrt(x * x + y * y));
    EXPECT_STREQ(text, "Dist Y  4.0000 mm  X:Y L= 5.0000");
}

TEST(ReadoutText, PositionRowsAndValuesBeyondTheRow)
{
    struct Case {
        int axis;
        double value;
        const char *row;
    };
    static const Case cases[] = {
        {0, -12.7, "X  -12.7000"},
        {1, 0.0, "Y  0.0000"},
        // Far too wide for the row: marked, never cut in the middle of the number.
        {0, 1e300, "X  ##########"},
    };
    for (const Case &c : cases) {
        char text[READOUT_TEXT_SIZE];
        position_row_text(text, sizeof text, c.axis, c.value);
        EXPECT_STREQ(text, c.row);
    }
    char text[READOUT_TEXT_SIZE];
    distance_y_row_with_length_text(text, sizeof text, -1e300, UNIT_MIL, 1e300);
    EXPECT_STREQ(text, "Dist Y  ########## mil  X:Y L= ##########");
}

TEST(ReadoutText, SmallBufferGetsACutTextWithItsLength)
{
    char text[8];
    memset(text, 'z', sizeof text);
    EXPECT_EQ(position_row_text(text, sizeof text, 0, 12.5), 7);
    EXPECT_STREQ(text, "X  12.5");
}

TEST(ReadoutText, CrosshairPositionFromTheCentreOrTheCorner)
{
    struct Case {
        int32_t scroll_x, scroll_y;
        int centred;
        unsigned centre_x, centre_y;
        const char *x_row, *y_row;
    };
    static const Case cases[] = {
        {400, 300, 1, 320, 240, "X= 80", "Y= 60"},
        {400, 300, 0, 320, 240, "X= 400", "Y= 300"},
        {100, 0, 1, 320, 240, "X= -220", "Y= -240"},
        // Extreme settings stay exact instead of wrapping around.
        {INT32_MIN, INT32_MAX, 1, 4000, 0, "X= -2147487648", "Y= 2147483647"},
    };
    for (const Case &c : cases) {
        int64_t x, y;
        crosshair_readout(c.scroll_x, c.scroll_y, c.centred, c.centre_x, c.centre_y, &x, &y);
        char text[READOUT_TEXT_SIZE];
        crosshair_row_text(text, sizeof text, 'X', x);
        EXPECT_STREQ(text, c.x_row);
        crosshair_row_text(text, sizeof text, 'Y', y);
        EXPECT_STREQ(text, c.y_row);
    }
}

TEST(ProcessorWarning, OneLinePerMissingFeatureInTheLanguage)
{
    struct Case {
        int language;
        unsigned mask;
        const char *text;
    };
    static const Case cases[] = {
        {LANGUAGE_ENGLISH, PROCESSOR_NO_SSE2, "Can't find SSE2-processor feature!"},
        {LANGUAGE_ENGLISH, PROCESSOR_NO_SSE | PROCESSOR_NO_SSE2 | PROCESSOR_NO_MMX,
         "Can't find SSE-processor feature!\nCan't find SSE2-processor feature!\nCan't find MMX-processor feature!"},
        {LANGUAGE_ENGLISH, PROCESSOR_NO_SSE | PROCESSOR_NO_MMX,
         "Can't find SSE-processor feature!\nCan't find MMX-processor feature!"},
        {LANGUAGE_GERMAN, PROCESSOR_NO_MMX, "Kann MMX-Prozessor Features nicht finden!"},
    };
    for (const Case &c : cases) {
        Language = c.language;
        char text[PROCESSOR_TEXT_SIZE];
        EXPECT_EQ(processor_warning_text(c.mask, text, sizeof text), 1);
        EXPECT_STREQ(text, c.text);
    }
    char text[PROCESSOR_TEXT_SIZE];
    EXPECT_EQ(processor_warning_text(0, text, sizeof text), 0);
    // This processor has them all.
    EXPECT_EQ(missing_processor_features(), 0u);
}

TEST(ProcessorWarning, ASmallBufferIsCutNotOverrun)
{
    Language = LANGUAGE_ENGLISH;
    // 20 bytes offered inside a larger array: the rest must stay untouched.
    char text[24];
    memset(text, 'z', sizeof text);
    EXPECT_EQ(processor_warning_text(PROCESSOR_NO_SSE | PROCESSOR_NO_SSE2, text, 20), 1);
    EXPECT_STREQ(text, "Can't find SSE-proc");
    for (size_t i = 20; i < sizeof text; ++i)
        EXPECT_EQ(text[i], 'z');
}
