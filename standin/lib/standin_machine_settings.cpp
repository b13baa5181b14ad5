// The settings of the simulated machine and of its workshop, one list for the command
// line ("--machine NAME=VALUE") and the "Machine" menu's settings window.
#include "standin_machine.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Ties an option's name, label and range to the variable behind it. The variable is reached
// through a function, so each access goes through the accessor that fills in the defaults on first
// use.
struct OptionPlace {
    MachineOption option;
    double *(*value)();
};

// The expression is pasted behind the accessor's result, so it may name an array element or a
// nested member, such as backlash[0] or plate.x. The lambda captures nothing, which lets it
// convert to the plain function pointer in OptionPlace.
#define MACHINE_VALUE(expression) [] { return &standin_machine_settings().expression; }
#define SCENE_VALUE(expression) [] { return &standin_workshop_scene().expression; }

// An entry's place here is the index that the option functions take. Both limits are allowed
// values. The lower limit of 1 for the acceleration and the view width matters: the motion divides
// by the former, and a 0 in either would be taken as not filled in and replaced by defaults.
const OptionPlace OPTIONS[] = {
    {{"feed-override", "Feed override (%)", 1, 1000}, MACHINE_VALUE(feed_override)},
    {{"rapid", "Rapid and highest feed (mm/min)", 1, 100000}, MACHINE_VALUE(rapid)},
    {{"jog-speed", "Jog speed (mm/min)", 1, 100000}, MACHINE_VALUE(jog_speed)},
    {{"acceleration", "Acceleration (mm/s\xB2)", 1, 100000}, MACHINE_VALUE(acceleration)},
    {{"ringing", "Ringing after a stop (mm)", 0, 1}, MACHINE_VALUE(ringing)},
    {{"ringing-frequency", "Ringing frequency (Hz)", 1, 1000}, MACHINE_VALUE(ringing_frequency)},
    {{"ringing-time", "Ringing dies away in (s)", 0, 10}, MACHINE_VALUE(ringing_time)},
    {{"backlash-x", "Backlash X (mm)", 0, 1}, MACHINE_VALUE(backlash[0])},
    {{"backlash-y", "Backlash Y (mm)", 0, 1}, MACHINE_VALUE(backlash[1])},
    {{"backlash-z", "Backlash Z (mm)", 0, 1}, MACHINE_VALUE(backlash[2])},
    {{"dro-jitter", "DRO jitter, one count (mm)", 0, 0.1}, MACHINE_VALUE(dro_jitter)},
    {{"plate-x", "Plate corner X (mm)", -10000, 10000}, SCENE_VALUE(plate.x)},
    {{"plate-y", "Plate corner Y (mm)", -10000, 10000}, SCENE_VALUE(plate.y)},
    {{"plate-rotation", "Plate rotation (deg)", -45, 45}, SCENE_VALUE(plate.rotation_deg)},
    {{"camera-offset-x", "Camera offset X (mm)", -1000, 1000}, SCENE_VALUE(camera.offset_x)},
    {{"camera-offset-y", "Camera offset Y (mm)", -1000, 1000}, SCENE_VALUE(camera.offset_y)},
    {{"view-width", "Camera view width (mm)", 1, 200}, SCENE_VALUE(camera.view_width)},
    {{"working-distance", "Camera working distance (mm)", 10, 1000}, SCENE_VALUE(camera.working_distance)},
    {{"focus-z", "Focus at Z (mm)", -1000, 1000}, SCENE_VALUE(camera.focus_z)},
    {{"camera-rotation", "Camera rotation (deg)", -45, 45}, SCENE_VALUE(camera.rotation_deg)},
    {{"tilt-x", "Camera tilt towards +X (deg)", -10, 10}, SCENE_VALUE(camera.tilt_x_deg)},
    {{"tilt-y", "Camera tilt towards +Y (deg)", -10, 10}, SCENE_VALUE(camera.tilt_y_deg)},
    {{"distortion", "Lens distortion", -0.2, 0.2}, SCENE_VALUE(camera.distortion)},
    {{"lens-blur", "Lens blur in focus (pixels)", 0, 5}, SCENE_VALUE(look.lens_blur)},
    {{"defocus", "Defocus (mm blur per mm of Z)", 0, 1}, SCENE_VALUE(look.defocus_per_mm)},
    {{"light-falloff", "Uneven light", 0, 0.9}, SCENE_VALUE(look.light_falloff)},
    {{"light-x", "Brightest light x (half-widths)", -2, 2}, SCENE_VALUE(look.light_x)},
    {{"light-y", "Brightest light y (half-widths)", -2, 2}, SCENE_VALUE(look.light_y)},
    {{"noise", "Noise (grey levels)", 0, 50}, SCENE_VALUE(look.noise_sigma)},
    {{"jpeg-quality", "JPEG quality (0 none)", 0, 100}, SCENE_VALUE(look.jpeg_quality)},
    {{"texture", "Brushed texture", 0, 2}, SCENE_VALUE(look.texture)},
};

#undef MACHINE_VALUE
#undef SCENE_VALUE

// Counted from the table, so a new entry needs no other change here.
const int OPTION_COUNT = (int)(sizeof OPTIONS / sizeof OPTIONS[0]);

} // namespace

int standin_machine_option_count() { return OPTION_COUNT; }

const MachineOption &standin_machine_option(int index) { return OPTIONS[index].option; }

double standin_machine_option_value(int index)
{
    // An index outside the table reads as 0, which may also be the value of a real setting.
    return index >= 0 && index < OPTION_COUNT ? *OPTIONS[index].value() : 0;
}

// The one way in for both the command line and a caller with an index, so the range is checked for
// both. An accepted value is shown at once if the machine is on; a refused one changes nothing.
bool standin_machine_set_option_value(int index, double value)
{
    if (index < 0 || index >= OPTION_COUNT)
        return false;
    const MachineOption &option = OPTIONS[index].option;
    // The comparison is negated so that NaN, which strtod can return, is refused too.
    if (!(value >= option.low && value <= option.high))
        return false;
    *OPTIONS[index].value() = value;
    standin_machine_settings_changed();
    return true;
}

// Splits at the first '=': "rapid=5000" gives the name "rapid" and the value 5000, which lies
// within 1 to 100000. The name must match exactly, including its case. `error` is written on
// failure only.
bool standin_machine_set_option(const char *name_and_value, std::string *error)
{
    const char *equals = strchr(name_and_value, '=');
    const std::string name = equals ? std::string(name_and_value, equals - name_and_value) : name_and_value;
    for (int index = 0; index < OPTION_COUNT; ++index) {
        if (name != OPTIONS[index].option.name)
            continue;
        char *end = NULL;
        const double value = equals ? strtod(equals + 1, &end) : 0;
        // "rapid", "rapid=" and "rapid=5x" all end here: no '=', no digits read, or something left
        // after the number. The order matters, since `end` is not set without an '=', and the
        // value is stored by the last test, once the text has passed the others.
        if (!equals || end == equals + 1 || *end != '\0' || !standin_machine_set_option_value(index, value)) {
            char range[96];
            snprintf(range, sizeof range, " needs a number from %g to %g", OPTIONS[index].option.low,
                     OPTIONS[index].option.high);
            *error = "--machine " + name + range;
            return false;
        }
        return true;
    }
    *error = "--machine knows no setting \"" + name + "\"";
    return false;
}
