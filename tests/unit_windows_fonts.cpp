// The test prefix's fonts have Windows' metrics: the dialogs' "MS Shell Dlg" is
// Tahoma, and Arial (the overlay and button fonts) is drawn by a face with Arial's
// advance widths. Text widths measured by the other tests are then the ones a user
// sees on Windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>

namespace {

// A font whose em is 2048 pixels: its advance widths are the design units.
HFONT design_size_font(const char *face)
{
    return CreateFontA(-2048, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

std::string face_drawn(HDC dc, HFONT font)
{
    HGDIOBJ previous = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    SelectObject(dc, previous);
    return face;
}

int text_width(HDC dc, HFONT font, const char *text)
{
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {-1, -1};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, previous);
    return size.cx;
}

int advance_width(HDC dc, HFONT font, char character)
{
    HGDIOBJ previous = SelectObject(dc, font);
    INT width = -1;
    GetCharWidth32A(dc, (BYTE)character, (BYTE)character, &width);
    SelectObject(dc, previous);
    return width;
}

}  // namespace

TEST(WindowsFonts, ShellDialogFontIsTahomaAndArialHasArialsWidths)
{
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_NE(dc, (HDC)NULL);
    HFONT shell = design_size_font("MS Shell Dlg");
    HFONT tahoma = design_size_font("Tahoma");
    HFONT arial = design_size_font("Arial");
    // A face that is missing is drawn by another, which then gives its own name.
    EXPECT_EQ("Tahoma", face_drawn(dc, tahoma));
    const char *sample = "Kamera Aufl\366sungen";
    EXPECT_EQ(text_width(dc, tahoma, sample), text_width(dc, shell, sample));
    // Arial's own advance widths in its 2048 units.
    struct {
        char character;
        int width;
    } const arial_widths[] = {{' ', 569}, {'a', 1139}, {'0', 1139}, {'i', 455}, {'m', 1706}, {'W', 1933}};
    for (const auto &expected : arial_widths)
        EXPECT_EQ(expected.width, advance_width(dc, arial, expected.character)) << "'" << expected.character << "'";
    DeleteObject(shell);
    DeleteObject(tahoma);
    DeleteObject(arial);
    DeleteDC(dc);
}
