// Hole and boss centre: rays from the crosshair centre find the circle's edge, a
// circle is fitted to the edges found.
//
// Each ray is sampled one pixel apart (bilinear), averaging a few parallel lines one
// pixel apart. A first pass takes up to four gradient peaks per ray as candidates and
// the circle that most rays have a candidate on (of 400 circles through three
// candidates on rays well apart, those round the crosshair first); a circle the rays
// agree on that does not hold the crosshair is MEASURE_CENTRE_OUTSIDE. The second
// pass fits each ray's strongest edge within a quarter of that circle's radius of
// where the ray meets it, as edge_profile.h describes, so that other holes, a part's
// border or texture inside take no part. Edges whose
// polarity (darker or brighter outside) is that of the minority are dropped, and the
// circle is fitted to the rest as circle_fit.h describes, outliers left out. When
// more than a quarter of the edges found are outliers, they do not lie on a circle
// (MEASURE_RESIDUAL_TOO_LARGE). The centre's standard deviation per axis is the
// residual times sqrt(2 / rays used); above max_sigma it is MEASURE_TOO_UNCERTAIN.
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
    double outlier_floor;   // pixels; no ray nearer the circle than this is an outlier
    double max_sigma;       // pixels; a centre less certain than this per axis is MEASURE_TOO_UNCERTAIN
    EdgeFitOptions fit;     // polarity outwards from the centre
};

// 64 rays of 3 lines, from 3 pixels to the frame's border, at least 8 rays used,
// gaps up to 100 degrees, residual up to 0.5 pixels or 3 % of the radius (the
// larger), outliers from 0.5 pixels, the centre's standard deviation up to 0.1
// pixels (each ray's edge up to 0.5).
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
    double sigma;            // standard deviation of the centre per axis, pixels
    double out_of_roundness; // the farthest edge used outside the circle to the farthest inside, pixels
    MeasurePoint edges[MEASURE_MAX_RAYS];         // per ray, where edge_state is not RAY_NO_EDGE
    unsigned char edge_state[MEASURE_MAX_RAYS];   // RayState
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
