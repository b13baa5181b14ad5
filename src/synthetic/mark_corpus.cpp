#include "synthetic/mark_corpus.h"

#include "measure/mark_search.h"

#include <opencv2/imgproc.hpp>

#include <math.h>

#include <string>

namespace {

const double PI = 3.14159265358979323846;
// Frames are sampled this many times finer and box-averaged back (the pictures are seen
// enlarged, so that two samples a pixel integrate it closely).
const int SUPERSAMPLING = 2;
// Where the machine stands with the mark under the crosshair, and the step the
// operator's jogs are rounded to (the DROs show what the machine did).
const double START_X = 100, START_Y = 50;
const double JOG_STEP = 0.001;
// The photograph is enlarged this many times (bicubic) before the frames are warped
// from it: cv::warpAffine rounds every source place to 1/32 of a source pixel, which
// with a camera square to the picture would move all of a frame's texture by the same
// rounding error, up to 1/64 of a picture pixel (0.03 frame pixels here), a different
// amount at every jog; from the enlarged picture that is 4 times less.
const int WARP_ENLARGEMENT = 4;

// Marks an operator would pick, each with the camera's own rotation and magnification,
// and textures that repeat (a copy of the mark nearby), which must be refused rather
// than mistaken.
const MarkCase CASES[] = {
    {"gravel (textured stock)", "gravel", 256, 256, 0.5, 0.7, 9, 180, 1},
    {"gravel, camera turned -31 deg", "gravel", 210, 290, 0.6, -31, 12, 170, 1},
    {"coin's relief", "coins", 270, 118, 0.4, 2.3, 7, 160, 1},
    {"printed text", "page", 200, 75, 0.35, -1.2, 9, 150, 1},
    {"pencil tip on wood (webcam)", "stuff", 326, 248, 0.6, 4.1, 10, 170, 1},
    {"bricks (repeated)", "brick", 256, 256, 0.5, 1.5, 9, 180, 0},
    {"chessboard (repeated)", "left01", 390, 170, 0.6, -0.5, 9, 170, 0},
};

// The true matrix: machine units per frame pixel, mirrored as a table seen from above.
PixelMatrix true_matrix(const MarkCase *c)
{
    MatrixShape shape = {MARK_MM_PER_PIXEL, MARK_MM_PER_PIXEL, c->rotation_deg, 0, 1};
    PixelMatrix matrix;
    pixel_matrix_from_shape(&shape, &matrix);
    return matrix;
}

// The case's photograph enlarged, as float grey levels; the last one is kept.
const cv::Mat *enlarged_picture(const char *name)
{
    static std::string kept_name;
    static cv::Mat kept;
    if (kept_name != name) {
        cv::Mat picture;
        if (!corpus_picture(name, &picture))
            return 0;
        cv::Mat as_float;
        picture.convertTo(as_float, CV_32F);
        // Picture pixel x lands on (x + 0.5) * WARP_ENLARGEMENT - 0.5.
        cv::resize(as_float, kept, cv::Size(), WARP_ENLARGEMENT, WARP_ENLARGEMENT, cv::INTER_CUBIC);
        kept_name = name;
    }
    return &kept;
}

} // namespace

int mark_case_count()
{
    return (int)(sizeof CASES / sizeof CASES[0]);
}

const MarkCase *mark_case(int index)
{
    return index >= 0 && index < mark_case_count() ? &CASES[index] : 0;
}

MeasurePoint mark_case_crosshair()
{
    return {MARK_FRAME_WIDTH / 2, MARK_FRAME_HEIGHT / 2};
}

void mark_case_truth(const MarkCase *c, PixelMatrix *matrix, MarkJog *jogs)
{
    const PixelMatrix a = true_matrix(c);
    *matrix = a;
    const double det = a.xx * a.yy - a.xy * a.yx;
    const MeasurePoint crosshair = mark_case_crosshair();
    for (int i = 0; i < c->jogs && i < MARK_MAX_JOGS; ++i) {
        // The star: every other jog shorter, none along the image's axes.
        double dx = 0, dy = 0;
        if (i > 0) {
            const double angle = 2 * PI * (i - 1) / (c->jogs - 1) + 0.3;
            const double radius = c->star_radius * (i % 2 ? 1.0 : 0.6);
            dx = radius * cos(angle);
            dy = radius * sin(angle);
        }
        // The mark moves by d in the image when the machine moves by -A d (rounded).
        const double mx = round((-(a.xx * dx + a.xy * dy)) / JOG_STEP) * JOG_STEP;
        const double my = round((-(a.yx * dx + a.yy * dy)) / JOG_STEP) * JOG_STEP;
        jogs[i].machine_x = START_X + mx;
        jogs[i].machine_y = START_Y + my;
        // q - q0 = -A^-1 (m - m0).
        jogs[i].mark.x = crosshair.x - (a.yy * mx - a.xy * my) / det;
        jogs[i].mark.y = crosshair.y - (-a.yx * mx + a.xx * my) / det;
    }
}

namespace {

// A frame of case `c` in which its mark's point lies at pixel `at` and the picture looks
// `magnification` times as large as at the table's height.
int render_frame(const MarkCase *c, MeasurePoint at, double magnification, const WebcamLook *look, unsigned seed,
                 cv::Mat &frame)
{
    const cv::Mat *source = enlarged_picture(c->picture);
    if (!source)
        return MEASURE_BAD_INPUT;
    const PixelMatrix a = true_matrix(c);
    // Picture point of frame pixel q: mark + W (q - at), W = D A / (c m) with D the mirror
    // (the picture's rows run down, machine Y up), c the machine units per picture pixel
    // and m the magnification.
    const double per_picture_pixel = MARK_MM_PER_PIXEL / c->picture_per_pixel * magnification;
    const double w11 = a.xx / per_picture_pixel, w12 = a.xy / per_picture_pixel;
    const double w21 = -a.yx / per_picture_pixel, w22 = -a.yy / per_picture_pixel;
    // Fine pixel u is frame pixel (u + 0.5) / n - 0.5.
    const double n = SUPERSAMPLING, q0 = 0.5 / n - 0.5;
    // And picture point p is point e p + (e - 1) / 2 of the enlarged picture.
    const double e = WARP_ENLARGEMENT, half = 0.5 * (e - 1);
    cv::Matx23d map(e * w11 / n, e * w12 / n, e * (c->mark_x + w11 * (q0 - at.x) + w12 * (q0 - at.y)) + half,
                    e * w21 / n, e * w22 / n, e * (c->mark_y + w21 * (q0 - at.x) + w22 * (q0 - at.y)) + half);
    cv::Mat fine, sampled;
    cv::warpAffine(*source, fine, map, cv::Size(MARK_FRAME_WIDTH * SUPERSAMPLING, MARK_FRAME_HEIGHT * SUPERSAMPLING),
                   cv::INTER_CUBIC | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(cv::mean(*source)[0]));
    cv::resize(fine, sampled, cv::Size(MARK_FRAME_WIDTH, MARK_FRAME_HEIGHT), 0, 0, cv::INTER_AREA);
    webcam_frame(sampled, look, seed, frame);
    return MEASURE_OK;
}

} // namespace

int mark_case_frame(const MarkCase *c, int jog, const WebcamLook *look, unsigned seed, cv::Mat &frame)
{
    if (!c || jog < 0 || jog >= c->jogs || jog >= MARK_MAX_JOGS)
        return MEASURE_BAD_INPUT;
    PixelMatrix a;
    MarkJog jogs[MARK_MAX_JOGS];
    mark_case_truth(c, &a, jogs);
    return render_frame(c, jogs[jog].mark, 1, look, seed, frame);
}

int take_mark_case_template(const MarkCase *c, const WebcamLook *look, unsigned seed, const MarkTrackOptions *options,
                            MarkTemplate *mark)
{
    cv::Mat frame;
    const int made = mark_case_frame(c, 0, look, seed, frame);
    if (made != MEASURE_OK)
        return made;
    const MeasurePoint crosshair = mark_case_crosshair();
    return take_mark_template(frame, crosshair.x, crosshair.y, options, mark);
}

void track_mark_case(const MarkCase *c, int jog, double z_rise, const WebcamLook *look, unsigned seed, int frames,
                     const MarkTemplate *mark, const MarkTrackOptions *options, MarkPosition *seen,
                     std::vector<cv::Mat> *tracked)
{
    *seen = MarkPosition();
    seen->reason = MEASURE_BAD_INPUT;
    if (tracked)
        tracked->clear();
    double x = 0, y = 0, scale = 0;
    int found = 0, refused = 0;
    cv::Mat frame;
    for (unsigned k = 0; found < frames && refused < frames; ++k) {
        const unsigned frame_seed = seed + 7919 * k;
        const int made = z_rise == 0 ? mark_case_frame(c, jog, look, frame_seed, frame)
                         : jog == 0  ? mark_case_raised_frame(c, z_rise, look, frame_seed, frame)
                                     : (int)MEASURE_BAD_INPUT;
        if (made != MEASURE_OK)
            return;
        MarkPosition here;
        track_mark_in_frame(frame, mark, options, &here);
        if (tracked)
            tracked->push_back(frame.clone());
        if (!here.found) {
            ++refused;
            *seen = here;
            continue;
        }
        ++found;
        x += here.position.x;
        y += here.position.y;
        scale += here.scale;
        *seen = here;
    }
    if (found < frames) {
        seen->found = 0;
        return;
    }
    seen->position.x = x / found;
    seen->position.y = y / found;
    seen->scale = scale / found;
}

void mark_case_raised_truth(const MarkCase *c, double z_rise, MeasurePoint *mark, double *scale)
{
    // The pixel at the crosshair sees the machine point X_c + T z; the mark lies at
    // X_c (jog 0). Raised, the matrix is A m with m = (w + z) / w, so the mark is seen
    // at crosshair - (A m)^-1 T z, 1 / m times as large.
    const PixelMatrix a = true_matrix(c);
    const double magnification = (MARK_WORKING_DISTANCE + z_rise) / MARK_WORKING_DISTANCE;
    const double det = (a.xx * a.yy - a.xy * a.yx) * magnification;
    const double tx = MARK_TILT_CHANGE_X * z_rise, ty = MARK_TILT_CHANGE_Y * z_rise;
    const MeasurePoint crosshair = mark_case_crosshair();
    mark->x = crosshair.x - (a.yy * tx - a.xy * ty) / det;
    mark->y = crosshair.y - (-a.yx * tx + a.xx * ty) / det;
    *scale = 1 / magnification;
}

int mark_case_raised_frame(const MarkCase *c, double z_rise, const WebcamLook *look, unsigned seed, cv::Mat &frame)
{
    if (!c || !(fabs(z_rise) <= 0.5 * MARK_WORKING_DISTANCE))
        return MEASURE_BAD_INPUT;
    MeasurePoint at;
    double scale;
    mark_case_raised_truth(c, z_rise, &at, &scale);
    return render_frame(c, at, scale, look, seed, frame);
}
