// Whether the machine stands still, as the host shows it: its motion queue idle (the
// two queue words equal) and DROs X, Y and Z staying within "Lorvane Measure rest DRO
// tolerance mm" of one another. Each DRO's band is the lowest and the highest value it
// has shown since the rest began: a servo's DROs that jitter by a count or two at
// standstill stay in it, while a jog, however slow, leaves it once it has gone the
// tolerance, and a creep slower than that over the dwell shows in the picture.
// The host's thread watches at every update while the camera is on; the worker reads
// the words to tell whether a frame was taken with the machine at rest. The owner of
// these words.
//
// A rest begins at the update that first sees the queue idle with the DROs it then
// keeps within the tolerance (the motion ended before it), and counts as a rest from the
// next update that sees them so; every further such update confirms it up to its own
// time. A DRO leaving its band ends it, and a new band begins there; so does a line
// handed over to the queue since the last update (one that began and ended between two
// updates, perhaps moving less than the tolerance). Times are performance-counter readings (counter_now).
#pragma once

#include <windows.h>

struct MachineRest {
    LONGLONG since;      // 0: the machine is not at rest; otherwise when the rest began
    LONGLONG confirmed;  // the last update that saw it still at rest
};

// Host's thread, at every update while the camera is on.
void watch_machine_rest();
// Host's thread: the camera closes; the next rest begins with the next watch.
void forget_machine_rest();
// Either thread: the rest as last seen.
MachineRest machine_rest();
// How far apart, in the machine's unit, DRO readings of a machine at rest may be ("Lorvane
// Measure rest DRO tolerance mm"; 0 for a stored value out of its range): for whoever
// else tells a jittering DRO from a move.
double machine_rest_tolerance();
