#include "test_pattern.h"

#include <opencv2/imgproc.hpp>

#include <stdio.h>

namespace {

const int GRID_SPACING = 40;
const int MARKER_SIDE = 32;
const int COUNTER_BITS = 16;

const cv::Scalar BACKGROUND(40, 40, 40);
const cv::Scalar GRID(0, 160, 0);
const cv::Scalar HOLE(255, 255, 255);
const cv::Scalar MARKER(0, 0, 255);
const cv::Scalar BIT_SET(255, 255, 255);
const cv::Scalar BIT_CLEAR(0, 0, 0);
const cv::Scalar DIGITS(0, 255, 255);

} // namespace

void draw_test_pattern(cv::Mat &image, unsigned frame_number)
{
    const int w = image.cols;
    const int h = image.rows;
    image.setTo(BACKGROUND);
    const int phase = (int)(frame_number % GRID_SPACING);
    for (int x = phase; x < w; x += GRID_SPACING)
        cv::line(image, cv::Point(x, 0), cv::Point(x, h - 1), GRID);
    for (int y = phase; y < h; y += GRID_SPACING)
        cv::line(image, cv::Point(0, y), cv::Point(w - 1, y), GRID);

    cv::circle(image, cv::Point(w / 2, h / 2), (w < h ? w : h) / 8, HOLE, cv::FILLED, cv::LINE_8);
    cv::rectangle(image, cv::Rect(0, 0, MARKER_SIDE, MARKER_SIDE), MARKER, cv::FILLED);
    for (int bit = 0; bit < COUNTER_BITS; ++bit)
        cv::rectangle(image, cv::Rect(8 + 12 * bit, h - 16, 8, 8), (frame_number >> bit) & 1u ? BIT_SET : BIT_CLEAR,
                      cv::FILLED);

    char number[16];
    snprintf(number, sizeof number, "%u", frame_number);
    int baseline = 0;
    const cv::Size text = cv::getTextSize(number, cv::FONT_HERSHEY_SIMPLEX, 0.6, 1, &baseline);
    cv::putText(image, number, cv::Point(w - 8 - text.width, 28), cv::FONT_HERSHEY_SIMPLEX, 0.6, DIGITS, 1,
                cv::LINE_8);
}
