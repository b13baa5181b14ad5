// The workshop's scene and its truth: an aluminium plate on the machine's table and a
// camera fixed beside the spindle, looking down at it. The camera draws it
// (workshop_renderer.h); the machine, the tests and the benchmarks compute from the
// same functions where everything is, so that what the picture shows and what the
// truth says cannot drift apart. Plain arithmetic, no OpenCV.
//
// The plate. Plate coordinates (u, v) in millimetres have their origin at the plate's
// lower-left corner, u along its bottom edge, v along its left edge; the plate is
// WORKSHOP_PLATE_WIDTH by WORKSHOP_PLATE_HEIGHT and its top is the focus plane. Its
// corner stands at machine (plate.x, plate.y), its u axis turned counter-clockwise from
// +X by plate.rotation_deg. On it: the holes of workshop_holes() (each with an optional
// chamfer, a ring round the hole proper), a boss (a raised round face with a dark
// side wall round it), a scribed cross (two thin dark lines), all within 40 mm of the
// plate's left end, and a rectangular pocket beyond them, whose four sharp inside
// corners are the corners a machinist zeroes on inside a part. Every outline on the
// plate's top is where the picture's brightness is halfway between the two sides; the
// pocket's outline is the top edge of its walls, which hides the wall beneath it from
// a lens over the plate beside it.
//
// The camera. Its image's pixel (i, j) has its centre at (i, j); the crosshair, the
// image centre, is at (width / 2, height / 2). A pixel is seen along a ray:
//   q = ((i - width / 2), (j - height / 2)) / (width / 2), radial distortion
//   t = q * (1 + distortion * |q|^2) * (view_width / 2) / working_distance,
//   in machine axes, turned by rotation_deg, image y along -Y:
//   d = (cos r * tx + sin r * ty, sin r * tx - cos r * ty, -1),
//   then leaned by tilt_x_deg about the Y axis (towards +X) and by tilt_y_deg about
//   the X axis (towards +Y). The ray meets the plate's top at lens + h * (dx, dy) / -dz,
//   where h = working_distance + (Z - focus_z) is the lens' height over it and the
//   lens stands where, at the focus height, the image centre sees the spindle's X and
//   Y plus (offset_x, offset_y). So a positive distortion is barrel-shaped, the offset
//   is exact at focus_z and changes with Z by the tilt, and the scale grows with Z.
// The look: the lens' own blur of lens_blur pixels (Gaussian sigma at the focus height,
// made on the plate before the pixels look at it, so that an edge's place between two
// pixels shows in both), a blur (Gaussian sigma) of defocus_per_mm millimetres on the
// plate per millimetre of Z away from focus_z, light falling off by light_falloff towards the corners (light_x and
// light_y place its brightest point, in half-widths from the centre), Gaussian noise
// of noise_sigma grey levels, a JPEG round trip at jpeg_quality (0: none), and the
// brushed texture at `texture` times its full strength (0: plain faces).
#pragma once

struct WorkshopPlate {
    double x, y;            // machine position of the corner (0, 0)
    double rotation_deg;
};

struct WorkshopCamera {
    double offset_x, offset_y;   // table point under the crosshair minus the spindle, at focus_z
    double view_width;           // millimetres across the image at focus_z
    double working_distance;     // lens over the plate's top at focus_z
    double focus_z;              // machine Z at which the plate's top is sharp
    double rotation_deg;
    double tilt_x_deg, tilt_y_deg;
    double distortion;
};

struct WorkshopLook {
    double lens_blur;            // pixels (Gaussian sigma), in focus
    double defocus_per_mm;
    double light_falloff;
    double light_x, light_y;
    double noise_sigma;
    double jpeg_quality;
    double texture;
};

struct WorkshopScene {
    WorkshopPlate plate;
    WorkshopCamera camera;
    WorkshopLook look;
};

// Long enough for an edge to be sighted 100 mm apart; the features sit near its left end.
enum { WORKSHOP_PLATE_WIDTH = 120, WORKSHOP_PLATE_HEIGHT = 30 };

struct WorkshopHole {
    double u, v;            // centre on the plate
    double diameter;        // of the hole proper
    double chamfer;         // width of the chamfer ring outside it, 0 for none
};

struct WorkshopBoss {
    double u, v, diameter, wall;   // wall: the dark side wall's width outside the face
};

struct WorkshopCross {
    double u, v, arm, line_width;  // arms reach `arm` from the centre each way
};

// Milled into the plate's top, its sides along u and v, its corners sharp: a floor
// `depth` below the top, walls straight down to it. The camera sees into it as a lens
// does (workshop_renderer.h): a wall that faces the lens shows between its top edge and
// the floor, the floor seen through the opening lies where the ray meets it, blurred
// by its own defocus and darker near the walls, which shade it.
struct WorkshopPocket {
    double u, v;            // its lower-left corner on the plate
    double width, height;   // along u and v
    double depth;
};

// The least noise the virtual camera's frames have, whatever noise_sigma says, in grey
// levels: a sensor's last bit always flickers. Without it the camera would hand out the
// same frame again while the machine stands still, which the plug-in takes for a driver
// that hangs (no new frame to measure, and after a while a lost signal). The renderer
// itself draws what it is told, so that its geometry can be checked without noise.
const double WORKSHOP_LEAST_NOISE = 0.5;

// The plate's features, the same for every scene.
int workshop_hole_count();
const WorkshopHole &workshop_hole(int index);
const WorkshopBoss &workshop_boss();
const WorkshopCross &workshop_cross();
const WorkshopPocket &workshop_pocket();

// A good camera of the workshop over a plate on a well-placed table.
void workshop_scene_default(WorkshopScene *scene);

// Plate coordinates to machine coordinates and back.
void workshop_plate_to_machine(const WorkshopScene &scene, double u, double v, double *x, double *y);
void workshop_machine_to_plate(const WorkshopScene &scene, double x, double y, double *u, double *v);

// Where the ray of pixel (i, j) meets the plate's top, per millimetre of height
// above it, relative to the lens: the slopes (dx, dy) / -dz.
void workshop_pixel_slopes(const WorkshopCamera &camera, int width, int height, double i, double j, double *sx,
                           double *sy);
// The lens' X and Y and its height over the plate when the spindle is at `position`.
void workshop_lens(const WorkshopCamera &camera, int width, int height, const double position[3], double *x,
                   double *y, double *h);
// The machine point seen at pixel (i, j) of a width x height image with the spindle at
// `position` (X, Y, Z).
void workshop_pixel_to_machine(const WorkshopScene &scene, int width, int height, const double position[3],
                               double i, double j, double *x, double *y);
// The pixel that sees machine point (x, y); false when no pixel of the ray model does
// (far outside the picture).
bool workshop_machine_to_pixel(const WorkshopScene &scene, int width, int height, const double position[3],
                               double x, double y, double *i, double *j);
// The camera's offset at machine height z: the point under the crosshair minus the
// spindle's X and Y.
void workshop_offset_at(const WorkshopCamera &camera, int width, int height, double z, double *dx, double *dy);
// Millimetres per pixel at the crosshair along the image's x at height z.
double workshop_scale_at(const WorkshopCamera &camera, int width, int height, double z);
// The camera's true pixel-to-machine matrix at the crosshair at Z 0 (machine
// millimetres per pixel: X and Y per image x, X and Y per image y), what a perfect
// calibration there would give.
void workshop_crosshair_matrix(const WorkshopScene &scene, int width, int height, double *xx, double *xy, double *yx,
                               double *yy);
// The defocus blur (sigma, pixels of a width x height image) at machine height z.
double workshop_defocus_at(const WorkshopScene &scene, int width, int height, double z);
