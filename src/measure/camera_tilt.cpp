#include "measure/camera_tilt.h"

#include <math.h>

namespace {

const double DEGREES_PER_RADIAN = 57.295779513082320877;

} // namespace

void measure_tilt(const TiltSighting *s, TiltResult *result)
{
    *result = TiltResult();
    if (!s || !is_finite(s->first_z) || !is_finite(s->second_z) || !is_finite(s->first_pixel.x) ||
        !is_finite(s->first_pixel.y) || !is_finite(s->second_pixel.x) || !is_finite(s->second_pixel.y) ||
        !is_finite(s->crosshair.x) || !is_finite(s->crosshair.y) || !(s->second_scale > 0 && s->second_scale < 1e6) || !(s->min_z_step > 0 && s->min_z_step < 1e6)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    const PixelMatrix &a = s->first_matrix;
    const double det = a.xx * a.yy - a.xy * a.yx;
    if (!is_finite(det) || det == 0) {
        result->reason = MEASURE_NO_CALIBRATION;
        return;
    }
    const double z_step = s->second_z - s->first_z;
    if (!(fabs(z_step) >= s->min_z_step)) {
        result->reason = MEASURE_Z_STEP_TOO_SMALL;
        return;
    }
    PixelMatrix second = a;
    second.xx /= s->second_scale;
    second.xy /= s->second_scale;
    second.yx /= s->second_scale;
    second.yy /= s->second_scale;
    const MeasurePoint origin = {0, 0};
    const MeasurePoint before = pixel_to_machine(&a, origin, s->crosshair, s->first_pixel);
    const MeasurePoint after = pixel_to_machine(&second, origin, s->crosshair, s->second_pixel);
    result->offset_change_x = (before.x - after.x) / z_step;
    result->offset_change_y = (before.y - after.y) / z_step;
    const double change = hypot(result->offset_change_x, result->offset_change_y);
    result->tilt_deg = atan(change) * DEGREES_PER_RADIAN;
    result->tilt_direction_deg = atan2(result->offset_change_y, result->offset_change_x) * DEGREES_PER_RADIAN;
    result->scale_change_per_z = (1 / s->second_scale - 1) / z_step;
    result->reason = MEASURE_OK;
    result->found = 1;
}
