// The buttons of the camera frame window.
#include "display/frame_window_events.h"

#include "display/camera_windows.h"
#include "display/overlay_coordinates.h"
#include "host/close_camera.h"
#include "host/host_interface.h"
#include "host/host_state.h"
#include "motion/offset_move.h"
#include "settings/registry_store.h"

static void toggle_crosshair_interrupted()
{
    HWND button = g_crosshair_interrupted_button;
    bool checked = SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageA(button, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
    g_settings.crosshair_broken = checked ? 0 : 1;
    store_setting(ROW_CROSSHAIR_BROKEN);
}

// The machine's position now becomes the start point of the distance readout and of
// the start-point marker (which takes the X and Y values as image pixels).
static void capture_distance_start()
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        g_distance_start[axis] = host_get_dro(DRO_AXIS_X + axis);
    g_settings.start_point_x = (int32_t)whole_part(g_distance_start[0]);
    g_settings.start_point_y = (int32_t)whole_part(g_distance_start[1]);
}

void frame_command(int id)
{
    switch (id) {
    case ID_CROSSHAIR_INTERRUPTED:
        toggle_crosshair_interrupted();
        return_focus();
        break;
    case ID_TERMINATE:
        close_camera();
        break;
    case ID_DIFF_ZERO:
        capture_distance_start();
        return_focus();
        break;
    case ID_MOVE_OFFSET:
        move_by_offset();
        break;
    default:
        break;
    }
}
