#include "camera_fixture.h"
#include "resources/resource.h"

void CameraTest::start_synthetic(int width, int height)
{
    start_synthetic(fixed_size_camera(width, height));
}

void CameraTest::start_synthetic(const SyntheticCameraScript &script)
{
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(script_synthetic_camera(script));
    frame_height_ = script.size_mode == SYNTHETIC_ANSWER_FIXED ? script.fixed_size.height : 0;
}

void CameraTest::start_camera()
{
    standin_notify(0);
    standin_pump_messages();
    ASSERT_NE(camera_image_window(), (HWND)NULL) << "no camera image window";
}

void CameraTest::show_frames(int frames)
{
    // Where no new frame can be seen (a stretched image, an overlay over the counter
    // bars) the remaining calls only pause, as the wait would run out every time.
    int readable_height = frame_height_;
    for (int i = 0; i < frames; ++i)
        if (!run_update_and_wait_for_frame(readable_height))
            readable_height = 0;
}

void CameraTest::press(int button_id)
{
    HWND frame = camera_frame_window();
    ASSERT_NE(frame, (HWND)NULL);
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED), (LPARAM)GetDlgItem(frame, button_id));
    standin_pump_messages();
}

void CameraTest::press_terminate()
{
    press(IDC_FRAME_TERMINATE);
}
