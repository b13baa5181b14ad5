#include "synthetic/test_pattern.h"

#include <opencv2/imgproc.hpp>

#include <stdio.h>

namespace {

const int GRID_SPACING = 40;
const int MARKER_SIDE = 32;
const int COUNTER_BITS = 16;

} // namespace

void draw_test_pattern(cv::Mat &image, unsigned frame_number)
{
    const bool grey = image.channels() == 1;
    const cv::Scalar background = grey ? cv::Scalar(40) : cv::Scalar(40, 40, 40);
    const cv::Scalar grid = grey ? cv::Scalar(100) : cv::Scalar(0, 160, 0);
    const cv::Scalar hole = grey ? cv::Scalar(255) : cv::Scalar(255, 255, 255);
    const cv::Scalar marker = grey ? cv::Scalar(200) : cv::Scalar(0, 0, 255);
    const cv::Scalar bit_set = hole;
    const cv::Scalar bit_clear = cv::Scalar::all(0);
    const cv::Scalar digits = grey ? cv::Scalar(180) : cv::Scalar(0, 255, 255);
    const int w = image.cols;
    const int h = image.rows;

    image.setTo(background);
    const int phase = (int)(frame_number % GRID_SPACING);
    for (int x = phase; x < w; x += GRID_SPACING)
        cv::line(image, cv::Point(x, 0), cv::Point(x, h - 1), grid);
    for (int y = phase; y < h; y += GRID_SPACING)
        cv::line(image, cv::Point(0, y), cv::Point(w - 1, y), grid);

    cv::circle(image, cv::Point(w / 2, h / 2), (w < h ? w : h) / 8, hole, cv::FILLED, cv::LINE_8);
    cv::rectangle(image, cv::Rect(0, 0, MARKER_SIDE, MARKER_SIDE), marker, cv::FILLED);
    for (int bit = 0; bit < COUNTER_BITS; ++bit)
        cv::rectangle(image, cv::Rect(8 + 12 * bit, h - 16, 8, 8),
                      (frame_number >> bit) & 1u ? bit_set : bit_clear, cv::FILLED);

    char number[16];
    snprintf(number, sizeof number, "%u", frame_number);
    int baseline = 0;
    const cv::Size text = cv::getTextSize(number, cv::FONT_HERSHEY_SIMPLEX, 0.6, 1, &baseline);
    cv::putText(image, number, cv::Point(w - 8 - text.width, 28), cv::FONT_HERSHEY_SIMPLEX, 0.6, digits, 1,
                cv::LINE_8);
}
