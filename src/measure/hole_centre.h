// Hole and boss centre: rays from the crosshair centre find the circle's edge, a
// circle is fitted to the edges found.
//
// Each ray is sampled one pixel apart (bilinear), averaging a few parallel lines one
// pixel apart. A first pass takes up to four gradient peaks per ray as candidates and
// the circle that most rays have a candidate on (of 400 circles through three
// candidates on rays well apart, those round the crosshair first); a circle the rays
// agree on that does not hold the crosshair is MEASURE_CENTRE_OUTSIDE. A bore with a
// chamfer or a step shows several concentric rims that most rays see: of those, the
// one with the largest gradient summed over its rays is taken (the bore proper inside
// a chamfer that is fainter than it), and the second pass searches each ray only up
// to half way to the next rim on either side. It fits each ray's strongest edge
// within that band (at most a quarter of the circle's radius) of where the ray meets
// the circle, as edge_profile.h describes, so that other holes, a part's border,
// texture inside or the chamfer's other rim take no part. Edges whose
// polarity (darker or brighter outside) is that of the minority are dropped, and the
// rest are fitted as the rim of fit_circle_weighted (circle_fit.h): each edge weighted
// by its own standard deviation, an oval or three-lobed rim taken as such, edges that
// disagree with the rim by more than their deviation and the others' scatter allow
// left out, round after round. When more than a quarter of the edges found are left
// out, they do not lie on a circle (MEASURE_RESIDUAL_TOO_LARGE). A rim farther from
// round than max_residual (or its share of the radius) is refused the same way when
// its centre depends on how its irregular parts are seen: when the rim model leaves
// that much unexplained, or when the gaps between the rays used would let that much
// out-of-roundness, lying in a harmonic the model leaves out, move the centre by more
// than max_sigma; and when edges left out side by side (a dent, a flat) would, taken
// in, give a fit of their own that keeps them with the centre farther than max_sigma
// away. An oval or lobed rim seen all round is measured. The centre's standard
// deviation comes from the fit (the edges' own deviations, their scatter beyond that,
// and how much neighbouring edges share it: a dent or a shadow moves several at
// once); above max_sigma it is MEASURE_TOO_UNCERTAIN. The out-of-roundness is
// reported either way.
#pragma once

#include "measure/calibration.h"
#include "measure/circle_fit.h"
#include "measure/edge_profile.h"
#include "measure/measure_types.h"

#include <opencv2/core.hpp>

enum {
    MEASURE_MAX_RAYS = 256,
};

enum RayState {
    RAY_NO_EDGE = 0,
    RAY_USED = 1,
    RAY_DROPPED = 2,    // an edge, left out of the fit (minority polarity or outlier)
};

struct CircleFindOptions {
    int ray_count;          // 8 to MEASURE_MAX_RAYS, at regular angles from 0 (along +x)
    int ray_lines;          // parallel lines averaged per ray, odd, 1 to 9
    double min_radius;      // pixels from the centre where the search begins
    double max_radius;      // pixels where it ends; 0: where each ray leaves the frame
    int min_rays;           // fewer rays used: MEASURE_TOO_FEW_EDGES
    double max_gap_deg;     // a larger angle without a ray used: MEASURE_POOR_COVERAGE
    double max_residual;    // pixels, root mean square: MEASURE_RESIDUAL_TOO_LARGE above this
    double max_residual_share; // ... and above this share of the radius
    double outlier_floor;   // pixels; in the fit's first round no ray nearer the circle than this is an outlier
    double max_sigma;       // pixels; a centre less certain than this per axis is MEASURE_TOO_UNCERTAIN
    EdgeFitOptions fit;     // polarity outwards from the centre
};

// 64 rays of 3 lines, from 3 pixels to the frame's border, at least 8 rays used,
// gaps up to 100 degrees, residual up to 0.3 pixels or 2 % of the radius (the
// larger), outliers from 0.5 pixels (in the fit's first round), the centre's
// standard deviation up to 0.1 pixels (each ray's edge up to 0.5).
void circle_find_default_options(CircleFindOptions *options);

struct CircleResult {
    int found;
    int reason;              // MeasureReason
    MeasurePoint centre;     // image pixels
    double radius;
    double residual;         // pixels, root mean square, of the rays used
    int rays_cast;
    int rays_used;
    double contrast;         // mean level outside minus inside: positive for a dark hole
    double sigma;            // standard deviation of the centre, the larger axis', pixels
    double out_of_roundness; // the farthest edge used outside the circle to the farthest inside, pixels
    MeasurePoint edges[MEASURE_MAX_RAYS];         // per ray, where edge_state is not RAY_NO_EDGE
    unsigned char edge_state[MEASURE_MAX_RAYS];   // RayState
    unsigned char ray_reason[MEASURE_MAX_RAYS];   // for RAY_NO_EDGE: why the ray's edge was refused
                                                  // (MeasureReason; MEASURE_OUT_OF_VIEW: not searched)
};

// Finds the hole or boss around the crosshair centre (centre_x, centre_y), which
// must lie inside it (MEASURE_CENTRE_OUTSIDE otherwise).
void find_circle_centre(const cv::Mat &frame, double centre_x, double centre_y, const CircleFindOptions *options,
                        CircleResult *result);

struct MachineCircle {
    int found;
    int reason;              // MEASURE_OK, MEASURE_BAD_INPUT (no circle found), MEASURE_NO_CALIBRATION,
                             // MEASURE_TOO_FEW_POINTS, MEASURE_COLLINEAR_POINTS
    MeasurePoint centre;     // machine coordinates
    double diameter;
    double residual;         // machine units, root mean square
};

// The circle `found` in machine units: its edges (the rays used) taken through the
// pixel-to-machine matrix (pixel_to_machine) and fitted again there, so that pixels
// that are not square or a skewed image still give the true diameter.
void circle_in_machine_units(const CircleResult *found, const PixelMatrix *matrix, MeasurePoint crosshair_machine,
                             MeasurePoint crosshair_pixel, MachineCircle *circle);
