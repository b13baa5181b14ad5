// The verified zero in the tool window (motion/verified_zero.h): started on the latest
// result of the edge or centre shown and the Corner mode's corner (the one there is, if
// only one), its measurements asked for and their results handed to the loop, its line
// of text, its macro tool's DROs at its end, and the point it verified for Set zero
// here. Host's thread.
#pragma once

#include "capture/measure_job.h"

#include <stddef.h>

// An edge or centre in machine units is shown, or a corner found, and no verification
// runs.
bool verify_available();
bool verify_running();
// On that result: an edge along the left or right arm verifies the axis the arm runs
// along in the machine (X for a camera mounted square), the up and down arms the other
// one, a centre and a corner both (windows/measure_verify_corner.h measures the corner).
void start_verify();
// The macro's LED `led` lit: the same without the question, refused with a status
// instead of a box (no result shown, the machine not free); the
// LED goes out at the end, with the tool's DROs written (windows/macro_tools.h).
void macro_verify(int led);
void stop_verify();
// The camera closes: the verification and its result are forgotten.
void end_verify();
// Every result delivered: the one the verification asked for goes to it; an edge,
// centre or corner found becomes the latest result.
void verify_result_delivered(const MeasureResult &result);
// The verified point and its axes: false without one.
bool verified_point(bool *set_x, double *x, bool *set_y, double *y);
void verify_text(char *text, size_t size);
