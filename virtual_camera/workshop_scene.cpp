/*
 * Holds the plate's features and works out which machine point a pixel sees, and back. A pixel
 * becomes a slope, which is scaled by the lens' height and added to the lens' place to give a
 * machine point. The offset, scale, defocus and crosshair matrix are taken from that same forward
 * path, and the way back is solved by iterating it, so a change to the ray model reaches all of
 * them. Nothing is kept between calls: the features are constants and the rest comes in as
 * arguments.
 */
#include "workshop_scene.h"

#include <math.h>

namespace {

const double PI = 3.14159265358979323846;

const WorkshopHole HOLES[] = {
    {7, 7, 3, 0},
    {16, 7, 5, 0.4},
    {29, 8, 8, 0.6},
    {29, 22, 14, 0},    // larger than the picture is high
};
const WorkshopBoss BOSS = {9, 21, 6, 0.25};
// The arms span u 15 to 21, between the boss's wall, which ends at u 12.25, and the large hole,
// which begins at u 22.
const WorkshopCross CROSS = {18, 20, 3, 0.06};
// Clear of every other feature and of the views along the plate's long edges (each
// some 6 mm deep): nothing else is in the picture with one of its corners.
const WorkshopPocket POCKET = {56, 9, 16, 12, 2};

double radians(double degrees) { return degrees * PI / 180; }

} // namespace

int workshop_hole_count() { return (int)(sizeof HOLES / sizeof HOLES[0]); }
// The index is not checked: it must be from 0 to workshop_hole_count() - 1.
const WorkshopHole &workshop_hole(int index) { return HOLES[index]; }
const WorkshopBoss &workshop_boss() { return BOSS; }
const WorkshopCross &workshop_cross() { return CROSS; }
const WorkshopPocket &workshop_pocket() { return POCKET; }

void workshop_scene_default(WorkshopScene *scene)
{
    WorkshopScene defaults = {};
    defaults.plate = {100, 50, 0.3};
    defaults.camera.offset_x = 28;
    defaults.camera.offset_y = 12;
    defaults.camera.view_width = 16;
    defaults.camera.working_distance = 60;
    defaults.camera.focus_z = 0;
    defaults.camera.rotation_deg = 0.8;
    defaults.camera.tilt_x_deg = 0.3;
    defaults.camera.tilt_y_deg = -0.2;
    defaults.camera.distortion = 0.01;
    defaults.look.lens_blur = 0.6;
    defaults.look.defocus_per_mm = 0.02;
    defaults.look.light_falloff = 0.25;
    defaults.look.light_x = 0.3;
    defaults.look.light_y = -0.2;
    defaults.look.noise_sigma = 2.5;
    defaults.look.jpeg_quality = 85;
    defaults.look.texture = 1;
    *scene = defaults;
}

void workshop_plate_to_machine(const WorkshopScene &scene, double u, double v, double *x, double *y)
{
    const double c = cos(radians(scene.plate.rotation_deg)), s = sin(radians(scene.plate.rotation_deg));
    *x = scene.plate.x + c * u - s * v;
    *y = scene.plate.y + s * u + c * v;
}

void workshop_machine_to_plate(const WorkshopScene &scene, double x, double y, double *u, double *v)
{
    // The inverse turn is the transposed matrix, so the corner has to be subtracted before
    // turning.
    const double c = cos(radians(scene.plate.rotation_deg)), s = sin(radians(scene.plate.rotation_deg));
    const double dx = x - scene.plate.x, dy = y - scene.plate.y;
    *u = c * dx + s * dy;
    *v = -s * dx + c * dy;
}

void workshop_pixel_slopes(const WorkshopCamera &camera, int width, int height, double i, double j, double *sx,
                           double *sy)
{
    // Both axes are divided by half the width, so pixels stay square: a corner of a 640 x 480
    // image has q = (1, 0.75) in size, |q|^2 = 1.5625, and a distortion of 0.01 stretches it by
    // 1.015625.
    const double half = width / 2.0;
    const double qx = (i - width / 2.0) / half, qy = (j - height / 2.0) / half;
    const double stretch = (1 + camera.distortion * (qx * qx + qy * qy)) * camera.view_width / 2 /
                           camera.working_distance;
    const double tx = qx * stretch, ty = qy * stretch;
    const double c = cos(radians(camera.rotation_deg)), s = sin(radians(camera.rotation_deg));
    // The minus on c * ty turns the image's downward y into the machine's upward Y.
    double x = c * tx + s * ty, y = s * tx - c * ty, z = -1;
    const double a = radians(camera.tilt_x_deg), b = radians(camera.tilt_y_deg);
    // The second lean works on z1, the result of the first, so swapping the two changes the slopes
    // slightly when both tilts are set.
    const double x1 = x * cos(a) - z * sin(a), z1 = x * sin(a) + z * cos(a);
    const double y2 = y * cos(b) - z1 * sin(b), z2 = y * sin(b) + z1 * cos(b);
    x = x1;
    y = y2;
    z = z2;
    *sx = x / -z;
    *sy = y / -z;
}

void workshop_lens(const WorkshopCamera &camera, int width, int height, const double position[3], double *x,
                   double *y, double *h)
{
    double sx, sy;
    // The crosshair's slope comes from the tilts alone. Stepping back along it by working_distance
    // makes the crosshair meet the spindle plus offset exactly at focus_z; with the default 0.3
    // degrees the lens stands about 0.31 mm short of offset_x.
    workshop_pixel_slopes(camera, width, height, width / 2.0, height / 2.0, &sx, &sy);
    *x = position[0] + camera.offset_x - camera.working_distance * sx;
    *y = position[1] + camera.offset_y - camera.working_distance * sy;
    *h = camera.working_distance + position[2] - camera.focus_z;
}

void workshop_pixel_to_machine(const WorkshopScene &scene, int width, int height, const double position[3],
                               double i, double j, double *x, double *y)
{
    double lens_x, lens_y, h, sx, sy;
    workshop_lens(scene.camera, width, height, position, &lens_x, &lens_y, &h);
    workshop_pixel_slopes(scene.camera, width, height, i, j, &sx, &sy);
    *x = lens_x + h * sx;
    *y = lens_y + h * sy;
}

bool workshop_machine_to_pixel(const WorkshopScene &scene, int width, int height, const double position[3],
                               double x, double y, double *i, double *j)
{
    // Newton's method on the forward model, from the crosshair.
    double pi = width / 2.0, pj = height / 2.0;
    // Distortion and tilt rule out a plain matrix inverse. On every failing path *i and *j are
    // left untouched.
    for (int step = 0; step < 30; ++step) {
        double fx, fy, ax, ay, bx, by;
        workshop_pixel_to_machine(scene, width, height, position, pi, pj, &fx, &fy);
        workshop_pixel_to_machine(scene, width, height, position, pi + 0.5, pj, &ax, &ay);
        workshop_pixel_to_machine(scene, width, height, position, pi, pj + 0.5, &bx, &by);
        // Differences over half a pixel, doubled to give millimetres per pixel. They only steer
        // the step: the residual below uses the exact model, so their small error doesn't shift
        // the solution.
        const double jxx = (ax - fx) * 2, jyx = (ay - fy) * 2, jxy = (bx - fx) * 2, jyy = (by - fy) * 2;
        const double det = jxx * jyy - jxy * jyx;
        if (det == 0)
            return false;
        const double ex = x - fx, ey = y - fy;
        const double di = (jyy * ex - jxy * ey) / det, dj = (-jyx * ex + jxx * ey) / det;
        pi += di;
        pj += dj;
        // A diverging search is given up once it is 100 image sizes out.
        if (fabs(pi) > 100.0 * width || fabs(pj) > 100.0 * height)
            return false;
        if (fabs(di) < 1e-9 && fabs(dj) < 1e-9) {
            *i = pi;
            *j = pj;
            return true;
        }
    }
    return false;
}

void workshop_offset_at(const WorkshopCamera &camera, int width, int height, double z, double *dx, double *dy)
{
    // With the spindle at X 0 and Y 0 the point under the crosshair is itself the offset. At
    // focus_z the tilt cancels; 10 mm higher the default camera's dx grows by about 0.05 mm.
    const double spindle[3] = {0, 0, z};
    double lens_x, lens_y, h, sx, sy;
    workshop_lens(camera, width, height, spindle, &lens_x, &lens_y, &h);
    workshop_pixel_slopes(camera, width, height, width / 2.0, height / 2.0, &sx, &sy);
    *dx = lens_x + h * sx;
    *dy = lens_y + h * sy;
}

double workshop_scale_at(const WorkshopCamera &camera, int width, int height, double z)
{
    // The plate may stay zero, since the forward model reads only the camera.
    WorkshopScene scene = {};
    scene.camera = camera;
    const double spindle[3] = {0, 0, z};
    double ax, ay, bx, by;
    workshop_pixel_to_machine(scene, width, height, spindle, width / 2.0 - 0.5, height / 2.0, &ax, &ay);
    workshop_pixel_to_machine(scene, width, height, spindle, width / 2.0 + 0.5, height / 2.0, &bx, &by);
    // The length of the step, not its X part, so that rotation_deg doesn't shrink the scale. At
    // focus_z a 16 mm view over 640 pixels gives about 0.025 mm.
    return hypot(bx - ax, by - ay);
}

double workshop_defocus_at(const WorkshopScene &scene, int width, int height, double z)
{
    // The blur in millimetres over the scale at the same height. By default, 5 mm from focus is
    // 0.1 mm, and at 640 pixels' width and 0.0271 mm per pixel that is about 3.7 pixels. The lens
    // has to be off the plate, as the scale is 0 at height 0.
    return fabs(z - scene.camera.focus_z) * scene.look.defocus_per_mm / workshop_scale_at(scene.camera, width, height, z);
}

void workshop_crosshair_matrix(const WorkshopScene &scene, int width, int height, double *xx, double *xy, double *yx,
                               double *yy)
{
    // Z is 0 here, not focus_z, so the matrix scales with focus_z when that is moved.
    const double spindle[3] = {0, 0, 0};
    double x0, y0, xi, yi, xj, yj;
    workshop_pixel_to_machine(scene, width, height, spindle, width / 2.0 - 0.5, height / 2.0, &x0, &y0);
    workshop_pixel_to_machine(scene, width, height, spindle, width / 2.0 + 0.5, height / 2.0, &xi, &yi);
    *xx = xi - x0;
    *yx = yi - y0;
    // x0 and y0 are reused as the start of the vertical step, so *xx and *yx must be stored before
    // this.
    workshop_pixel_to_machine(scene, width, height, spindle, width / 2.0, height / 2.0 - 0.5, &x0, &y0);
    workshop_pixel_to_machine(scene, width, height, spindle, width / 2.0, height / 2.0 + 0.5, &xj, &yj);
    *xy = xj - x0;
    *yy = yj - y0;
}
