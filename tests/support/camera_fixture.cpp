#include "camera_fixture.h"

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
}

void CameraTest::start_camera()
{
    standin_notify(0);
    standin_pump_messages();
    ASSERT_NE(camera_image_window(), (HWND)NULL) << "no camera image window";
}

void CameraTest::show_frames(int frames)
{
    run_updates(frames);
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
    press(1003);
}
