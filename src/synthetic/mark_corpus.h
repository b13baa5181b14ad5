// Calibrations on real photographs with exact truth. A photograph (synthetic/picture_corpus)
// lies on the table; the camera looks down at it through a known matrix (scale,
// rotation, mirrored as a table seen from above) while the machine jogs in a star round
// a mark in it, as the operator calibrates. Every frame is rendered from the same
// continuous picture (bicubic) through the same affine map, only moved: sampled 4 times
// finer than the frame and box-averaged, so the mark's place in each frame follows
// exactly from the jog. Then a webcam's look (picture_corpus' WebcamLook) with its own
// noise per frame.
#pragma once

#include "measure/calibration.h"
#include "measure/mark_tracking.h"
#include "measure/measure_types.h"
#include "synthetic/picture_corpus.h"

#include <opencv2/core.hpp>

#include <vector>

enum {
    MARK_FRAME_WIDTH = 640,
    MARK_FRAME_HEIGHT = 480,
    MARK_MAX_JOGS = 12,   // the star's positions, the first (the mark under the crosshair) included
};

struct MarkCase {
    const char *label;
    const char *picture;        // corpus name
    double mark_x, mark_y;      // the mark in the picture's own pixels
    double picture_per_pixel;   // picture pixels per frame pixel (0.5: the picture seen twice enlarged)
    double rotation_deg;        // the image's x axis against machine X
    int jogs;                   // positions of the star, the first included, 3 to MARK_MAX_JOGS
    double star_radius;         // how far the jogs move the mark in the frame, pixels
    int clear;                  // 1: a mark to calibrate by; 0: repeated texture, may be refused, never wrong
};

int mark_case_count();
const MarkCase *mark_case(int index);

// Machine units (mm) per frame pixel of every case.
const double MARK_MM_PER_PIXEL = 0.01;

// One position of the star: the DROs, and where the mark's point of the picture lies in
// that frame.
struct MarkJog {
    double machine_x, machine_y;
    MeasurePoint mark;
};

// The case's true matrix and its jogs (jog 0: the mark at the crosshair).
void mark_case_truth(const MarkCase *c, PixelMatrix *matrix, MarkJog *jogs);

// Where the crosshair (and the mark at jog 0) stands.
MeasurePoint mark_case_crosshair();

// The frame at jog `jog` with `look` (0: none) and noise `seed`. MEASURE_OK, or
// MEASURE_BAD_INPUT when the picture is not in the corpus or the jog is not the case's.
int mark_case_frame(const MarkCase *c, int jog, const WebcamLook *look, unsigned seed, cv::Mat &frame);

// The mark as the operator takes it: from jog 0's frame (with `look` and noise `seed`)
// at the crosshair. take_mark_template's status, or MEASURE_BAD_INPUT when the picture
// is not in the corpus.
int take_mark_case_template(const MarkCase *c, const WebcamLook *look, unsigned seed, const MarkTrackOptions *options,
                            MarkTemplate *mark);

// The mark at jog `jog` (with Z raised by `z_rise` from jog 0's height: jog 0 only, see
// below) measured as the plug-in measures it with its default settings: `frames`
// frames ("Frames averaged"), each with noise of its own (seeds from `seed`),
// tracked by track_mark_in_frame; a frame refused is left out and the next one tracked
// in its place, and as many refusals as frames refuse the mark (`seen` then says why,
// as the last refusal did). Found: the mean of the places and sizes, the last frame's
// sigma (the plug-in's test that the frames agree is not made: nothing moves here). The frames tracked are left in `tracked` (if not NULL), for a baseline to
// measure the same ones.
void track_mark_case(const MarkCase *c, int jog, double z_rise, const WebcamLook *look, unsigned seed, int frames,
                     const MarkTemplate *mark, const MarkTrackOptions *options, MarkPosition *seen,
                     std::vector<cv::Mat> *tracked);

// The tilt's Z jog: the camera (looking at the table from MARK_WORKING_DISTANCE, so that
// the picture shrinks by d / (MARK_WORKING_DISTANCE + d) when Z rises by d) leans so that
// the machine point under the crosshair moves by MARK_TILT_CHANGE_X and _Y per unit of
// Z as Z rises: the camera-to-spindle offset's true change with Z. The mark stays on the
// table where jog 0 had it under the crosshair.
const double MARK_WORKING_DISTANCE = 60;   // mm
const double MARK_TILT_CHANGE_X = 0.007579; // 0.5 deg towards 30 deg: tan(0.5 deg) cos 30 deg
const double MARK_TILT_CHANGE_Y = 0.004376; // tan(0.5 deg) sin 30 deg

// Where the mark is seen, and how much larger it looks, with Z raised by `z_rise` (mm)
// from jog 0.
void mark_case_raised_truth(const MarkCase *c, double z_rise, MeasurePoint *mark, double *scale);

// The frame at jog 0 with Z raised by `z_rise`, with `look` and noise `seed`. MEASURE_OK, or
// MEASURE_BAD_INPUT when the picture is not in the corpus or the rise is out of range
// (more than half the working distance either way).
int mark_case_raised_frame(const MarkCase *c, double z_rise, const WebcamLook *look, unsigned seed, cv::Mat &frame);
