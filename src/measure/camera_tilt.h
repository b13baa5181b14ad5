// Camera tilt: how far the point under the crosshair wanders when Z moves, from a
// mark seen before and after a Z jog.
//
// The mark lies still on the table; only Z moves between the two sightings. With A1
// the pixel-to-machine matrix at the first height and A2 = A1 / scale at the second
// (scale: how much larger the mark looks there, from track_mark), the machine point
// under the crosshair c moves by A1 (q1 - c) - A2 (q2 - c), exactly, whatever the
// mark's distance from the crosshair. Per unit of Z that is the change of the
// camera-to-spindle offset with Z; for a crosshair on the lens's axis it is tan(tilt),
// 17.5 um per mm of Z for every degree.
#pragma once

#include "measure/calibration.h"
#include "measure/measure_types.h"

struct TiltSighting {
    PixelMatrix first_matrix;   // at first_z
    double first_z, second_z;   // machine units, from the DRO
    MeasurePoint first_pixel;   // the mark at first_z (the template's origin)
    MeasurePoint second_pixel;  // and at second_z (track_mark)
    double second_scale;        // the mark's size at second_z over that at first_z
    MeasurePoint crosshair;     // pixels
    double min_z_step;          // a smaller jog is MEASURE_Z_STEP_TOO_SMALL (0.5 for millimetres)
};

struct TiltResult {
    int found;
    int reason;                   // MEASURE_OK, MEASURE_Z_STEP_TOO_SMALL, MEASURE_NO_CALIBRATION, MEASURE_BAD_INPUT
    double offset_change_x;       // the offset's change in X per unit of Z
    double offset_change_y;
    double tilt_deg;              // atan of the change's length
    double tilt_direction_deg;    // the direction the crosshair's point moves in as Z rises
    double scale_change_per_z;    // relative change of the matrix per unit of Z
};

void measure_tilt(const TiltSighting *sighting, TiltResult *result);
