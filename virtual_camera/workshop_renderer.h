// The picture the workshop's camera takes (workshop_scene.h describes the scene and the
// camera): the plate is drawn once into a texture of 0.01 mm texels in plate
// coordinates and blurred by the lens for the picture's scale, and every frame looks it
// up through the camera's rays (a remap), draws the pocket the rays look into (its
// floor and walls below the plate's top), then blurs it by the defocus, lights it
// unevenly, adds noise and passes it through JPEG.
// One renderer per streaming thread; the texture is shared by all of them.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

#include "workshop_channel.h"

struct WorkshopRenderer {
    // The shared texture of this strength, blurred by the lens for this size and camera.
    cv::Mat texture;
    double texture_strength = -1, texture_blur = -1;
    // The rays of the current size and camera: slopes per pixel, as in workshop_pixel_slopes.
    int width = 0, height = 0;
    WorkshopCamera camera = {};
    cv::Mat slopes_x, slopes_y;      // CV_32F
    // The light of the current size: gain in 1/256, CV_16U.
    double light_falloff = -1, light_x = 0, light_y = 0;
    cv::Mat light;
    // The noise's levels for this sigma (CV_8S, 1 x 65536) and each pixel's index into
    // them for the current size (CV_16U), from which every frame picks noise of its own
    // (workshop_renderer.cpp).
    double noise_sigma = -1;
    cv::Mat noise_levels, noise_indices;
    // The pocket's floor for this texture strength and blur, CV_32F (workshop_renderer.cpp).
    double floor_strength = -1, floor_blur = -1;
    cv::Mat floor;
    cv::Mat map_x, map_y, small;
    std::vector<unsigned char> jpeg;
};

// Draws the picture seen with the spindle at `snapshot.position` into `grey`
// (width x height, 8-bit grey); `frame_number` picks the frame's noise. False when
// out of memory.
bool workshop_render(WorkshopRenderer &renderer, const WorkshopSnapshot &snapshot, int width, int height,
                     unsigned frame_number, cv::Mat &grey);
