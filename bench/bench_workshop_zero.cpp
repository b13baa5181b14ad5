// Prints how well the plate's corner and its turn are found from edges snapped in the
// workshop camera's pictures (virtual_camera/workshop_scene.h), the way the tool
// window's Corner and Edge line modes find them: at each place the crosshair stands
// a little inside the plate, the edge is snapped along an arm, the point is taken into
// machine units through a calibration matrix and the camera offset, and the lines
// and their corner are fitted. 20 runs each, every run from other starting places
// along and inside the edges and with other noise, against the scene's truth. First
// with every imperfection on, then with none, then with one at a time, so that the
// cost of each can be seen. The machine does not move here: its backlash and ringing
// are the end-to-end tests' part. Figures only; nothing here passes or fails.
#include "measure/calibration.h"
#include "measure/edge_snap.h"
#include "measure/line_fit.h"
#include "workshop_renderer.h"

#include <opencv2/core.hpp>

#include <math.h>
#include <stdio.h>

#include <random>
#include <vector>

namespace {

const int WIDTH = 640, HEIGHT = 480;
const int RUNS = 20;
const int POINTS_PER_EDGE = 5;

struct Look {
    const char *name;
    bool distortion, tilt, noise, texture, calibration_off;
};

WorkshopScene scene_for(const Look &look)
{
    WorkshopScene scene;
    workshop_scene_default(&scene);
    if (!look.distortion)
        scene.camera.distortion = 0;
    if (!look.tilt)
        scene.camera.tilt_x_deg = scene.camera.tilt_y_deg = 0;
    if (!look.noise) {
        scene.look.noise_sigma = 0;
        scene.look.jpeg_quality = 0;
    }
    if (!look.texture) {
        scene.look.texture = 0;
        scene.look.light_falloff = 0;
    }
    return scene;
}

// The calibration the operator would have: the true matrix at the crosshair, or one
// 0.5 % off in scale.
PixelMatrix calibration_for(const WorkshopScene &scene, bool off)
{
    PixelMatrix m;
    workshop_crosshair_matrix(scene, WIDTH, HEIGHT, &m.xx, &m.xy, &m.yx, &m.yy);
    const double factor = off ? 1.005 : 1.0;
    m.xx *= factor;
    m.xy *= factor;
    m.yx *= factor;
    m.yy *= factor;
    return m;
}

struct Bench {
    WorkshopRenderer renderer;
    WorkshopSnapshot snapshot = {};
    PixelMatrix matrix;
    unsigned frame = 0;
    int refused = 0;
    cv::Mat grey;
};

// The edge snapped along `arm` with the crosshair over plate point (u, v), in machine
// units (the spindle's coordinates); false when the snap found none.
bool snap_at(Bench &b, double u, double v, int arm, MeasurePoint *point)
{
    double x, y;
    workshop_plate_to_machine(b.snapshot.scene, u, v, &x, &y);
    const WorkshopCamera &camera = b.snapshot.scene.camera;
    b.snapshot.position[0] = x - camera.offset_x;
    b.snapshot.position[1] = y - camera.offset_y;
    b.snapshot.position[2] = 0;
    if (!workshop_render(b.renderer, b.snapshot, WIDTH, HEIGHT, ++b.frame, b.grey))
        return false;
    EdgeSnapOptions options;
    edge_snap_default_options(&options);
    EdgeResult edge;
    const MeasurePoint crosshair = {WIDTH / 2.0, HEIGHT / 2.0};
    snap_edge(b.grey, crosshair.x, crosshair.y, arm, &options, &edge);
    if (!edge.found)
        return false;
    // The point under the crosshair is where the offset move would take the spindle.
    const MeasurePoint crosshair_machine = {x, y};
    *point = pixel_to_machine(&b.matrix, crosshair_machine, crosshair, edge.position);
    return true;
}

struct Figures {
    std::vector<double> corner_error_x, corner_error_y, turn_error;
};

double sigma(const std::vector<double> &errors, double *bias, double *largest)
{
    double sum = 0, squares = 0;
    *largest = 0;
    for (double e : errors) {
        sum += e;
        *largest = fabs(e) > *largest ? fabs(e) : *largest;
    }
    *bias = errors.empty() ? NAN : sum / errors.size();
    for (double e : errors)
        squares += (e - *bias) * (e - *bias);
    return errors.size() > 1 ? sqrt(squares / (errors.size() - 1)) : NAN;
}

void run_look(const Look &look)
{
    Bench b;
    b.snapshot.scene = scene_for(look);
    b.matrix = calibration_for(b.snapshot.scene, look.calibration_off);
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> inside(0.1, 0.35), along(-1.5, 1.5);
    LineOptions options;
    line_default_options(&options);
    options.max_residual = 0.02;
    Figures f;
    for (int run = 0; run < RUNS; ++run) {
        MeasurePoint left[POINTS_PER_EDGE], bottom[POINTS_PER_EDGE];
        bool all = true;
        for (int i = 0; i < POINTS_PER_EDGE && all; ++i) {
            all = snap_at(b, inside(random), 3 + 6 * i + along(random), EDGE_LEFT, &left[i]) &&
                  snap_at(b, 4 + 8 * i + along(random), inside(random), EDGE_DOWN, &bottom[i]);
        }
        LineFit left_line, bottom_line;
        CornerResult corner;
        if (all) {
            fit_line(left, POINTS_PER_EDGE, &options, &left_line);
            fit_line(bottom, POINTS_PER_EDGE, &options, &bottom_line);
            intersect_lines(&left_line, &bottom_line, 20, &corner);
        }
        if (!all || !corner.found) {
            ++b.refused;
            continue;
        }
        const WorkshopPlate &plate = b.snapshot.scene.plate;
        f.corner_error_x.push_back(corner.corner.x - plate.x);
        f.corner_error_y.push_back(corner.corner.y - plate.y);
        f.turn_error.push_back(left_line.axis_angle_deg - plate.rotation_deg);
    }
    double bias_x, bias_y, bias_turn, largest_x, largest_y, largest_turn;
    const double sx = sigma(f.corner_error_x, &bias_x, &largest_x);
    const double sy = sigma(f.corner_error_y, &bias_y, &largest_y);
    const double st = sigma(f.turn_error, &bias_turn, &largest_turn);
    printf("| %-30s | %8.4f %8.4f | %8.4f %8.4f | %8.4f | %8.5f %8.5f | %3d |\n", look.name, sx, sy, bias_x, bias_y,
           largest_x > largest_y ? largest_x : largest_y, st, bias_turn, b.refused);
}

} // namespace

int main()
{
    printf("Corner and turn of the workshop's plate from snapped edges, %d runs of %d points per edge, %dx%d\n", RUNS,
           POINTS_PER_EDGE, WIDTH, HEIGHT);
    printf("(left edge 24 mm, bottom edge 32 mm sighted; millimetres and degrees; target corner 1 sigma <= 0.003 mm)\n");
    printf("| %-30s | %17s | %17s | %8s | %17s | %3s |\n", "picture", "corner 1 sigma X Y", "corner bias X Y",
           "largest", "turn 1 sigma, bias", "ref");
    static const Look looks[] = {
        {"every imperfection", true, true, true, true, true},
        {"none", false, false, false, false, false},
        {"distortion only", true, false, false, false, false},
        {"camera tilt only", false, true, false, false, false},
        {"noise and JPEG only", false, false, true, false, false},
        {"texture and uneven light only", false, false, false, true, false},
        {"calibration 0.5 % off only", false, false, false, false, true},
    };
    for (const Look &look : looks)
        run_look(look);
    return 0;
}
