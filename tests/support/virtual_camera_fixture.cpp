#include "virtual_camera_fixture.h"

#include <string>

void VirtualCameraTest::SetUp()
{
    CameraTest::SetUp();
    virtual_camera_reset();
}

void VirtualCameraTest::TearDown()
{
    CameraTest::TearDown();
    virtual_camera_reset();
    if (device_removed_)
        virtual_camera_register_all();
}

void VirtualCameraTest::start_shipped(std::initializer_list<CameraSize> sizes, int selected)
{
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    int index = 0;
    for (const CameraSize &size : sizes) {
        std::string name = "Camera Resolution" + std::to_string(index);
        registry_write_dword((name + "X").c_str(), (DWORD)size.width);
        registry_write_dword((name + "Y").c_str(), (DWORD)size.height);
        ++index;
    }
    registry_write_dword("Camera Resolution Cnt", (DWORD)index);
    registry_write_dword("Camera Resolution Index", (DWORD)selected);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_DLL));
    ASSERT_NO_FATAL_FAILURE(start());
}

void VirtualCameraTest::start_camera_expecting(int frame_height)
{
    frame_height_ = frame_height;
    start_camera();
}

void VirtualCameraTest::remove_device(int device)
{
    device_removed_ = true;
    ASSERT_TRUE(virtual_camera_unregister_device(device));
}

bool VirtualCameraTest::wait_for_lost_signal()
{
    return wait_for([&] {
        run_updates(1, 200);
        return picture_greyed_with_text();
    }, 8000);
}

bool VirtualCameraTest::wait_for_frames_again(int height)
{
    return wait_for([&] {
        run_updates(1, 200);
        return shown_frame_number(height) >= 0;
    }, 10000);
}

void VirtualCameraTest::expect_live_frames(int height)
{
    int first = shown_frame_number(height);
    ASSERT_GE(first, 0) << "no counter bars in row " << height - 12 << ": the frames are not " << height << " rows";
    EXPECT_TRUE(is_red(image_pixel(10, 10))) << std::hex << image_pixel(10, 10);
    EXPECT_TRUE(frame_shown(height)) << std::hex << image_pixel(4, height - 12) << " " << image_pixel(5, height - 11);
    show_frames(3);
    EXPECT_GT(shown_frame_number(height), first) << "the frame counter stands still";
}
