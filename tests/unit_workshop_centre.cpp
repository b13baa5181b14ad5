// Find centre on the workshop camera's picture of the plate's chamfered bores, with the
// crosshair where an operator puts it and where a verified zero ends: on the centre or
// a few micrometres off it. A chamfer is a second rim as strong as the bore's own a few
// pixels outside it; the bore proper is what must be measured, on every ray.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <math.h>

#include "measure/hole_centre.h"
#include "workshop_renderer.h"

namespace {

const int WIDTH = 640, HEIGHT = 480;

struct Look {
    const char *name;
    bool noise, texture_and_light;
};

} // namespace

TEST(WorkshopCentre, AChamferedBoreIsMeasuredAtItsOwnRimWithTheCrosshairOnOrNearItsCentre)
{
    const Look looks[] = {{"texture and uneven light", false, true}, {"every look", true, true}, {"noise only", true, false}};
    WorkshopRenderer renderer;
    // Looks outside: the renderer draws its texture again for each strength.
    for (const Look &look : looks)
        for (int hole_index : {1, 2}) {
            const WorkshopHole &hole = workshop_hole(hole_index);
            ASSERT_GT(hole.chamfer, 0);
            for (double off_mm : {0.0, 0.005}) {
                SCOPED_TRACE(testing::Message() << hole.diameter << " mm bore, " << look.name << ", crosshair " << off_mm
                                                << " mm off");
                WorkshopSnapshot s = {};
                workshop_scene_default(&s.scene);
                if (!look.noise) {
                    s.scene.look.noise_sigma = 0;
                    s.scene.look.jpeg_quality = 0;
                }
                if (!look.texture_and_light) {
                    s.scene.look.texture = 0;
                    s.scene.look.light_falloff = 0;
                }
                double x, y, dx, dy, truth_i, truth_j, rim_i, rim_j;
                workshop_plate_to_machine(s.scene, hole.u + off_mm, hole.v - off_mm, &x, &y);
                workshop_offset_at(s.scene.camera, WIDTH, HEIGHT, 0, &dx, &dy);
                s.position[0] = x - dx;
                s.position[1] = y - dy;
                workshop_plate_to_machine(s.scene, hole.u, hole.v, &x, &y);
                ASSERT_TRUE(workshop_machine_to_pixel(s.scene, WIDTH, HEIGHT, s.position, x, y, &truth_i, &truth_j));
                workshop_plate_to_machine(s.scene, hole.u + hole.diameter / 2, hole.v, &x, &y);
                ASSERT_TRUE(workshop_machine_to_pixel(s.scene, WIDTH, HEIGHT, s.position, x, y, &rim_i, &rim_j));
                cv::Mat grey;
                ASSERT_TRUE(workshop_render(renderer, s, WIDTH, HEIGHT, 5, grey));

                CircleFindOptions options;
                circle_find_default_options(&options);
                CircleResult result;
                find_circle_centre(grey, WIDTH / 2, HEIGHT / 2, &options, &result);
                ASSERT_EQ(MEASURE_OK, result.reason);
                // 0.1 px is 0.0025 mm here: the uneven light moves the blurred rims a little.
                EXPECT_NEAR(truth_i, result.centre.x, 0.1);
                EXPECT_NEAR(truth_j, result.centre.y, 0.1);
                EXPECT_NEAR(hypot(rim_i - truth_i, rim_j - truth_j), result.radius, 0.5) << "the bore, not its chamfer";
                // The chamfer makes no ray's edge ambiguous.
                EXPECT_GE(result.rays_used, options.ray_count - 2);
            }
    }
}
