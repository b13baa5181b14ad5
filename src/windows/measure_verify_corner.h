// The corner measured again for the verified zero (windows/measure_verify.h): the
// corner of the Corner mode's result, brought under the crosshair, measured in one
// picture. Its two edges run from the corner, one nearer the picture's rows along the
// crosshair's horizontal arm, the other along its vertical arm; which way each runs
// from the corner (left or right, up or down) is the side of the corner its points
// lay on. Along each edge the snap runs across it at places spread from the corner
// outwards (as Points along the arm snaps), on that side only, since beyond the corner
// there is no edge, and within the middle half of the picture; each edge's points give
// its line (measure/line_fit.h) and the corner is where the two meet, with the
// standard deviation the lines' fits give it. A first pass places the snaps by the
// corner as found before, a second by the corner this picture gave. Host's thread,
// except the run and average functions (the worker).
#pragma once

#include "capture/measure_job.h"
#include "measure/edge_snap.h"
#include "measure/line_fit.h"

struct CornerVerifyRequest {
    EdgeSnapOptions snap;
    LineOptions line;
    MeasurePoint corner;       // the corner found, spindle coordinates in the DROs' frame
    MeasurePoint along[2];     // unit vectors from it along its first and its second edge
};
struct CornerVerifyFound {
    LineFit lines[2];          // the edges along the horizontal and the vertical arm
    CornerResult corner;
};

// The Corner mode's corner: MEASURE_OK, MEASURE_NOTHING_TO_ACT_ON without one, or
// MEASURE_CORNER_NOT_IN_VIEW when an edge's points do not tell which side of the corner
// the edge is on (they lie about the corner).
int prepare_verify_corner(MeasureRequest *request);
// MEASURE_CORNER_NOT_IN_VIEW for a corner outside the middle half of the picture or
// edges that do not run one along each arm; MEASURE_CORNER_EDGE_NOT_FOUND for an edge
// with fewer than three points found along its arm; the fit's and the intersection's
// refusals.
int run_verify_corner(const cv::Mat &frame, const MeasureRequest &request, MeasureResult *result);
// The frames' corners made one (capture/measure_job.h's measure_frame_mean, per axis).
int average_verify_corner(const MeasureResult *frames, int count, MeasureResult *result);
// A refusal in the message line; the corner measured goes to the verification.
void deliver_verify_corner(const MeasureResult &result);
