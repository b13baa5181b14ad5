// Real photographs with exact sub-pixel truth, for the measuring tests and benchmark.
//
// The pictures (scripts/fetch_corpus.sh puts them into the dependency cache) are
// sampled as a camera would see them moved by an exactly known fraction of a pixel:
// box-averaged by k with the sampling grid offset by j pixels of the picture (the
// content moves by exactly j/k frame pixels), or, at full resolution, enlarged 4
// times (bicubic) and box-averaged by 4 with the grid offset by j (the content moves
// by j/4). Then a webcam's looks are put on: uneven light, soft focus, lower
// contrast, noise, sharpening (an unsharp mask, which draws halos beside edges) and
// JPEG. The truth of each case is measured once on the picture itself (k times finer
// than the frame, with the frame's geometry) and carried into each frame by the
// sampling's exact map.
#pragma once

#include "measure/measure_types.h"

#include <opencv2/core.hpp>

#include <string>

enum CorpusKind {
    CORPUS_EDGE = 0,     // snap along the arm `direction` from the crosshair
    CORPUS_CIRCLE = 1,   // find centre from the crosshair
};

struct CorpusCase {
    const char *label;
    const char *picture;   // corpus name, without ".bmp"
    int kind;              // CorpusKind
    int reduction;         // k, 2 or more: box-averaged by k; 1: full resolution
    double x, y;           // the crosshair, in the picture's own pixels
    int direction;         // EdgeDirection, for an edge
    int clear;             // 1: a clear edge or circle, to be measured; 0: may be refused, never wrong
    double reach;          // a circle's truth is looked for up to this far from the crosshair, frame pixels
};

struct WebcamLook {
    const char *label;
    double light;          // brightness change from the frame's centre to its left and right ends (0.3: +-30 %)
    double soft_focus;     // Gaussian sigma, frame pixels
    double contrast;       // levels scaled by this about the frame's mean
    double noise;          // Gaussian sigma, grey levels
    double sharpen_amount; // unsharp mask: frame + amount x (frame - blurred frame)
    double sharpen_radius; // its Gaussian sigma, frame pixels
    int jpeg;              // quality, 0 for none
};

// The corpus' cases and looks.
int corpus_case_count();
const CorpusCase *corpus_case(int index);
int webcam_look_count();
const WebcamLook *webcam_look(int index);

// The number of grid offsets of a case (k, or 4 at full resolution), and the offset
// across rows that goes with offset `phase` along them (each row offset is met once,
// in another order than the column offsets).
int corpus_phase_count(const CorpusCase *c);
int corpus_phase_y(const CorpusCase *c, int phase);

// Loads (once) a picture of the corpus, grey. False when it is not there.
bool corpus_picture(const char *name, cv::Mat *picture);

// The frame the camera sees at grid offset (phase_x, phase_y) with `look` and noise
// `seed` (look may be 0: the sampled frame as it is, 8 bits). MEASURE_OK, or
// MEASURE_BAD_INPUT when the picture is not in the corpus.
int corpus_frame(const CorpusCase *c, int phase_x, int phase_y, const WebcamLook *look, unsigned seed,
                 cv::Mat &frame);

// A sampled frame (float grey levels, changed in place) as the camera delivers it:
// `look` put on (0: none), 8 bits, JPEG when the look has it.
void webcam_frame(cv::Mat &sampled, const WebcamLook *look, unsigned seed, cv::Mat &frame);

// Where the operator's crosshair stands in the case's frames: the same for every
// grid offset, at a pixel's centre.
MeasurePoint corpus_crosshair(const CorpusCase *c);

// Where a point of the picture lies in the frame of grid offset (phase_x, phase_y).
MeasurePoint corpus_picture_to_frame(const CorpusCase *c, int phase_x, int phase_y, MeasurePoint picture_point);

// The truth of a case in the picture's own pixels: the edge's point on the arm's
// centre line, or the circle's centre (and its radius). An edge's is the frame's own
// fit (edge_profile.h) with the frame's geometry in frame pixels (band, search,
// half-window, the levels each side must show), on the picture sampled k times finer
// than the frame, each fine sample the mean of the frame pixel centred there; a
// circle's is find centre's on the picture box-blurred by k at every fine pixel, with
// rays and radii scaled to match. MEASURE_OK, or why there is none (where the frame's
// geometry does not fit on the picture, the truth is not made up: corpus_truth_gap
// says why in words). Structure finer than the frame resolves (two edges a pixel
// apart, a ridge on a rim) keeps its truth: the frame's measurement must refuse it, not
// report the blend of the two.
struct CorpusTruth {
    int reason;
    MeasurePoint point;
    double radius;
};
void corpus_truth(const CorpusCase *c, int phase_x, int phase_y, CorpusTruth *truth);

// Why a truth's `reason` leaves a case's offset without truth, in words.
const char *corpus_truth_gap(int reason);
