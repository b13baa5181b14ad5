// Whether the picture has come to rest: how far the whole picture moved from one frame
// to the next, against what the pictures' own noise lets that shift be told from zero.
//
// A machine that has stopped still rings for a moment, and a camera may hand out frames
// exposed before the stop: the machine's own word that it stands still says nothing
// about the picture. Two frames are compared as they are: the second is fitted as the
// first shifted by (dx, dy), with a change of brightness and of gain (a camera's
// exposure), to first order in the shift. What the fit leaves over is the noise of the
// two pictures, and it gives the shift its uncertainty (with the noise's spread over
// neighbouring pixels, which a camera's filters and JPEG make): a picture at rest shows
// a shift no larger than that noise allows, a ringing one a larger shift.
#pragma once

#include <opencv2/core.hpp>

struct PictureChange {
    int known;               // 0: the pictures could not be compared (other sizes, too small, no structure)
    double shift_x, shift_y; // the picture's shift from the first frame to the second, frame pixels
    double noise;            // the rms of the change the fit does not explain, grey levels of the halved picture
    double significance;     // the shift against its uncertainty: chi-square with 2 degrees of freedom
    int still;               // known, and the shift no larger than the noise allows
};

// Above this significance two frames show a shift (a true chi-square of 2 degrees
// exceeds it once in about 3000 comparisons of pictures at rest).
const double PICTURE_SHIFT_SIGNIFICANCE = 16;

// `frame` (8 bits, 1 or 3 channels) as the comparison uses it: grey, each 2 x 2 block
// averaged, into `reduced` (CV_32F), reusing its memory. Throws what OpenCV throws when
// memory cannot be had; an unreadable frame leaves `reduced` empty.
void reduce_for_comparison(const cv::Mat &frame, cv::Mat &reduced);

// The change from `before` to `after`, both from reduce_for_comparison.
void compare_pictures(const cv::Mat &before, const cv::Mat &after, PictureChange *change);
