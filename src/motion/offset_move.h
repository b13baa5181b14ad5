// The offset move: drives X and Y by the stored camera-to-spindle offsets; and the
// same move to a measured point.
#pragma once

#include <stdint.h>

// DRO 818 as it was before the move; the update cycle restores it afterwards.
extern double g_saved_dro818;
// The move under way is one of the verified zero's: its end restores DRO 818 only,
// neither zeroing the DROs nor closing the camera, since the verification goes on.
extern bool g_move_plain;
// The first queue word before the move's lines were handed over: once it has moved on
// and the queue is idle, the host has run them, even if no update saw them moving (a
// short move ends within one update interval).
extern uint32_t g_move_queue_before;

void move_by_offset();

// The checks every action of ours on the machine starts with, in the offset move's
// order and with its messages: no emergency stop, no motion queued or running, no
// move of ours unfinished. False after a refusal (the focus given back).
bool machine_ready_for_action();
// The same checks without a word, for a macro, which has no operator to read one.
bool machine_free_for_action();

// "Offset follows Z" is off, or its stored values are usable: the offset move and the
// measurements refuse otherwise.
bool offset_follows_z_usable();

// The offset move's targets: DROs 800 and 801 with the stored offsets added or
// subtracted as the move configures them, which is where the spindle stands over the
// point now under the crosshair. With "offset follows Z" on, the offsets hold at the
// Z stored with them and change with Z by the last tilt measured (its change of the
// offset per unit of Z). False when an axis has no direction (the move
// refuses then); the targets are the DROs' values moved by what is configured. With a
// rotation of ours in effect the offsets, along the machine's axes, are turned into
// the DROs' frame (motion/coordinate_rotation.h).
bool offset_targets(double *x, double *y);

// Moves the spindle to (x, y) through exactly the offset move's checks, question,
// lines and messages, and its end in the update cycle (the measurements' "Move to
// edge" and "Move to centre"). With a rotation of ours in effect (x, y) is in the DROs'
// turned frame, and a move in two lines still goes along one machine axis, then the
// other: each line then has both X and Y.
void move_spindle_to(double x, double y);

// Hands over one line "F<feed> G1 X.. Y.." for each of the `count` points (1 or 2) in
// turn, with only the axes asked for, through the checks of move_spindle_to (its
// question too when `ask`); the move ends as g_move_plain says. False after a refusal,
// which only a move asked about shows in a box.
enum { MOVE_THROUGH_MAX_POINTS = 2 };
bool move_through(const double xs[], const double ys[], int count, bool move_x, bool move_y, bool ask);
