// The help's pictures of the plug-in's dialogs show each dialog at the size it has now,
// in both languages: a dialog that grows or shrinks fails here until
// scripts/help_pictures.sh has taken its pictures again.
#include "dialog_fixture.h"
#include "registry_helpers.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Where a picture shows a dialog: alone (the picture is the dialog's window), or at the
// right of the camera frame window, whose window is not as tall (the picture is the
// dialog's height and wider than the dialog).
enum class Shown { ALONE, BESIDE_THE_CAMERA };

struct DialogPicture {
    const char *dialog;  // as visit_every_dialog names it
    const char *picture; // help/<language>/pictures/<picture>.png
    Shown shown;
};

const DialogPicture PICTURES[] = {
    {"config_dialog", "config_dialog", Shown::ALONE},
    {"resolution_dialog", "resolution_dialog", Shown::ALONE},
    {"control_panel", "control_panel", Shown::ALONE},
    {"move_crosshair_dialog", "move_crosshair_dialog", Shown::ALONE},
    {"camera_settings_window", "camera_settings_window", Shown::ALONE},
    {"measure_window", "measure_window", Shown::ALONE},
    {"measure_window", "job_calibration", Shown::ALONE},
    {"measure_window", "job_aligned", Shown::ALONE},
    {"measure_window", "job_realigned", Shown::ALONE},
    {"measure_window", "job_edge", Shown::BESIDE_THE_CAMERA},
    {"measure_window", "job_corner", Shown::BESIDE_THE_CAMERA},
    {"measure_window", "job_inside_corner", Shown::BESIDE_THE_CAMERA},
    {"measure_window", "job_bore", Shown::BESIDE_THE_CAMERA},
    {"measure_window", "job_verify", Shown::BESIDE_THE_CAMERA},
    {"measure_window", "job_verify_corner", Shown::BESIDE_THE_CAMERA},
};

// The width and height a PNG file's header gives; false when the file cannot be read
// or is no PNG.
bool png_size(const std::string &path, long *width, long *height)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[24];
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    size_t got = fread(header, 1, sizeof header, file);
    fclose(file);
    if (got != sizeof header || memcmp(header, SIGNATURE, sizeof SIGNATURE) != 0 || memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto big_endian = [&header](int at) {
        return (long)header[at] << 24 | (long)header[at + 1] << 16 | (long)header[at + 2] << 8 | (long)header[at + 3];
    };
    *width = big_endian(16);
    *height = big_endian(20);
    return true;
}

class HelpPictures : public DialogTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(HelpPictures, ShowEachDialogAtItsPresentSize)
{
    const int language = GetParam();
    registry_write_dword("Lorvane Language", (DWORD)language);
    const std::string pictures = std::string(LORVANE_HELP_SOURCE) + (language == 0 ? "/de" : "/en") + "/pictures/";
    int checked = 0;
    visit_every_dialog([&](HWND dialog, const char *name) {
        ASSERT_NE(dialog, (HWND)NULL) << name;
        RECT window;
        ASSERT_TRUE(GetWindowRect(dialog, &window));
        const long width = window.right - window.left, height = window.bottom - window.top;
        for (const DialogPicture &entry : PICTURES) {
            if (strcmp(entry.dialog, name) != 0)
                continue;
            ++checked;
            const std::string path = pictures + entry.picture + ".png";
            long picture_width = 0, picture_height = 0;
            ASSERT_TRUE(png_size(path, &picture_width, &picture_height)) << path;
            EXPECT_EQ(picture_height, height) << path << ": " << name << " is " << width << " x " << height
                                              << " px; take the help's pictures again";
            if (entry.shown == Shown::ALONE)
                EXPECT_EQ(picture_width, width) << path << ": " << name << " is " << width << " x " << height
                                                << " px; take the help's pictures again";
            else
                EXPECT_GT(picture_width, width) << path << ": the camera frame window is not beside " << name;
        }
    });
    EXPECT_EQ(checked, (int)(sizeof PICTURES / sizeof PICTURES[0])) << "a dialog of the table was not opened";
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, HelpPictures, ::testing::Values(0, 1));
