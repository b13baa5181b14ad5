// The window procedure of the camera frame window and of its image window.
#include "display/camera_windows.h"

#include "display/frame_button_layout.h"
#include "display/frame_window_events.h"
#include "host/close_camera.h"
#include "host/host_interface.h"
#include "host/host_state.h"
#include "settings/settings_table.h"

static void frame_resized(HWND frame)
{
    layout_frame_buttons(frame);
    RECT client;
    if (GetClientRect(frame, &client)) {
        g_settings.frame_width = client.right;
        g_settings.frame_height = client.bottom;
    }
    return_focus();
}

// The image size follows the client area the user gives the image window, and the
// crosshair stays in its middle.
static void image_resized(HWND image)
{
    RECT client;
    if (GetClientRect(image, &client)) {
        g_settings.camera_width = client.right;
        g_settings.camera_height = client.bottom;
        g_crosshair_center_x = (unsigned)client.right / 2;
        g_crosshair_center_y = (unsigned)client.bottom / 2;
    }
    return_focus();
}

static void window_destroyed()
{
    if (g_settings.zero_dro_at_termination) {
        host_set_dro(DRO_AXIS_X, 0.0);
        host_set_dro(DRO_AXIS_X + 1, 0.0);
    }
    return_focus();
}

LRESULT CALLBACK frame_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // The image window is created inside an existing frame. It is known by its
        // handle only once created, so its first WM_SIZE leaves the image size as set.
        if (hWndCameraFrameCV)
            return 0;
        // The frame is known at once, so that its first WM_SIZE places the buttons.
        hWndCameraFrameCV = window;
        frame_window_created(window);
        return 0;
    case WM_SIZE:
        if (window == hWndCameraFrameCV)
            frame_resized(window);
        else if (window == g_image_window)
            image_resized(window);
        return 0;
    case WM_MOVE:
        return_focus();
        return 0;
    case WM_CLOSE:
        // Only the camera close destroys the windows. While an offset move runs it
        // refuses, and then the X and Y DROs must stay as they are.
        close_camera();
        if (hWndCameraFrameCV != window)
            window_destroyed();
        return 0;
    case WM_DESTROY:
        window_destroyed();
        return 0;
    case WM_COMMAND:
        if (window == hWndCameraFrameCV)
            frame_command(LOWORD(wparam));
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
