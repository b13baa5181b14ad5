// A camera that stops delivering, hands out the same frame again, is unplugged, fails
// to open again or changes its size on its own, as the user sees it.
#include "camera_fixture.h"

#include <dbt.h>
#include <stddef.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The crosshair's horizontal line about the middle, left of where the text goes.
bool crosshair_red()
{
    RECT client;
    if (!GetClientRect(camera_image_window(), &client))
        return false;
    for (int y = client.bottom / 2 - 8; y <= client.bottom / 2 + 8; ++y)
        if (is_red(image_pixel(40, y)))
            return true;
    return false;
}

bool live_frame_shown(int frame_height)
{
    return shown_frame_number(frame_height) >= 0 && is_red(image_pixel(10, 10));
}

// Every value the plug-in has stored, to prove that nothing changed.
std::map<std::string, std::vector<unsigned char>> stored_settings()
{
    std::map<std::string, std::vector<unsigned char>> settings;
    for (const std::string &name : registry_value_names())
        settings[name] = registry_read(name.c_str()).data;
    return settings;
}

// Runs frame cycles until `done` or `timeout_ms`.
bool run_until(const std::function<bool()> &done, int timeout_ms)
{
    DWORD start = GetTickCount();
    while ((int)(GetTickCount() - start) < timeout_ms) {
        run_updates(1, 40);
        if (done())
            return true;
    }
    return false;
}

const GUID CAPTURE_CATEGORY = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
const GUID OTHER_CATEGORY = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// What the system sends the frame window when a device interface comes or goes.
void send_device_notice(WPARAM event, const GUID &category, const char *path)
{
    char notice[sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) + MAX_PATH] = {};
    DEV_BROADCAST_DEVICEINTERFACE_A *device = (DEV_BROADCAST_DEVICEINTERFACE_A *)notice;
    device->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    device->dbcc_classguid = category;
    strcpy(device->dbcc_name, path);
    device->dbcc_size = (DWORD)(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + strlen(path) + 1);
    SendMessageA(camera_frame_window(), WM_DEVICECHANGE, event, (LPARAM)notice);
}

const char USB_CAMERA[] = "\\\\?\\usb#vid_046d&pid_0825&mi_00#6&2f3e5d8&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}"
                          "\\global";

} // namespace

using CameraSignalTest = CameraTest;

// Whether no frame comes or the same one again, after a second the picture is greyed
// with "No camera signal" over it; the camera is opened again until frames return,
// and then the live picture and its crosshair are back with every setting as it was.
TEST_F(CameraSignalTest, ALostSignalIsShownGreyedAndTheLivePictureResumesWhenFramesReturn)
{
    static const struct {
        const char *name;
        int frame_limit;
        int frozen_after;
    } cases[] = {
        {"no more frames", 4, SYNTHETIC_UNLIMITED_FRAMES},
        {"the same frame again", SYNTHETIC_UNLIMITED_FRAMES, 4},
    };
    registry_write_dword("Lorvane Crosshair on", 1);
    SyntheticCameraScript good = fixed_size_camera(320, 240);
    ASSERT_NO_FATAL_FAILURE(start_synthetic(good));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticCameraScript failing = good;
        failing.frame_limit = c.frame_limit;
        failing.frozen_after = c.frozen_after;
        ASSERT_TRUE(script_synthetic_camera(failing));
        ASSERT_NO_FATAL_FAILURE(start_camera());
        // Opened again, the camera delivers nothing at all.
        SyntheticCameraScript dead = good;
        dead.frame_limit = 1;   // the one its opening takes
        ASSERT_TRUE(script_synthetic_camera(dead));
        show_frames(2);
        ASSERT_TRUE(live_frame_shown(240));
        ASSERT_TRUE(crosshair_red());
        std::map<std::string, std::vector<unsigned char>> settings = stored_settings();

        run_updates(10, 40);
        EXPECT_FALSE(picture_greyed_with_text()) << "greyed before a second had passed";
        ASSERT_TRUE(run_until([] { return picture_greyed_with_text(); }, 2500));
        EXPECT_EQ(-1, shown_frame_number(240));
        EXPECT_FALSE(crosshair_red()) << "the crosshair is greyed with the picture";

        ASSERT_TRUE(script_synthetic_camera(good));
        EXPECT_TRUE(run_until([] { return live_frame_shown(240); }, 4500)) << "the camera was not opened again";
        EXPECT_TRUE(crosshair_red()) << "the crosshair is back";
        EXPECT_TRUE(settings == stored_settings());
        EXPECT_TRUE(message_boxes_seen().empty());
        press_terminate();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
    }
}

// Opening the camera again fails until it is back: the user is told once, not at
// every attempt, and the picture resumes once it opens.
TEST_F(CameraSignalTest, ACameraThatFailsToOpenAgainIsReportedOnce)
{
    SyntheticCameraScript good = fixed_size_camera(320, 240);
    SyntheticCameraScript failing = good;
    failing.frame_limit = 4;
    ASSERT_NO_FATAL_FAILURE(start_synthetic(failing));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    SyntheticCameraScript gone = good;
    gone.fail_open = 1;
    ASSERT_TRUE(script_synthetic_camera(gone));
    show_frames(2);
    message_boxes_clear();

    // Attempts at about one and four seconds after the last frame.
    run_until([] { return false; }, 5500);
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Unable to connect to camera");
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONERROR);
    EXPECT_TRUE(picture_greyed_with_text());
    EXPECT_NE(camera_frame_window(), (HWND)NULL) << "the windows stay while it is tried again";

    ASSERT_TRUE(script_synthetic_camera(good));
    EXPECT_TRUE(run_until([] { return live_frame_shown(240); }, 4500));
    EXPECT_EQ(message_boxes_seen().size(), 1u);
}

// The system's notice that a capture device went counts at once: the camera is opened
// again at the next cycle (its frame counter starts anew). Other notices change nothing.
TEST_F(CameraSignalTest, ACaptureDeviceRemovedIsOpenedAgainAtOnce)
{
    static const struct {
        const char *name;
        WPARAM event;
        const GUID *category;
        bool reopened;
    } cases[] = {
        {"a capture device arrived", DBT_DEVICEARRIVAL, &CAPTURE_CATEGORY, false},
        {"another kind of device went", DBT_DEVICEREMOVECOMPLETE, &OTHER_CATEGORY, false},
        {"a capture device went", DBT_DEVICEREMOVECOMPLETE, &CAPTURE_CATEGORY, true},
    };
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show_frames(12);
        int before = shown_frame_number(240);
        ASSERT_GE(before, 10);
        send_device_notice(c.event, *c.category, USB_CAMERA);
        show_frames(2);
        int after = shown_frame_number(240);
        ASSERT_GE(after, 0);
        EXPECT_EQ(c.reopened, after < before) << before << " then " << after;
    }
    EXPECT_TRUE(message_boxes_seen().empty());
}

// A camera that changes its frame size unasked: the image size and the crosshair
// centre follow it, as after a resolution change, and the new size is stored.
TEST_F(CameraSignalTest, ACameraChangingItsSizeOnItsOwnIsFollowed)
{
    registry_write_dword("Lorvane Remember window position", 1);
    registry_write_dword("Lorvane Wnd frame camera width", 900);
    registry_write_dword("Lorvane Wnd frame camera height", 700);
    registry_write_dword("Lorvane Wnd camera width", 800);
    registry_write_dword("Lorvane Wnd camera height", 600);
    registry_write_dword("Lorvane Crosshair on", 1);
    SyntheticCameraScript script = fixed_size_camera(320, 240);
    script.resize_after = 6;
    script.resize_to = {640, 480};
    ASSERT_NO_FATAL_FAILURE(start_synthetic(script));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    show_frames(2);
    ASSERT_TRUE(is_red(image_pixel(100, 300))) << "the crosshair in the middle of 800 x 600";

    run_updates(6, 80);   // the counter bars move down: the frames cannot be waited for
    EXPECT_TRUE(is_red(image_pixel(100, 240))) << "the crosshair in the middle of 640 x 480";
    EXPECT_FALSE(is_red(image_pixel(100, 300)));
    EXPECT_GE(shown_frame_number(480), 6) << "the new frames are shown whole";
    EXPECT_EQ(640u, registry_dword("Lorvane Wnd camera width"));
    EXPECT_EQ(480u, registry_dword("Lorvane Wnd camera height"));
    EXPECT_TRUE(message_boxes_seen().empty());
}
