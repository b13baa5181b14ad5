#include "measure/edge_profile.h"

#include "measure/positive_solve.h"

#include <opencv2/core.hpp>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Derivative of a Gaussian of width 1 sample, cut at 4 samples: weights of
// p[k + j] - p[k - j] for j = 1 to 4, scaled so that a ramp of one level per sample
// gives a gradient of 1.
const int SMOOTH_RADIUS = 4;
const double SMOOTH_WEIGHTS[SMOOTH_RADIUS] = {
    0.60653066 / 2.49615, 0.27067057 / 2.49615, 0.03332699 / 2.49615, 0.00134185 / 2.49615,
};

// The gradient rising again by this fraction of the edge's peak, and by this many
// times its own noise: a neighbouring edge begins, and the fit's window ends just
// short of the valley before it.
const double NEIGHBOUR_RISE = 0.15;
const double NEIGHBOUR_NOISE = 4.0;
// The smoothed gradient's noise over the profile's: sqrt(2 * sum of squared weights).
const double GRADIENT_NOISE_GAIN = 0.3771;
// Second differences within this many samples of an edge give its profile's noise.
const int NOISE_REACH = 40;
// Two peaks nearer than this are one edge's; farther apart and with a dip to half
// the smaller between them they are two edges.
const int MIN_EDGE_SEPARATION = 4;
const double SEPARATING_DIP = 0.5;

// A profile shorter than this has no edge to fit.
const int MIN_PROFILE = 7;
// The gradient turning against the edge by more than this fraction of its peak (and
// this many times its noise) beside it: an edge of the other polarity begins there.
const double OPPOSITE_SHARE = 0.5;
// On each side of the edge the fit must see this many widths (s) and samples of that
// side's level; a neighbour nearer than that leaves the two edges not told apart.
const double SIDE_WIDTHS = 1.0;
const double SIDE_SAMPLES = 0.5;
// The fit explains the profile when its residual (root mean square per degree of
// freedom) stays within this many times the profile's noise plus this share of the
// edge's contrast (the model's own imperfection on a real edge); a halo, texture or a
// second edge inside the window leaves more, and the edge is refused.
const double MISFIT_NOISE = 3.0;
const double MISFIT_SHARE = 0.03;
// The check on the fit: a step fitted to the edge's core (this many widths and samples
// on each side, at least CORE_MIN_HALF) must agree with the whole window's fit within
// CORE_AGREEMENT pixels plus its own standard deviation.
const double CORE_WIDTHS = 2.0;
const double CORE_SAMPLES = 2.0;
const int CORE_MIN_HALF = 3;
const double CORE_AGREEMENT = 0.1;
// The fits that each see one side beyond the core must agree within the options'
// max_side_shift and this many standard deviations of their difference.
const double SIDE_AGREEMENT_SIGMAS = 2.0;
const int START_HALF_WINDOW = EDGE_FIT_START_HALF_WINDOW;
const int MAX_HALF_WINDOW = EDGE_FIT_MAX_HALF_WINDOW;
const int MAX_WINDOW = 2 * MAX_HALF_WINDOW + 1;
// A fitted edge that moved farther than this from its gradient peak is not that edge.
const double MAX_FIT_SHIFT = 2.0;
// Blur widths below this are all "sharp" to the fit (and keep it well conditioned).
const double MIN_WIDTH = 0.05;
const int MAX_ITERATIONS = 40;
const double CONVERGED_STEP = 1e-4;

const double INVERSE_SQRT_TWO_PI = 0.39894228040143267794;

std::vector<float> g_gradient;
float g_second[2 * NOISE_REACH + 1];

// The gradient at k; within SMOOTH_RADIUS of the profile's ends the end samples stand
// for those beyond, so that an edge there still shows (and is refused as too near).
double smoothed_gradient(const float *p, int count, int k)
{
    double sum = 0;
    for (int j = 1; j <= SMOOTH_RADIUS; ++j) {
        const int ahead = k + j < count ? k + j : count - 1, behind = k - j >= 0 ? k - j : 0;
        sum += SMOOTH_WEIGHTS[j - 1] * ((double)p[ahead] - (double)p[behind]);
    }
    return sum;
}

// The gradient as far as the wanted polarity sees it: its size, or 0.
double seen_strength(double gradient, int polarity)
{
    if (polarity == EDGE_RISING)
        return gradient > 0 ? gradient : 0;
    if (polarity == EDGE_FALLING)
        return gradient < 0 ? -gradient : 0;
    return fabs(gradient);
}

double normal_density(double z)
{
    return exp(-0.5 * z * z) * INVERSE_SQRT_TWO_PI;
}

// The Gaussian's distribution function from its density at the same z (Abramowitz
// and Stegun 26.2.17, error below 1e-7): one exp for both, where erfc would cost
// three times as much and the fit evaluates them at every sample boundary.
double normal_cdf(double z, double density)
{
    const double t = 1 / (1 + 0.2316419 * fabs(z));
    const double tail =
        density * t * (0.319381530 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
    return z >= 0 ? 1 - tail : tail;
}

// The model, a step blurred by a Gaussian and averaged over each sample, under light
// that changes linearly along the profile, and its derivatives for the samples lo to
// lo + n - 1. A sample's value is (L + C B) (1 + g (k - e)) with
// B = s (G(z+) - G(z-)), z = (k - e +- 0.5) / s and G(z) = z Phi(z) + phi(z), the
// integral of the Gaussian's distribution function; neighbouring samples share their
// boundary, so n + 1 boundaries are evaluated. Without g a brightness gradient
// across the edge (which scales its two levels differently) would move it.
const int PARAMETERS = 5;   // e, s, L, C, g
// The sum of squares the gain must save, in units of the noise's variance (a change
// this large happens by chance about once in a hundred fits).
const double GAIN_EVIDENCE = 6.6;

struct StepFit {
    double e, s, level, contrast, gain;
};

double step_residuals(const double *samples, int lo, int n, const StepFit &fit, double *residuals,
                      double (*jacobian)[PARAMETERS])
{
    double cdf[MAX_WINDOW + 1], density[MAX_WINDOW + 1], integral[MAX_WINDOW + 1];
    for (int j = 0; j <= n; ++j) {
        const double z = (lo + j - 0.5 - fit.e) / fit.s;
        density[j] = normal_density(z);
        cdf[j] = normal_cdf(z, density[j]);
        integral[j] = z * cdf[j] + density[j];
    }
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        const double shape = fit.s * (integral[j + 1] - integral[j]);
        const double u = lo + j - fit.e;
        const double light = 1 + fit.gain * u;
        const double unlit = fit.level + fit.contrast * shape;
        const double r = samples[j] - unlit * light;
        residuals[j] = r;
        sum += r * r;
        if (jacobian) {
            jacobian[j][0] = -fit.contrast * (cdf[j + 1] - cdf[j]) * light - fit.gain * unlit;
            jacobian[j][1] = fit.contrast * (density[j + 1] - density[j]) * light;
            jacobian[j][2] = light;
            jacobian[j][3] = shape * light;
            jacobian[j][4] = u * unlit;
        }
    }
    return sum;
}

// Levels L and C for a fixed position and width under even light, by linear least
// squares: the fit's start.
void fit_levels(const double *samples, int lo, int n, StepFit *fit)
{
    double residuals[MAX_WINDOW], jacobian[MAX_WINDOW][PARAMETERS];
    StepFit flat = *fit;
    flat.level = 0;
    flat.contrast = 1;
    flat.gain = 0;
    step_residuals(samples, lo, n, flat, residuals, jacobian);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int j = 0; j < n; ++j) {
        const double x = jacobian[j][3], y = samples[j];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double det = n * sxx - sx * sx;
    fit->contrast = det > 0 ? (n * sxy - sx * sy) / det : 0;
    fit->level = (sy - fit->contrast * sx) / n;
    fit->gain = 0;
}

// Levenberg-Marquardt from `fit` as it is, on all the model's values or with the light
// held even (g = 0); returns the sum of squared residuals.
double refine_step(const double *samples, int lo, int n, bool with_gain, StepFit *fit)
{
    double residuals[MAX_WINDOW], jacobian[MAX_WINDOW][PARAMETERS];
    double sum = step_residuals(samples, lo, n, *fit, residuals, jacobian);
    // Without the gain its column is zero: the damping alone keeps its step at 0.
    const int used = with_gain ? PARAMETERS : PARAMETERS - 1;
    double damping = 1e-3;
    for (int iteration = 0; iteration < MAX_ITERATIONS; ++iteration) {
        cv::Matx<double, PARAMETERS, PARAMETERS> normal = cv::Matx<double, PARAMETERS, PARAMETERS>::zeros();
        cv::Vec<double, PARAMETERS> slope = cv::Vec<double, PARAMETERS>::all(0);
        for (int j = 0; j < n; ++j)
            for (int a = 0; a < used; ++a) {
                slope[a] += jacobian[j][a] * residuals[j];
                for (int b = 0; b < used; ++b)
                    normal(a, b) += jacobian[j][a] * jacobian[j][b];
            }
        bool improved = false;
        double step_e = 0, step_s = 0;
        for (int attempt = 0; attempt < 10 && !improved; ++attempt) {
            cv::Matx<double, PARAMETERS, PARAMETERS> damped = normal;
            for (int a = 0; a < PARAMETERS; ++a)
                damped(a, a) += damping * (normal(a, a) > 0 ? normal(a, a) : 1);
            cv::Vec<double, PARAMETERS> step = slope;
            if (!solve_positive(damped.val, PARAMETERS, step.val))
                return sum;
            StepFit trial = {fit->e + step[0], fit->s + step[1], fit->level + step[2], fit->contrast + step[3],
                             fit->gain + step[4]};
            if (!(trial.s >= MIN_WIDTH))
                trial.s = MIN_WIDTH;
            double trial_residuals[MAX_WINDOW], trial_jacobian[MAX_WINDOW][PARAMETERS];
            const double trial_sum = step_residuals(samples, lo, n, trial, trial_residuals, trial_jacobian);
            if (trial_sum <= sum) {
                step_e = trial.e - fit->e;
                step_s = trial.s - fit->s;
                *fit = trial;
                sum = trial_sum;
                for (int j = 0; j < n; ++j) {
                    residuals[j] = trial_residuals[j];
                    for (int a = 0; a < PARAMETERS; ++a)
                        jacobian[j][a] = trial_jacobian[j][a];
                }
                damping *= 0.3;
                improved = true;
            } else {
                damping *= 5;
            }
        }
        if (!improved || (fabs(step_e) < CONVERGED_STEP && fabs(step_s) < CONVERGED_STEP))
            return sum;
    }
    return sum;
}

// The profile's noise (standard deviation per sample) from the median size of its
// second differences within NOISE_REACH samples of k: an edge makes only a few of
// them large, the flat parts round it only noise.
double profile_noise(const float *profile, int count, int k)
{
    const int from = k - NOISE_REACH < 1 ? 1 : k - NOISE_REACH;
    const int to = k + NOISE_REACH > count - 2 ? count - 2 : k + NOISE_REACH;
    int n = 0;
    for (int j = from; j <= to; ++j)
        g_second[n++] = (float)fabs((double)profile[j - 1] - 2.0 * profile[j] + profile[j + 1]);
    if (n == 0)
        return 0;
    std::nth_element(g_second, g_second + n / 2, g_second + n);
    return 1.4826 * g_second[n / 2] / sqrt(6.0);
}

// Where the fit's window must end on one side (direction -1 or +1) of the edge at
// `best`, whose gradient has the sign `sign`: a sample short of the valley before a
// neighbouring edge of the same polarity (the gradient rising by `rise` again), or
// short of where an edge of the other polarity begins (the gradient turning against
// the edge by more than `opposite`), or `no_limit`. A halo's lobe beside the edge
// (a webcam's sharpening) turns the gradient against it by less and stays in the
// window, for the fit to judge.
int window_limit(const float *profile, int count, int best, int direction, double sign, double rise, double opposite,
                 int no_limit)
{
    double lowest = sign * smoothed_gradient(profile, count, best);
    int valley = best, last_with_edge = best;
    for (int k = best + direction; k >= 0 && k < count && abs(k - best) <= MAX_HALF_WINDOW; k += direction) {
        const double here = sign * smoothed_gradient(profile, count, k);
        if (here < lowest) {
            lowest = here;
            valley = k;
        } else if (here > std::max(lowest, 0.0) + rise) {
            // The neighbour's blur reaches into the valley: stop a sample short of it.
            return valley - direction;
        }
        if (here < -opposite)
            return last_with_edge - direction;
        if (here > -0.5 * rise)
            last_with_edge = k;
    }
    return no_limit;
}

// What a fit of the step leaves: its window, the sum of its squared residuals and how
// many of the model's values it fitted.
struct StepWindow {
    int lo, n;
    double sum_squares;
    int parameters;
};

// Fits the step around peak k over the half-window `half`, kept within low..high.
// The light's gradient is fitted too, and kept only where it explains more than
// chance would (GAIN_EVIDENCE times the variance of `gain_noise`, what the samples
// vary by apart from the step): a free gain costs repeatability.
void fit_step_at(const float *profile, int k, int half, int low, int high, double gain_noise, StepFit *fit,
                 StepWindow *window)
{
    if (half > MAX_HALF_WINDOW)
        half = MAX_HALF_WINDOW;
    const int lo = k - half < low ? low : k - half;
    const int hi = k + half > high ? high : k + half;
    const int n = hi - lo + 1;
    double samples[MAX_WINDOW] = {};
    for (int j = 0; j < n; ++j)
        samples[j] = profile[lo + j];
    fit_levels(samples, lo, n, fit);
    const double even = refine_step(samples, lo, n, false, fit);
    StepFit lit = *fit;
    const double graded = refine_step(samples, lo, n, true, &lit);
    window->lo = lo;
    window->n = n;
    window->sum_squares = even;
    window->parameters = PARAMETERS - 1;
    if (even - graded > GAIN_EVIDENCE * gain_noise * gain_noise) {
        *fit = lit;
        window->sum_squares = graded;
        window->parameters = PARAMETERS;
    }
}

// The inverse of the fit's normal matrix (the model's values it fitted; the others
// held) and the model's derivatives at each sample of its window; false when the
// matrix cannot be inverted.
bool inverse_normal(const float *profile, const StepFit &fit, const StepWindow &window,
                    cv::Matx<double, PARAMETERS, PARAMETERS> *inverse, double (*jacobian)[PARAMETERS])
{
    double samples[MAX_WINDOW], residuals[MAX_WINDOW];
    for (int j = 0; j < window.n; ++j)
        samples[j] = profile[window.lo + j];
    step_residuals(samples, window.lo, window.n, fit, residuals, jacobian);
    const int used = window.parameters;
    cv::Matx<double, PARAMETERS, PARAMETERS> normal = cv::Matx<double, PARAMETERS, PARAMETERS>::eye();
    for (int a = 0; a < used; ++a)
        for (int b = 0; b < used; ++b) {
            double sum = 0;
            for (int j = 0; j < window.n; ++j)
                sum += jacobian[j][a] * jacobian[j][b];
            normal(a, b) = sum;
        }
    // A value the samples do not determine (the width of a step sharper than a sample:
    // every width below it gives the same pixel averages) is held as fitted, so that it
    // takes no share of the position's uncertainty.
    double largest = 0;
    for (int a = 0; a < used; ++a)
        largest = std::max(largest, normal(a, a));
    for (int a = 0; a < used; ++a)
        normal(a, a) += 1e-9 * largest + 1e-12;
    *inverse = normal.inv(cv::DECOMP_CHOLESKY);
    return (*inverse)(0, 0) > 0 && is_finite((*inverse)(0, 0));
}

// The standard deviation of the fitted position: the position's share of the inverse
// normal matrix at the fit, times the noise per sample (`spread`).
double position_sigma(const float *profile, const StepFit &fit, const StepWindow &window, double spread)
{
    cv::Matx<double, PARAMETERS, PARAMETERS> inverse;
    double jacobian[MAX_WINDOW][PARAMETERS];
    return inverse_normal(profile, fit, window, &inverse, jacobian) ? spread * sqrt(inverse(0, 0)) : -1;
}

// How the fitted position moves with each sample of the profile (0 outside the fit's
// window), to first order: added times `sign` to `gains`, whose first element stands
// for sample `origin`.
bool add_position_gains(const float *profile, const StepFit &fit, const StepWindow &window, int origin, double sign,
                        double *gains)
{
    cv::Matx<double, PARAMETERS, PARAMETERS> inverse;
    double jacobian[MAX_WINDOW][PARAMETERS];
    if (!inverse_normal(profile, fit, window, &inverse, jacobian))
        return false;
    for (int j = 0; j < window.n; ++j) {
        double gain = 0;
        for (int a = 0; a < window.parameters; ++a)
            gain += inverse(0, a) * jacobian[j][a];
        gains[window.lo - origin + j] += sign * gain;
    }
    return true;
}

// The standard deviation of the fitted position from what the fit leaves at each
// sample, weighed by how far that sample pulls the position: the square root of the
// sum of gain^2 times the residual^2 (scaled by n / (n - p) for the p values fitted),
// each sample counted at least as noisy as `least_noise`. What the step leaves far
// from the edge (texture the window reaches, a slope of the light) costs the position
// little; what it leaves at the edge (a second step blended into it, a reflection's
// rim beside it) costs it fully. -1 when the fit's matrix cannot be inverted.
double pulled_sigma(const float *profile, const StepFit &fit, const StepWindow &window, double least_noise)
{
    double gains[MAX_WINDOW] = {};
    if (!add_position_gains(profile, fit, window, window.lo, 1, gains))
        return -1;
    double samples[MAX_WINDOW], residuals[MAX_WINDOW];
    for (int j = 0; j < window.n; ++j)
        samples[j] = profile[window.lo + j];
    step_residuals(samples, window.lo, window.n, fit, residuals, 0);
    const int freedom = window.n - window.parameters;
    if (freedom <= 0)
        return -1;
    const double scale = (double)window.n / freedom;
    double sum = 0;
    for (int j = 0; j < window.n; ++j)
        sum += gains[j] * gains[j] * std::max(scale * residuals[j] * residuals[j], least_noise * least_noise);
    return sqrt(sum);
}

// Whether the two sides of the edge tell the same position: the step fitted to the
// window's samples before the edge and only the core after it, and the one fitted to
// the core before it and the window's samples after it, must lie within `tolerance`
// samples plus SIDE_AGREEMENT_SIGMAS standard deviations of their difference (the
// noise per sample `spread` through each sample's pull on the one position less its
// pull on the other: the two share the core). Structure on one side beyond the core
// (a coin's relief sloping into its rim, a shadow) pulls the fit that sees it and not
// the other; a clean step, blurred or sharp, gives both the same place.
bool sides_agree(const float *profile, const StepFit &fit, const StepWindow &window, double gain_noise,
                 double spread, double tolerance)
{
    const int core_half = std::max(CORE_MIN_HALF, (int)ceil(CORE_WIDTHS * fit.s + CORE_SAMPLES));
    const int centre = (int)floor(fit.e + 0.5);
    const int first = window.lo, last = window.lo + window.n - 1;
    const int before_end = std::min(last, centre + core_half), after_begin = std::max(first, centre - core_half);
    StepFit before = fit, after = fit;
    StepWindow before_window, after_window;
    fit_step_at(profile, centre, std::max(centre - first, before_end - centre), first, before_end, gain_noise,
                &before, &before_window);
    fit_step_at(profile, centre, std::max(last - centre, centre - after_begin), after_begin, last, gain_noise,
                &after, &after_window);
    double gains[MAX_WINDOW] = {};
    if (!add_position_gains(profile, before, before_window, first, -1, gains) ||
        !add_position_gains(profile, after, after_window, first, 1, gains))
        return false;
    double squares = 0;
    for (int j = 0; j < window.n; ++j)
        squares += gains[j] * gains[j];
    return fabs(after.e - before.e) <= tolerance + SIDE_AGREEMENT_SIGMAS * spread * sqrt(squares);
}

// The strongest separate edge other than the one at `best`, as a fraction of it.
double second_edge_ratio(const std::vector<float> &strength, int best, int first, int last)
{
    double second = 0;
    for (int direction = -1; direction <= 1; direction += 2) {
        double dip = strength[best];
        for (int k = best + direction; k >= first && k <= last; k += direction) {
            const double here = strength[k];
            if (here < dip)
                dip = here;
            const bool peak = here >= strength[k - 1] && here >= strength[k + 1];
            if (peak && abs(k - best) >= MIN_EDGE_SEPARATION && dip <= SEPARATING_DIP * here && here > second)
                second = here;
        }
    }
    return strength[best] > 0 ? second / strength[best] : 0;
}

} // namespace

int edge_fit_half_window(double width)
{
    const double wanted = ceil(3 * width + 3);
    if (!(wanted > START_HALF_WINDOW))
        return START_HALF_WINDOW;
    return wanted > MAX_HALF_WINDOW ? MAX_HALF_WINDOW : (int)wanted;
}

void edge_fit_default_options(EdgeFitOptions *options)
{
    options->min_contrast = 20;
    options->ambiguity_ratio = 0.8;
    options->max_width = 6;
    options->polarity = EDGE_EITHER;
    options->max_sigma = 0.1;
    options->max_side_shift = 0.1;
    options->end_reach = 1;
}

int profile_edge_candidates(const float *profile, int count, int search_begin, int search_end, int polarity,
                            double floor, int most, int *positions, double *gradients)
{
    if (!profile || !positions || !gradients || most < 1)
        return 0;
    const int begin = search_begin > 1 ? search_begin : 1;
    const int end = search_end < count - 2 ? search_end : count - 2;
    int found = 0;
    double previous = seen_strength(smoothed_gradient(profile, count, begin - 1), polarity);
    double here = begin <= end ? seen_strength(smoothed_gradient(profile, count, begin), polarity) : 0;
    for (int k = begin; k <= end; ++k) {
        const double gradient = smoothed_gradient(profile, count, k + 1);
        const double next = seen_strength(gradient, polarity);
        if (here >= floor && here >= previous && here > next) {
            // Inserted in order of strength; the weakest falls off the end.
            int at = found < most ? found++ : most;
            while (at > 0 && fabs(gradients[at - 1]) < here) {
                if (at < most) {
                    positions[at] = positions[at - 1];
                    gradients[at] = gradients[at - 1];
                }
                --at;
            }
            if (at < most) {
                positions[at] = k;
                gradients[at] = smoothed_gradient(profile, count, k);
            }
        }
        previous = here;
        here = next;
    }
    return found;
}

bool edge_fit_options_valid(const EdgeFitOptions *options)
{
    return options && options->min_contrast >= 0 && options->min_contrast <= 255 && options->ambiguity_ratio > 0 &&
           options->ambiguity_ratio <= 1 && options->max_width > 0 && options->max_width <= 100 &&
           options->polarity >= EDGE_EITHER && options->polarity <= EDGE_FALLING && options->max_sigma > 0 &&
           options->max_sigma <= 100 && options->max_side_shift > 0 && options->max_side_shift <= EDGE_SIDES_UNTESTED &&
           options->end_reach >= 1 && options->end_reach <= 100;
}

void find_profile_edge(const float *profile, int count, int search_begin, int search_end,
                       const EdgeFitOptions *options, ProfileEdge *edge)
{
    find_profile_edge_in_noise(profile, count, search_begin, search_end, options, 0, edge);
}

void find_profile_edge_in_noise(const float *profile, int count, int search_begin, int search_end,
                                const EdgeFitOptions *options, double known_noise, ProfileEdge *edge)
{
    *edge = ProfileEdge();
    edge->reason = MEASURE_BAD_INPUT;
    if (!profile || !edge_fit_options_valid(options))
        return;
    edge->reason = MEASURE_NO_CLEAR_EDGE;
    if (count < MIN_PROFILE)
        return;
    try {
        if (g_gradient.size() < (size_t)count)
            g_gradient.resize((size_t)count);
    } catch (const std::exception &) {
        edge->reason = MEASURE_NO_MEMORY;
        return;
    }
    // g_gradient holds the strength the wanted polarity sees.
    std::vector<float> &strength = g_gradient;
    for (int k = 0; k < count; ++k)
        strength[k] = (float)seen_strength(smoothed_gradient(profile, count, k), options->polarity);

    const int last = count - 1;
    const int begin = search_begin > 0 ? search_begin : 0;
    const int end = search_end < last ? search_end : last;
    int best = -1;
    for (int k = begin; k <= end; ++k) {
        const double here = strength[k];
        if (here <= 0)
            continue;
        // At the profile's ends a rising flank counts: the peak may lie beyond.
        const bool peak = (k == 0 || here >= strength[k - 1]) && (k == last || here > strength[k + 1]);
        if (peak && (best < 0 || here > strength[best]))
            best = k;
    }
    if (best < 0)
        return;
    const double gradient = smoothed_gradient(profile, count, best);
    edge->strength = fabs(gradient);
    // A peak at the profile's very end is a flank still rising there: the edge may lie
    // beyond. One inside it is a true peak (the end samples stand for those beyond), and
    // whether the fit sees enough of the level past it is judged after the fit; a
    // profile whose end is no border of the picture may ask for more (end_reach).
    if (best < options->end_reach || best > last - options->end_reach) {
        edge->reason = MEASURE_EDGE_AT_SEARCH_END;
        return;
    }

    // Start where a parabola through the peak puts it, as a sharp step.
    const double before = strength[best - 1], at = strength[best], after = strength[best + 1];
    const double curvature = before - 2 * at + after;
    double offset = curvature < 0 ? 0.5 * (before - after) / curvature : 0;
    if (offset > 0.5 || offset < -0.5)
        offset = 0;
    // The window stays clear of neighbouring edges, such as a burr's or a reflection's.
    const double noise = known_noise > 0 ? known_noise : profile_noise(profile, count, best);
    // The least a sample may vary by apart from the step: the larger of that noise and
    // the profile's own roughness, since the band's lines understate the noise where
    // they share it (JPEG smooths neighbouring lines alike). The light's gradient must
    // explain more than chance would with it (a gradient fitted to noise costs the
    // position more repeatability than it buys), and a snap's standard deviation never
    // counts a sample as less noisy.
    const double least_noise = std::max(noise, profile_noise(profile, count, best));
    const double gradient_noise = GRADIENT_NOISE_GAIN * noise;
    const double rise = std::max(NEIGHBOUR_RISE * at, NEIGHBOUR_NOISE * gradient_noise);
    const double opposite = std::max(OPPOSITE_SHARE * at, NEIGHBOUR_NOISE * gradient_noise);
    const double sign = gradient > 0 ? 1 : -1;
    const int low = window_limit(profile, count, best, -1, sign, rise, opposite, 0);
    const int high = window_limit(profile, count, best, +1, sign, rise, opposite, last);
    if (best - low < 1 || high - best < 1) {
        edge->reason = MEASURE_EDGES_TOO_CLOSE;
        return;
    }
    StepFit fit = {best + offset, 1.0, 0, 0, 0};
    StepWindow window;
    fit_step_at(profile, best, START_HALF_WINDOW, low, high, least_noise, &fit, &window);
    // A blurred edge gets a window that reaches its flat levels on both sides.
    const int wanted = edge_fit_half_window(fit.s);
    if (fit.s <= options->max_width && wanted > START_HALF_WINDOW)
        fit_step_at(profile, best, wanted, low, high, least_noise, &fit, &window);

    if (!(fabs(fit.e - best) <= MAX_FIT_SHIFT) || !(fit.s <= options->max_width) ||
        (fit.contrast > 0) != (gradient > 0))
        return;
    edge->position = fit.e;
    edge->window_begin = window.lo;
    edge->window_count = window.n;
    edge->contrast = fit.contrast;
    edge->width = fit.s;
    // The fit must see each side's level: cut short by the end of the profile, the edge
    // may lie beyond it; by a neighbour, the two are not told apart.
    const double margin = SIDE_WIDTHS * fit.s + SIDE_SAMPLES;
    const int lo = window.lo, hi = window.lo + window.n - 1;
    if ((lo == 0 && fit.e - lo < margin) || (hi == last && hi - fit.e < margin)) {
        edge->reason = MEASURE_EDGE_AT_SEARCH_END;
        return;
    }
    if (fit.e - lo < margin || hi - fit.e < margin) {
        edge->reason = MEASURE_EDGES_TOO_CLOSE;
        return;
    }
    if (fabs(fit.contrast) < options->min_contrast) {
        edge->reason = MEASURE_CONTRAST_TOO_LOW;
        return;
    }
    // Does the step explain the profile? What it leaves is compared with the noise the
    // profile shows away from the edge.
    const int freedom = window.n - window.parameters;
    const double misfit = freedom > 0 ? sqrt(window.sum_squares / freedom) : 0;
    edge->misfit = misfit;
    edge->noise = noise;
    // A step fitted to the edge's own samples only must land where the whole window's
    // fit did: a profile that is no clean step (two ramps, a corner in the band,
    // texture beside the edge) puts the two apart.
    StepFit core = fit;
    StepWindow core_window;
    fit_step_at(profile, best, std::max(CORE_MIN_HALF, (int)ceil(CORE_WIDTHS * fit.s + CORE_SAMPLES)), low, high,
                least_noise, &core, &core_window);
    const double spread = std::max(misfit, noise);
    const double core_sigma = position_sigma(profile, core, core_window, spread);
    // With the noise known from elsewhere (a snap's band) the position's standard
    // deviation takes what the fit leaves where the position depends on it; a ray of
    // find centre, whose only noise is its profile's own, keeps the fit's (its rim fit
    // weighs the rays by it).
    edge->sigma = known_noise > 0 ? pulled_sigma(profile, fit, window, least_noise)
                                  : position_sigma(profile, fit, window, spread);
    if (!(edge->sigma >= 0) || !(core_sigma >= 0) || !(fabs(core.e - fit.e) <= CORE_AGREEMENT + core_sigma)) {
        edge->reason = MEASURE_PROFILE_NOT_EXPLAINED;
        return;
    }
    if (options->max_side_shift < EDGE_SIDES_UNTESTED &&
        !sides_agree(profile, fit, window, least_noise, spread, options->max_side_shift)) {
        edge->reason = MEASURE_PROFILE_NOT_EXPLAINED;
        return;
    }
    if (freedom <= 0 || misfit > MISFIT_NOISE * noise + MISFIT_SHARE * fabs(fit.contrast)) {
        edge->reason = MEASURE_PROFILE_NOT_EXPLAINED;
        return;
    }
    if (edge->sigma > options->max_sigma) {
        edge->reason = MEASURE_TOO_UNCERTAIN;
        return;
    }
    if (second_edge_ratio(strength, best, begin > 1 ? begin : 1, end < last - 1 ? end : last - 1) >=
        options->ambiguity_ratio) {
        edge->reason = MEASURE_AMBIGUOUS_EDGE;
        return;
    }
    edge->reason = MEASURE_OK;
}

bool fit_profile_step(const float *profile, int first, int last, double position, double width, double noise,
                      ProfileStep *step)
{
    const int n = last - first + 1;
    if (!profile || !step || first < 0 || n <= PARAMETERS || n > MAX_WINDOW || !is_finite(position) ||
        !is_finite(width) || !(noise > 0))
        return false;
    const int centre = std::min(std::max((int)floor(position + 0.5), first), last);
    StepFit fit = {position, std::max(width, MIN_WIDTH), 0, 0, 0};
    StepWindow window;
    fit_step_at(profile, centre, std::max(centre - first, last - centre), first, last, noise, &fit, &window);
    step->position = fit.e;
    step->width = fit.s;
    step->contrast = fit.contrast;
    step->misfit = sqrt(window.sum_squares / (window.n - window.parameters));
    cv::Matx<double, PARAMETERS, PARAMETERS> inverse;
    double jacobian[MAX_WINDOW][PARAMETERS];
    if (!inverse_normal(profile, fit, window, &inverse, jacobian))
        return false;
    step->sigma = noise * sqrt(inverse(0, 0));
    step->width_sigma = noise * sqrt(std::max(inverse(1, 1), 0.0));
    step->contrast_sigma = noise * sqrt(std::max(inverse(3, 3), 0.0));
    return is_finite(fit.e) && is_finite(fit.contrast) && step->sigma >= 0 && is_finite(step->sigma);
}
