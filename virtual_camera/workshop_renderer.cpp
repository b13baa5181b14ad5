#include "workshop_renderer.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <exception>

namespace {

const double PI = 3.14159265358979323846;
const double TEXEL = 0.01;     // millimetres
const double MARGIN = 3.0;     // of table drawn round the plate, millimetres
// Grey levels of the scene's surfaces.
const double TABLE = 55, PLATE = 165, HOLE = 30, CHAMFER = 105, BOSS_FACE = 200, BOSS_WALL = 50, SCRIBE = 70;
// The pocket's floor in its middle, how much darker the walls' shade makes it at their
// foot and how far from them (millimetres) that has fallen to 1/e; its upright walls.
const double POCKET_FLOOR = 120, POCKET_SHADE = 20, POCKET_SHADE_REACH = 1.5, POCKET_WALL = 70;
// The feed marks on the pocket's floor: arcs of the cutter, millimetres apart.
const double FLOOR_MARK_PITCH = 0.4;
// The floor is drawn once into texels of this size (millimetres), a little finer than
// its blur.
const double FLOOR_TEXEL = 0.02;

SRWLOCK g_texture_lock = SRWLOCK_INIT;
cv::Mat g_texture;
double g_texture_strength = -1;

// Fast deterministic noise for the texture: uniform in [-1, 1).
struct NoiseSource {
    uint32_t state;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) * (2.0 / 16777216.0) - 1.0;
    }
};

// How much of a texel at signed distance `inside` (positive inside) an outline covers.
double coverage(double inside)
{
    const double c = 0.5 + inside / TEXEL;
    return c < 0 ? 0 : c > 1 ? 1 : c;
}

double mix(double from, double to, double amount) { return from + (to - from) * amount; }

double texel_u(int column) { return column * TEXEL - MARGIN; }
double texel_v(int row) { return row * TEXEL - MARGIN; }

// The plate's face: streaks along u from brushing, a slow waviness and grain.
void draw_plate(cv::Mat &texture, double strength)
{
    NoiseSource noise = {0x9E3779B9u};
    std::vector<double> streaks(texture.rows);
    double smooth = 0;
    for (int row = 0; row < texture.rows; ++row) {
        smooth = 0.6 * smooth + 0.4 * noise.next();
        streaks[row] = smooth;
    }
    for (int row = 0; row < texture.rows; ++row) {
        unsigned char *line = texture.ptr<unsigned char>(row);
        const double v = texel_v(row);
        for (int column = 0; column < texture.cols; ++column) {
            const double u = texel_u(column);
            const double grain = noise.next();
            const double inside = fmin(fmin(u, WORKSHOP_PLATE_WIDTH - u), fmin(v, WORKSHOP_PLATE_HEIGHT - v));
            double value = TABLE + 4 * strength * grain;
            const double covered = coverage(inside);
            if (covered > 0) {
                const double face = PLATE + strength * (9 * streaks[row] + 3 * sin(u * 0.7 + v * 0.05) + 3 * grain);
                value = mix(value, face, covered);
            }
            line[column] = cv::saturate_cast<unsigned char>(value);
        }
    }
}

// Calls `shade(value, u, v)` for every texel within `reach` of plate point (cu, cv).
template <typename Shade>
void shade_around(cv::Mat &texture, double cu, double cv_, double reach, Shade shade)
{
    const int first_column = (int)floor((cu - reach + MARGIN) / TEXEL), last_column = (int)ceil((cu + reach + MARGIN) / TEXEL);
    const int first_row = (int)floor((cv_ - reach + MARGIN) / TEXEL), last_row = (int)ceil((cv_ + reach + MARGIN) / TEXEL);
    for (int row = std::max(first_row, 0); row <= std::min(last_row, texture.rows - 1); ++row) {
        unsigned char *line = texture.ptr<unsigned char>(row);
        for (int column = std::max(first_column, 0); column <= std::min(last_column, texture.cols - 1); ++column)
            line[column] = cv::saturate_cast<unsigned char>(shade((double)line[column], texel_u(column), texel_v(row)));
    }
}

void draw_features(cv::Mat &texture, double strength)
{
    NoiseSource noise = {0x2545F491u};
    for (int h = 0; h < workshop_hole_count(); ++h) {
        const WorkshopHole &hole = workshop_hole(h);
        const double r = hole.diameter / 2;
        shade_around(texture, hole.u, hole.v, r + hole.chamfer + 2 * TEXEL, [&](double value, double u, double v) {
            const double rho = hypot(u - hole.u, v - hole.v);
            if (hole.chamfer > 0)
                value = mix(value, CHAMFER + 3 * strength * noise.next(), coverage(r + hole.chamfer - rho));
            return mix(value, HOLE + 2 * noise.next(), coverage(r - rho));
        });
    }
    const WorkshopBoss &boss = workshop_boss();
    const double r = boss.diameter / 2;
    shade_around(texture, boss.u, boss.v, r + boss.wall + 2 * TEXEL, [&](double value, double u, double v) {
        const double rho = hypot(u - boss.u, v - boss.v);
        value = mix(value, BOSS_WALL, coverage(r + boss.wall - rho));
        const double turned = BOSS_FACE + strength * (4 * sin(2 * PI * rho / 0.08) + 2 * noise.next());
        return mix(value, turned, coverage(r - rho));
    });
    const WorkshopCross &cross = workshop_cross();
    shade_around(texture, cross.u, cross.v, cross.arm + cross.line_width, [&](double value, double u, double v) {
        const double du = fabs(u - cross.u), dv = fabs(v - cross.v), half = cross.line_width / 2;
        const double along_v = fmin(coverage(half - du), coverage(cross.arm - dv));
        const double along_u = fmin(coverage(half - dv), coverage(cross.arm - du));
        return mix(value, SCRIBE + 4 * noise.next(), fmax(along_u, along_v));
    });
}

// The shared texture for `strength`, drawn when first asked for.
cv::Mat texture_for(double strength)
{
    AcquireSRWLockExclusive(&g_texture_lock);
    cv::Mat texture;
    try {
        if (g_texture.empty() || g_texture_strength != strength) {
            cv::Mat drawn((int)lround((WORKSHOP_PLATE_HEIGHT + 2 * MARGIN) / TEXEL) + 1,
                          (int)lround((WORKSHOP_PLATE_WIDTH + 2 * MARGIN) / TEXEL) + 1, CV_8UC1);
            draw_plate(drawn, strength);
            draw_features(drawn, strength);
            g_texture = drawn;   // renderers still holding the old one keep it
            g_texture_strength = strength;
        }
        texture = g_texture;
    } catch (const std::exception &) {   // out of memory: no texture
    }
    ReleaseSRWLockExclusive(&g_texture_lock);
    return texture;
}

bool same_camera(const WorkshopCamera &a, const WorkshopCamera &b) { return memcmp(&a, &b, sizeof a) == 0; }

void make_slopes(WorkshopRenderer &renderer, const WorkshopCamera &camera, int width, int height)
{
    renderer.slopes_x.create(height, width, CV_32F);
    renderer.slopes_y.create(height, width, CV_32F);
    for (int j = 0; j < height; ++j) {
        float *sx = renderer.slopes_x.ptr<float>(j), *sy = renderer.slopes_y.ptr<float>(j);
        for (int i = 0; i < width; ++i) {
            double x, y;
            workshop_pixel_slopes(camera, width, height, i, j, &x, &y);
            sx[i] = (float)x;
            sy[i] = (float)y;
        }
    }
    renderer.camera = camera;
    renderer.width = width;
    renderer.height = height;
    renderer.light_falloff = -1;   // the size may have changed: the light is made again
}

void make_light(WorkshopRenderer &renderer, const WorkshopLook &look)
{
    const int width = renderer.width, height = renderer.height;
    renderer.light.create(height, width, CV_16U);
    const double half = width / 2.0;
    const double bright_i = half + look.light_x * half, bright_j = height / 2.0 + look.light_y * half;
    for (int j = 0; j < height; ++j) {
        uint16_t *gain = renderer.light.ptr<uint16_t>(j);
        for (int i = 0; i < width; ++i) {
            const double di = (i - bright_i) / half, dj = (j - bright_j) / half;
            const double g = 1 - look.light_falloff * (di * di + dj * dj) / 2;
            gain[i] = (uint16_t)lround(256 * (g < 0.1 ? 0.1 : g > 1 ? 1 : g));
        }
    }
    renderer.light_falloff = look.light_falloff;
    renderer.light_x = look.light_x;
    renderer.light_y = look.light_y;
}

// Every frame has noise of its own, as a sensor's: a tile of noise seen from another
// place in each frame makes the noise of some frames another's moved, which a comparison
// of the two pictures reads as the picture moving (and a blur after it, the camera's
// focus control, makes even shifts of many pixels show). Each pixel's noise is one of
// NOISE_LEVELS values drawn from the look's Gaussian and rounded to whole grey levels,
// stored in random order; the pixel picks the level at its own random index, XORed with
// the frame's key. Two frames with different keys pick levels at unrelated places of the
// table at every pixel, so their noise is independent, shifted or not; and a frame costs
// one look-up a pixel, no generator.
enum { NOISE_LEVELS = 1 << 16 };

void make_noise(WorkshopRenderer &renderer, double sigma)
{
    cv::Mat gauss(1, NOISE_LEVELS, CV_32F);
    cv::RNG rng(0x5eed);
    rng.fill(gauss, cv::RNG::NORMAL, 0, sigma);
    gauss.convertTo(renderer.noise_levels, CV_8S);
    renderer.noise_sigma = sigma;
}

void make_noise_indices(WorkshopRenderer &renderer, int width, int height)
{
    cv::Mat drawn(height, width, CV_32S);
    cv::RNG rng(0x1dea);
    rng.fill(drawn, cv::RNG::UNIFORM, 0, NOISE_LEVELS);
    drawn.convertTo(renderer.noise_indices, CV_16U);
}

// The frame's key: splitmix64 of its number, so that neighbouring frames differ in
// every bit as often as not.
unsigned noise_key(unsigned frame_number)
{
    uint64_t z = (uint64_t)frame_number * 0x9E3779B97F4A7C15ull + 0x5eed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (unsigned)((z ^ (z >> 31)) & (NOISE_LEVELS - 1));
}

// Light and noise in one pass: grey * gain / 256 + noise.
void light_and_noise(WorkshopRenderer &renderer, unsigned frame_number, cv::Mat &grey)
{
    const signed char *levels = renderer.noise_sigma > 0 ? renderer.noise_levels.ptr<signed char>() : NULL;
    const unsigned key = noise_key(frame_number);
    for (int j = 0; j < grey.rows; ++j) {
        unsigned char *line = grey.ptr<unsigned char>(j);
        const uint16_t *gain = renderer.light.ptr<uint16_t>(j);
        const uint16_t *index = renderer.noise_indices.ptr<uint16_t>(j);
        for (int i = 0; i < grey.cols; ++i) {
            int value = (line[i] * gain[i] + 128) >> 8;
            if (levels)
                value += levels[index[i] ^ key];
            line[i] = (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    }
}

// How much of a point `inside` millimetres within an outline a blur of `sigma` leaves
// inside it: the Gaussian's integral, 0 or 1 beyond 4 sigma.
double blurred_inside(double inside, double sigma)
{
    if (inside <= -4 * sigma)
        return 0;
    if (inside >= 4 * sigma)
        return 1;
    return 0.5 * erfc(-inside / (sigma * 1.4142135623730951));
}

// The same for the pocket's rectangle, whose sides are along u and v: the blur of a
// rectangle is the product of its two bands'.
double in_pocket(const WorkshopPocket &pocket, double u, double v, double sigma)
{
    const double across_u = blurred_inside(u - pocket.u, sigma) - blurred_inside(u - pocket.u - pocket.width, sigma);
    if (across_u <= 0)
        return 0;
    return across_u * (blurred_inside(v - pocket.v, sigma) - blurred_inside(v - pocket.v - pocket.height, sigma));
}

// How much of a point `inside` millimetres within the opening from a wall's top edge
// shows that wall, when a band `width` wide of it faces the lens (none when the wall
// faces away: it hides beneath its top edge), blurred by `sigma`.
double wall_band(double inside, double width, double sigma)
{
    if (!(width > 0))
        return 0;
    return blurred_inside(inside, sigma) - blurred_inside(inside - width, sigma);
}

// How much of plate-top point (u, v) within the opening shows the walls, for a lens over
// plate point (lens_u, lens_v): a wall the lens' distance d from it shows as a band
// d * depth / (h + depth) wide beneath its top edge, `shrink` being depth / (h + depth).
double walls_seen(const WorkshopPocket &pocket, double u, double v, double lens_u, double lens_v, double shrink,
                  double sigma)
{
    const double right = pocket.u + pocket.width, top = pocket.v + pocket.height;
    const double seen = wall_band(u - pocket.u, (lens_u - pocket.u) * shrink, sigma) +
                        wall_band(right - u, (right - lens_u) * shrink, sigma) +
                        wall_band(v - pocket.v, (lens_v - pocket.v) * shrink, sigma) +
                        wall_band(top - v, (top - lens_v) * shrink, sigma);
    return fmin(1, seen);
}

// The pocket's floor at plate point (u, v): darker towards the walls, with the cutter's
// feed marks at `strength`.
double pocket_floor(const WorkshopPocket &pocket, double u, double v, double strength)
{
    const double to_wall = fmax(0, fmin(fmin(u - pocket.u, pocket.u + pocket.width - u),
                                        fmin(v - pocket.v, pocket.v + pocket.height - v)));
    const double arc = hypot(u - (pocket.u + pocket.width / 2), v - (pocket.v - 2 * pocket.height));
    return POCKET_FLOOR - POCKET_SHADE * exp(-to_wall / POCKET_SHADE_REACH) +
           3 * strength * sin(2 * PI * arc / FLOOR_MARK_PITCH);
}

// The pocket's floor for texture `strength`, blurred by `blur` (mm), over the pocket's
// rectangle in FLOOR_TEXEL texels, drawn when the look asks for another.
void make_floor(WorkshopRenderer &renderer, const WorkshopPocket &pocket, double strength, double blur)
{
    cv::Mat floor((int)ceil(pocket.height / FLOOR_TEXEL) + 1, (int)ceil(pocket.width / FLOOR_TEXEL) + 1, CV_32F);
    for (int row = 0; row < floor.rows; ++row) {
        float *line = floor.ptr<float>(row);
        for (int column = 0; column < floor.cols; ++column)
            line[column] = (float)pocket_floor(pocket, pocket.u + column * FLOOR_TEXEL, pocket.v + row * FLOOR_TEXEL,
                                               strength);
    }
    if (blur / FLOOR_TEXEL > 0.3)
        cv::GaussianBlur(floor, floor, cv::Size(0, 0), blur / FLOOR_TEXEL, 0, cv::BORDER_REPLICATE);
    renderer.floor = floor;
    renderer.floor_strength = strength;
    renderer.floor_blur = blur;
}

// The floor at plate point (u, v), bilinear between its texels; beyond the rectangle
// (where a wall is seen instead) its border's.
double floor_at(const cv::Mat &floor, const WorkshopPocket &pocket, double u, double v)
{
    const double x = fmin(fmax((u - pocket.u) / FLOOR_TEXEL, 0), floor.cols - 1.001);
    const double y = fmin(fmax((v - pocket.v) / FLOOR_TEXEL, 0), floor.rows - 1.001);
    const int column = (int)x, row = (int)y;
    const double across = x - column, down = y - row;
    const float *top = floor.ptr<float>(row), *bottom = floor.ptr<float>(row + 1);
    return mix(mix(top[column], top[column + 1], across), mix(bottom[column], bottom[column + 1], across), down);
}

// Whether the picture's rays reach within `reach` of the pocket on the plate's top. The
// rays of the picture's border bound those of all its pixels, since the rays' map is
// smooth and one to one.
bool pocket_in_view(const WorkshopRenderer &renderer, const WorkshopPocket &pocket, double reach)
{
    double low_u = HUGE_VAL, high_u = -HUGE_VAL, low_v = HUGE_VAL, high_v = -HUGE_VAL;
    const auto take = [&](int i, int j) {
        const double u = renderer.map_x.at<float>(j, i) * TEXEL - MARGIN, v = renderer.map_y.at<float>(j, i) * TEXEL - MARGIN;
        low_u = fmin(low_u, u);
        high_u = fmax(high_u, u);
        low_v = fmin(low_v, v);
        high_v = fmax(high_v, v);
    };
    for (int i = 0; i < renderer.width; ++i) {
        take(i, 0);
        take(i, renderer.height - 1);
    }
    for (int j = 0; j < renderer.height; ++j) {
        take(0, j);
        take(renderer.width - 1, j);
    }
    return high_u >= pocket.u - reach && low_u <= pocket.u + pocket.width + reach && high_v >= pocket.v - reach &&
           low_v <= pocket.v + pocket.height + reach;
}

// The pocket as the lens sees it, over the plate's top drawn by the remap. A pixel
// whose ray enters the opening (its top edge blurred by the lens, `top_blur` mm on the
// plate) sees the floor where the ray meets it, L + (T - L) (h + depth) / h for the
// ray through the lens L, h over the top, and the top's point T; or a wall that faces
// the lens, where the ray meets it first. What lies below is blurred by the lens and
// the floor's defocus (the floor once, in its own texels).
void draw_pocket(WorkshopRenderer &renderer, const WorkshopScene &scene, const double position[3], double top_blur,
                 cv::Mat &grey)
{
    const WorkshopPocket &pocket = workshop_pocket();
    const double reach = 4 * top_blur;
    double lens_x, lens_y, h, lens_u, lens_v;
    workshop_lens(scene.camera, renderer.width, renderer.height, position, &lens_x, &lens_y, &h);
    if (!(h > 0) || !pocket_in_view(renderer, pocket, reach))
        return;
    workshop_machine_to_plate(scene, lens_x, lens_y, &lens_u, &lens_v);
    const double deeper = (h + pocket.depth) / h, shrink = pocket.depth / (h + pocket.depth);
    const double below_blur = hypot(top_blur, pocket.depth * scene.look.defocus_per_mm);
    if (renderer.floor.empty() || renderer.floor_strength != scene.look.texture || renderer.floor_blur != below_blur)
        make_floor(renderer, pocket, scene.look.texture, below_blur);
    for (int j = 0; j < grey.rows; ++j) {
        unsigned char *line = grey.ptr<unsigned char>(j);
        const float *map_u = renderer.map_x.ptr<float>(j), *map_v = renderer.map_y.ptr<float>(j);
        for (int i = 0; i < grey.cols; ++i) {
            const double u = map_u[i] * TEXEL - MARGIN, v = map_v[i] * TEXEL - MARGIN;
            if (u < pocket.u - reach || u > pocket.u + pocket.width + reach || v < pocket.v - reach ||
                v > pocket.v + pocket.height + reach)
                continue;
            const double opening = in_pocket(pocket, u, v, top_blur);
            if (opening <= 0)
                continue;
            const double floor = floor_at(renderer.floor, pocket, lens_u + (u - lens_u) * deeper,
                                          lens_v + (v - lens_v) * deeper);
            const double below = mix(floor, POCKET_WALL, walls_seen(pocket, u, v, lens_u, lens_v, shrink, below_blur));
            line[i] = cv::saturate_cast<unsigned char>(mix(line[i], below, opening));
        }
    }
}

// The rays of every pixel to texture coordinates, for the spindle at `position`.
void make_maps(WorkshopRenderer &renderer, const WorkshopScene &scene, const double position[3])
{
    double lens_x, lens_y, h;
    workshop_lens(scene.camera, renderer.width, renderer.height, position, &lens_x, &lens_y, &h);
    const double c = cos(scene.plate.rotation_deg * PI / 180), s = sin(scene.plate.rotation_deg * PI / 180);
    const double ex = lens_x - scene.plate.x, ey = lens_y - scene.plate.y;
    // u = c (X - X0) + s (Y - Y0), v = -s (X - X0) + c (Y - Y0), with X = lens + h * slope.
    cv::addWeighted(renderer.slopes_x, h * c / TEXEL, renderer.slopes_y, h * s / TEXEL,
                    (c * ex + s * ey + MARGIN) / TEXEL, renderer.map_x);
    cv::addWeighted(renderer.slopes_x, -h * s / TEXEL, renderer.slopes_y, h * c / TEXEL,
                    (-s * ex + c * ey + MARGIN) / TEXEL, renderer.map_y);
}

// A blur wider than a few pixels is made at half or a quarter of the size, many times
// faster and as smooth, since nothing that sharp is left in it.
void defocus(WorkshopRenderer &renderer, double sigma, cv::Mat &grey)
{
    if (sigma <= 0.3)
        return;
    if (sigma < 3) {
        cv::GaussianBlur(grey, grey, cv::Size(0, 0), sigma);
        return;
    }
    const double shrink = sigma < 6 ? 2 : 4;
    cv::resize(grey, renderer.small, cv::Size(), 1 / shrink, 1 / shrink, cv::INTER_AREA);
    cv::GaussianBlur(renderer.small, renderer.small, cv::Size(0, 0), sigma / shrink);
    cv::resize(renderer.small, grey, grey.size(), 0, 0, cv::INTER_LINEAR);
}

void jpeg_round_trip(WorkshopRenderer &renderer, double quality, cv::Mat &grey)
{
    const std::vector<int> parameters = {cv::IMWRITE_JPEG_QUALITY, (int)lround(quality)};
    if (!cv::imencode(".jpg", grey, renderer.jpeg, parameters))
        return;
    cv::Mat decoded = cv::imdecode(renderer.jpeg, cv::IMREAD_GRAYSCALE);
    if (decoded.size() == grey.size())
        decoded.copyTo(grey);
}

} // namespace

bool workshop_render(WorkshopRenderer &renderer, const WorkshopSnapshot &snapshot, int width, int height,
                     unsigned frame_number, cv::Mat &grey)
{
    const WorkshopScene &scene = snapshot.scene;
    const WorkshopLook &look = scene.look;
    try {
        if (width != renderer.width || height != renderer.height || !same_camera(scene.camera, renderer.camera))
            make_slopes(renderer, scene.camera, width, height);
        // The lens' blur in texels: its pixels on the plate at the focus height.
        const double lens_blur = look.lens_blur *
                                 workshop_scale_at(scene.camera, width, height, scene.camera.focus_z) / TEXEL;
        if (renderer.texture.empty() || renderer.texture_strength != look.texture || renderer.texture_blur != lens_blur) {
            renderer.texture.release();
            const cv::Mat sharp = texture_for(look.texture);
            if (sharp.empty())
                return false;
            if (lens_blur > 0.05)
                cv::GaussianBlur(sharp, renderer.texture, cv::Size(0, 0), lens_blur);
            else
                renderer.texture = sharp;
            renderer.texture_strength = look.texture;
            renderer.texture_blur = lens_blur;
        }
        if (look.light_falloff != renderer.light_falloff || look.light_x != renderer.light_x ||
            look.light_y != renderer.light_y)
            make_light(renderer, look);
        if (look.noise_sigma != renderer.noise_sigma)
            make_noise(renderer, look.noise_sigma);
        if (renderer.noise_indices.cols != width || renderer.noise_indices.rows != height)
            make_noise_indices(renderer, width, height);
        make_maps(renderer, scene, snapshot.position);
        cv::remap(renderer.texture, grey, renderer.map_x, renderer.map_y, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                  cv::Scalar(TABLE));
        draw_pocket(renderer, scene, snapshot.position, fmax(lens_blur, 0.5) * TEXEL, grey);
        defocus(renderer, workshop_defocus_at(scene, width, height, snapshot.position[2]), grey);
        light_and_noise(renderer, frame_number, grey);
        if (look.jpeg_quality >= 1)
            jpeg_round_trip(renderer, look.jpeg_quality, grey);
        return true;
    } catch (const std::exception &) {   // out of memory for a picture or a map
        return false;
    }
}
