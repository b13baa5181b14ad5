// The shipped library with OpenCV's DirectShow capture, opening the virtual camera:
// the size it asks for, the frames that reach the image window, screenshots, the
// camera number, and a camera that stops delivering.
#include "dialog_driver.h"
#include "jpeg_size.h"
#include "resources/resource.h"
#include "virtual_camera_fixture.h"

#include <string>
#include <vector>

static const char SCREENSHOT[] = "C:\\Lorvane_Quellbrin\\PluginScreenshot.jpg";
static const int LED_SCREENSHOT = 1105;

TEST_F(VirtualCameraTest, OpensAtTheSelectedResolutionAndItsFramesReachTheImageWindow)
{
    // The camera starts at 640 x 480; the selected 320 x 240 is asked for at the open.
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(240));
    show_frames(2);
    expect_live_frames(240);
}

TEST_F(VirtualCameraTest, ScreenshotIsAJpegOfTheCameraFrame)
{
    DeleteFileA(SCREENSHOT);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(240));
    show_frames(2);
    standin_set_led(LED_SCREENSHOT, true);
    show_frames(2);
    int width = 0, height = 0;
    ASSERT_TRUE(wait_for([&] { return jpeg_size(SCREENSHOT, &width, &height); }));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

TEST_F(VirtualCameraTest, ASizeTheCameraCannotDeliverIsAnsweredWithOneItDoes)
{
    struct SizeCase {
        const char *name;
        const char *sizes;
        const char *answer;
        int selected;   // in the list 320 x 240, 720 x 540
    };
    static const SizeCase cases[] = {
        {"not offered: the nearest offered size", "320x240 640x480", "accept", 1},
        {"offered, but the camera works at its first size only", "640x480 320x240", "fixed", 0},
    };
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {720, 540}}, 0));
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        virtual_camera_set_text(0, "Sizes", c.sizes);
        virtual_camera_set_text(0, "Size Answer", c.answer);
        registry_write_dword("Camera Resolution Index", (DWORD)c.selected);
        ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
        show_frames(2);
        expect_live_frames(480);
        press_terminate();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
    }
}

TEST_F(VirtualCameraTest, AResolutionChosenWhileTheCameraIsOffIsUsedByTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(240));
    show_frames(2);
    expect_live_frames(240);
    press_terminate();
    ASSERT_EQ(camera_frame_window(), (HWND)NULL);

    registry_write_dword("Camera Resolution Index", 1);
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(2);
    expect_live_frames(480);
}

TEST_F(VirtualCameraTest, CameraIndexOneWithOnlyOneCameraCannotConnect)
{
    ASSERT_NO_FATAL_FAILURE(remove_device(1));
    registry_write_dword("Camera Index", 1);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    message_boxes_clear();
    standin_notify(0);
    standin_pump_messages();
    ASSERT_EQ(message_boxes_seen().size(), 1u);
    EXPECT_EQ(message_boxes_seen()[0].text, "Unable to connect to camera");
    EXPECT_EQ(message_boxes_seen()[0].caption, "Lorvane ERROR");
    EXPECT_EQ(message_boxes_seen()[0].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);

    // The one camera there is still opens as number 0.
    registry_write_dword("Camera Index", 0);
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(240));
    show_frames(2);
    expect_live_frames(240);
}

TEST_F(VirtualCameraTest, TwoCamerasAreToldApartByCameraIndex)
{
    // Camera 1 works at 320 x 240 only, camera 2 at 640 x 480 only; both are asked
    // for 320 x 240.
    virtual_camera_set_text(0, "Sizes", "320x240");
    virtual_camera_set_text(1, "Sizes", "640x480");
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    static const struct {
        DWORD index;
        int height;
    } cases[] = {{0, 240}, {1, 480}, {0, 240}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        registry_write_dword("Camera Index", c.index);
        ASSERT_NO_FATAL_FAILURE(start_camera_expecting(c.height));
        show_frames(2);
        expect_live_frames(c.height);
        press_terminate();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
    }
}

// OpenCV waits a second for each frame that does not come. Soon the picture is shown
// greyed with "No camera signal", a screenshot waits for a frame rather than saving
// an old one, and the live picture returns with the frames.
TEST_F(VirtualCameraTest, CameraThatStopsDeliveringIsShownAsLostAndAScreenshotWaits)
{
    DeleteFileA(SCREENSHOT);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(240));
    show_frames(2);
    ASSERT_GE(shown_frame_number(240), 0);

    virtual_camera_set_number(0, "Stop Delivering", 1);
    // A frame the camera delivered before it stopped is new to the plug-in and may
    // rightly be saved; the screenshot is asked for once that one has been shown.
    run_updates(2, 1200);
    standin_set_led(LED_SCREENSHOT, true);
    run_updates(3, 1200);
    EXPECT_TRUE(picture_greyed_with_text());
    EXPECT_EQ(shown_frame_number(240), -1);
    EXPECT_EQ(GetFileAttributesA(SCREENSHOT), INVALID_FILE_ATTRIBUTES) << "a screenshot without a frame";

    virtual_camera_set_number(0, "Stop Delivering", 0);
    EXPECT_TRUE(wait_for([&] {
        run_updates(1, 200);
        return shown_frame_number(240) >= 0;
    }, 8000));
    int width = 0, height = 0;
    ASSERT_TRUE(wait_for([&] { return jpeg_size(SCREENSHOT, &width, &height); }));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_TRUE(message_boxes_seen().empty());
}

// The camera numbers follow the system's list: when the first camera goes, the second
// becomes number 0. The plug-in opens its camera again by what tells it apart, not
// by the number it had.
TEST_F(VirtualCameraTest, ALostCameraIsOpenedAgainByItsIdentityWhenTheNumbersShift)
{
    virtual_camera_set_text(0, "Sizes", "320x240");
    virtual_camera_set_text(1, "Sizes", "640x480");
    registry_write_dword("Camera Index", 1);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 0));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(2);
    ASSERT_GE(shown_frame_number(480), 0);

    virtual_camera_set_number(1, "Stop Delivering", 1);
    ASSERT_NO_FATAL_FAILURE(remove_device(0));
    EXPECT_TRUE(wait_for_lost_signal());
    virtual_camera_set_number(1, "Stop Delivering", 0);
    EXPECT_TRUE(wait_for_frames_again(480)) << "the second camera was not found again";
    EXPECT_TRUE(message_boxes_seen().empty());
}

// Probes through the configuration dialog and picks the entry `choice` of the
// resolution dialog; the entries it offered.
static std::vector<std::string> probe_and_choose(const std::string &choice)
{
    dialog_driver_install();
    std::vector<std::string> listed;
    when_dialog_opens([&](HWND config) {
        when_dialog_opens([&](HWND resolutions) {
            listed = list_items(resolutions, IDC_RESOLUTION_LIST);
            for (size_t i = 0; i < listed.size(); ++i)
                if (listed[i] == choice)
                    select_list_item(resolutions, IDC_RESOLUTION_LIST, (int)i);
            bool offered = SendDlgItemMessageA(resolutions, IDC_RESOLUTION_LIST, LB_GETCURSEL, 0, 0) != LB_ERR;
            EXPECT_TRUE(offered) << choice << " is not offered";
            click(resolutions, offered ? IDOK : IDCANCEL);
        });
        click(config, IDC_CONFIG_CAMERA_1);
        click(config, IDC_CONFIG_OK);
    });
    standin_config();
    standin_pump_messages();
    EXPECT_EQ(0, dialog_scripts_left());
    dialog_driver_remove();
    return listed;
}

// The resolution probe of the configuration dialog, through the shipped library and
// OpenCV's capture: it lists exactly the sizes the camera offers. The size chosen
// there is the one the camera delivers from the next start, and the next frame cycle
// stores it.
TEST_F(VirtualCameraTest, TheProbeListsExactlyTheOfferedSizesAndTheChosenOneIsDelivered)
{
    virtual_camera_set_text(0, "Sizes", "640x480 320x240 1024x768");
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 1));
    std::vector<std::string> listed = probe_and_choose("320 x 240");
    for (const SeenMessageBox &box : message_boxes_seen())
        ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
    EXPECT_EQ((std::vector<std::string>{"320 x 240", "640 x 480", "1024 x 768"}), listed);
    EXPECT_EQ(0u, registry_dword("Camera Resolution Index"));

    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(240));
    show_frames(2);
    expect_live_frames(240);
    run_updates(2);
    EXPECT_EQ(320u, registry_dword("Lorvane Wnd camera width"));
    EXPECT_EQ(240u, registry_dword("Lorvane Wnd camera height"));
}

// A screenshot of the running camera: the size of the frame it delivers.
static CameraSize screenshot_size()
{
    DeleteFileA(SCREENSHOT);
    standin_set_led(LED_SCREENSHOT, true);
    CameraSize size = {0, 0};
    wait_for([&] {
        run_updates(1, 100);
        return jpeg_size(SCREENSHOT, &size.width, &size.height);
    }, 15000);
    return size;
}

// A webcam with sizes beyond the nine common ones (and one too small to be shown): the
// probe offers them after the list, smallest first, each with its frame rate, while
// the list keeps its form of at most nine pairs and the index its entry. The size
// chosen there is delivered, also after the host has loaded the plug-in anew, until
// an entry of the list is chosen again.
TEST_F(VirtualCameraTest, TheCamerasOwnSizesAreOfferedAndTheChosenOneIsDeliveredAfterARestart)
{
    virtual_camera_set_text(0, "Sizes", "640x480 320x240 3840x2160 1280x1024 176x144 1920x1080 2560x1440");
    virtual_camera_set_number(0, "Frame Rate", 30);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 1));
    std::vector<std::string> listed = probe_and_choose("1920 x 1080 (30 fps)");
    EXPECT_EQ((std::vector<std::string>{"320 x 240", "640 x 480", "1280 x 1024 (30 fps)", "1920 x 1080 (30 fps)",
                                        "2560 x 1440 (30 fps)", "3840 x 2160 (30 fps)"}),
              listed);
    for (const SeenMessageBox &box : message_boxes_seen())
        ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
    EXPECT_EQ(2u, registry_dword("Camera Resolution Cnt"));
    EXPECT_EQ(640u, registry_dword("Camera Resolution1X"));
    EXPECT_FALSE(registry_value_exists("Camera Resolution2X"));
    EXPECT_EQ(1u, registry_dword("Camera Resolution Index"));
    EXPECT_EQ(4u, registry_dword("Camera Resolution Own Cnt"));
    EXPECT_EQ(1920u, registry_dword("Camera Resolution Own1X"));
    EXPECT_EQ(1080u, registry_dword("Camera Resolution Own1Y"));
    EXPECT_EQ(3000u, registry_dword("Camera Resolution Own1Rate"));
    EXPECT_EQ(1920u, registry_dword("Camera Resolution Own Chosen X"));
    EXPECT_EQ(1080u, registry_dword("Camera Resolution Own Chosen Y"));

    for (const char *when : {"chosen", "after a restart"}) {
        SCOPED_TRACE(when);
        ASSERT_NO_FATAL_FAILURE(start_camera());
        CameraSize delivered = screenshot_size();
        EXPECT_EQ(1920, delivered.width);
        EXPECT_EQ(1080, delivered.height);
        EXPECT_TRUE(is_red(image_pixel(10, 10))) << std::hex << image_pixel(10, 10);
        press_terminate();
        ASSERT_EQ(camera_frame_window(), (HWND)NULL);
        standin_stop_plugin();
        standin_destroy_main_window();
        standin_pump_messages();
        standin_unload_plugin();
        loaded_ = started_ = false;
        ASSERT_NO_FATAL_FAILURE(load(LORVANE_DLL));
        ASSERT_NO_FATAL_FAILURE(start());
    }

    probe_and_choose("640 x 480");
    EXPECT_EQ(0u, registry_dword("Camera Resolution Own Chosen X"));
    EXPECT_EQ(0u, registry_dword("Camera Resolution Own Chosen Y"));
    ASSERT_NO_FATAL_FAILURE(start_camera_expecting(480));
    show_frames(2);
    expect_live_frames(480);
}

// What the camera lists is offered only when it also delivers it: a camera that lists
// large sizes but works at its first only offers none of them, and one that works only
// at a size outside the nine offers that size alone, which is then delivered; the
// pairs stored before stay as they were.
TEST_F(VirtualCameraTest, OnlyTheOwnSizesTheCameraDeliversAreOffered)
{
    struct Case {
        const char *camera;
        const char *sizes;
        const char *answer;
        std::vector<std::string> listed;
        DWORD stored_pairs, own_sizes;
    };
    const Case cases[] = {
        {"lists 1920 x 1080 and 3840 x 2160, works at 640 x 480 only", "640x480 1920x1080 3840x2160", "fixed",
         {"640 x 480"}, 1, 0},
        // The probe leaves the count at none and the configuration dialog's OK stores it;
        // the pairs stay.
        {"works at 1920 x 1080 only", "1920x1080", "accept", {"1920 x 1080 (15 fps)"}, 0, 1},
    };
    ASSERT_NO_FATAL_FAILURE(start_shipped({{320, 240}, {640, 480}}, 1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.camera);
        virtual_camera_set_text(0, "Sizes", c.sizes);
        virtual_camera_set_text(0, "Size Answer", c.answer);
        EXPECT_EQ(c.listed, probe_and_choose(c.listed.back()));
        EXPECT_EQ(c.stored_pairs, registry_dword("Camera Resolution Cnt"));
        EXPECT_EQ(c.own_sizes, registry_dword("Camera Resolution Own Cnt"));
        EXPECT_EQ(640u, registry_dword("Camera Resolution0X"));
    }
    for (const SeenMessageBox &box : message_boxes_seen())
        ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
    ASSERT_NO_FATAL_FAILURE(start_camera());
    CameraSize delivered = screenshot_size();
    EXPECT_EQ(1920, delivered.width);
    EXPECT_EQ(1080, delivered.height);
}
