#include "display/readout_switches.h"

#include "display/readout_state.h"
#include "settings/settings_table.h"

static bool row_on(int row)
{
    return static_cast<SettingWord *>(setting_row(row)->live)->load() != 0;
}

bool position_switch(int axis)
{
    return row_on(ROW_SHOW_POS_X + axis);
}

bool distance_switch(int axis)
{
    return row_on(ROW_SHOW_DIST_X + axis);
}

int shown_position_rows()
{
    int count = 0;
    if (g_settings.show_coords)
        for (int axis = 0; axis < READOUT_AXES; ++axis)
            count += position_switch(axis);
    return count;
}

int shown_distance_rows()
{
    int count = 0;
    if (g_settings.show_distance)
        for (int axis = 0; axis < READOUT_AXES; ++axis)
            count += distance_switch(axis);
    return count;
}
