#include "measure/picture_settle.h"

#include "measure/measure_frame.h"

#include <opencv2/imgproc.hpp>

#include <math.h>

#include <vector>

namespace {

// The fewest reduced pixels the comparison takes: below it the noise says too little.
const int MIN_PIXELS = 256;
// A change the fit explains exactly (two copies of one frame) still has the rounding of
// the grey levels in it: its variance is the floor of the noise, in reduced grey levels.
const double NOISE_VARIANCE_FLOOR = 1.0 / 24;
// The grey level about which the gain change is fitted (the middle of 8 bits).
const double MIDDLE_GREY = 127.5;

enum { TERMS = 4 };  // per pixel: the two gradients, a constant, the grey level (gain)
// The side of the blocks of reduced pixels over which the noise's spread is measured: 8
// frame pixels, JPEG's blocks, and more than a camera's sharpening and noise filters reach.
enum { BLOCK = 4 };

// One block's sums: of each term, and of the change.
struct BlockSums {
    double terms[TERMS];
    double difference;
};

} // namespace

void reduce_for_comparison(const cv::Mat &frame, cv::Mat &reduced)
{
    if (!measurable_frame(frame) || frame.cols < 4 || frame.rows < 4) {
        reduced.release();
        return;
    }
    cv::Mat grey_buffer, grey_float;
    const cv::Mat grey = grey_area(frame, cv::Rect(0, 0, frame.cols, frame.rows), grey_buffer);
    grey.convertTo(grey_float, CV_32F);
    cv::resize(grey_float, reduced, cv::Size(frame.cols / 2, frame.rows / 2), 0, 0, cv::INTER_AREA);
}

void compare_pictures(const cv::Mat &before, const cv::Mat &after, PictureChange *change)
{
    *change = PictureChange();
    if (before.empty() || before.type() != CV_32F || after.type() != CV_32F || before.size() != after.size() ||
        (before.cols - 2) * (before.rows - 2) < MIN_PIXELS)
        return;
    // The least squares of  after - before = a gx + b gy + c + k (mean - middle)  over the
    // inner pixels, with the gradients of the two frames' mean; the shift is -(a, b).
    cv::Matx44d normal = cv::Matx44d::zeros();
    cv::Vec4d right(0, 0, 0, 0);
    double squares = 0;
    long pixels = 0;
    // Blocks on the grid of the frame's JPEG blocks.
    const int blocks_across = (before.cols - 2) / BLOCK + 1, blocks_down = (before.rows - 2) / BLOCK + 1;
    std::vector<BlockSums> blocks((size_t)blocks_across * blocks_down, BlockSums());
    for (int y = 1; y + 1 < before.rows; ++y) {
        BlockSums *row_blocks = &blocks[(size_t)(y / BLOCK) * blocks_across];
        const float *b0 = before.ptr<float>(y), *a0 = after.ptr<float>(y);
        const float *b_up = before.ptr<float>(y - 1), *a_up = after.ptr<float>(y - 1);
        const float *b_down = before.ptr<float>(y + 1), *a_down = after.ptr<float>(y + 1);
        cv::Matx44d row_normal = cv::Matx44d::zeros();
        cv::Vec4d row_right(0, 0, 0, 0);
        double row_squares = 0;
        for (int x = 1; x + 1 < before.cols; ++x) {
            const double term[TERMS] = {
                0.25 * ((b0[x + 1] + a0[x + 1]) - (b0[x - 1] + a0[x - 1])),
                0.25 * ((b_down[x] + a_down[x]) - (b_up[x] + a_up[x])),
                1,
                0.5 * (b0[x] + a0[x]) - MIDDLE_GREY,
            };
            const double difference = (double)a0[x] - b0[x];
            BlockSums &block = row_blocks[x / BLOCK];
            block.difference += difference;
            for (int i = 0; i < TERMS; ++i)
                block.terms[i] += term[i];
            for (int i = 0; i < TERMS; ++i) {
                for (int j = i; j < TERMS; ++j)
                    row_normal(i, j) += term[i] * term[j];
                row_right[i] += term[i] * difference;
            }
            row_squares += difference * difference;
        }
        normal += row_normal;
        right += row_right;
        squares += row_squares;
        pixels += before.cols - 2;
    }
    for (int i = 0; i < TERMS; ++i)
        for (int j = 0; j < i; ++j)
            normal(i, j) = normal(j, i);
    cv::Matx44d inverse;
    if (cv::invert(normal, inverse, cv::DECOMP_CHOLESKY) == 0)
        return;
    const cv::Vec4d fit = inverse * right;
    double unexplained = squares - fit.dot(right);
    double variance = unexplained / (double)(pixels - TERMS);
    if (!(variance >= NOISE_VARIANCE_FLOOR))
        variance = NOISE_VARIANCE_FLOOR;
    // A camera's noise is seldom its own per pixel: sharpening, noise filters and JPEG
    // spread it over the neighbours, and a fit that takes the pixels for independent
    // makes the shift more certain than it is, so that a still picture is seen moving.
    // How much more: what the blocks' sums of the change the fit leaves vary by, against
    // what they would if every pixel's noise were its own (the noise's spread, summed over
    // the lags within a block; measured over every block, not only those the edges cross).
    double block_squares = 0;
    for (const BlockSums &block : blocks) {
        double left_over = block.difference;
        for (int i = 0; i < TERMS; ++i)
            left_over -= fit[i] * block.terms[i];
        block_squares += left_over * left_over;
    }
    const double spread = block_squares / ((double)pixels * variance);
    const double shift_variance = spread > 1 ? variance * spread : variance;
    // The shift's covariance is variance times the gradients' block of the inverse.
    const double cxx = inverse(0, 0), cxy = inverse(0, 1), cyy = inverse(1, 1);
    const double det = cxx * cyy - cxy * cxy;
    if (!(det > 0))
        return;
    const double a = fit[0], b = fit[1];
    change->significance = (cyy * a * a - 2 * cxy * a * b + cxx * b * b) / det / shift_variance;
    // Reduced pixels are two frame pixels wide.
    change->shift_x = -2 * a;
    change->shift_y = -2 * b;
    change->noise = sqrt(variance);
    change->known = isfinite(change->significance) ? 1 : 0;
    change->still = change->known && change->significance <= PICTURE_SHIFT_SIGNIFICANCE;
}
