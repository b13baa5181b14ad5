/*
 * Simulates six axes on a clock of its own and shows the result in the host's DROs and in the
 * camera's channel. G-code lines and jog steps become queued moves, each planned from where the
 * one before it ends, while a held jog starts its segment directly. standin_machine_advance runs
 * the segments one after another, moves the motor, lets the table follow through the backlash and
 * then publishes. Positions are kept in millimetres (degrees for rotary axes) and host units are
 * converted on the way in and out. The state is global and has no lock, so calls must not overlap.
 */
#include "standin_machine.h"

#include <math.h>
#include <string.h>

#include <deque>
#include <random>

#include "standin_gcode.h"
#include "standin_host.h"
#include "standin_private.h"
#include "workshop_channel.h"

namespace {

const double PI = 3.14159265358979323846;
const double CONTINUOUS_JOG_REACH = 10000;   // millimetres: farther than any key is held

// One straight move from rest to rest, or from a speed to rest: it speeds up at the
// acceleration to its top speed, cruises, and slows down to stop at its end.
struct Segment {
    // Motor position at the start. Later positions are worked out afresh as start + direction *
    // distance, so rounding does not build up from step to step.
    double start[MACHINE_AXES];
    double direction[MACHINE_AXES];   // unit vector
    double length;                    // millimetres
    double entry_speed, top_speed;    // millimetres per second
    double acceleration;
    double began;                     // simulation time
    bool counts_as_line;              // ends a G-code line
    // True while the jog has no planned stop. Braking clears it, so a second call of
    // standin_machine_jog_stop leaves the braking segment alone.
    bool continuous_jog;
};

struct QueuedMove {
    // Machine coordinates, with offsets and rotation already worked in: a later change of either
    // does not shift a move that is waiting.
    double target[MACHINE_AXES];
    double feed;                      // millimetres per minute
    bool is_line;                     // a G-code line, not a jog
};

// The oscillation runs along the direction of the last completed move that had a length, and
// starts at the simulation time at which that move ended.
struct Ringing {
    double stopped_at;
    double direction[MACHINE_AXES];
    bool on;
};

bool g_on;
MachineSettings g_settings;
WorkshopScene g_scene;
WorkshopChannel *g_channel;
double g_time;
// Where the motors stand. The table may lag behind: on each linear axis it lies between g_motor
// and g_motor + backlash, which take_up_backlash restores after the motor has moved.
double g_motor[MACHINE_AXES];
double g_table[MACHINE_AXES];          // after backlash
double g_work_offset[MACHINE_AXES];
bool g_moving;
Segment g_segment;
std::deque<QueuedMove> g_queue;
GcodeModal g_modal;
Ringing g_ringing;
// What the DROs of X, Y and Z show off the position, in counts (dro-jitter): drawn anew
// at every step, from the same sequence in every run.
std::mt19937 g_dro_jitter_random(20261226);

double unit_in_mm(int axis)
{
    // Rotary axes are in degrees either way.
    return axis < MACHINE_LINEAR_AXES && standin_units_code() == 1 ? 25.4 : 1;
}

// The coordinate rotation (G68) in effect: the program's frame, which the lines are
// written in and the DROs of X and Y show, turned anticlockwise by `angle` about
// `centre` (work millimetres, the offsets taken off, as it was given).
struct Rotation {
    bool on;
    double angle_deg;
    // Kept in millimetres, so a later change of the host's units leaves the centre where it was.
    double centre[2];
};
Rotation g_rotation;

// (x, y) turned anticlockwise by `angle_deg` about `centre`.
void turn(const double in[2], double angle_deg, const double centre[2], double out[2])
{
    // For example (1, 0) turned by 90 degrees about (0, 0) gives (0, 1): c is 0 and s is 1.
    const double a = angle_deg * PI / 180, c = cos(a), s = sin(a);
    const double dx = in[0] - centre[0], dy = in[1] - centre[1];
    out[0] = centre[0] + c * dx - s * dy;
    out[1] = centre[1] + s * dx + c * dy;
}

// Machine millimetres of X and Y to the program's frame, in millimetres, and back.
void machine_to_program(const double machine[2], double program[2])
{
    // The offsets come off before the turn because the centre is given in work coordinates.
    // program_to_machine undoes the two steps in the opposite order; change one and the other must
    // follow.
    const double work[2] = {machine[0] - g_work_offset[0], machine[1] - g_work_offset[1]};
    if (g_rotation.on)
        turn(work, -g_rotation.angle_deg, g_rotation.centre, program);
    else
        memcpy(program, work, sizeof work);
}

void program_to_machine(const double program[2], double machine[2])
{
    double work[2];
    if (g_rotation.on)
        turn(program, g_rotation.angle_deg, g_rotation.centre, work);
    else
        memcpy(work, program, sizeof work);
    machine[0] = work[0] + g_work_offset[0];
    machine[1] = work[1] + g_work_offset[1];
}

// G68 or G69 from a line read: in effect for the lines after it.
void change_rotation(const GcodeLine &line)
{
    if (line.rotation == ROTATION_CANCEL) {
        g_rotation = Rotation();
        return;
    }
    // With 30 degrees in effect, an added 15 gives 45; without a rotation in effect the sum starts
    // from 0. The new line's centre replaces the old one in either case.
    const double added = line.angle_added && g_rotation.on ? g_rotation.angle_deg : 0;
    g_rotation.on = true;
    g_rotation.angle_deg = added + line.angle_deg;
    g_rotation.centre[0] = line.centre[0] * unit_in_mm(0);
    g_rotation.centre[1] = line.centre[1] * unit_in_mm(1);
}


// Time the segment takes, and the distance and speed it has reached `t` after its start.
struct Profile {
    double accelerate_time, cruise_time, decelerate_time;
    double peak, deceleration;
};

// Splits a segment into speeding up, cruising and slowing down, using v * v / (2 * a) for the
// distance a change of speed takes. At 10 mm/s and 200 mm/s2 each ramp takes 0.25 mm and 0.05 s,
// so a move of 10 mm from rest cruises 9.5 mm in 0.95 s and lasts 1.05 s. The acceleration must be
// above 0, as it is a divisor.
Profile profile_of(const Segment &s)
{
    Profile p = {};
    const double a = s.acceleration, v0 = s.entry_speed;
    p.deceleration = a;
    double peak = s.top_speed;
    if (v0 > peak)
        peak = v0;
    const double accelerate = (peak * peak - v0 * v0) / (2 * a), decelerate = peak * peak / (2 * a);
    if (accelerate + decelerate > s.length) {
        // Too short to reach the top speed: the two ramps meet at the peak that makes their
        // distances add up to the length. For 0.08 mm from rest at 200 mm/s2 the peak is sqrt(16)
        // = 4 mm/s, and each ramp lasts 0.02 s. A length of 0 from rest gives a peak of 0 and no
        // duration.
        peak = sqrt(a * s.length + v0 * v0 / 2);
        if (peak < v0) {   // cannot stop in time at the acceleration: brake harder
            p.peak = v0;
            p.deceleration = s.length > 0 ? v0 * v0 / (2 * s.length) : a;
            p.decelerate_time = v0 > 0 ? v0 / p.deceleration : 0;
            return p;
        }
        p.peak = peak;
        p.accelerate_time = (peak - v0) / a;
        p.decelerate_time = peak / a;
        return p;
    }
    p.peak = peak;
    p.accelerate_time = (peak - v0) / a;
    p.decelerate_time = peak / a;
    // A peak of 0 occurs when a jog is stopped in the instant it started; the test avoids dividing
    // 0 by 0.
    p.cruise_time = peak > 0 ? (s.length - accelerate - decelerate) / peak : 0;
    return p;
}

double duration_of(const Segment &s)
{
    const Profile p = profile_of(s);
    return p.accelerate_time + p.cruise_time + p.decelerate_time;
}

// Distance and speed `t` seconds into the segment, found by taking the finished phases off `t` one
// by one. Past the end it gives the exact length and speed 0, so the result does not run backwards
// along the braking curve.
void travel_at(const Segment &s, double t, double *distance, double *speed)
{
    const Profile p = profile_of(s);
    const double a = s.acceleration, v0 = s.entry_speed;
    if (t <= p.accelerate_time) {
        *distance = v0 * t + a * t * t / 2;
        *speed = v0 + a * t;
        return;
    }
    const double accelerated = v0 * p.accelerate_time + a * p.accelerate_time * p.accelerate_time / 2;
    t -= p.accelerate_time;
    if (t <= p.cruise_time) {
        *distance = accelerated + p.peak * t;
        *speed = p.peak;
        return;
    }
    const double cruised = accelerated + p.peak * p.cruise_time;
    t -= p.cruise_time;
    if (t >= p.decelerate_time) {
        *distance = s.length;
        *speed = 0;
        return;
    }
    *distance = cruised + p.peak * t - p.deceleration * t * t / 2;
    *speed = p.peak - p.deceleration * t;
}

void set_motor_along(const Segment &s, double distance)
{
    for (int axis = 0; axis < MACHINE_AXES; ++axis)
        g_motor[axis] = s.start[axis] + s.direction[axis] * distance;
}

// The table follows the motor only once the backlash is taken up.
void take_up_backlash()
{
    // With a play of 0.02, a motor going from 0 to 5 pushes the table to 5. Back at 4.99 the table
    // still stands at 5, and at 4.9 it has been drawn to 4.92. An axis does not reverse within a
    // segment, so one call at the end of a stretch gives the same as many along it.
    for (int axis = 0; axis < MACHINE_AXES; ++axis) {
        const double play = axis < MACHINE_LINEAR_AXES ? g_settings.backlash[axis] : 0;
        if (g_table[axis] < g_motor[axis])
            g_table[axis] = g_motor[axis];
        if (g_table[axis] > g_motor[axis] + play)
            g_table[axis] = g_motor[axis] + play;
    }
}

double ringing_left(double t)
{
    if (!g_ringing.on || g_settings.ringing_time <= 0)
        return 0;
    // The sine is 0 at the moment of the stop, so the position does not jump there. At
    // ringing_time the remaining 1 % is cut to 0, the same limit standin_machine_settled waits
    // for.
    const double since = t - g_ringing.stopped_at;
    if (since < 0 || since >= g_settings.ringing_time)
        return 0;
    // e^-4.6 is 1 %.
    return g_settings.ringing * exp(-4.6 * since / g_settings.ringing_time) *
           sin(2 * PI * g_settings.ringing_frequency * since);
}

void true_position(double position[MACHINE_AXES])
{
    const double ring = ringing_left(g_time);
    for (int axis = 0; axis < MACHINE_AXES; ++axis)
        position[axis] = g_table[axis] + ring * g_ringing.direction[axis];
}

// Shows the present state in two forms: the DROs get the commanded position in the program's
// frame, the camera gets the true one with backlash and ringing. Needed after any change of
// position, offset or setting that is to be seen at once.
void publish()
{
    for (int axis = 0; axis < MACHINE_AXES; ++axis) {
        // A servo's encoder at standstill: the reading flickers by a count or two.
        const int counts = axis < MACHINE_LINEAR_AXES && g_settings.dro_jitter > 0
                               ? std::uniform_int_distribution<int>(-2, 2)(g_dro_jitter_random)
                               : 0;
        standin_store_dro(MACHINE_FIRST_AXIS_DRO + axis,
                          standin_machine_work_position(axis) + counts * g_settings.dro_jitter / unit_in_mm(axis));
    }
    double position[MACHINE_AXES];
    true_position(position);
    workshop_channel_write(g_channel, g_scene, position);
}

void stop_segment_at_its_end()
{
    set_motor_along(g_segment, g_segment.length);
    take_up_backlash();
    g_moving = false;
    // A move of no length starts no ringing, and leaves an earlier one to die away in its own
    // time.
    if (g_segment.length > 0) {
        g_ringing.on = true;
        g_ringing.stopped_at = g_segment.began + duration_of(g_segment);
        memcpy(g_ringing.direction, g_segment.direction, sizeof g_ringing.direction);
    }
    // Counted when the motion ends, not when the line is queued, which keeps the second queue word
    // behind the first while the line is pending.
    if (g_segment.counts_as_line)
        standin_motion_line_done();
}

// Replaces the current segment by one from rest, starting at the motor's position and the present
// time, so the one before must have been brought to its end. Offsets of 3 and 4 give the length 5
// and the direction (0.6, 0.8); 600 mm/min becomes 10 mm/s.
void begin_segment(const double target[MACHINE_AXES], double speed_mm_per_min, bool counts_as_line,
                   bool continuous_jog)
{
    Segment s = {};
    memcpy(s.start, g_motor, sizeof s.start);
    double squared = 0;
    for (int axis = 0; axis < MACHINE_AXES; ++axis) {
        s.direction[axis] = target[axis] - g_motor[axis];
        squared += s.direction[axis] * s.direction[axis];
    }
    s.length = sqrt(squared);
    for (int axis = 0; axis < MACHINE_AXES; ++axis)
        s.direction[axis] = s.length > 0 ? s.direction[axis] / s.length : 0;
    s.top_speed = speed_mm_per_min / 60;
    s.acceleration = g_settings.acceleration;
    s.began = g_time;
    s.counts_as_line = counts_as_line;
    s.continuous_jog = continuous_jog;
    g_segment = s;
    g_moving = true;
}

// Needs a queue that is not empty. The override is read here, so a change reaches the moves still
// waiting but not the one running. A feed of 2000 at 200 % would be 4000 and is held to a rapid of
// 3000; a feed of 0 also runs at the rapid.
void begin_next_queued()
{
    const QueuedMove move = g_queue.front();
    g_queue.pop_front();
    double feed = move.feed * g_settings.feed_override / 100;
    if (feed > g_settings.rapid || feed <= 0)
        feed = g_settings.rapid;
    begin_segment(move.target, feed, move.is_line, false);
}

// Where the machine stands once everything planned has been done.
void planned_end(double position[MACHINE_AXES])
{
    // The last queued target wins, then the end of the running segment, then the place where the
    // motor stands. Incremental lines and repeated jog steps thus add up although none of them has
    // run yet.
    if (!g_queue.empty())
        memcpy(position, g_queue.back().target, sizeof g_queue.back().target);
    else if (g_moving)
        for (int axis = 0; axis < MACHINE_AXES; ++axis)
            position[axis] = g_segment.start[axis] + g_segment.direction[axis] * g_segment.length;
    else
        memcpy(position, g_motor, sizeof g_motor);
}

bool lines_pending()
{
    if (g_moving && g_segment.counts_as_line)
        return true;
    // The whole queue is searched, because lines may wait behind jog steps.
    for (const QueuedMove &move : g_queue)
        if (move.is_line)
            return true;
    return false;
}

bool jog_allowed()
{
    return g_on && !lines_pending() && !standin_estop();
}

} // namespace

void standin_machine_default_settings(MachineSettings *settings)
{
    MachineSettings defaults = {};
    defaults.feed_override = 100;
    defaults.rapid = 3000;
    defaults.jog_speed = 600;
    defaults.acceleration = 200;
    defaults.ringing = 0.002;
    defaults.ringing_frequency = 30;
    defaults.ringing_time = 0.1;
    *settings = defaults;
}

void standin_machine_worn_settings(MachineSettings *settings)
{
    standin_machine_default_settings(settings);
    settings->backlash[0] = settings->backlash[1] = 0.02;
    settings->backlash[2] = 0.01;
    settings->ringing = 0.008;
    settings->ringing_time = 0.3;
}

// Clears the whole state first, even if the machine was on already, so switching on twice is a
// restart. Settings and scene are kept. Returns false, with the machine off, when the channel
// cannot be created.
bool standin_machine_switch(bool on)
{
    workshop_channel_close(g_channel);
    g_channel = NULL;
    g_on = false;
    g_moving = false;
    g_queue.clear();
    g_modal = GcodeModal();
    g_ringing = Ringing();
    g_rotation = Rotation();
    g_time = 0;
    for (int axis = 0; axis < MACHINE_AXES; ++axis)
        g_motor[axis] = g_table[axis] = g_work_offset[axis] = 0;
    if (!on)
        return true;
    // An acceleration of 0 marks settings that were never filled in; the options do not accept
    // less than 1. The view width does the same for the scene.
    if (g_settings.acceleration <= 0)
        standin_machine_default_settings(&g_settings);
    if (g_scene.camera.view_width <= 0)
        workshop_scene_default(&g_scene);
    double position[MACHINE_AXES];
    true_position(position);
    g_channel = workshop_channel_create(g_scene, position);
    g_on = g_channel != NULL;
    if (g_on)
        publish();
    return g_on;
}

bool standin_machine_on() { return g_on; }

MachineSettings &standin_machine_settings()
{
    if (g_settings.acceleration <= 0)
        standin_machine_default_settings(&g_settings);
    return g_settings;
}

WorkshopScene &standin_workshop_scene()
{
    if (g_scene.camera.view_width <= 0)
        workshop_scene_default(&g_scene);
    return g_scene;
}

void standin_machine_settings_changed()
{
    if (g_on) {
        // A smaller backlash may leave the table outside its new range: with the play cut from
        // 0.02 to 0, it moves onto the motor's position.
        take_up_backlash();
        publish();
    }
}

long standin_machine_frames_seen()
{
    return g_channel ? g_channel->frames_rendered : 0;
}

void standin_machine_advance(double seconds)
{
    // Written as a negated comparison so that NaN is turned away along with 0 and negative times.
    if (!g_on || !(seconds > 0))
        return;
    const double until = g_time + seconds;
    // Finishes every segment that ends within the step and starts the next at that very moment, so
    // the timing does not depend on the step size. With two 10 mm lines of 1.05 s each, a step of
    // 1.5 s ends 0.45 s into the second, at 0.25 + 4 = 4.25 mm.
    for (;;) {
        if (!g_moving) {
            if (g_queue.empty())
                break;
            begin_next_queued();
        }
        const double ends = g_segment.began + duration_of(g_segment);
        if (ends > until)
            break;
        g_time = ends > g_time ? ends : g_time;
        stop_segment_at_its_end();
    }
    g_time = until;
    if (g_moving) {
        double distance, speed;
        travel_at(g_segment, g_time - g_segment.began, &distance, &speed);
        set_motor_along(g_segment, distance);
        take_up_backlash();
    }
    // Once per call, so stops in the middle of a long step are not shown; small steps are needed
    // to follow them.
    publish();
}

double standin_machine_time() { return g_time; }

bool standin_machine_idle() { return !g_moving && g_queue.empty(); }

bool standin_machine_settled()
{
    return standin_machine_idle() &&
           (!g_ringing.on || g_time - g_ringing.stopped_at >= g_settings.ringing_time);
}

void standin_machine_commanded(double position[MACHINE_AXES])
{
    memcpy(position, g_motor, sizeof g_motor);
}

void standin_machine_true_position(double position[MACHINE_AXES])
{
    true_position(position);
}

double standin_machine_work_offset(int axis)
{
    return axis >= 0 && axis < MACHINE_AXES ? g_work_offset[axis] : 0;
}

double standin_machine_work_position(int axis)
{
    if (axis < 0 || axis >= MACHINE_AXES)
        return 0;
    // X and Y go through the frame together, as each depends on both motor axes when a rotation is
    // in effect.
    if (axis < 2) {
        double program[2];
        machine_to_program(g_motor, program);
        return program[axis] / unit_in_mm(axis);
    }
    return (g_motor[axis] - g_work_offset[axis]) / unit_in_mm(axis);
}

bool standin_machine_rotation(double *angle_deg, double centre[2])
{
    *angle_deg = g_rotation.angle_deg;
    for (int axis = 0; axis < 2; ++axis)
        centre[axis] = g_rotation.centre[axis] / unit_in_mm(axis);
    return g_rotation.on;
}

void standin_machine_place(int axis, double value)
{
    if (!g_on || axis < 0 || axis >= MACHINE_AXES)
        return;
    // Whatever was under way is dropped, and counted as ended, as by an emergency stop.
    if (lines_pending())
        standin_motion_finish();
    g_moving = false;
    g_queue.clear();
    if (axis < 2) {
        // X or Y of the program's frame: with a rotation in effect both axes move.
        double program[2];
        machine_to_program(g_motor, program);
        program[axis] = value * unit_in_mm(axis);
        program_to_machine(program, g_motor);
        for (int k = 0; k < 2; ++k)
            g_table[k] = g_motor[k];
    } else {
        g_motor[axis] = g_table[axis] = value * unit_in_mm(axis) + g_work_offset[axis];
    }
    g_ringing.on = false;
    publish();
}

void standin_machine_set_work_position(int axis, double value)
{
    if (!g_on || axis < 0 || axis >= MACHINE_AXES)
        return;
    // Moving the work position by `moved` takes the same amount off the offsets. With a rotation
    // of 90 degrees and DRO X at 10, writing 0 gives along = (-10, 0) and moved = (0, -10), so the
    // Y offset grows by 10 and DRO Y keeps its value.
    if (axis < 2) {
        // The program's frame moves along its own axis, so that the other axis' DRO
        // keeps its value also with a rotation in effect.
        double program[2], along[2] = {0, 0}, moved[2];
        const double origin[2] = {0, 0};
        machine_to_program(g_motor, program);
        along[axis] = value * unit_in_mm(axis) - program[axis];
        turn(along, g_rotation.on ? g_rotation.angle_deg : 0, origin, moved);
        g_work_offset[0] -= moved[0];
        g_work_offset[1] -= moved[1];
    } else {
        g_work_offset[axis] = g_motor[axis] - value * unit_in_mm(axis);
    }
    publish();
}

bool standin_machine_queue_line(const char *line, std::string *error)
{
    if (!g_on) {
        *error = "the machine is off";
        return false;
    }
    if (standin_estop()) {
        *error = "emergency stop";
        return false;
    }
    GcodeLine parsed;
    if (!parse_gcode_line(line, g_modal, &parsed, error))
        return false;
    // Done before the planned end is converted, so that the way into the frame and the way back
    // use the same rotation; otherwise axes without a word would shift.
    if (parsed.rotation != ROTATION_UNCHANGED)
        change_rotation(parsed);
    QueuedMove move = {};
    planned_end(move.target);
    // X and Y are written in the program's frame, turned by a rotation in effect.
    double program[2];
    machine_to_program(move.target, program);
    for (int axis = 0; axis < 2; ++axis)
        if (parsed.has_axis[axis])
            program[axis] = (g_modal.absolute ? 0 : program[axis]) + parsed.axis[axis] * unit_in_mm(axis);
    program_to_machine(program, move.target);
    for (int axis = 2; axis < MACHINE_AXES; ++axis)
        if (parsed.has_axis[axis])
            move.target[axis] = g_modal.absolute ? parsed.axis[axis] * unit_in_mm(axis) + g_work_offset[axis]
                                                 : move.target[axis] + parsed.axis[axis] * unit_in_mm(axis);
    move.feed = g_modal.motion == 0 ? g_settings.rapid : g_modal.feed * unit_in_mm(0);
    move.is_line = true;
    // A line that moves nothing is queued too. It takes no time, but it is counted at its start
    // and its end like the others.
    g_queue.push_back(move);
    standin_motion_start();
    return true;
}

bool standin_machine_jog_step(int axis, double distance)
{
    // fabs(distance) > 0 fails for 0 and for NaN. A step is refused while a jog is held, but
    // accepted during its braking, and then starts from where the braking ends.
    if (!jog_allowed() || axis < 0 || axis >= MACHINE_AXES || !(fabs(distance) > 0) ||
        (g_moving && g_segment.continuous_jog))
        return false;
    // A step pressed while another runs follows it.
    QueuedMove move = {};
    planned_end(move.target);
    move.target[axis] += distance * unit_in_mm(axis);
    move.feed = g_settings.jog_speed;
    g_queue.push_back(move);
    if (!g_moving)
        begin_next_queued();
    return true;
}

bool standin_machine_jog_start(int axis, int direction)
{
    // The machine must stand still, as begin_segment would otherwise overwrite a running move.
    if (!jog_allowed() || g_moving || axis < 0 || axis >= MACHINE_AXES)
        return false;
    double target[MACHINE_AXES];
    memcpy(target, g_motor, sizeof target);
    target[axis] += direction < 0 ? -CONTINUOUS_JOG_REACH : CONTINUOUS_JOG_REACH;
    begin_segment(target, g_settings.jog_speed, false, true);
    return true;
}

void standin_machine_jog_stop()
{
    if (!g_moving || !g_segment.continuous_jog)
        return;
    double distance, speed;
    travel_at(g_segment, g_time - g_segment.began, &distance, &speed);
    set_motor_along(g_segment, distance);
    // Turns the rest of the jog into a segment that begins at the present speed and is just long
    // enough to stop at the set acceleration: from 10 mm/s at 200 mm/s2 that is 0.25 mm in 0.05 s.
    // Later calls of standin_machine_advance carry it out.
    Segment braking = g_segment;
    memcpy(braking.start, g_motor, sizeof braking.start);
    braking.entry_speed = speed;
    braking.top_speed = speed;
    braking.length = speed * speed / (2 * g_segment.acceleration);
    braking.began = g_time;
    braking.continuous_jog = false;
    g_segment = braking;
}

void standin_machine_emergency_stop(bool on)
{
    // Set even when the machine is off. On release nothing resumes, because the moves were
    // dropped.
    standin_set_estop(on);
    if (!on || !g_on)
        return;
    if (g_moving) {
        // Freezes the motor where it is at this moment, without a braking distance and without
        // starting a ringing.
        double distance, speed;
        travel_at(g_segment, g_time - g_segment.began, &distance, &speed);
        set_motor_along(g_segment, distance);
        take_up_backlash();
    }
    g_moving = false;
    g_queue.clear();
    standin_motion_finish();   // nothing is queued any more
    publish();
}
