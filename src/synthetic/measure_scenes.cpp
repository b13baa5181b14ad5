#include "synthetic/measure_scenes.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <math.h>

#include <exception>
#include <vector>

namespace {

const int MAX_SCENE_SIDE = 4096;
const int RAMP_STEPS = 32;       // points across a chamfer's ramp
const int BLUR_STEPS = 64;       // points across the blur's Gaussian
const int MARK_SUBSAMPLES = 4;   // per pixel and axis near the mark's edges
const double SQRT_HALF = 0.70710678118654752440;
const double RADIANS_PER_DEGREE = 0.017453292519943295770;

// sqrt(x^2 + y^2): the C library's hypot is many times slower, and these lengths
// (pixels and machine units) are far from overflowing.
double length(double x, double y)
{
    return sqrt(x * x + y * y);
}

cv::Mat g_scene;       // the drawn scene, float levels
cv::Mat g_noise;
cv::Mat g_levels;      // 8 bits, grey
std::vector<unsigned char> g_jpeg;

bool level_valid(double level)
{
    return level >= 0 && level <= 255;
}

bool look_valid(const SceneFrame *look)
{
    return look && look->width >= 1 && look->width <= MAX_SCENE_SIDE && look->height >= 1 &&
           look->height <= MAX_SCENE_SIDE && (look->channels == 1 || look->channels == 3) &&
           is_finite(look->gradient_x) && is_finite(look->gradient_y) && look->blur_sigma >= 0 &&
           look->blur_sigma <= 100 && look->noise_sigma >= 0 && look->noise_sigma <= 255 && look->jpeg_quality >= 0 && look->jpeg_quality <= 100;
}

bool flaws_valid(const SceneFlaws &f)
{
    return f.chamfer_width >= 0 && f.chamfer_width < 1e4 && f.burr_offset >= 0 && f.burr_offset < 1e4 &&
           f.burr_width >= 0 && f.burr_width < 1e4 && level_valid(f.burr_level) && is_finite(f.reflection.x) &&
           is_finite(f.reflection.y) && f.reflection_radius >= 0 && f.reflection_radius < 1e5;
}

// Distribution function, at u, of the distance along a direction (a = |cos|, b = |sin|
// of its angle) of a point spread evenly over a unit pixel square round the origin:
// the fraction of the pixel that lies below u.
double square_cdf(double u, double a, double b)
{
    if (a < b) {
        const double swap = a;
        a = b;
        b = swap;
    }
    const double outer = 0.5 * (a + b), inner = 0.5 * (a - b);
    if (u <= -outer)
        return 0;
    if (u >= outer)
        return 1;
    if (b < 1e-12)
        return u / a + 0.5;
    if (u < -inner)
        return (u + outer) * (u + outer) / (2 * a * b);
    if (u > inner)
        return 1 - (outer - u) * (outer - u) / (2 * a * b);
    return b / (2 * a) + (u + inner) / a;
}

// The same for a step spread into a linear ramp `width` wide.
double ramp_cdf(double u, double width, double a, double b)
{
    if (width <= 0)
        return square_cdf(u, a, b);
    const double reach = 0.5 * (a + b) + 0.5 * width;
    if (u <= -reach)
        return 0;
    if (u >= reach)
        return 1;
    double sum = 0;
    for (int i = 0; i < RAMP_STEPS; ++i)
        sum += square_cdf(u - width * ((i + 0.5) / RAMP_STEPS - 0.5), a, b);
    return sum / RAMP_STEPS;
}

// The lens's blur, a Gaussian, as weights at evenly spaced offsets to 4 sigma.
struct Blur {
    double sigma;
    double offsets[BLUR_STEPS];
    double weights[BLUR_STEPS];
};

void make_blur(double sigma, Blur *blur)
{
    blur->sigma = sigma;
    double total = 0;
    for (int i = 0; i < BLUR_STEPS; ++i) {
        const double t = 8 * ((i + 0.5) / BLUR_STEPS - 0.5);
        blur->offsets[i] = t * sigma;
        blur->weights[i] = exp(-0.5 * t * t);
        total += blur->weights[i];
    }
    for (int i = 0; i < BLUR_STEPS; ++i)
        blur->weights[i] /= total;
}

// The step (or ramp) blurred before the pixel averages it, as a lens blurs the
// picture before the sensor's pixels sample it.
double blurred_cdf(double u, double width, double a, double b, const Blur &blur)
{
    if (blur.sigma <= 0)
        return ramp_cdf(u, width, a, b);
    const double reach = 0.5 * (a + b) + 0.5 * width + 4 * blur.sigma;
    if (u <= -reach)
        return 0;
    if (u >= reach)
        return 1;
    double sum = 0;
    for (int i = 0; i < BLUR_STEPS; ++i)
        sum += blur.weights[i] * ramp_cdf(u - blur.offsets[i], width, a, b);
    return sum;
}

// A profile across a boundary: `base` far on its negative side, plus steps.
struct ProfileStep {
    double at, height, ramp;
};
struct Profile {
    double base;
    ProfileStep steps[3];
    int count;
};

void build_profile(double low, double high, const SceneFlaws &flaws, Profile *profile)
{
    profile->base = low;
    profile->steps[0] = {0, high - low, flaws.chamfer_width};
    profile->count = 1;
    if (flaws.burr_offset > 0 && flaws.burr_width > 0) {
        const double rise = flaws.burr_level - high;
        profile->steps[1] = {flaws.burr_offset - 0.5 * flaws.burr_width, rise, 0};
        profile->steps[2] = {flaws.burr_offset + 0.5 * flaws.burr_width, -rise, 0};
        profile->count = 3;
    }
}

// The pixel's mean level for a pixel centre at distance d from the boundary along the
// normal (a, b as in square_cdf).
double pixel_level(const Profile &profile, double d, double a, double b, const Blur &blur)
{
    double level = profile.base;
    for (int i = 0; i < profile.count; ++i)
        level += profile.steps[i].height * blurred_cdf(d - profile.steps[i].at, profile.steps[i].ramp, a, b, blur);
    return level;
}

// A saturated disc drawn over the scene.
void draw_reflection(const SceneFlaws &flaws, const Blur &blur, cv::Mat &scene)
{
    if (flaws.reflection_radius <= 0)
        return;
    for (int y = 0; y < scene.rows; ++y) {
        float *row = scene.ptr<float>(y);
        for (int x = 0; x < scene.cols; ++x) {
            const double dx = x - flaws.reflection.x, dy = y - flaws.reflection.y;
            const double rho = length(dx, dy);
            const double d = rho - flaws.reflection_radius;
            if (d > 1 + 4 * blur.sigma)
                continue;
            const double a = rho > 0 ? fabs(dx) / rho : 1, b = rho > 0 ? fabs(dy) / rho : 0;
            const double cover = blurred_cdf(-d, 0, a, b, blur);
            row[x] = (float)(row[x] * (1 - cover) + 255 * cover);
        }
    }
}

// Lighting, noise, 8 bits, JPEG, channels: g_scene into `frame`.
void finish_frame(const SceneFrame *look, cv::Mat &frame)
{
    if (look->gradient_x != 0 || look->gradient_y != 0) {
        const double xc = 0.5 * (look->width - 1), yc = 0.5 * (look->height - 1);
        for (int y = 0; y < g_scene.rows; ++y) {
            float *row = g_scene.ptr<float>(y);
            for (int x = 0; x < g_scene.cols; ++x)
                row[x] = (float)(row[x] * (1 + look->gradient_x * (x - xc) + look->gradient_y * (y - yc)));
        }
    }
    const cv::Mat *image = &g_scene;
    if (look->noise_sigma > 0) {
        g_noise.create(g_scene.rows, g_scene.cols, CV_32F);
        cv::RNG random(look->noise_seed);
        random.fill(g_noise, cv::RNG::NORMAL, 0, look->noise_sigma);
        cv::add(*image, g_noise, g_noise);
        image = &g_noise;
    }
    image->convertTo(g_levels, CV_8U);
    if (look->jpeg_quality > 0) {
        const std::vector<int> parameters = {cv::IMWRITE_JPEG_QUALITY, look->jpeg_quality};
        cv::imencode(".jpg", g_levels, g_jpeg, parameters);
        cv::imdecode(g_jpeg, cv::IMREAD_GRAYSCALE, &g_levels);
    }
    if (look->channels == 3)
        cv::cvtColor(g_levels, frame, cv::COLOR_GRAY2BGR);
    else
        g_levels.copyTo(frame);
}

PixelMatrix scaled(const PixelMatrix &m, double factor)
{
    PixelMatrix s = {m.xx * factor, m.xy * factor, m.yx * factor, m.yy * factor};
    return s;
}

double box_distance(double x, double y, double half_x, double half_y)
{
    const double qx = fabs(x) - half_x, qy = fabs(y) - half_y;
    const double outside = length(fmax(qx, 0.0), fmax(qy, 0.0));
    return outside + fmin(fmax(qx, qy), 0.0);
}

// Signed distance (negative inside) from the mark: a cross of two bars and a ring.
double mark_distance(const MarkScene *scene, double x, double y)
{
    const double half_length = 0.5 * scene->mark_size, half_width = 0.5 * scene->line_width;
    const double bars = fmin(box_distance(x, y, half_length, half_width), box_distance(x, y, half_width, half_length));
    const double ring = fabs(length(x, y) - 0.3 * scene->mark_size) - half_width;
    return fmin(bars, ring);
}

// Beyond this many soft-edge widths from the mark's edge a level is the background's
// or the ink's to within 1e-9 of their difference.
const double SOFT_REACH = 6;

double mark_level(const MarkScene *scene, double softness, double x, double y)
{
    const double distance = mark_distance(scene, x, y);
    if (distance > SOFT_REACH * softness)
        return scene->background;
    if (distance < -SOFT_REACH * softness)
        return scene->ink;
    const double cover = 0.5 * erfc(distance / softness * SQRT_HALF);
    return scene->background + (scene->ink - scene->background) * cover;
}

bool mark_scene_valid(const MarkScene *s)
{
    const double det = s->matrix.xx * s->matrix.yy - s->matrix.xy * s->matrix.yx;
    return is_finite(det) && det != 0 && is_finite(s->reference_z) && s->working_distance > 0 && is_finite(s->tilt_x) &&
           is_finite(s->tilt_y) && is_finite(s->crosshair.x) && is_finite(s->crosshair.y) && is_finite(s->mark.x) &&
           is_finite(s->mark.y) && s->mark_size > 0 && s->line_width > 0 && s->edge_softness > 0 &&
           level_valid(s->background) && level_valid(s->ink);
}

} // namespace

void scene_frame_default(SceneFrame *frame)
{
    *frame = SceneFrame();
    frame->width = 640;
    frame->height = 480;
    frame->channels = 1;
}

int render_edge_scene(const EdgeScene *scene, const SceneFrame *look, cv::Mat &frame)
{
    if (!scene || !look_valid(look) || !is_finite(scene->point.x) || !is_finite(scene->point.y) ||
        !is_finite(scene->normal_deg) || !level_valid(scene->dark) || !level_valid(scene->bright) ||
        !flaws_valid(scene->flaws))
        return MEASURE_BAD_INPUT;
    try {
        g_scene.create(look->height, look->width, CV_32F);
        Profile profile;
        build_profile(scene->dark, scene->bright, scene->flaws, &profile);
        Blur blur;
        make_blur(look->blur_sigma, &blur);
        const double nx = cos(scene->normal_deg * RADIANS_PER_DEGREE), ny = sin(scene->normal_deg * RADIANS_PER_DEGREE);
        for (int y = 0; y < look->height; ++y) {
            float *row = g_scene.ptr<float>(y);
            for (int x = 0; x < look->width; ++x) {
                const double d = (x - scene->point.x) * nx + (y - scene->point.y) * ny;
                row[x] = (float)pixel_level(profile, d, fabs(nx), fabs(ny), blur);
            }
        }
        draw_reflection(scene->flaws, blur, g_scene);
        finish_frame(look, frame);
    } catch (const std::exception &) {
        return MEASURE_NO_MEMORY;
    }
    return MEASURE_OK;
}

int render_circle_scene(const CircleScene *scene, const SceneFrame *look, cv::Mat &frame)
{
    if (!scene || !look_valid(look) || !is_finite(scene->centre.x) || !is_finite(scene->centre.y) ||
        !(scene->radius > 0 && scene->radius < 1e5) || !level_valid(scene->inside) || !level_valid(scene->outside) ||
        !flaws_valid(scene->flaws))
        return MEASURE_BAD_INPUT;
    try {
        g_scene.create(look->height, look->width, CV_32F);
        Profile profile;
        build_profile(scene->inside, scene->outside, scene->flaws, &profile);
        Blur blur;
        make_blur(look->blur_sigma, &blur);
        for (int y = 0; y < look->height; ++y) {
            float *row = g_scene.ptr<float>(y);
            for (int x = 0; x < look->width; ++x) {
                const double dx = x - scene->centre.x, dy = y - scene->centre.y;
                const double rho = length(dx, dy);
                const double a = rho > 0 ? fabs(dx) / rho : 1, b = rho > 0 ? fabs(dy) / rho : 0;
                row[x] = (float)pixel_level(profile, rho - scene->radius, a, b, blur);
            }
        }
        draw_reflection(scene->flaws, blur, g_scene);
        finish_frame(look, frame);
    } catch (const std::exception &) {
        return MEASURE_NO_MEMORY;
    }
    return MEASURE_OK;
}

PixelMatrix mark_scene_matrix(const MarkScene *scene, double machine_z)
{
    return scaled(scene->matrix, (scene->working_distance + machine_z - scene->reference_z) / scene->working_distance);
}

MeasurePoint mark_scene_pixel(const MarkScene *scene, double machine_x, double machine_y, double machine_z)
{
    const PixelMatrix a = mark_scene_matrix(scene, machine_z);
    const double rise = machine_z - scene->reference_z;
    const double gx = scene->mark.x - (machine_x + rise * scene->tilt_x);
    const double gy = scene->mark.y - (machine_y + rise * scene->tilt_y);
    const double det = a.xx * a.yy - a.xy * a.yx;
    MeasurePoint pixel;
    pixel.x = scene->crosshair.x + (a.yy * gx - a.xy * gy) / det;
    pixel.y = scene->crosshair.y + (-a.yx * gx + a.xx * gy) / det;
    return pixel;
}

int render_mark_scene(const MarkScene *scene, const SceneFrame *look, double machine_x, double machine_y,
                      double machine_z, cv::Mat &frame)
{
    if (!scene || !look_valid(look) || !mark_scene_valid(scene) || !is_finite(machine_x) || !is_finite(machine_y) ||
        !is_finite(machine_z) || !(scene->working_distance + machine_z - scene->reference_z > 0))
        return MEASURE_BAD_INPUT;
    const PixelMatrix a = mark_scene_matrix(scene, machine_z);
    const double rise = machine_z - scene->reference_z;
    // The mark's coordinates of the crosshair's point, and their change per pixel.
    const double origin_x = machine_x + rise * scene->tilt_x - scene->mark.x;
    const double origin_y = machine_y + rise * scene->tilt_y - scene->mark.y;
    // A pixel's footprint on the table; beyond this and the soft edge's reach a pixel
    // is flat enough for one sample.
    const double footprint = fmax(length(a.xx, a.yx), length(a.xy, a.yy));
    // The lens's blur widens the mark's soft edges (in machine units at this height).
    const double blur = look->blur_sigma * sqrt(fabs(a.xx * a.yy - a.xy * a.yx));
    const double softness = sqrt(scene->edge_softness * scene->edge_softness + blur * blur);
    const double flat_beyond = 4 * softness + footprint;
    // Every point of the mark lies within `outer` of its centre: a pixel farther than
    // that plus both reaches is plain background, without working out its distance.
    const double half_length = 0.5 * scene->mark_size, half_width = 0.5 * scene->line_width;
    const double outer = fmax(length(half_length, half_width), 0.3 * scene->mark_size + half_width);
    const double background_beyond = outer + fmax(flat_beyond, SOFT_REACH * softness);
    try {
        g_scene.create(look->height, look->width, CV_32F);
        for (int y = 0; y < look->height; ++y) {
            float *row = g_scene.ptr<float>(y);
            for (int x = 0; x < look->width; ++x) {
                const double qx = x - scene->crosshair.x, qy = y - scene->crosshair.y;
                const double mx = origin_x + a.xx * qx + a.xy * qy, my = origin_y + a.yx * qx + a.yy * qy;
                if (length(mx, my) > background_beyond) {
                    row[x] = (float)scene->background;
                    continue;
                }
                if (fabs(mark_distance(scene, mx, my)) > flat_beyond) {
                    row[x] = (float)mark_level(scene, softness, mx, my);
                    continue;
                }
                double sum = 0;
                for (int j = 0; j < MARK_SUBSAMPLES; ++j)
                    for (int i = 0; i < MARK_SUBSAMPLES; ++i) {
                        const double sx = qx + (i + 0.5) / MARK_SUBSAMPLES - 0.5;
                        const double sy = qy + (j + 0.5) / MARK_SUBSAMPLES - 0.5;
                        sum += mark_level(scene, softness, origin_x + a.xx * sx + a.xy * sy, origin_y + a.yx * sx + a.yy * sy);
                    }
                row[x] = (float)(sum / (MARK_SUBSAMPLES * MARK_SUBSAMPLES));
            }
        }
        finish_frame(look, frame);
    } catch (const std::exception &) {
        return MEASURE_NO_MEMORY;
    }
    return MEASURE_OK;
}
