// What a frame of the virtual camera shows: the workshop's plate seen from where the
// simulated machine stands while a machine writes the workshop channel
// (workshop_channel.h), the moving test pattern otherwise.
#pragma once

#include <windows.h>

#include <opencv2/core.hpp>

#include "camera_controls.h"
#include "media_types.h"
#include "workshop_renderer.h"

// The streaming thread's drawing state; release it when the thread ends.
struct FramePicture {
    cv::Mat grey;       // the workshop's picture as drawn
    cv::Mat upright;    // the frame in colour, before it is stored bottom row first
    WorkshopRenderer workshop;
    WorkshopChannel *channel = NULL;
    VirtualControlValues controls;   // the camera's settings for the next frame
};

// Draws frame `frame_number` into `data`, bottom row first, as a DIB of `format`, as
// the camera's settings show it (picture_controls.h).
// False when out of memory.
bool draw_frame_picture(FramePicture &picture, BYTE *data, const FrameFormat &format, unsigned frame_number);
void release_frame_picture(FramePicture &picture);
