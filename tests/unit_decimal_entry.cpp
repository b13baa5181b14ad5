// The number fields' checks and conversions, on the texts an operator types.
#include <gtest/gtest.h>

#include "windows/decimal_entry.h"

#include <limits.h>
#include <string.h>

#include <string>

TEST(DecimalEntry, AngleTextsBecomeTenths)
{
    struct Case {
        const char *typed;
        long long tenths;
        const char *text_after;   // the converted text
    } const cases[] = {
        {"12,5", 125, "125"}, {"12.56", 125, "125"}, {".5", 5, "5"},   {"5.", 50, "50"},
        {"", 0, "0"},         {"181", 1810, "1810"}, {"0.0", 0, "00"}, {"360.1", 3601, "3601"},
    };
    for (const Case &c : cases) {
        char text[DECIMAL_TEXT_SIZE];
        strcpy(text, c.typed);
        ASSERT_TRUE(decimal_characters_valid(text)) << c.typed;
        ASSERT_TRUE(decimal_delimiter_valid(text)) << c.typed;
        EXPECT_EQ(c.tenths, decimal_to_tenths(text, sizeof text)) << c.typed;
        EXPECT_STREQ(c.text_after, text) << c.typed;
    }
}

TEST(DecimalEntry, RefusedTexts)
{
    EXPECT_FALSE(decimal_characters_valid("12a"));
    EXPECT_FALSE(decimal_characters_valid("-5"));
    EXPECT_FALSE(decimal_characters_valid(" 5"));
    char two_delimiters[] = "1.2,3";
    EXPECT_FALSE(decimal_delimiter_valid(two_delimiters));
    char comma[] = "1,5";
    EXPECT_TRUE(decimal_delimiter_valid(comma));
    EXPECT_STREQ("1.5", comma);
}

TEST(DecimalEntry, AFullBufferGetsItsTenthWithoutOverrun)
{
    char text[DECIMAL_TEXT_SIZE + 1];
    memset(text, '9', sizeof text);
    text[DECIMAL_TEXT_SIZE - 1] = '\0';            // 127 digits, no room for a "0"
    text[DECIMAL_TEXT_SIZE] = 'G';                 // guard byte after the buffer
    EXPECT_EQ(LLONG_MAX, decimal_to_tenths(text, DECIMAL_TEXT_SIZE));
    EXPECT_EQ(DECIMAL_TEXT_SIZE - 1, (int)strlen(text));
    EXPECT_EQ('0', text[DECIMAL_TEXT_SIZE - 2]);
    EXPECT_EQ('G', text[DECIMAL_TEXT_SIZE]);
}

TEST(DecimalEntry, WholeNumbersAsTheDialogsReadThem)
{
    struct Case {
        const char *text;
        long long value;
    } const cases[] = {
        {"42", 42},   {"  -17x", -17}, {"+8", 8}, {"", 0}, {"abc", 0}, {"12.9", 12},
        {"99999999999999999999999", LLONG_MAX}, {"-99999999999999999999999", LLONG_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, read_whole_number(c.text)) << c.text;
    EXPECT_EQ(INT_MAX, read_whole_setting("4294967296"));
    EXPECT_EQ(INT_MIN, read_whole_setting("-4294967296"));
    EXPECT_EQ(1105, read_whole_setting("1105"));
}

TEST(DecimalEntry, DecimalFractions)
{
    struct Case {
        const char *text;
        bool finite;
        double value;
    } const cases[] = {
        {"1.5", true, 1.5},  {" -25.125mm", true, -25.125}, {".5", true, 0.5}, {"5.", true, 5.0},
        {"", true, 0.0},     {"inf", true, 0.0},             {"nan", true, 0.0}, {"0x10", true, 0.0},
        {"2e3", true, 2000}, {"2e", true, 2.0},              {"1e999", false, 0.0},
    };
    for (const Case &c : cases) {
        double value = -1.0;
        EXPECT_EQ(c.finite, read_decimal_fraction(c.text, &value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
}
