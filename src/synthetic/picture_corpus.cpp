#include "synthetic/picture_corpus.h"

#include "measure/edge_snap.h"
#include "measure/hole_centre.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <math.h>
#include <string.h>

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <vector>

#ifndef LORVANE_CORPUS_DIR
#error "LORVANE_CORPUS_DIR: the folder scripts/fetch_corpus.sh fills"
#endif

namespace {

// Every picture at full resolution is enlarged this many times before the box average.
const int FULL_RESOLUTION_FACTOR = 4;

// The cases. Points are in the picture's own pixels; the crosshair is put a few
// frame pixels from the edge, inside the circle, as an operator would.
const CorpusCase CASES[] = {
    // Clear straight edges: a printed chessboard held up to a webcam (its own
    // sharpening and JPEG), a building's windows, things on a desk seen by a webcam, a
    // box, a photographer's coat and tripod, coin rims with relief beside them.
    {"chessboard 586,354 left", "left01", CORPUS_EDGE, 2, 586, 354, EDGE_LEFT, 1, 0},
    {"chessboard 386,234 right", "left01", CORPUS_EDGE, 2, 386, 234, EDGE_RIGHT, 1, 0},
    {"chessboard 458,258 left", "left01", CORPUS_EDGE, 2, 458, 258, EDGE_LEFT, 1, 0},
    {"chessboard, turned 490,330 up", "left12", CORPUS_EDGE, 2, 490, 330, EDGE_UP, 1, 0},
    {"chessboard, turned 194,178 left", "left12", CORPUS_EDGE, 2, 194, 178, EDGE_LEFT, 1, 0},
    {"chessboard, turned 250,218 down", "left12", CORPUS_EDGE, 2, 250, 218, EDGE_DOWN, 1, 0},
    {"building 170,320 right", "building", CORPUS_EDGE, 2, 170, 320, EDGE_RIGHT, 1, 0},
    {"building 500,370 right", "building", CORPUS_EDGE, 2, 500, 370, EDGE_RIGHT, 1, 0},
    {"building 370,20 up", "building", CORPUS_EDGE, 2, 370, 20, EDGE_UP, 1, 0},
    {"desk 400,136 up", "stuff", CORPUS_EDGE, 1, 400, 136, EDGE_UP, 1, 0},
    {"desk 346,172 left", "stuff", CORPUS_EDGE, 1, 346, 172, EDGE_LEFT, 1, 0},
    {"desk 304,394 right", "stuff", CORPUS_EDGE, 1, 304, 394, EDGE_RIGHT, 1, 0},
    {"box 226,10 up", "box", CORPUS_EDGE, 1, 226, 10, EDGE_UP, 1, 0},
    {"box 130,196 right", "box", CORPUS_EDGE, 1, 130, 196, EDGE_RIGHT, 1, 0},
    {"photographer 234,58 down", "camera", CORPUS_EDGE, 2, 234, 58, EDGE_DOWN, 1, 0},
    {"photographer 98,114 down", "camera", CORPUS_EDGE, 2, 98, 114, EDGE_DOWN, 1, 0},
    {"photographer 346,186 left", "camera", CORPUS_EDGE, 2, 346, 186, EDGE_LEFT, 1, 0},
    {"coin rim 30,255 left", "coins", CORPUS_EDGE, 1, 30, 255, EDGE_LEFT, 1, 0},
    {"coin rim 330,20 up", "coins", CORPUS_EDGE, 1, 330, 20, EDGE_UP, 1, 0},
    {"coin rim 125,50 left", "coins", CORPUS_EDGE, 1, 125, 50, EDGE_LEFT, 1, 0},
    // Hard edges, which may be refused but never measured wrong: printed grid lines (a
    // second edge a few pixels away), text, corners, curves and shadows.
    {"grid line 58,50 right", "sudoku", CORPUS_EDGE, 2, 58, 50, EDGE_RIGHT, 0, 0},
    {"grid line 66,66 up", "sudoku", CORPUS_EDGE, 2, 66, 66, EDGE_UP, 0, 0},
    {"grid line 530,50 up", "sudoku", CORPUS_EDGE, 2, 530, 50, EDGE_UP, 0, 0},
    {"grid line 522,42 right", "sudoku", CORPUS_EDGE, 2, 522, 42, EDGE_RIGHT, 0, 0},
    {"grid line 498,42 left", "sudoku", CORPUS_EDGE, 2, 498, 42, EDGE_LEFT, 0, 0},
    {"text 160,94 up", "page", CORPUS_EDGE, 1, 160, 94, EDGE_UP, 0, 0},
    {"text 232,40 up", "page", CORPUS_EDGE, 1, 232, 40, EDGE_UP, 0, 0},
    {"text 130,22 up", "page", CORPUS_EDGE, 1, 130, 22, EDGE_UP, 0, 0},
    {"chessboard 538,330 right", "left01", CORPUS_EDGE, 2, 538, 330, EDGE_RIGHT, 0, 0},
    {"chessboard 58,434 right", "left01", CORPUS_EDGE, 2, 58, 434, EDGE_RIGHT, 0, 0},
    {"chessboard, turned 122,394 left", "left12", CORPUS_EDGE, 2, 122, 394, EDGE_LEFT, 0, 0},
    {"chessboard, turned 90,434 left", "left12", CORPUS_EDGE, 2, 90, 434, EDGE_LEFT, 0, 0},
    {"building 210,70 up", "building", CORPUS_EDGE, 2, 210, 70, EDGE_UP, 0, 0},
    {"building 550,270 down", "building", CORPUS_EDGE, 2, 550, 270, EDGE_DOWN, 0, 0},
    {"desk 394,130 up", "stuff", CORPUS_EDGE, 1, 394, 130, EDGE_UP, 0, 0},
    {"desk 202,328 up", "stuff", CORPUS_EDGE, 1, 202, 328, EDGE_UP, 0, 0},
    {"box 196,64 left", "box", CORPUS_EDGE, 1, 196, 64, EDGE_LEFT, 0, 0},
    {"box 184,52 right", "box", CORPUS_EDGE, 1, 184, 52, EDGE_RIGHT, 0, 0},
    {"photographer 226,314 up", "camera", CORPUS_EDGE, 2, 226, 314, EDGE_UP, 0, 0},
    {"photographer 218,114 down", "camera", CORPUS_EDGE, 2, 218, 114, EDGE_DOWN, 0, 0},
    {"coin relief 350,60 right", "coins", CORPUS_EDGE, 1, 350, 60, EDGE_RIGHT, 0, 0},
    {"coin relief 115,145 up", "coins", CORPUS_EDGE, 1, 115, 145, EDGE_UP, 0, 0},
    {"coin relief 135,60 down", "coins", CORPUS_EDGE, 1, 135, 60, EDGE_DOWN, 0, 0},
    // Clear circles of radius 15 px or more: coins with relief inside, sweets with
    // shading and shadows; the crosshair a little off the centre.
    {"coin 155,51", "coins", CORPUS_CIRCLE, 1, 157, 50, 0, 1, 40},
    {"coin 335,44", "coins", CORPUS_CIRCLE, 1, 337, 43, 0, 1, 40},
    {"coin 45,124", "coins", CORPUS_CIRCLE, 1, 47, 123, 0, 1, 40},
    {"coin 271,119", "coins", CORPUS_CIRCLE, 1, 273, 118, 0, 1, 40},
    {"coin 336,124", "coins", CORPUS_CIRCLE, 1, 338, 123, 0, 1, 40},
    {"coin 347,187", "coins", CORPUS_CIRCLE, 1, 349, 186, 0, 1, 40},
    {"coin 244,263", "coins", CORPUS_CIRCLE, 1, 246, 262, 0, 1, 40},
    {"coin 358,268", "coins", CORPUS_CIRCLE, 1, 360, 267, 0, 1, 40},
    {"coin 43,197", "coins", CORPUS_CIRCLE, 1, 45, 196, 0, 1, 40},
    {"sweet 269,117", "smarties", CORPUS_CIRCLE, 1, 267, 118, 0, 1, 40},
    {"sweet 377,81", "smarties", CORPUS_CIRCLE, 1, 375, 82, 0, 1, 40},
    {"sweet 387,170", "smarties", CORPUS_CIRCLE, 1, 385, 171, 0, 1, 40},
    {"sweet 33,228", "smarties", CORPUS_CIRCLE, 1, 31, 229, 0, 1, 40},
    {"sweet 98,259", "smarties", CORPUS_CIRCLE, 1, 96, 260, 0, 1, 40},
    {"sweet 205,211", "smarties", CORPUS_CIRCLE, 1, 203, 212, 0, 1, 40},
    {"sweet 288,214", "smarties", CORPUS_CIRCLE, 1, 286, 215, 0, 1, 40},
    {"sweet 219,306", "smarties", CORPUS_CIRCLE, 1, 217, 307, 0, 1, 40},
    {"sweet 134,327", "smarties", CORPUS_CIRCLE, 1, 132, 328, 0, 1, 40},
    {"sweet 294,320", "smarties", CORPUS_CIRCLE, 1, 292, 321, 0, 1, 40},
    // Hard circles: a lid and a small coin on a desk, coins reduced to radius 10 px.
    {"lid 226,57", "stuff", CORPUS_CIRCLE, 1, 228, 56, 0, 0, 50},
    {"small coin 209,307", "stuff", CORPUS_CIRCLE, 1, 210, 306, 0, 0, 30},
    {"coin 155,51 reduced 2", "coins", CORPUS_CIRCLE, 2, 157, 50, 0, 0, 20},
    {"coin 102,196 reduced 2", "coins", CORPUS_CIRCLE, 2, 104, 195, 0, 0, 20},
    {"coin 244,263 reduced 2", "coins", CORPUS_CIRCLE, 2, 246, 262, 0, 0, 20},
    // Circles the frames' own look moves: a dark sweet whose shadow merges with it, coins
    // whose worn rims are out of round by a pixel or more.
    {"coin 102,126", "coins", CORPUS_CIRCLE, 1, 104, 125, 0, 0, 40},
    {"coin 102,196", "coins", CORPUS_CIRCLE, 1, 104, 195, 0, 0, 40},
    {"coin 114,266", "coins", CORPUS_CIRCLE, 1, 116, 265, 0, 0, 40},
    {"sweet 152,271", "smarties", CORPUS_CIRCLE, 1, 150, 272, 0, 0, 40},
    {"sweet 347,238", "smarties", CORPUS_CIRCLE, 1, 345, 239, 0, 0, 40},
};

const WebcamLook LOOKS[] = {
    {"noise 2", 0, 0, 1, 2, 0, 0, 0},
    {"noise 5, JPEG 85", 0, 0, 1, 5, 0, 0, 85},
    {"sharpened (unsharp mask 1 px, amount 1), noise 3, JPEG 90", 0, 0, 1, 3, 1.0, 1.0, 90},
    {"soft focus 1.5 px, noise 3", 0, 1.5, 1, 3, 0, 0, 0},
    {"light +-30 % across, noise 3, JPEG 95", 0.3, 0, 1, 3, 0, 0, 95},
    {"contrast 30 %, noise 3, JPEG 75", 0, 0, 0.3, 3, 0, 0, 75},
};

struct LoadedPicture {
    cv::Mat grey;       // as stored
    cv::Mat enlarged;   // float, FULL_RESOLUTION_FACTOR times larger (bicubic), made when first needed
};

std::map<std::string, LoadedPicture> g_pictures;
std::map<std::string, CorpusTruth> g_truths;

// The corpus folder as this build's file functions take it: under Wine a path of the
// machine's own file system is reached through drive Z.
std::string picture_path(const char *name)
{
#ifdef _WIN32
    std::string path = std::string("Z:") + LORVANE_CORPUS_DIR;
#else
    std::string path = LORVANE_CORPUS_DIR;
#endif
    return path + "/" + name + ".bmp";
}

LoadedPicture *loaded(const char *name)
{
    auto found = g_pictures.find(name);
    if (found != g_pictures.end())
        return &found->second;
    LoadedPicture picture;
    picture.grey = cv::imread(picture_path(name), cv::IMREAD_GRAYSCALE);
    if (picture.grey.empty())
        return 0;
    return &(g_pictures[name] = picture);
}

int factor(const CorpusCase *c)
{
    return c->reduction >= 2 ? c->reduction : FULL_RESOLUTION_FACTOR;
}

// The finer picture the frame is box-averaged from: the picture itself, or enlarged.
const cv::Mat *fine_picture(const CorpusCase *c)
{
    LoadedPicture *picture = loaded(c->picture);
    if (!picture)
        return 0;
    if (c->reduction >= 2)
        return &picture->grey;
    if (picture->enlarged.empty()) {
        cv::Mat as_float;
        picture->grey.convertTo(as_float, CV_32F);
        // Pixel centres map as OpenCV's resize maps them: picture x to
        // (x + 0.5) * 4 - 0.5 in the enlarged picture.
        cv::resize(as_float, picture->enlarged, cv::Size(), FULL_RESOLUTION_FACTOR, FULL_RESOLUTION_FACTOR,
                   cv::INTER_CUBIC);
    }
    return &picture->enlarged;
}

// Picture coordinates to the fine picture's and back.
MeasurePoint picture_to_fine(const CorpusCase *c, MeasurePoint p)
{
    if (c->reduction >= 2)
        return p;
    return {(p.x + 0.5) * FULL_RESOLUTION_FACTOR - 0.5, (p.y + 0.5) * FULL_RESOLUTION_FACTOR - 0.5};
}

MeasurePoint fine_to_picture(const CorpusCase *c, MeasurePoint p)
{
    if (c->reduction >= 2)
        return p;
    return {(p.x + 0.5) / FULL_RESOLUTION_FACTOR - 0.5, (p.y + 0.5) / FULL_RESOLUTION_FACTOR - 0.5};
}

// Frame pixel i covers fine pixels [i k + j, i k + j + k).
double fine_to_frame(double u, int k, int phase)
{
    return (u + 0.5 - phase) / k - 0.5;
}

double frame_to_fine(double x, int k, int phase)
{
    return (x + 0.5) * k + phase - 0.5;
}

void apply_look(const WebcamLook *look, unsigned seed, cv::Mat &image)
{
    if (look->light != 0) {
        const double half_width = 0.5 * image.cols, half_height = 0.5 * image.rows;
        for (int y = 0; y < image.rows; ++y) {
            float *row = image.ptr<float>(y);
            for (int x = 0; x < image.cols; ++x)
                row[x] *= (float)(1 + look->light * ((x - half_width) / half_width + 0.5 * (y - half_height) / half_height));
        }
    }
    if (look->soft_focus > 0)
        cv::GaussianBlur(image, image, cv::Size(), look->soft_focus, look->soft_focus, cv::BORDER_REPLICATE);
    if (look->contrast != 1) {
        const double mean = cv::mean(image)[0];
        image = (image - mean) * look->contrast + mean;
    }
    if (look->noise > 0) {
        cv::Mat noise(image.size(), CV_32F);
        cv::RNG random(seed);
        random.fill(noise, cv::RNG::NORMAL, 0, look->noise);
        image += noise;
    }
    if (look->sharpen_amount > 0) {
        cv::Mat blurred;
        cv::GaussianBlur(image, blurred, cv::Size(), look->sharpen_radius, look->sharpen_radius, cv::BORDER_REPLICATE);
        image = image + (image - blurred) * look->sharpen_amount;
    }
}

} // namespace

int corpus_case_count()
{
    return (int)(sizeof CASES / sizeof CASES[0]);
}

const CorpusCase *corpus_case(int index)
{
    return index >= 0 && index < corpus_case_count() ? &CASES[index] : 0;
}

int webcam_look_count()
{
    return (int)(sizeof LOOKS / sizeof LOOKS[0]);
}

const WebcamLook *webcam_look(int index)
{
    return index >= 0 && index < webcam_look_count() ? &LOOKS[index] : 0;
}

int corpus_phase_count(const CorpusCase *c)
{
    return factor(c);
}

bool corpus_picture(const char *name, cv::Mat *picture)
{
    LoadedPicture *found = loaded(name);
    if (found && picture)
        *picture = found->grey;
    return found != 0;
}

int corpus_frame(const CorpusCase *c, int phase_x, int phase_y, const WebcamLook *look, unsigned seed, cv::Mat &frame)
{
    const cv::Mat *fine = fine_picture(c);
    const int k = factor(c);
    if (!fine || phase_x < 0 || phase_x >= k || phase_y < 0 || phase_y >= k)
        return MEASURE_BAD_INPUT;
    // Every offset gives the same frame size: one frame pixel fewer than would fit.
    const int width = fine->cols / k - 1, height = fine->rows / k - 1;
    cv::Mat area;
    (*fine)(cv::Rect(phase_x, phase_y, width * k, height * k)).convertTo(area, CV_32F);
    cv::Mat sampled;
    cv::resize(area, sampled, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    webcam_frame(sampled, look, seed, frame);
    return MEASURE_OK;
}

void webcam_frame(cv::Mat &sampled, const WebcamLook *look, unsigned seed, cv::Mat &frame)
{
    if (look)
        apply_look(look, seed, sampled);
    cv::Mat grey;
    sampled.convertTo(grey, CV_8U);
    if (look && look->jpeg > 0) {
        std::vector<unsigned char> bytes;
        cv::imencode(".jpg", grey, bytes, {cv::IMWRITE_JPEG_QUALITY, look->jpeg});
        grey = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    }
    frame = grey;
}

MeasurePoint corpus_crosshair(const CorpusCase *c)
{
    const MeasurePoint fine = picture_to_fine(c, {c->x, c->y});
    const int k = factor(c);
    return {floor(fine_to_frame(fine.x, k, 0)), floor(fine_to_frame(fine.y, k, 0))};
}

MeasurePoint corpus_picture_to_frame(const CorpusCase *c, int phase_x, int phase_y, MeasurePoint picture_point)
{
    const MeasurePoint fine = picture_to_fine(c, picture_point);
    const int k = factor(c);
    return {fine_to_frame(fine.x, k, phase_x), fine_to_frame(fine.y, k, phase_y)};
}

namespace {

// The fine picture box-blurred by the case's k, 8 bits or float (`depth`; made once
// per picture, k and depth).
const cv::Mat *blurred_picture(const CorpusCase *c, int depth)
{
    static std::map<std::string, cv::Mat> blurred;
    const int k = factor(c);
    char key[128];
    snprintf(key, sizeof key, "%s/%d/%d", c->picture, k, depth);
    auto found = blurred.find(key);
    if (found != blurred.end())
        return &found->second;
    const cv::Mat *fine = fine_picture(c);
    if (!fine)
        return 0;
    cv::Mat smooth;
    cv::blur(*fine, smooth, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::Mat &grey = blurred[key];
    smooth.convertTo(grey, depth);
    return &grey;
}

// The frame's fit (edge_profile.h) as the truth of an edge takes it. Its geometry is
// the frame's, in frame pixels: the band, the search, the half-window the fit starts
// with and grows to, how far the step may move from its gradient peak and the levels
// each side must show; only the sampling is k times finer, every fine pixel holding
// the mean of the frame pixel centred there. The fit's model is the frame's too, a
// blurred step averaged over a frame pixel, under light that changes along the arm
// where that explains the samples better than the quietest look's noise would.
const int SMOOTH_RADIUS = 4;          // the gradient: a Gaussian's derivative cut at 4 of its widths
const double NEIGHBOUR_RISE = 0.15;   // the window ends short of a neighbour rising by this share of the peak,
const double OPPOSITE_SHARE = 0.5;    // or of the gradient turning against the edge by more than this share
const double GAIN_EVIDENCE = 6.6;     // variances of the noise a light gradient must save
const double QUIETEST_NOISE = 2;      // levels: the least noise of the corpus' looks
const double MAX_FIT_SHIFT = 2;       // frame pixels from the gradient peak
const int FIT_ITERATIONS = 60;
// Find centre's second pass (hole_centre.h): the band round the first circle it
// searches each ray in, a share of the radius and at least so many frame pixels; the
// least standard deviation its rim fit gives an edge.
const double FRAME_RIM_BAND_SHARE = 0.25;
const double FRAME_MIN_RIM_BAND = 4;
const double FRAME_RAY_SIGMA = 0.05;
const double TWO_PI = 6.283185307179586477;

// The band's profile along the arm: fine sample m the mean of the fine picture over the
// band's fine lines, then of the k fine samples from m on (the frame pixel whose
// centre lies at fine m + (k - 1) / 2).
struct FineProfile {
    std::vector<double> value;
    int first;                 // the fine index along the arm of value[0]
    bool cut_before, cut_after;   // the picture ended before the reach the frame's geometry asks
};

double normal_cdf(double z)
{
    return 0.5 * erfc(-z * 0.70710678118654752440);
}

double normal_density(double z)
{
    return exp(-0.5 * z * z) * 0.39894228040143267794;
}

// The smoothed gradient at fine sample i, the Gaussian's width `scale` fine samples.
double fine_gradient(const FineProfile &p, int i, int scale)
{
    static const double weights[SMOOTH_RADIUS] = {
        0.60653066 / 2.49615, 0.27067057 / 2.49615, 0.03332699 / 2.49615, 0.00134185 / 2.49615,
    };
    const int last = (int)p.value.size() - 1;
    double sum = 0;
    for (int j = 1; j <= SMOOTH_RADIUS; ++j) {
        const int ahead = std::min(last, i + j * scale), behind = std::max(0, i - j * scale);
        sum += weights[j - 1] * (p.value[ahead] - p.value[behind]);
    }
    return sum;
}

// Where the window must end on one side (direction -1 or +1) of the peak at `best`:
// short of the valley before a neighbour of the same polarity, or short of where one of
// the other begins, the gradient smoothed over `scale` fine samples; within `reach`.
int fine_window_limit(const FineProfile &p, int peak, int direction, int scale, int reach)
{
    const double sign = fine_gradient(p, peak, scale) > 0 ? 1 : -1;
    // The peak as this gradient sees it, which a finer one may put a little aside.
    const int count = (int)p.value.size();
    int best = peak;
    for (bool moved = true; moved;) {
        moved = false;
        for (int side = -1; side <= 1; side += 2) {
            const int next = best + side;
            if (next >= 0 && next < count && abs(next - peak) <= scale &&
                sign * fine_gradient(p, next, scale) > sign * fine_gradient(p, best, scale)) {
                best = next;
                moved = true;
            }
        }
    }
    const double at = sign * fine_gradient(p, best, scale);
    const double rise = NEIGHBOUR_RISE * at, opposite = OPPOSITE_SHARE * at;
    double lowest = at;
    int valley = best, last_with_edge = best;
    int i = best + direction;
    for (; i >= 0 && i < count && abs(i - peak) <= reach; i += direction) {
        const double here = sign * fine_gradient(p, i, scale);
        if (here < lowest) {
            lowest = here;
            valley = i;
        } else if (here > std::max(lowest, 0.0) + rise) {
            return valley - direction * scale;
        }
        if (here < -opposite)
            return last_with_edge - direction * scale;
        if (here > -0.5 * rise)
            last_with_edge = i;
    }
    return i - direction;
}

struct FineStep {
    double e, s, level, contrast, gain;   // frame pixels along the arm, levels
};

// The blurred step's residuals over fine samples lo..hi (frame coordinate t = (i +
// first - origin) / k) and, with `jacobian`, the normal equations.
double fine_step_residuals(const FineProfile &p, int lo, int hi, int k, double origin, const FineStep &f,
                           cv::Matx<double, 5, 5> *normal, cv::Vec<double, 5> *slope)
{
    double sum = 0;
    for (int i = lo; i <= hi; ++i) {
        const double t = (i + p.first - origin) / k;
        const double z_high = (t - f.e + 0.5) / f.s, z_low = (t - f.e - 0.5) / f.s;
        const double d_high = normal_density(z_high), d_low = normal_density(z_low);
        const double c_high = normal_cdf(z_high), c_low = normal_cdf(z_low);
        const double shape = f.s * ((z_high * c_high + d_high) - (z_low * c_low + d_low));
        const double light = 1 + f.gain * (t - f.e);
        const double unlit = f.level + f.contrast * shape;
        const double r = p.value[i] - unlit * light;
        sum += r * r;
        if (normal) {
            const double j[5] = {-f.contrast * (c_high - c_low) * light - f.gain * unlit,
                                 f.contrast * (d_high - d_low) * light, light, shape * light, (t - f.e) * unlit};
            for (int a = 0; a < 5; ++a) {
                (*slope)[a] += j[a] * r;
                for (int b = 0; b < 5; ++b)
                    (*normal)(a, b) += j[a] * j[b];
            }
        }
    }
    return sum;
}

// Levenberg-Marquardt from `f`, with the light's gradient or held even; the sum of
// squared residuals.
double fit_fine_step(const FineProfile &p, int lo, int hi, int k, double origin, bool with_gain, FineStep *f)
{
    const int used = with_gain ? 5 : 4;
    double damping = 1e-3;
    cv::Matx<double, 5, 5> normal = cv::Matx<double, 5, 5>::zeros();
    cv::Vec<double, 5> slope = cv::Vec<double, 5>::all(0);
    double sum = fine_step_residuals(p, lo, hi, k, origin, *f, &normal, &slope);
    for (int iteration = 0; iteration < FIT_ITERATIONS; ++iteration) {
        bool improved = false;
        for (int attempt = 0; attempt < 10 && !improved; ++attempt) {
            cv::Matx<double, 5, 5> damped = cv::Matx<double, 5, 5>::eye();
            cv::Vec<double, 5> rhs = cv::Vec<double, 5>::all(0);
            for (int a = 0; a < used; ++a) {
                rhs[a] = slope[a];
                for (int b = 0; b < used; ++b)
                    damped(a, b) = normal(a, b);
                damped(a, a) += damping * (normal(a, a) > 0 ? normal(a, a) : 1);
            }
            cv::Vec<double, 5> step;
            if (!cv::solve(damped, rhs, step, cv::DECOMP_CHOLESKY))
                return sum;
            FineStep trial = {f->e + step[0], std::max(0.05, f->s + step[1]), f->level + step[2],
                              f->contrast + step[3], f->gain + step[4]};
            cv::Matx<double, 5, 5> trial_normal = cv::Matx<double, 5, 5>::zeros();
            cv::Vec<double, 5> trial_slope = cv::Vec<double, 5>::all(0);
            const double trial_sum = fine_step_residuals(p, lo, hi, k, origin, trial, &trial_normal, &trial_slope);
            if (trial_sum <= sum) {
                const bool converged = fabs(trial.e - f->e) < 1e-5 && fabs(trial.s - f->s) < 1e-5;
                *f = trial;
                sum = trial_sum;
                normal = trial_normal;
                slope = trial_slope;
                damping *= 0.3;
                improved = true;
                if (converged)
                    return sum;
            } else {
                damping *= 5;
            }
        }
        if (!improved)
            return sum;
    }
    return sum;
}

// The step over the frame's half-window `half` (frame pixels) round the peak, within
// the limits; false when the window asks for samples beyond a picture's border.
bool fit_fine_window(const FineProfile &p, int best, int half, int low, int high, int k, double origin, FineStep *f)
{
    const int wanted_lo = best - half * k, wanted_hi = best + half * k;
    if ((wanted_lo < 0 && low <= 0 && p.cut_before) ||
        (wanted_hi > (int)p.value.size() - 1 && high >= (int)p.value.size() - 1 && p.cut_after))
        return false;
    const int lo = std::max(wanted_lo, std::max(low, 0)), hi = std::min(wanted_hi, std::min(high, (int)p.value.size() - 1));
    // The levels for the start, by linear least squares with the step where the peak is.
    FineStep even = *f;
    even.level = 0;
    even.contrast = 1;
    even.gain = 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int n = hi - lo + 1;
    for (int i = lo; i <= hi; ++i) {
        const double t = (i + p.first - origin) / k;
        const double z_high = (t - even.e + 0.5) / even.s, z_low = (t - even.e - 0.5) / even.s;
        const double x = even.s * ((z_high * normal_cdf(z_high) + normal_density(z_high)) -
                                   (z_low * normal_cdf(z_low) + normal_density(z_low)));
        sx += x;
        sy += p.value[i];
        sxx += x * x;
        sxy += x * p.value[i];
    }
    const double det = n * sxx - sx * sx;
    even.contrast = det > 0 ? (n * sxy - sx * sy) / det : 0;
    even.level = (sy - even.contrast * sx) / n;
    const double even_sum = fit_fine_step(p, lo, hi, k, origin, false, &even);
    FineStep lit = even;
    const double lit_sum = fit_fine_step(p, lo, hi, k, origin, true, &lit);
    // Each frame sample stands for k fine ones.
    *f = (even_sum - lit_sum) / k > GAIN_EVIDENCE * QUIETEST_NOISE * QUIETEST_NOISE ? lit : even;
    return true;
}

// The strongest peak of the frame's gradient (smoothed over k fine samples) from fine
// sample `from` to `to`, of the polarity `sign` in the profile's order (0: either);
// -1 when there is none.
int strongest_peak(const FineProfile &p, int from, int to, int k, double sign)
{
    int best = -1;
    double best_strength = 0;
    for (int i = std::max(from, 1); i <= to && i + 1 < (int)p.value.size(); ++i) {
        const double gradient = fine_gradient(p, i, k);
        if (sign * gradient < 0)
            continue;
        const double here = fabs(gradient);
        if (here >= fabs(fine_gradient(p, i - 1, k)) && here > fabs(fine_gradient(p, i + 1, k)) && here > best_strength) {
            best = i;
            best_strength = here;
        }
    }
    return best;
}

// The frame's fit of the step whose gradient peaks at fine sample `best` (-1: none):
// the window short of its neighbours (seen with the frame's gradient and with one
// smoothed over `picture_scale` fine samples, a pixel of the picture itself, whichever
// is nearer), started at the frame's half-window and grown for a blurred edge. Then
// only the frame's geometric checks: the step where its gradient peaks, of its
// polarity, each side's level in view, the contrast the options ask. MEASURE_OK,
// MEASURE_NO_CLEAR_EDGE, MEASURE_OUT_OF_VIEW (the window reaches past the picture),
// MEASURE_EDGES_TOO_CLOSE or MEASURE_CONTRAST_TOO_LOW.
int fit_fine_edge(const FineProfile &p, int best, int k, double origin, int picture_scale,
                  const EdgeFitOptions *options, FineStep *f)
{
    if (best < 0)
        return MEASURE_NO_CLEAR_EDGE;
    const int reach = EDGE_FIT_MAX_HALF_WINDOW * k;
    const int low = std::max(fine_window_limit(p, best, -1, k, reach), fine_window_limit(p, best, -1, picture_scale, reach));
    const int high = std::min(fine_window_limit(p, best, 1, k, reach), fine_window_limit(p, best, 1, picture_scale, reach));
    const double t_best = (best + p.first - origin) / k;
    *f = {t_best, 1, 0, 0, 0};
    int half = EDGE_FIT_START_HALF_WINDOW;
    if (!fit_fine_window(p, best, half, low, high, k, origin, f))
        return MEASURE_OUT_OF_VIEW;
    const int wanted = edge_fit_half_window(f->s);
    if (f->s <= options->max_width && wanted > half) {
        half = wanted;
        if (!fit_fine_window(p, best, half, low, high, k, origin, f))
            return MEASURE_OUT_OF_VIEW;
    }
    const double t_low = (std::max(low, best - half * k) + p.first - origin) / k;
    const double t_high = (std::min(high, best + half * k) + p.first - origin) / k;
    const double side = f->s + 0.5;
    if (!(fabs(f->e - t_best) <= MAX_FIT_SHIFT) || (f->contrast * fine_gradient(p, best, k) <= 0))
        return MEASURE_NO_CLEAR_EDGE;
    if (f->e - t_low < side || t_high - f->e < side)
        return MEASURE_EDGES_TOO_CLOSE;
    if (fabs(f->contrast) < options->min_contrast)
        return MEASURE_CONTRAST_TOO_LOW;
    return MEASURE_OK;
}

// The truth of an edge at grid offset (phase_x, phase_y): MEASURE_OK with the edge's
// point on the arm's centre line, in fine pixels; MEASURE_OUT_OF_VIEW where the band
// or the fit's window would reach past the picture, or the reason the frame's fit
// would give for finding no step there. The window ends short of a neighbour seen
// with the frame's gradient or at the picture's own resolution, whichever is nearer: a
// neighbour finer than the frame resolves keeps the truth on the edge the frame
// snaps to, and the frame's blend of the two must be refused.
void fine_edge_truth(const CorpusCase *c, int phase_x, int phase_y, CorpusTruth *truth)
{
    const cv::Mat *fine = fine_picture(c);
    const int k = factor(c);
    EdgeSnapOptions options;
    edge_snap_default_options(&options);
    const bool horizontal = c->direction == EDGE_LEFT || c->direction == EDGE_RIGHT;
    const int step = c->direction == EDGE_RIGHT || c->direction == EDGE_DOWN ? 1 : -1;
    const MeasurePoint crosshair = corpus_crosshair(c);
    const int phase_along = horizontal ? phase_x : phase_y, phase_across = horizontal ? phase_y : phase_x;
    const double centre_along = horizontal ? crosshair.x : crosshair.y;
    const double centre_across = horizontal ? crosshair.y : crosshair.x;
    const int along_size = horizontal ? fine->cols : fine->rows, across_size = horizontal ? fine->rows : fine->cols;
    // The band's frame lines, each k fine ones.
    const int lines = (int)options.band_width;
    const int across_first = ((int)centre_across - lines / 2) * k + phase_across;
    const int across_last = across_first + lines * k - 1;
    // The reach the frame's profile asks: the search, the widest window and the gradient's.
    const int margin = EDGE_FIT_MAX_HALF_WINDOW + 2 * SMOOTH_RADIUS;
    const double origin = phase_along;   // fine sample i + first lies at frame (i + first - origin) / k
    const int behind = (int)floor((centre_along - step * (options.search_behind + margin)) * k + origin);
    const int ahead = (int)ceil((centre_along + step * (options.search_length + margin)) * k + origin);
    const int wanted_first = std::min(behind, ahead), wanted_last = std::max(behind, ahead);
    if (across_first < 0 || across_last >= across_size) {
        truth->reason = MEASURE_OUT_OF_VIEW;
        return;
    }
    FineProfile p;
    p.first = std::max(0, wanted_first);
    const int last = std::min(along_size - k, wanted_last);
    p.cut_before = wanted_first < 0;
    p.cut_after = wanted_last > along_size - k;
    cv::Mat band;
    const cv::Rect area = horizontal ? cv::Rect(0, across_first, along_size, lines * k)
                                     : cv::Rect(across_first, 0, lines * k, along_size);
    (*fine)(area).convertTo(band, CV_64F);
    cv::Mat line;
    cv::reduce(band, line, horizontal ? 0 : 1, cv::REDUCE_AVG, CV_64F);
    const double *values = line.ptr<double>(0);
    for (int i = p.first; i <= last; ++i) {
        double sum = 0;
        for (int j = 0; j < k; ++j)
            sum += values[i + j];
        p.value.push_back(sum / k);
    }
    // The strongest peak of the frame's gradient within the frame's search.
    int from = (int)p.value.size(), to = -1;
    for (int i = 0; i < (int)p.value.size(); ++i) {
        const double distance = step * ((i + p.first - origin) / k - centre_along);
        if (distance >= -options.search_behind && distance <= options.search_length) {
            from = std::min(from, i);
            to = std::max(to, i);
        }
    }
    FineStep f;
    truth->reason = fit_fine_edge(p, strongest_peak(p, from, to, k, 0), k, origin, c->reduction >= 2 ? 1 : k,
                                  &options.fit, &f);
    if (truth->reason != MEASURE_OK)
        return;
    const double along = frame_to_fine(f.e, k, phase_along), across = frame_to_fine(centre_across, k, phase_across);
    truth->point = fine_to_picture(c, horizontal ? MeasurePoint{along, across} : MeasurePoint{across, along});
}

// The circle find centre sees on the picture box-blurred by k at every fine pixel, its
// rays and radii scaled and its checks on the rim's shape and coverage left out: the
// first circle the truth's own rays search round. A pixel's value there is the mean
// of the k x k fine pixels round it, as a frame pixel's is, centred half a fine pixel
// before it (k even): a point of the fine picture lies half a pixel further on in it.
// The circle in the frame's pixels of this grid offset.
int first_fine_circle(const CorpusCase *c, int phase_x, int phase_y, CircleResult *circle)
{
    const cv::Mat *grey = blurred_picture(c, CV_8U);
    if (!grey)
        return MEASURE_BAD_INPUT;
    const int k = factor(c);
    const MeasurePoint crosshair = corpus_crosshair(c);
    const double blur_shift = k % 2 == 0 ? 0.5 : 0;
    CircleFindOptions options;
    circle_find_default_options(&options);
    options.ray_count = MEASURE_MAX_RAYS;
    options.ray_lines = 9;
    options.min_radius = 3.0 * k;
    options.max_radius = c->reach * k;
    options.max_residual = 1e5;
    options.max_residual_share = 1;
    options.max_gap_deg = 360;
    options.fit.max_width = 6.0 * k;
    options.fit.max_sigma = 100;
    options.fit.end_reach *= k;
    options.max_sigma = 100;
    find_circle_centre(*grey, frame_to_fine(crosshair.x, k, phase_x) + blur_shift,
                       frame_to_fine(crosshair.y, k, phase_y) + blur_shift, &options, circle);
    circle->centre = {fine_to_frame(circle->centre.x - blur_shift, k, phase_x),
                      fine_to_frame(circle->centre.y - blur_shift, k, phase_y)};
    circle->radius /= k;
    return circle->reason;
}

// The first circle of a case at grid offset (phase_x, phase_y), in its frame pixels:
// the median over every offset of each one's first circle, in the picture's pixels.
// Each offset shows the same content moved by a fraction of a pixel, so that they
// must find the same circle; one whose first pass lands on another rim is outvoted.
int first_circle_of_case(const CorpusCase *c, int phase_x, int phase_y, CircleResult *circle)
{
    static std::map<std::string, CircleResult> known;
    const int k = factor(c);
    auto found = known.find(c->label);
    if (found == known.end()) {
        std::vector<double> xs, ys, radii, contrasts;
        CircleResult median = CircleResult();
        for (int phase = 0; phase < corpus_phase_count(c); ++phase) {
            CircleResult one;
            const int px = phase, py = corpus_phase_y(c, phase);
            median.reason = first_fine_circle(c, px, py, &one);
            if (one.reason != MEASURE_OK)
                continue;
            const MeasurePoint at = fine_to_picture(c, {frame_to_fine(one.centre.x, k, px), frame_to_fine(one.centre.y, k, py)});
            xs.push_back(at.x);
            ys.push_back(at.y);
            radii.push_back(one.radius);
            contrasts.push_back(one.contrast);
        }
        if (!xs.empty()) {
            for (std::vector<double> *values : {&xs, &ys, &radii, &contrasts})
                std::nth_element(values->begin(), values->begin() + values->size() / 2, values->end());
            const size_t middle = xs.size() / 2;
            median.reason = MEASURE_OK;
            median.centre = {xs[middle], ys[middle]};
            median.radius = radii[middle];
            median.contrast = contrasts[middle];
        }
        found = known.emplace(c->label, median).first;
    }
    *circle = found->second;
    if (circle->reason == MEASURE_OK)
        circle->centre = corpus_picture_to_frame(c, phase_x, phase_y, circle->centre);
    return circle->reason;
}

// The blurred fine picture's bilinear value at frame point (x, y) of grid offset
// (phase_x, phase_y); false outside the picture.
bool blurred_value(const cv::Mat &blurred, int k, int phase_x, int phase_y, double x, double y, double *value)
{
    const double blur_shift = k % 2 == 0 ? 0.5 : 0;
    const double u = frame_to_fine(x, k, phase_x) + blur_shift, v = frame_to_fine(y, k, phase_y) + blur_shift;
    const int u0 = (int)floor(u), v0 = (int)floor(v);
    if (u0 < 0 || v0 < 0 || u0 + 1 >= blurred.cols || v0 + 1 >= blurred.rows)
        return false;
    const double fu = u - u0, fv = v - v0;
    const float *row = blurred.ptr<float>(v0), *next = blurred.ptr<float>(v0 + 1);
    *value = (1 - fv) * ((1 - fu) * row[u0] + fu * row[u0 + 1]) + fv * ((1 - fu) * next[u0] + fu * next[u0 + 1]);
    return true;
}

// The truth of a circle: find centre's rays with the frame's geometry in frame pixels,
// only sampled k times finer. From the crosshair, at the frame's ray angles, each ray's
// profile averages the frame's parallel lines (a frame pixel apart) of the blurred fine
// picture every fine pixel along; each takes its strongest edge of the rim's polarity
// within the frame's band round the first circle, fitted as an edge's truth is (a ray
// whose window would reach past the picture gives none); and the frame's rim model
// (circle_fit.h, every edge weighted alike) is fitted through them. None of the frame's
// checks on how round the rim is, how well it is seen or how certain the centre is.
int fine_circle_truth(const CorpusCase *c, int phase_x, int phase_y, CorpusTruth *truth)
{
    CircleResult first;
    if (first_circle_of_case(c, phase_x, phase_y, &first) != MEASURE_OK)
        return first.reason;
    const cv::Mat *blurred = blurred_picture(c, CV_32F);
    const int k = factor(c);
    CircleFindOptions options;
    circle_find_default_options(&options);
    const MeasurePoint crosshair = corpus_crosshair(c);
    // The frame's band round the first circle, and the reach its fit needs beyond it.
    const double band = std::max(FRAME_RIM_BAND_SHARE * first.radius, FRAME_MIN_RIM_BAND);
    const double margin = EDGE_FIT_MAX_HALF_WINDOW + 2 * SMOOTH_RADIUS;
    const double outward = first.contrast > 0 ? 1 : -1;   // a dark hole rises outwards
    MeasurePoint points[MEASURE_MAX_RAYS];
    double sigmas[MEASURE_MAX_RAYS];
    int found = 0;
    for (int ray = 0; ray < options.ray_count; ++ray) {
        const double angle = TWO_PI * ray / options.ray_count;
        const double ux = cos(angle), uy = sin(angle);
        // Where the ray meets the first circle.
        const double dx = crosshair.x - first.centre.x, dy = crosshair.y - first.centre.y;
        const double along = dx * ux + dy * uy, square = along * along - (dx * dx + dy * dy - first.radius * first.radius);
        if (square < 0)
            continue;
        const double meets = -along + sqrt(square);
        FineProfile p;
        p.first = 0;
        p.cut_before = false;
        p.cut_after = false;
        const int count = (int)ceil((meets + band + margin) * k);
        for (int i = 0; i <= count && !p.cut_after; ++i) {
            const double d = (double)i / k;
            double sum = 0;
            for (int line = -(options.ray_lines / 2); line <= options.ray_lines / 2; ++line) {
                double value;
                if (!blurred_value(*blurred, k, phase_x, phase_y, crosshair.x + d * ux - line * uy,
                                   crosshair.y + d * uy + line * ux, &value)) {
                    p.cut_after = true;
                    break;
                }
                sum += value;
            }
            if (!p.cut_after)
                p.value.push_back(sum / options.ray_lines);
        }
        const int from = (int)ceil(std::max(options.min_radius, meets - band) * k);
        const int to = std::min((int)p.value.size() - 2, (int)floor((meets + band) * k));
        FineStep f;
        if (fit_fine_edge(p, strongest_peak(p, from, to, k, outward), k, 0, c->reduction >= 2 ? 1 : k, &options.fit,
                          &f) != MEASURE_OK)
            continue;
        points[found] = {crosshair.x + f.e * ux, crosshair.y + f.e * uy};
        sigmas[found] = FRAME_RAY_SIGMA;
        ++found;
    }
    if (found < options.min_rays)
        return MEASURE_TOO_FEW_EDGES;
    unsigned char used[MEASURE_MAX_RAYS];
    WeightedCircleFit fit;
    fit_circle_weighted(points, sigmas, found, options.outlier_floor, FRAME_RAY_SIGMA, used, &fit);
    if (fit.reason != MEASURE_OK)
        return fit.reason;
    truth->point = fine_to_picture(c, {frame_to_fine(fit.centre.x, k, phase_x), frame_to_fine(fit.centre.y, k, phase_y)});
    truth->radius = fit.radius * k / (c->reduction >= 2 ? 1 : FULL_RESOLUTION_FACTOR);
    return MEASURE_OK;
}

void fine_truth(const CorpusCase *c, int phase_x, int phase_y, CorpusTruth *truth)
{
    *truth = CorpusTruth();
    truth->reason = MEASURE_BAD_INPUT;
    if (!fine_picture(c))
        return;
    if (c->kind == CORPUS_EDGE)
        fine_edge_truth(c, phase_x, phase_y, truth);
    else
        truth->reason = fine_circle_truth(c, phase_x, phase_y, truth);
}

} // namespace

const char *corpus_truth_gap(int reason)
{
    switch (reason) {
    case MEASURE_BAD_INPUT:
        return "the picture is not in the corpus";
    case MEASURE_OUT_OF_VIEW:
        return "the frame's band or fit window reaches past the picture";
    case MEASURE_NO_CLEAR_EDGE:
        return "no step where the frame's search looks";
    case MEASURE_CONTRAST_TOO_LOW:
        return "the step is fainter than the frame's minimum contrast";
    case MEASURE_EDGES_TOO_CLOSE:
        return "a neighbour leaves the fit too little of one side's level";
    case MEASURE_TOO_FEW_EDGES:
        return "too few of the frame's rays find the rim";
    default:
        return "find centre's first circle on the blurred picture gives none";
    }
}

int corpus_phase_y(const CorpusCase *c, int phase)
{
    return (phase * 3 + 1) % factor(c);
}

void corpus_truth(const CorpusCase *c, int phase_x, int phase_y, CorpusTruth *truth)
{
    char key[256];
    snprintf(key, sizeof key, "%s/%d/%d", c->label, phase_x, phase_y);
    auto known = g_truths.find(key);
    if (known != g_truths.end()) {
        *truth = known->second;
        return;
    }
    fine_truth(c, phase_x, phase_y, truth);
    g_truths[key] = *truth;
}
