// The simulated machine of the stand-in host: six axes that carry out the G-code lines
// the plug-in hands over and the operator's jogs, with a feed rate and an acceleration
// (each line starts and ends at rest), a short decaying oscillation after every stop
// (ringing) and backlash per axis; and the workshop it stands in: a plate on the table
// and a camera beside the spindle, told to the virtual camera through the workshop
// channel (virtual_camera/workshop_channel.h).
//
// While the machine is on, the DROs 800 to 805 show its work position (the commanded
// position less the work offsets, in the host's units; with dro-jitter X, Y and Z off by
// a count or two, as a servo's encoders flicker at standstill), a DRO the plug-in writes there
// moves the work offset so that the DRO reads what was written, and a DRO the host sets
// there (standin_set_dro, "--dro") places the machine.
//
// The coordinate rotation as Mach3 has it: "G68 A<x> B<y> R<angle>" turns the frame
// the lines are written in anticlockwise (seen from above) by the angle about the
// centre (A, B), given in the work coordinates of the moment (offsets in, no rotation);
// with I the angle adds to the one in effect. From then on X and Y of G0 and G1,
// absolute and incremental, are read in the turned frame, and DROs 800 and 801 show
// the position in it. A value written into DRO 800 or 801 moves the work offset along
// the turned frame's axis, so that the other DRO keeps its value. G69 cancels it, and
// so does switching the machine off; an emergency stop keeps it, as it keeps the other
// modes. Each accepted line adds one to
// the first queue word when it is handed over and one to the second when its motion has
// ended, so the two differ while lines are queued or moving. Time is the simulation's
// own: it moves on by standin_machine_advance only. Off (the default) the host keeps
// its plain tables, and the lines are only logged.
#pragma once

#include <string>

#include "workshop_scene.h"

enum { MACHINE_AXES = 6, MACHINE_LINEAR_AXES = 3, MACHINE_FIRST_AXIS_DRO = 800 };

struct MachineSettings {
    double feed_override;       // per cent of the programmed feed
    double rapid;               // millimetres per minute: G0, and the highest feed
    double jog_speed;           // millimetres per minute
    double acceleration;        // millimetres per second squared
    double ringing;             // amplitude of the oscillation after a stop, millimetres
    double ringing_frequency;   // hertz
    double ringing_time;        // seconds until it has died away to 1 %
    double backlash[MACHINE_LINEAR_AXES];   // X, Y, Z, millimetres
    double dro_jitter;          // millimetres: the DROs of X, Y and Z show the position off by
                                // -2 to +2 of these counts, drawn anew at every step; 0 none
};

// A well-behaved machine: no backlash, a ringing of 2 micrometres for 100 ms.
void standin_machine_default_settings(MachineSettings *settings);
// A worn one: backlash 0.02 mm in X and Y and 0.01 mm in Z, ringing 8 micrometres for 0.3 s.
void standin_machine_worn_settings(MachineSettings *settings);

// Switches the simulation on (creating the workshop channel) or off (closing it).
// On, the machine starts at rest at machine position 0 with no work offsets.
bool standin_machine_switch(bool on);
bool standin_machine_on();

// The settings and the scene in use; after changing them call
// standin_machine_settings_changed so that the camera learns of it.
MachineSettings &standin_machine_settings();
WorkshopScene &standin_workshop_scene();
void standin_machine_settings_changed();

// How many frames the camera has drawn from the workshop channel so far.
long standin_machine_frames_seen();

// Moves the simulation's time on by `seconds`.
void standin_machine_advance(double seconds);
double standin_machine_time();
// Nothing queued and nothing moving.
bool standin_machine_idle();
// Idle and the last ringing has died away.
bool standin_machine_settled();

// Commanded (motor) position in machine millimetres, as the DROs show it before the
// offsets; and where the spindle really is, after backlash and ringing.
void standin_machine_commanded(double position[MACHINE_AXES]);
void standin_machine_true_position(double position[MACHINE_AXES]);
double standin_machine_work_offset(int axis);
// The work position in the host's units, what DRO 800 + axis shows.
double standin_machine_work_position(int axis);
// Whether a rotation (G68) is in effect, and its angle (degrees, anticlockwise) and
// centre (work coordinates, host units).
bool standin_machine_rotation(double *angle_deg, double centre[2]);

// Places axis `axis` at work position `value` (host units) at once: no motion, no
// ringing; lines still queued or moving are dropped and count as ended.
void standin_machine_place(int axis, double value);
// The plug-in wrote `value` into the axis' DRO: the work offset follows.
void standin_machine_set_work_position(int axis, double value);

// A G-code line handed over; false when it was refused (the reason in `error`),
// which the host only logs.
bool standin_machine_queue_line(const char *line, std::string *error);

// The operator's jogs: a step of `distance` (host units) along `axis`, or a jog at the
// jog speed while a key is held, started towards `direction` (+1 or -1) and ended by
// standin_machine_jog_stop with the machine's deceleration. Refused (false) while G-code
// lines are queued or moving and in an emergency stop.
bool standin_machine_jog_step(int axis, double distance);
bool standin_machine_jog_start(int axis, int direction);
void standin_machine_jog_stop();

// The emergency stop: on, motion stops at once and every queued line is dropped.
void standin_machine_emergency_stop(bool on);

// "NAME=VALUE" for one of the settings the command line and the "Machine" menu share
// (standin_machine_settings.cpp lists them); false with the reason.
bool standin_machine_set_option(const char *name_and_value, std::string *error);
struct MachineOption {
    const char *name;          // as on the command line
    const char *label;         // as in the "Machine" menu's settings
    double low, high;
};
int standin_machine_option_count();
const MachineOption &standin_machine_option(int index);
double standin_machine_option_value(int index);
bool standin_machine_set_option_value(int index, double value);
