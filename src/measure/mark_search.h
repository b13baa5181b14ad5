// Mark tracking over a large frame. The correlation over the whole frame costs the
// frame's pixels times the template's: at 3840 x 2160 that is 27 times what it costs
// at 640 x 480, far more than a host period. Here the mark is first found in the frame
// reduced by a whole factor, with its template reduced alike, and then tracked at full
// size in a small area round where it was found; the result is the full-size one
// (position, size, score), so the accuracy is that of track_mark.
#pragma once

#include "measure/mark_tracking.h"

// As track_mark. A frame small enough for a whole-frame search, or options with a
// search radius of their own, go to track_mark directly.
void track_mark_in_frame(const cv::Mat &frame, const MarkTemplate *mark, const MarkTrackOptions *options,
                         MarkPosition *position);
