// Edge snap: the edge along one arm of the crosshair, to a fraction of a pixel.
//
// A band across the arm (9 pixels by default, centred on the crosshair's row or
// column with fractional weights for the outer rows, so that its middle is the
// crosshair's exact line) is averaged into a profile along the arm, one sample per
// pixel column or row; the strongest edge of that profile within the search (40
// pixels along the arm by default, where the operator points) is fitted as
// edge_profile.h describes, and a second edge of similar strength makes it ambiguous
// only within the search too. The noise the fit is judged against is the frame's own,
// measured between the band's neighbouring lines, so that structure along the arm
// (texture, a second edge, a halo) is never taken for noise. The lines of the band, each
// fitted on its own, must see one straight edge (agree on at least two of where it lies,
// how blurred and how strong it is): a reflection, a spot of dirt or a chip beside the
// edge covers only some of the lines, and their average can look like one clean step
// where no line has its edge. The edge is reported
// where it crosses the arm's centre line, which for a straight edge at any angle is where
// the arm meets it.
#pragma once

#include "measure/edge_profile.h"
#include "measure/measure_types.h"

#include <opencv2/core.hpp>

enum EdgeDirection {
    EDGE_LEFT = 0,
    EDGE_RIGHT = 1,
    EDGE_UP = 2,     // towards row 0
    EDGE_DOWN = 3,
};

struct EdgeSnapOptions {
    double band_width;      // pixels across the arm, 1 or more
    double search_length;   // pixels along the arm from the centre; 0: to the frame's border
    double search_behind;   // pixels behind the centre where an edge still counts
    double line_tolerance;  // pixels by which the band's lines' own edges may lie off one straight
                            // line and differ in blur beyond their noise (see edge_snap.cpp):
                            // more is MEASURE_LINES_DISAGREE; above 0 up to 100
    EdgeFitOptions fit;     // polarity in the direction away from the centre
};

// A band of 9 pixels, 40 pixels along the arm, 3 pixels behind, lines within 0.1 pixels
// of one straight edge, edge_fit_default_options.
void edge_snap_default_options(EdgeSnapOptions *options);

struct EdgeResult {
    int found;               // 1 with a position, 0 otherwise
    int reason;              // MeasureReason
    MeasurePoint position;   // the edge on the arm's centre line, image pixels
    double distance;         // from the crosshair centre along the arm; negative behind it
    double contrast;         // levels; positive when it is brighter beyond the edge
    double width;            // the edge's blur (Gaussian sigma), pixels
    double sigma;            // standard deviation of the position along the arm, pixels
};

// Snaps to the edge along the arm `direction` (EdgeDirection) from the crosshair
// centre (centre_x, centre_y). The whole band must lie inside the frame
// (MEASURE_OUT_OF_VIEW otherwise). Other reasons: MEASURE_BAD_FRAME,
// MEASURE_BAD_INPUT, MEASURE_LINES_DISAGREE and those of find_profile_edge.
void snap_edge(const cv::Mat &frame, double centre_x, double centre_y, int direction,
               const EdgeSnapOptions *options, EdgeResult *result);
