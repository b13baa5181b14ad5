#include "capture/camera_device.h"

long camera_setting_in_range(const CameraSettingRange &range, long value)
{
    if (value <= range.minimum)
        return range.minimum;
    if (value >= range.maximum)
        return range.maximum;
    long step = range.step > 0 ? range.step : 1;
    long steps = (long)(((long long)value - range.minimum + step / 2) / step);
    long long snapped = (long long)range.minimum + (long long)steps * step;
    return snapped > range.maximum ? range.maximum : (long)snapped;
}
