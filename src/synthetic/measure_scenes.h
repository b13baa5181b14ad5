// Frames with known truth for the measurements: a straight edge, a circle (hole or
// boss) and a calibration mark seen by a camera at a given machine position.
//
// The edge and the circle are drawn with exact pixel coverage: a pixel's value is the
// profile across the boundary averaged over the pixel's square (the boundary taken
// as straight within a pixel, which for a circle of radius 40 moves it by less than
// 0.001 pixels), so a boundary at a fractional position is where it is said to be.
// A chamfer is a linear ramp centred on the boundary, a burr a thin line of its own
// level beside it, a reflection a saturated disc drawn over everything.
//
// The mark scene is the camera of a machine: the machine point under pixel q at
// machine position (X, Y, Z) is (X, Y) + (Z - reference_z) * tilt + A(Z) (q - c),
// with c the crosshair (the lens's axis) and A(Z) the pixel-to-machine matrix, which
// grows with the distance to the table: A(Z) = A * (d + Z - reference_z) / d. The
// mark, a cross in a ring with soft edges, lies at `mark`; it is seen under the
// crosshair at machine position (mark.x, mark.y, reference_z).
//
// The blur is a lens's: a Gaussian applied to the picture before the pixels average
// it (for the mark it widens the soft edges). Afterwards every frame gets, in this
// order: a lighting gradient (brightness times 1 + gx (x - xc) + gy (y - yc) about the
// frame's centre), Gaussian noise (cv::RNG seeded with noise_seed, so the same frame
// every time), rounding to 8 bits, a JPEG round trip, and copies into 3 channels when
// asked for.
//
// To draw these in a camera, render into a cv::Mat of the camera's size and copy the
// rows into the frame buffer (the functions allocate their float working images once
// per size and reuse them).
#pragma once

#include "measure/calibration.h"
#include "measure/measure_types.h"

#include <opencv2/core.hpp>

struct SceneFrame {
    int width, height;
    int channels;            // 1 or 3
    double gradient_x;       // relative brightness change per pixel, about the frame's centre
    double gradient_y;
    double blur_sigma;       // pixels, at most 100; 0: none
    double noise_sigma;      // levels; 0: none
    unsigned noise_seed;
    int jpeg_quality;        // 1 to 100; 0: no JPEG round trip
};

// 640 x 480, grey, nothing added.
void scene_frame_default(SceneFrame *frame);

struct SceneFlaws {
    double chamfer_width;      // pixels; 0: a sharp step
    double burr_offset;        // pixels from the boundary to the burr's middle, on the
                               // bright side of an edge and outside a circle; 0: none
    double burr_width;
    double burr_level;
    MeasurePoint reflection;   // centre of a saturated disc
    double reflection_radius;  // 0: none
};

struct EdgeScene {
    MeasurePoint point;      // a point of the edge
    double normal_deg;       // from the dark side towards the bright side, image angle
                             // (0 along +x, 90 along +y)
    double dark, bright;     // levels
    SceneFlaws flaws;
};

struct CircleScene {
    MeasurePoint centre;
    double radius;
    double inside, outside;  // levels: a hole is dark inside, a boss bright
    SceneFlaws flaws;
};

struct MarkScene {
    PixelMatrix matrix;          // machine units per pixel at reference_z
    double reference_z;
    double working_distance;     // lens to table at reference_z, machine units
    double tilt_x, tilt_y;       // movement of the point under the crosshair per unit of Z rise
    MeasurePoint crosshair;      // pixels
    MeasurePoint mark;           // machine coordinates of the mark's centre
    double mark_size;            // machine units: the cross's arms end to end; the ring is 0.6 of it across
    double line_width;           // machine units
    double edge_softness;        // machine units: Gaussian sigma of the mark's edges
    double background, ink;      // levels
};

// All return MEASURE_OK, MEASURE_BAD_INPUT (sizes, channels or levels out of range)
// or MEASURE_NO_MEMORY.
int render_edge_scene(const EdgeScene *scene, const SceneFrame *look, cv::Mat &frame);
int render_circle_scene(const CircleScene *scene, const SceneFrame *look, cv::Mat &frame);
int render_mark_scene(const MarkScene *scene, const SceneFrame *look, double machine_x, double machine_y,
                      double machine_z, cv::Mat &frame);

// Where the mark's centre is seen at machine position (X, Y, Z), and the scene's
// matrix at Z: the truth for the tracking and the calibration.
MeasurePoint mark_scene_pixel(const MarkScene *scene, double machine_x, double machine_y, double machine_z);
PixelMatrix mark_scene_matrix(const MarkScene *scene, double machine_z);
