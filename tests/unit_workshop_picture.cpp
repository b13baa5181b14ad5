// The workshop camera's picture against the scene's truth, without the plug-in: the
// plate's edge and a hole are drawn where workshop_scene.h says the camera sees them,
// through the lens' distortion and the camera's tilt and rotation, to a small fraction
// of a pixel; and the look (noise, JPEG, light, defocus) changes the picture, never
// where things are.
#include <gtest/gtest.h>

#include <math.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

#include "workshop_renderer.h"

namespace {

const int WIDTH = 640, HEIGHT = 480;

// A camera with the lens' distortion, the tilt and the rotation, but a plain look.
WorkshopSnapshot plain_view_of(double u, double v)
{
    WorkshopSnapshot snapshot = {};
    workshop_scene_default(&snapshot.scene);
    const double lens_blur = snapshot.scene.look.lens_blur;
    snapshot.scene.look = WorkshopLook();
    snapshot.scene.look.lens_blur = lens_blur;
    double x, y, dx, dy;
    workshop_plate_to_machine(snapshot.scene, u, v, &x, &y);
    workshop_offset_at(snapshot.scene.camera, WIDTH, HEIGHT, 0, &dx, &dy);
    snapshot.position[0] = x - dx;
    snapshot.position[1] = y - dy;
    return snapshot;
}

// The plate's u at pixel (i, j).
double plate_u_at(const WorkshopSnapshot &s, double i, double j)
{
    double x, y, u, v;
    workshop_pixel_to_machine(s.scene, WIDTH, HEIGHT, s.position, i, j, &x, &y);
    workshop_machine_to_plate(s.scene, x, y, &u, &v);
    return u;
}

// Where along row j the picture's rising edge nearest the middle is: the centroid of
// its slope, which a blur symmetric about the edge leaves in place.
double rising_edge(const cv::Mat &grey, int j)
{
    const unsigned char *row = grey.ptr<unsigned char>(j);
    int steepest = WIDTH / 2 - 100;
    for (int i = WIDTH / 2 - 100; i < WIDTH / 2 + 100; ++i)
        if (row[i + 1] - row[i] > row[steepest + 1] - row[steepest])
            steepest = i;
    double weight = 0, moment = 0;
    for (int i = steepest - 5; i <= steepest + 5; ++i) {
        const double slope = fmax(0, row[i + 1] - row[i]);
        weight += slope;
        moment += slope * (i + 0.5);
    }
    return moment / weight;
}

} // namespace

TEST(WorkshopPicture, ThePlatesEdgeIsWhereTheTruthSaysAlongEveryRow)
{
    const WorkshopSnapshot snapshot = plain_view_of(0, 15);   // the left edge under the crosshair
    WorkshopRenderer renderer;
    cv::Mat grey;
    ASSERT_TRUE(workshop_render(renderer, snapshot, WIDTH, HEIGHT, 0, grey));
    ASSERT_EQ(WIDTH, grey.cols);
    ASSERT_EQ(HEIGHT, grey.rows);
    for (int j : {40, 240, 440}) {
        SCOPED_TRACE(j);
        // The truth: the pixel of row j that sees u = 0, by bisection.
        double low = 0, high = WIDTH - 1;
        for (int step = 0; step < 60; ++step) {
            const double middle = (low + high) / 2;
            (plate_u_at(snapshot, middle, j) < 0 ? low : high) = middle;
        }
        EXPECT_NEAR(low, rising_edge(grey, j), 0.03);
    }
}

TEST(WorkshopPicture, AHoleIsCentredOnItsTruePixelAndTheLookMovesNothing)
{
    const WorkshopHole &hole = workshop_hole(0);
    WorkshopSnapshot snapshot = plain_view_of(hole.u + 0.2, hole.v - 0.1);
    double x, y, truth_i, truth_j;
    workshop_plate_to_machine(snapshot.scene, hole.u, hole.v, &x, &y);
    ASSERT_TRUE(workshop_machine_to_pixel(snapshot.scene, WIDTH, HEIGHT, snapshot.position, x, y, &truth_i, &truth_j));

    WorkshopRenderer renderer;
    cv::Mat plain, looked;
    ASSERT_TRUE(workshop_render(renderer, snapshot, WIDTH, HEIGHT, 0, plain));
    WorkshopSnapshot webcam = snapshot;
    WorkshopScene defaults;
    workshop_scene_default(&defaults);
    webcam.scene.look = defaults.look;
    webcam.position[2] = 2;   // 2 mm above the focus: blurred, and the scale 3 % larger
    ASSERT_TRUE(workshop_render(renderer, webcam, WIDTH, HEIGHT, 7, looked));
    EXPECT_GT(cv::norm(plain, looked, cv::NORM_L1) / plain.total(), 2) << "the look changes the picture";

    double z2_i, z2_j;
    ASSERT_TRUE(workshop_machine_to_pixel(webcam.scene, WIDTH, HEIGHT, webcam.position, x, y, &z2_i, &z2_j));
    const struct {
        const cv::Mat *picture;
        double i, j, tolerance;
    } cases[] = {{&plain, truth_i, truth_j, 0.02},
                 // The uneven light moves where a fixed threshold meets the blurred rim.
                 {&looked, z2_i, z2_j, 0.15}};
    for (const auto &c : cases) {
        // The pixels darker than halfway between the hole and the plate, over a box round
        // the hole: their centroid, which the uneven light does not pull aside.
        double weight = 0, sum_i = 0, sum_j = 0;
        const int r = 90;
        for (int j = (int)c.j - r; j <= (int)c.j + r; ++j)
            for (int i = (int)c.i - r; i <= (int)c.i + r; ++i) {
                const double dark = c.picture->at<unsigned char>(j, i) < 95 ? 1 : 0;
                weight += dark;
                sum_i += dark * i;
                sum_j += dark * j;
            }
        EXPECT_NEAR(c.i, sum_i / weight, c.tolerance);
        EXPECT_NEAR(c.j, sum_j / weight, c.tolerance);
    }
}

// The pocket's right wall, whose top edge is a rising edge along the rows. Seen from the
// plate beside it the wall hides beneath its top edge; seen from over the pocket it shows
// between the top edge and the floor, as a band as wide as the depth times the lens'
// distance from the wall over its height. The edge is where the truth says, to the
// plate's edge's accuracy with the wall hidden; a wall in view, blurred by the floor's
// defocus, pulls the slope's centroid by about a tenth of a pixel.
TEST(WorkshopPicture, APocketsWallHidesBehindItsTopEdgeOrShowsBelowIt)
{
    const WorkshopPocket &pocket = workshop_pocket();
    const double wall_u = pocket.u + pocket.width, along_v = pocket.v + pocket.height / 2;
    const struct {
        double lens_from_wall, tolerance;
    } views[] = {{1.0, 0.03}, {-2.4, 0.2}};
    for (const auto &view : views) {
        const double lens_from_wall = view.lens_from_wall;
        SCOPED_TRACE(lens_from_wall);
        const WorkshopSnapshot snapshot = plain_view_of(wall_u + lens_from_wall, along_v);
        WorkshopRenderer renderer;
        cv::Mat grey;
        ASSERT_TRUE(workshop_render(renderer, snapshot, WIDTH, HEIGHT, 0, grey));
        const int j = HEIGHT / 2;
        double low = 0, high = WIDTH - 1;
        for (int step = 0; step < 60; ++step) {
            const double middle = (low + high) / 2;
            (plate_u_at(snapshot, middle, j) < wall_u ? low : high) = middle;
        }
        EXPECT_NEAR(low, rising_edge(grey, j), view.tolerance);
        double lens_x, lens_y, h, lens_u, lens_v;
        workshop_lens(snapshot.scene.camera, WIDTH, HEIGHT, snapshot.position, &lens_x, &lens_y, &h);
        workshop_machine_to_plate(snapshot.scene, lens_x, lens_y, &lens_u, &lens_v);
        const double band_pixels = pocket.depth * fmax(0, wall_u - lens_u) / (h + pocket.depth) /
                                   workshop_scale_at(snapshot.scene.camera, WIDTH, HEIGHT, 0);
        // The darkest pixel beside the top edge's blur against the floor beyond the band.
        const int edge = (int)floor(low), band = (int)ceil(band_pixels);
        const unsigned char *row = grey.ptr<unsigned char>(j);
        int darkest = 255;
        for (int k = 2; k <= std::max(2, band); ++k)
            darkest = std::min(darkest, (int)row[edge - k]);
        const int floor_grey = row[edge - band - 5];
        if (band_pixels > 2)
            EXPECT_LT(darkest + 8, floor_grey) << "a wall band of " << band_pixels << " pixels";
        else
            EXPECT_NEAR(darkest, floor_grey, 6) << "no wall in view: " << band_pixels << " pixels";
    }
}

// The camera's noise differs from frame to frame as a sensor's does: no frame's noise is
// another's moved, by a pixel or by many, which a comparison of two pictures of a still
// machine (the settle test) would read as the picture moving, the more so after a blur
// (the camera's focus control). On the plate's plain face the picture is its grey level
// plus the noise; every pair of frames up to FRAMES apart is correlated at every shift.
TEST(WorkshopPicture, NoFramesNoiseIsAnothersMoved)
{
    WorkshopSnapshot snapshot = plain_view_of(95, 15);   // beyond the pocket: the plain face
    snapshot.scene.look.noise_sigma = 2.5;
    const int FRAMES = 120, SIDE = 128;
    const cv::Rect middle(WIDTH / 2 - SIDE / 2, HEIGHT / 2 - SIDE / 2, SIDE, SIDE);
    WorkshopRenderer renderer;
    std::vector<cv::Mat> spectra(FRAMES);
    for (unsigned frame = 0; frame < (unsigned)FRAMES; ++frame) {
        cv::Mat grey, noise;
        ASSERT_TRUE(workshop_render(renderer, snapshot, WIDTH, HEIGHT, frame, grey));
        grey(middle).convertTo(noise, CV_32F);
        noise -= cv::mean(noise);
        noise /= cv::norm(noise);
        cv::dft(noise, spectra[frame], cv::DFT_COMPLEX_OUTPUT);
    }
    double worst = 0;
    int worst_a = 0, worst_b = 0;
    for (int a = 0; a < FRAMES; ++a)
        for (int b = a + 1; b < FRAMES; ++b) {
            cv::Mat product, correlation;
            cv::mulSpectrums(spectra[a], spectra[b], product, 0, true);
            cv::idft(product, correlation, cv::DFT_REAL_OUTPUT | cv::DFT_SCALE);
            double largest;
            cv::minMaxLoc(correlation, NULL, &largest);
            if (largest > worst) {
                worst = largest;
                worst_a = a;
                worst_b = b;
            }
        }
    // Independent noise over 128 x 128 pixels correlates by about 0.008 (1 sigma) at
    // each shift; a copy moved by a quarter of the side still by about half.
    EXPECT_LT(worst, 0.1) << "frames " << worst_a << " and " << worst_b;
}
