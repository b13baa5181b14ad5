// The camera settings kept per camera: the stored text read back as written, a later
// version's words skipped, and a value that is no such text refused whole, in the
// registry as in the text.
#include "settings/camera_settings_store.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "registry_helpers.h"

namespace {

const char KEY[] = "Software\\Quellbrin\\Mach3Lorvane\\" CAMERA_SETTINGS_SUBKEY;
const char IDENTITY[] = "\\\\?\\usb#vid_046d&pid_0825&mi_00#7&1a2b3c&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

class CameraSettingsStore : public ::testing::Test {
protected:
    void SetUp() override { registry_delete_all(); }
    void TearDown() override { registry_delete_all(); }
};

void write_raw(const char *identity, DWORD type, const void *data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KEY, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL), ERROR_SUCCESS);
    RegSetValueExA(key, identity, 0, type, (const BYTE *)data, size);
    RegCloseKey(key);
}

} // namespace

TEST_F(CameraSettingsStore, WhatIsWrittenReadsBackForItsCameraAlone)
{
    StoredCameraSettings written = {};
    written.lock = true;
    written.stored[CAMERA_FOCUS] = true;
    written.value[CAMERA_FOCUS] = 120;
    written.stored[CAMERA_EXPOSURE] = true;
    written.value[CAMERA_EXPOSURE] = -7;
    written.stored[CAMERA_WHITE_BALANCE] = true;
    written.value[CAMERA_WHITE_BALANCE] = 4600;
    written.automatic[CAMERA_WHITE_BALANCE] = true;
    ASSERT_EQ(write_camera_settings(IDENTITY, &written), 1);

    StoredCameraSettings read;
    ASSERT_EQ(read_camera_settings(IDENTITY, &read), CAMERA_SETTINGS_READ);
    EXPECT_TRUE(read.lock);
    for (int setting = 0; setting < CAMERA_SETTING_COUNT; ++setting) {
        SCOPED_TRACE(setting);
        EXPECT_EQ(read.stored[setting], written.stored[setting]);
        EXPECT_EQ(read.value[setting], written.value[setting]);
        EXPECT_EQ(read.automatic[setting], written.automatic[setting]);
    }
    EXPECT_EQ(read_camera_settings("Another camera {CLSID}", &read), CAMERA_SETTINGS_NONE);
    EXPECT_FALSE(read.stored[CAMERA_FOCUS]);
}

TEST_F(CameraSettingsStore, TextsThatAreNoSettingsAreRefusedWhole)
{
    struct TextCase {
        const char *text;
        bool readable;
    };
    static const TextCase cases[] = {
        {"Lock=0 Focus=90 FocusAuto=0", true},
        {"  Lock=1   Gain=3  ", true},
        {"Lock=0 Focus=90 Sharpness=4 SharpnessAuto=1", true},   // a later version's words
        {"", true},
        {"Lock=2", false},
        {"Focus=ninety", false},
        {"Focus=", false},
        {"=5", false},
        {"Focus 90", false},
        {"FocusAuto=1x", false},
        {"Gain=99999999999999999999", false},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        StoredCameraSettings parsed;
        EXPECT_EQ(parse_camera_settings(c.text, &parsed), c.readable);
    }
    std::string too_long(2000, ' ');
    StoredCameraSettings parsed;
    EXPECT_FALSE(parse_camera_settings(("Focus=1" + too_long).c_str(), &parsed));
}

TEST_F(CameraSettingsStore, AStoredValueThatIsNoSuchTextReadsAsUnreadableAndEmpty)
{
    DWORD number = 5;
    write_raw(IDENTITY, REG_DWORD, &number, sizeof number);
    StoredCameraSettings read;
    EXPECT_EQ(read_camera_settings(IDENTITY, &read), CAMERA_SETTINGS_UNREADABLE);
    const char garbage[] = "Focus=12 Lock=7";
    write_raw(IDENTITY, REG_SZ, garbage, sizeof garbage);
    EXPECT_EQ(read_camera_settings(IDENTITY, &read), CAMERA_SETTINGS_UNREADABLE);
    EXPECT_FALSE(read.stored[CAMERA_FOCUS]) << "nothing of an unreadable text is used";
    const char unterminated[4] = {'L', 'o', 'c', 'k'};
    write_raw(IDENTITY, REG_SZ, unterminated, sizeof unterminated);
    EXPECT_EQ(read_camera_settings(IDENTITY, &read), CAMERA_SETTINGS_UNREADABLE);
}
