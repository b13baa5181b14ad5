#include "picture_controls.h"

#include <opencv2/imgproc.hpp>

#include <math.h>

namespace {

// Focus steps per pixel of blur (sigma), and the scale change per focus step: a lens
// moved by 64 steps blurs by 4 px and shows the scene 1.3 % larger or smaller.
const double FOCUS_STEPS_PER_BLUR_PIXEL = 16.0;
const double SCALE_PER_FOCUS_STEP = 0.0002;
// Gain in steps doubling the brightness, and noise (grey levels, sigma) per gain step.
const double GAIN_STEPS_PER_DOUBLING = 50.0;
const double NOISE_PER_GAIN_STEP = 0.1;
// Tint per kelvin away from the neutral white balance: red up and blue down when warmer.
const double TINT_PER_KELVIN = 0.25 / 1900.0;

long value_of(const VirtualControlValues &controls, int control)
{
    return controls.value[control];
}

long offset_from_default(const VirtualControlValues &controls, int control)
{
    return value_of(controls, control) - VIRTUAL_CONTROLS[control].default_value;
}

void apply_focus(cv::Mat &image, long focus_offset)
{
    if (focus_offset == 0)
        return;
    double scale = 1.0 + SCALE_PER_FOCUS_STEP * (double)focus_offset;
    cv::Point2f centre((float)(image.cols - 1) / 2.0f, (float)(image.rows - 1) / 2.0f);
    cv::Mat breathing = cv::getRotationMatrix2D(centre, 0.0, scale);
    cv::Mat scaled;
    cv::warpAffine(image, scaled, breathing, image.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    double sigma = fabs((double)focus_offset) / FOCUS_STEPS_PER_BLUR_PIXEL;
    cv::GaussianBlur(scaled, image, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
}

} // namespace

void apply_picture_controls(cv::Mat &image, const VirtualControlValues &controls, unsigned frame_number)
{
    apply_focus(image, offset_from_default(controls, VIRTUAL_FOCUS));

    const long gain = value_of(controls, VIRTUAL_GAIN);
    const double light = pow(2.0, (double)offset_from_default(controls, VIRTUAL_EXPOSURE)) *
                         pow(2.0, (double)gain / GAIN_STEPS_PER_DOUBLING);
    const double contrast = (double)value_of(controls, VIRTUAL_CONTRAST) /
                            (double)VIRTUAL_CONTROLS[VIRTUAL_CONTRAST].default_value;
    const double brightness = (double)value_of(controls, VIRTUAL_BRIGHTNESS);
    const double tint = TINT_PER_KELVIN * (double)offset_from_default(controls, VIRTUAL_WHITE_BALANCE);
    if (light == 1.0 && contrast == 1.0 && brightness == 0.0 && tint == 0.0 && gain == 0)
        return;
    // Light first, then the grey levels stretched about the middle grey and shifted.
    const double middle = 128.0;
    const double alpha = light * contrast;
    const double beta = middle - middle * contrast + brightness;
    cv::Mat levels;
    image.convertTo(levels, CV_32FC3, alpha, beta);
    if (tint != 0.0)
        cv::multiply(levels, cv::Scalar(1.0 - tint, 1.0, 1.0 + tint), levels);
    if (gain > 0) {
        cv::Mat noise(levels.size(), CV_32FC3);
        cv::RNG random(0x9E3779B9u ^ frame_number);
        random.fill(noise, cv::RNG::NORMAL, 0.0, NOISE_PER_GAIN_STEP * (double)gain);
        levels += noise;
    }
    levels.convertTo(image, CV_8UC3);
}
