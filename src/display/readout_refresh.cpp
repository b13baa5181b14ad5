// Making the readout rows draw again on the next frame.
#include "display/readout_windows.h"

#include "display/readout_state.h"

#include <limits>

static const double NOT_SHOWN = std::numeric_limits<double>::quiet_NaN();

// A last-shown value that is not a number differs from every value, so each row is
// drawn on the next cycle whatever the machine's position is.
void refresh_readouts()
{
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        g_last_shown_position[axis] = NOT_SHOWN;
        g_last_shown_distance[axis] = NOT_SHOWN;
    }
}

void clear_last_shown_distances()
{
    for (int axis = 0; axis < READOUT_AXES; ++axis)
        g_last_shown_distance[axis] = 0.0;
}

void reset_last_display_unit()
{
    g_last_display_unit = -1;
}
