// The verified zero: a feature measured by the camera (an edge, a hole's or boss's
// centre, a corner) is brought under the crosshair, measured again there and the move repeated,
// at most VERIFY_MAX_MOVES moves in all, until it lies within the tolerance of the
// crosshair ("Lorvane Measure verify tolerance mm"). Every move ends with its last
// stretch run from the side the settings name ("Lorvane Measure approach from", over
// "... approach distance mm"), so that the backlash is taken up the same way at each
// stop and at every later approach from that side. Under the crosshair the
// calibration's scale error and the lens' distortion no longer count, and the result
// is where the spindle stands over the feature: the crosshair's point less what is
// still left between them. Each measurement is the mean of several frames' results.
//
// Host's thread, never waiting: the loop advances on each result the tool window hands
// in and on the update cycle (the end of each move, the emergency stop). The moves go
// through the offset move's checks; the emergency stop, the machine moved by anything
// else, or the tool window or camera closing stop it with MEASURE_VERIFY_INTERRUPTED.
// A loop whose last measurement is still off gives MEASURE_ZERO_NOT_VERIFIED: no
// position is ever reported as verified without a measurement within the tolerance
// after an approach.
#pragma once

#include "measure/measure_types.h"

enum { VERIFY_MAX_MOVES = 3, VERIFY_FRAMES = 4 };

enum VerifyState {
    VERIFY_IDLE = 0,
    VERIFY_MOVING,      // lines handed over, the move not ended
    VERIFY_MEASURING,   // the frames' results being gathered
    VERIFY_DONE,        // verified: verified_zero_result holds
    VERIFY_FAILED,      // verify_zero_status says why
};

// One frame's result as the tool window hands it in: MEASURE_OK with the feature and
// the crosshair's point (both spindle coordinates, machine units), the DROs it was
// measured at and its standard deviation in machine units; or why there is none.
struct VerifySample {
    int status;
    MeasurePoint feature;
    MeasurePoint crosshair;
    double dro_x, dro_y;
    double sigma;
};

// Starts on `first` (the result shown) for X (`on_x`), Y or both: the checks of the
// offset move and, when `ask`, its question, then the first move. `measure` starts one more
// measurement of the same feature (false while one cannot be started: asked again
// later); `changed` is told after each change of the state. False after a refusal,
// `*refusal` then the outcome the tool window shows (0 when a box has said it).
bool verify_zero_start(bool on_x, bool on_y, const VerifySample &first, bool ask, bool (*measure)(),
                       void (*changed)(), int *refusal);
// A result of the loop's measurement.
void verify_zero_sample(const VerifySample &sample);
// The update cycle: the move's end, the emergency stop, the next measurement.
void verify_zero_update();
// Stops a running loop with MEASURE_VERIFY_INTERRUPTED (the tool window closes).
void verify_zero_stop();
// Forgets the loop and its result (the camera closes).
void verify_zero_forget();
// A new work zero moved the DROs' frame by (dx, dy): the verified point follows.
void verify_zero_shift(double dx, double dy);

struct VerifyProgress {
    int state;             // VerifyState
    int status;            // VERIFY_FAILED: the outcome
    bool on_x, on_y;
    int moves;             // moves handed over so far
    int frames;            // results gathered for the measurement under way
    MeasurePoint point;    // VERIFY_DONE: the feature's place, spindle coordinates
    double sigma;          // its standard deviation in machine units (per axis)
    bool seen;             // a measurement after a move was taken: `off` holds
    MeasurePoint off;      // the feature from the crosshair's point at the last one
};
void verify_zero_progress(VerifyProgress *progress);
