#include "frame_picture.h"

#include <exception>

#include "picture_controls.h"
#include "synthetic/test_pattern.h"

bool draw_frame_picture(FramePicture &picture, BYTE *data, const FrameFormat &format, unsigned frame_number)
{
    // A machine may start after the camera: look for its channel at every frame until
    // there is one.
    if (!picture.channel)
        picture.channel = workshop_channel_open();
    WorkshopSnapshot snapshot;
    if (picture.channel && workshop_channel_read(picture.channel, &snapshot)) {
        if (!workshop_render(picture.workshop, snapshot, format.width, format.height, frame_number, picture.upright))
            return false;
        try {
            apply_picture_controls(picture.upright, picture.controls, frame_number);
        } catch (const std::exception &) {
            return false;
        }
        workshop_store_bottom_up(picture.upright, data, frame_stride(format));
        workshop_channel_count_frame(picture.channel);
        return true;
    }
    try {
        picture.upright.create(format.height, format.width, CV_8UC3);
        draw_test_pattern(picture.upright, frame_number);
        apply_picture_controls(picture.upright, picture.controls, frame_number);
        cv::Mat rows(format.height, format.width, CV_8UC3, data, (size_t)frame_stride(format));
        cv::flip(picture.upright, rows, 0);
        return true;
    } catch (const std::exception &) {  // out of memory for the picture
        return false;
    }
}

void release_frame_picture(FramePicture &picture)
{
    workshop_channel_release(picture.channel);
    picture.channel = NULL;
}
