// The overlays as the frame cycle draws them over live frames, read back as pixels.
// The camera is grey, so every coloured pixel comes from an overlay.
#include "camera_fixture.h"
#include "resources/resource.h"

static bool is_green(COLORREF colour)
{
    return colour != CLR_INVALID && GetGValue(colour) > 200 && GetRValue(colour) < 60 && GetBValue(colour) < 60;
}

static bool is_yellow(COLORREF colour)
{
    return colour != CLR_INVALID && GetRValue(colour) > 200 && GetGValue(colour) > 200 && GetBValue(colour) < 60;
}

class OverlayFrames : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        registry_write_dword("Lorvane Rectangle On", 1);
        registry_write_dword("Show button Move Offset on main window", 0);
    }
    // Starts the plug-in with a grey camera the first time, then only the camera.
    void open_grey_camera()
    {
        if (!started_) {
            SyntheticCameraScript script = fixed_size_camera(320, 240);
            script.channels = 1;
            ASSERT_NO_FATAL_FAILURE(start_synthetic(script));
        }
        ASSERT_NO_FATAL_FAILURE(start_camera());
    }
    // Half the image size, 640 x 480 on a fresh registry.
    const int centre_x_ = 320, centre_y_ = 240;
};

TEST_F(OverlayFrames, CrosshairOffDrawsNeitherCrosshairNorCircleNorRectangle)
{
    for (DWORD crosshair_on : {1u, 0u}) {
        SCOPED_TRACE(crosshair_on);
        registry_write_dword("Lorvane Crosshair on", crosshair_on);
        ASSERT_NO_FATAL_FAILURE(open_grey_camera());
        show_frames(3);
        // The crosshair's horizontal line, the rectangle's top edge (20 x 20 around
        // the centre) and the circle's rightmost point (diameter 50).
        EXPECT_EQ(is_red(image_pixel(centre_x_ + 100, centre_y_)), crosshair_on != 0);
        EXPECT_EQ(is_green(image_pixel(centre_x_ + 5, centre_y_ - 10)), crosshair_on != 0);
        EXPECT_EQ(is_red(image_pixel(centre_x_ + 5, centre_y_ - 24)), crosshair_on != 0);
        press_terminate();
    }
}

TEST_F(OverlayFrames, StartPointIsMarkedOnlyWhileDistancesAreShown)
{
    registry_write_dword("Lorvane Show diff", 1);
    for (DWORD show_distance : {1u, 0u}) {
        SCOPED_TRACE(show_distance);
        registry_write_dword("Lorvane Show distance", show_distance);
        ASSERT_NO_FATAL_FAILURE(open_grey_camera());
        // "Diff = 0" at X 100, Y 80 puts the marker there, in image pixels.
        standin_set_dro(800, 100.0);
        standin_set_dro(801, 80.0);
        SendMessageA(camera_frame_window(), WM_COMMAND, MAKEWPARAM(IDC_FRAME_DIFF_ZERO, BN_CLICKED), 0);
        show_frames(3);
        EXPECT_EQ(is_yellow(image_pixel(95, 80)), show_distance != 0);
        EXPECT_EQ(is_yellow(image_pixel(100, 85)), show_distance != 0);
        press_terminate();
    }
}
