#include "windows/live_settings.h"

#include "common/window_handles.h"
#include "settings/full_read.h"
#include "settings/full_save.h"
#include "settings/group_writes.h"

void store_live_settings()
{
    put_reg_prog();
    put_reg_circle_diameter();
    // The full save leaves out the two groups the panel stores only when it closes: the
    // rectangle's size and switch, and the distance readout's switch and unit.
    if (g_control_panel && IsWindow(g_control_panel)) {
        put_reg_rectangle();
        put_reg_start_point();
    }
}

void read_settings_keeping_live_ones()
{
    if (hWndCameraFrameCV)
        store_live_settings();
    get_reg_prog();
}
