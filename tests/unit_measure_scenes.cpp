// The frames with known truth that the measurements are judged on.
#include "synthetic/measure_scenes.h"

#include <gtest/gtest.h>

namespace {

SceneFrame plain_look(int width, int height)
{
    SceneFrame look;
    scene_frame_default(&look);
    look.width = width;
    look.height = height;
    return look;
}

} // namespace

TEST(MeasureScenes, EdgePixelsCoverTheirShareExactly)
{
    // A vertical edge at x = 10.25 from 0 to 200: pixel 10 spans 9.5 to 10.5, a
    // quarter of it bright.
    const SceneFrame look = plain_look(32, 32);
    EdgeScene scene = {};
    scene.point = {10.25, 0};
    scene.dark = 0;
    scene.bright = 200;
    cv::Mat frame;
    ASSERT_EQ(render_edge_scene(&scene, &look, frame), MEASURE_OK);
    EXPECT_EQ(frame.at<unsigned char>(5, 9), 0);
    EXPECT_EQ(frame.at<unsigned char>(5, 10), 50);
    EXPECT_EQ(frame.at<unsigned char>(5, 11), 200);
    // At 45 degrees through (20.25, 20): pixel (20, 20) keeps a bright corner
    // triangle of legs 0.75, 0.28125 of it; pixel (21, 20) loses a dark one of legs
    // 0.25; pixel (22, 20) lies beyond.
    scene.point = {20.25, 20};
    scene.normal_deg = 45;
    ASSERT_EQ(render_edge_scene(&scene, &look, frame), MEASURE_OK);
    EXPECT_EQ(frame.at<unsigned char>(20, 20), 56);
    EXPECT_EQ(frame.at<unsigned char>(20, 21), 194);
    EXPECT_EQ(frame.at<unsigned char>(20, 22), 200);
}

TEST(MeasureScenes, NoiseIsSeededAndFramesComeInTheWantedForm)
{
    CircleScene scene = {};
    scene.centre = {40.3, 30.7};
    scene.radius = 12;
    scene.inside = 40;
    scene.outside = 180;
    SceneFrame look = plain_look(80, 60);
    look.noise_sigma = 5;
    look.noise_seed = 17;
    cv::Mat a, b, c;
    ASSERT_EQ(render_circle_scene(&scene, &look, a), MEASURE_OK);
    ASSERT_EQ(render_circle_scene(&scene, &look, b), MEASURE_OK);
    look.noise_seed = 18;
    ASSERT_EQ(render_circle_scene(&scene, &look, c), MEASURE_OK);
    EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(a, c, cv::NORM_INF), 0);
    look.channels = 3;
    look.jpeg_quality = 80;
    ASSERT_EQ(render_circle_scene(&scene, &look, c), MEASURE_OK);
    ASSERT_EQ(c.type(), CV_8UC3);
    EXPECT_EQ(c.at<cv::Vec3b>(30, 40)[0], c.at<cv::Vec3b>(30, 40)[2]);
    EXPECT_NEAR(c.at<cv::Vec3b>(30, 40)[1], 40, 20);

    look.channels = 2;
    EXPECT_EQ(render_circle_scene(&scene, &look, c), MEASURE_BAD_INPUT);
    look.channels = 1;
    scene.inside = 300;
    EXPECT_EQ(render_circle_scene(&scene, &look, c), MEASURE_BAD_INPUT);
}

TEST(MeasureScenes, MarkSceneFollowsTheMachine)
{
    MarkScene scene = {};
    scene.matrix = {0.02, 0, 0, -0.02};
    scene.working_distance = 50;
    scene.tilt_x = 0.01;
    scene.crosshair = {40, 30};
    scene.mark = {5, 5};
    scene.mark_size = 0.6;
    scene.line_width = 0.06;
    scene.edge_softness = 0.01;
    scene.background = 200;
    scene.ink = 20;
    // Under the crosshair at the mark's position; 1 mm to its left the mark is 50 px
    // right of it; 10 mm higher the point under the crosshair moved 0.1 mm along +X
    // and a pixel covers 0.024 mm.
    MeasurePoint p = mark_scene_pixel(&scene, 5, 5, 0);
    EXPECT_NEAR(p.x, 40, 1e-12);
    EXPECT_NEAR(p.y, 30, 1e-12);
    p = mark_scene_pixel(&scene, 4, 5, 0);
    EXPECT_NEAR(p.x, 90, 1e-12);
    p = mark_scene_pixel(&scene, 5, 5, 10);
    EXPECT_NEAR(p.x, 40 - 0.1 / 0.024, 1e-9);
    EXPECT_NEAR(mark_scene_matrix(&scene, 10).xx, 0.024, 1e-15);

    const SceneFrame look = plain_look(80, 60);
    cv::Mat frame;
    ASSERT_EQ(render_mark_scene(&scene, &look, 4.6, 5.2, 0, frame), MEASURE_OK);
    const MeasurePoint centre = mark_scene_pixel(&scene, 4.6, 5.2, 0);
    EXPECT_LT(frame.at<unsigned char>((int)(centre.y + 0.5), (int)(centre.x + 0.5)), 60);
    EXPECT_EQ(frame.at<unsigned char>(2, 2), 200);
    scene.working_distance = 0;
    EXPECT_EQ(render_mark_scene(&scene, &look, 4.6, 5.2, 0, frame), MEASURE_BAD_INPUT);
}
