#include "measure/hole_centre.h"

#include "measure/measure_frame.h"

#include <opencv2/core.hpp>

#include <math.h>

#include <algorithm>
#include <bitset>
#include <exception>
#include <vector>

namespace {

// Samples beyond max_radius, where the frame has them, for the fit of an edge there.
const int FIT_MARGIN = 20;
const double TWO_PI = 6.283185307179586477;
const double SQRT_TWO = 1.4142135623730950488;
const int MAX_RAY_LINES = 9;
// Fixed point for stepping along a ray: 32 bits of fraction.
const double FIXED_ONE = 4294967296.0;
const double FIXED_FRACTION = 1.0 / 4294967296.0;
// More outliers than this share of the edges found and the edges do not lie on a
// circle at all (the fit would carve one out of a square's sides).
const double MAX_OUTLIER_SHARE = 0.25;
// The first pass: so many candidate edges per ray, at least this share of the
// smallest contrast as gradient; so many circles through three candidates tried, a
// candidate within this many pixels (or this share of the radius) of one supports it.
const int CANDIDATES_PER_RAY = 4;
const double CANDIDATE_FLOOR_SHARE = 0.25;
const int CONSENSUS_TRIALS = 400;
const unsigned CONSENSUS_SEED = 0x5eed;
const double CONSENSUS_TOLERANCE = 1.0;
constexpr double CONSENSUS_TOLERANCE_SHARE = 0.01;
// The second pass looks this far (a share of the first radius, at least so many
// pixels) inside and outside the first circle.
constexpr double RADIUS_BAND_SHARE = 0.25;
const double MIN_RADIUS_BAND = 4;
// The standard deviation a single ray's edge may have (pixels).
const double RAY_MAX_SIGMA = 0.5;
// The least standard deviation a ray's edge is given in the circle's fit: what its
// step model leaves unexplained on a real rim even without noise (pixels).
const double RAY_FLOOR_SIGMA = 0.05;

// Each ray's profile, sampled once by the first pass for both: `g_ray_stride` floats
// a ray, `g_ray_count[ray]` of them sampled.
std::vector<float> g_rays;
size_t g_ray_stride;
int g_ray_count[MEASURE_MAX_RAYS];
cv::Mat g_grey;

struct Candidate {
    MeasurePoint point;
    double strength;   // the gradient's size at the candidate, levels per sample
    bool rising;       // brighter outwards
    int ray;
};
Candidate g_candidates[MEASURE_MAX_RAYS * CANDIDATES_PER_RAY];

// Rims round the first circle: the candidates' distances from its centre less its
// radius, in bins of a quarter of the consensus tolerance; per bin and polarity, how
// many rays have a candidate within the tolerance and the sum of the strongest such
// candidate's strength per ray.
const int RIM_BINS_PER_TOLERANCE = 4;
const int MAX_RIM_BINS = 2 * (int)(RIM_BINS_PER_TOLERANCE * (RADIUS_BAND_SHARE / CONSENSUS_TOLERANCE_SHARE + 1)) + 3;
// Another rim counts when at least this share of the rays that see the first one
// see it too: texture gives scattered candidates that a few rays share by chance.
const double RIM_SUPPORT_SHARE = 0.5;
typedef std::bitset<MEASURE_MAX_RAYS> RaySet;
struct RimBins {
    int support[2][MAX_RIM_BINS];
    double strength[2][MAX_RIM_BINS];
    RaySet rays[2][MAX_RIM_BINS];
};
RimBins g_rim_bins;
bool options_valid(const CircleFindOptions *o)
{
    return o && o->ray_count >= 8 && o->ray_count <= MEASURE_MAX_RAYS && o->ray_lines >= 1 && o->ray_lines <= MAX_RAY_LINES &&
           o->ray_lines % 2 == 1 && o->min_radius >= 0 && o->min_radius < 1e6 && o->max_radius >= 0 &&
           o->max_radius < 1e6 && (o->max_radius == 0 || o->max_radius > o->min_radius) && o->min_rays >= 3 &&
           o->min_rays <= o->ray_count && o->max_gap_deg > 0 && o->max_gap_deg <= 360 && o->max_residual > 0 &&
           o->max_residual < 1e6 && o->max_residual_share >= 0 && o->max_residual_share <= 1 &&
           o->outlier_floor > 0 && o->outlier_floor < 1e6 && o->max_sigma > 0 && o->max_sigma <= 100 &&
           edge_fit_options_valid(&o->fit);
}

// How far from (x, y) a ray in direction (ux, uy) stays inside [low, high] in both
// coordinates.
double distance_to_border(double x, double y, double ux, double uy, double low_x, double high_x, double low_y,
                          double high_y)
{
    double reach = 1e300;
    if (ux > 1e-12)
        reach = (high_x - x) / ux;
    else if (ux < -1e-12)
        reach = (low_x - x) / ux;
    if (uy > 1e-12)
        reach = fmin(reach, (high_y - y) / uy);
    else if (uy < -1e-12)
        reach = fmin(reach, (low_y - y) / uy);
    return reach;
}

// The edges the rays found: where, of which contrast, on which ray.
struct RayEdges {
    int found;
    MeasurePoint points[MEASURE_MAX_RAYS];
    double contrasts[MEASURE_MAX_RAYS];
    double sigmas[MEASURE_MAX_RAYS];
    int ray[MEASURE_MAX_RAYS];
    unsigned char refused[MEASURE_MAX_RAYS];   // per ray: why it has no edge (MeasureReason)
};

struct RayCast {
    const cv::Mat &grey;     // the frame's grey values within `area`
    cv::Rect area;
    double side;             // the parallel lines' reach on each side of a ray
    const CircleFindOptions *options;
};

float *ray_profile(int ray)
{
    return g_rays.data() + (size_t)ray * g_ray_stride;
}

// A pixel index and the fraction beyond it, kept to 0..last (the last index whose
// pixel has a neighbour after it): the last pixel itself is reached as a fraction of
// 1 beyond the one before.
void keep_in_image(int *index, double *fraction, int last)
{
    if (*index < 0) {
        *index = 0;
        *fraction = 0;
    } else if (*index > last) {
        *fraction = fmin(1.0, *fraction + (*index - last));
        *index = last;
    }
}

// The profile of ray `ray` from (x, y) along (ux, uy), `count` samples one pixel apart,
// each the mean of the parallel lines' bilinear grey values. The lines step along in
// fixed point (32 bits of fraction: a ray's length in steps puts it off by less than
// 1e-6 pixels), because a 32-bit x87 build converts a double to an integer only by
// switching the rounding mode, twice for every sample.
void sample_ray(const RayCast &cast, int ray, double x, double y, double ux, double uy, int count)
{
    const cv::Mat &grey = cast.grey;
    const int lines = cast.options->ray_lines;
    const int last_x = grey.cols - 2 > 0 ? grey.cols - 2 : 0, last_y = grey.rows - 2 > 0 ? grey.rows - 2 : 0;
    const int next_x = grey.cols > 1 ? 1 : 0;
    const size_t next_y = grey.rows > 1 ? grey.step[0] : 0;
    long long line_x[MAX_RAY_LINES], line_y[MAX_RAY_LINES];
    const long long step_x = (long long)floor(ux * FIXED_ONE + 0.5), step_y = (long long)floor(uy * FIXED_ONE + 0.5);
    for (int line = 0; line < lines; ++line) {
        const double across = line - cast.side;
        line_x[line] = (long long)floor((x - across * uy - cast.area.x) * FIXED_ONE + 0.5);
        line_y[line] = (long long)floor((y + across * ux - cast.area.y) * FIXED_ONE + 0.5);
    }
    float *profile = ray_profile(ray);
    g_ray_count[ray] = count;
    for (int k = 0; k < count; ++k) {
        double sum = 0;
        for (int line = 0; line < lines; ++line) {
            // The pixel at or before the point, and the fraction beyond it.
            int x0 = (int)(line_x[line] >> 32), y0 = (int)(line_y[line] >> 32);
            double fx = (double)(unsigned)(line_x[line] & 0xffffffffu) * FIXED_FRACTION;
            double fy = (double)(unsigned)(line_y[line] & 0xffffffffu) * FIXED_FRACTION;
            line_x[line] += step_x;
            line_y[line] += step_y;
            keep_in_image(&x0, &fx, last_x);
            keep_in_image(&y0, &fy, last_y);
            const unsigned char *top = grey.ptr<unsigned char>(y0) + x0, *bottom = top + next_y;
            sum += (1 - fy) * ((1 - fx) * top[0] + fx * top[next_x]) + fy * ((1 - fx) * bottom[0] + fx * bottom[next_x]);
        }
        profile[k] = (float)(sum / lines);
    }
}

// How far a ray from (x, y) along (ux, uy) samples and searches, for a search that
// ends `to` pixels out (0: at the border of the grey area).
void ray_reach(const RayCast &cast, double x, double y, double ux, double uy, double to, int *count, int *end)
{
    // The rays' centre lines keep this far inside the grey area.
    const double low_x = cast.area.x + cast.side, high_x = cast.area.x + cast.area.width - 1 - cast.side;
    const double low_y = cast.area.y + cast.side, high_y = cast.area.y + cast.area.height - 1 - cast.side;
    double reach = distance_to_border(x, y, ux, uy, low_x, high_x, low_y, high_y);
    double search_to = reach;
    if (to > 0) {
        search_to = fmin(search_to, to);
        reach = fmin(reach, to + FIT_MARGIN);
    }
    *count = reach >= 0 ? (int)floor(reach) + 1 : 0;
    *end = search_to >= 0 ? (int)floor(search_to) : -1;
}

// Looks along the rays from (x, y) that the first pass sampled, each taking its
// strongest edge from band[0] pixels inside to band[1] pixels outside where it meets
// the circle `around`.
int cast_rays(const RayCast &cast, double x, double y, const CircleFit *around, const double band[2], RayEdges *edges)
{
    const CircleFindOptions *options = cast.options;
    edges->found = 0;
    const double dx = x - around->centre.x, dy = y - around->centre.y;
    const double inside = around->radius * around->radius - dx * dx - dy * dy;
    for (int ray = 0; ray < options->ray_count; ++ray) {
        const double angle = TWO_PI * ray / options->ray_count;
        const double ux = cos(angle), uy = sin(angle);
        // Where the ray meets the circle: t with |(x, y) + t u - centre| = radius.
        const double along = ux * dx + uy * dy;
        const double meets = -along + sqrt(fmax(0.0, along * along + inside));
        int count, end;
        ray_reach(cast, x, y, ux, uy, meets + band[1], &count, &end);
        const int begin = (int)ceil(fmax(options->min_radius, meets - band[0]));
        if (count > g_ray_count[ray])
            count = g_ray_count[ray];
        edges->refused[ray] = MEASURE_OUT_OF_VIEW;
        if (end <= begin || count < 2)
            continue;
        ProfileEdge edge;
        find_profile_edge(ray_profile(ray), count, begin, end, &options->fit, &edge);
        if (edge.reason == MEASURE_NO_MEMORY)
            return MEASURE_NO_MEMORY;
        edges->refused[ray] = (unsigned char)edge.reason;
        if (edge.reason != MEASURE_OK)
            continue;
        const int i = edges->found++;
        edges->points[i].x = x + edge.position * ux;
        edges->points[i].y = y + edge.position * uy;
        edges->contrasts[i] = edge.contrast;
        edges->sigmas[i] = edge.sigma;
        edges->ray[i] = ray;
    }
    return edges->found < options->min_rays ? MEASURE_TOO_FEW_EDGES : MEASURE_OK;
}

// The circle through the edges of the majority's polarity (the others belong to
// something else), outliers left out; `used` (when given) says which edges it kept.
int fit_ray_edges(const RayEdges *edges, const CircleFindOptions *options, WeightedCircleFit *fit,
                  unsigned char *used)
{
    int darker_inside = 0;
    for (int i = 0; i < edges->found; ++i)
        darker_inside += edges->contrasts[i] > 0;
    const bool dark_hole = 2 * darker_inside >= edges->found;
    MeasurePoint points[MEASURE_MAX_RAYS];
    double sigmas[MEASURE_MAX_RAYS];
    int index[MEASURE_MAX_RAYS];
    int kept = 0;
    for (int i = 0; i < edges->found; ++i)
        if ((edges->contrasts[i] > 0) == dark_hole) {
            points[kept] = edges->points[i];
            sigmas[kept] = edges->sigmas[i];
            index[kept++] = i;
        }
    unsigned char kept_used[MEASURE_MAX_RAYS];
    fit_circle_weighted(points, sigmas, kept, options->outlier_floor, RAY_FLOOR_SIGMA, kept_used, fit);
    if (used) {
        for (int i = 0; i < edges->found; ++i)
            used[i] = 0;
        if (fit->reason == MEASURE_OK)
            for (int i = 0; i < kept; ++i)
                used[index[i]] = kept_used[i];
    }
    if (fit->reason != MEASURE_OK) {
        fit->points_used = 0;
        return fit->reason == MEASURE_COLLINEAR_POINTS ? MEASURE_NO_CLEAR_EDGE : MEASURE_TOO_FEW_EDGES;
    }
    if (fit->points_used < options->min_rays)
        return MEASURE_TOO_FEW_EDGES;
    if (kept - fit->points_used > MAX_OUTLIER_SHARE * kept)
        return MEASURE_RESIDUAL_TOO_LARGE;
    return MEASURE_OK;
}

// The circle through three points; false for points (nearly) on a line.
bool circle_through(MeasurePoint a, MeasurePoint b, MeasurePoint c, MeasurePoint *centre, double *radius)
{
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2 * (bx * cy - by * cx);
    if (fabs(d) < 1e-9)
        return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ox = (cy * b2 - by * c2) / d, oy = (bx * c2 - cx * b2) / d;
    centre->x = a.x + ox;
    centre->y = a.y + oy;
    *radius = sqrt(ox * ox + oy * oy);
    return true;
}

// The candidates of polarity `rising` within the consensus tolerance of the circle
// (centre, radius), the nearest per ray, fitted into `circle`; false when they give
// none.
bool fit_candidates_near(int found, MeasurePoint centre, double radius, bool rising, double outlier_floor,
                         CircleFit *circle)
{
    MeasurePoint points[MEASURE_MAX_RAYS];
    int n = 0;
    const double tolerance = fmax(CONSENSUS_TOLERANCE, CONSENSUS_TOLERANCE_SHARE * radius);
    for (int i = 0; i < found && n < MEASURE_MAX_RAYS;) {
        const int ray = g_candidates[i].ray;
        double nearest = tolerance;
        int chosen = -1;
        for (; i < found && g_candidates[i].ray == ray; ++i) {
            const Candidate &k = g_candidates[i];
            const double off = fabs(hypot(k.point.x - centre.x, k.point.y - centre.y) - radius);
            if (k.rising == rising && off <= nearest) {
                nearest = off;
                chosen = i;
            }
        }
        if (chosen >= 0)
            points[n++] = g_candidates[chosen].point;
    }
    unsigned char used[MEASURE_MAX_RAYS];
    fit_circle(points, n, 1, outlier_floor, used, circle);
    return circle->reason == MEASURE_OK;
}

// A run of neighbouring rim bins of one polarity that enough rays support: a rim
// round the first circle's centre, at the offset of its best-supported bin.
struct Rim {
    double offset;     // pixels beyond the first circle's radius
    int support;       // rays
    double strength;   // the rays' summed gradient there
    int polarity;      // 0 falling, 1 rising
    RaySet rays;       // which rays see it
};

// The rims round `circle` (concentric with it, within the second pass' reach), of
// either polarity, that at least `least_support` rays see; returns how many went into
// `rims` (up to `most`).
int concentric_rims(int found, const CircleFit &circle, double reach, int least_support, Rim *rims, int most)
{
    const double tolerance = fmax(CONSENSUS_TOLERANCE, CONSENSUS_TOLERANCE_SHARE * circle.radius);
    const double bin = tolerance / RIM_BINS_PER_TOLERANCE;
    const int middle = std::min((MAX_RIM_BINS - 1) / 2, (int)ceil(reach / bin));
    const int bins = 2 * middle + 1;
    RimBins &b = g_rim_bins;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < bins; ++k) {
            b.support[p][k] = 0;
            b.strength[p][k] = 0;
            b.rays[p][k].reset();
        }
    // Each ray's candidates come strongest first: the first in a bin is its strongest.
    for (int i = 0; i < found; ++i) {
        const Candidate &k = g_candidates[i];
        const double offset = hypot(k.point.x - circle.centre.x, k.point.y - circle.centre.y) - circle.radius;
        const int first = std::max(0, (int)ceil((offset - tolerance) / bin) + middle);
        const int last = std::min(bins - 1, (int)floor((offset + tolerance) / bin) + middle);
        const int p = k.rising ? 1 : 0;
        for (int j = first; j <= last; ++j)
            if (!b.rays[p][j].test(k.ray)) {
                b.rays[p][j].set(k.ray);
                ++b.support[p][j];
                b.strength[p][j] += k.strength;
            }
    }
    int n = 0;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < bins && n < most;) {
            if (b.support[p][k] < least_support) {
                ++k;
                continue;
            }
            Rim rim = {0, 0, 0, p, RaySet()};
            for (; k < bins && b.support[p][k] >= least_support; ++k)
                if (b.support[p][k] > rim.support || (b.support[p][k] == rim.support && b.strength[p][k] > rim.strength)) {
                    rim.offset = (k - middle) * bin;
                    rim.support = b.support[p][k];
                    rim.strength = b.strength[p][k];
                    rim.rays = b.rays[p][k];
                }
            rims[n++] = rim;
        }
    return n;
}

// A bore with a chamfer, a step or a groove shows several concentric rims, each seen
// by most rays, and most rays see them together. Which one the consensus lands on is
// chance when they are seen alike, and a second one within the second pass' reach
// would make each ray's edge ambiguous, and rays on the side where the light favours
// the other rim drop out together. So the rims that at least half as many rays see as
// the first circle's own, and see together with it, count: of those of the circle's
// polarity, the one with the largest summed gradient is taken (the circle is fitted
// again to it when that is another), and each ray searches only up to half way to the
// nearest other one on either side (`band`: inside, outside). An oval rim spreads its
// rays' edges over a range of offsets too, but each ray sees it at one of them only:
// no two of those count as rims.
int choose_rim(int found, bool rising, const CircleFindOptions *options, CircleFit *circle, double band[2])
{
    const double reach = fmax(MIN_RADIUS_BAND, RADIUS_BAND_SHARE * circle->radius);
    band[0] = band[1] = reach;
    const int MOST_RIMS = 16;
    Rim rims[MOST_RIMS];
    const int n = concentric_rims(found, *circle, reach, options->min_rays, rims, MOST_RIMS);
    // The first circle's own rim: of its polarity, the nearest to its radius.
    int own = -1;
    for (int i = 0; i < n; ++i)
        if (rims[i].polarity == (rising ? 1 : 0) && (own < 0 || fabs(rims[i].offset) < fabs(rims[own].offset)))
            own = i;
    if (own < 0)
        return MEASURE_OK;
    const int least = std::max(options->min_rays, (int)ceil(RIM_SUPPORT_SHARE * rims[own].support));
    bool counts[MOST_RIMS];
    int chosen = own;
    for (int i = 0; i < n; ++i) {
        counts[i] = i == own || (int)(rims[i].rays & rims[own].rays).count() >= least;
        if (counts[i] && rims[i].polarity == rims[own].polarity && rims[i].strength > rims[chosen].strength)
            chosen = i;
    }
    const double tolerance = fmax(CONSENSUS_TOLERANCE, CONSENSUS_TOLERANCE_SHARE * circle->radius);
    if (fabs(rims[chosen].offset - rims[own].offset) > tolerance) {
        const CircleFit first = *circle;
        if (!fit_candidates_near(found, first.centre, first.radius + rims[chosen].offset, rising,
                                 options->outlier_floor, circle))
            return MEASURE_TOO_FEW_EDGES;
        band[0] = band[1] = fmax(MIN_RADIUS_BAND, RADIUS_BAND_SHARE * circle->radius);
        // The rims' offsets from the new circle.
        for (int i = 0; i < n; ++i)
            rims[i].offset -= circle->radius - first.radius;
    }
    for (int i = 0; i < n; ++i) {
        if (i == chosen || !counts[i])
            continue;
        const double half_way = 0.5 * fabs(rims[i].offset - rims[chosen].offset);
        double &side = rims[i].offset < rims[chosen].offset ? band[0] : band[1];
        side = fmin(side, fmax(1.0, half_way));
    }
    return MEASURE_OK;
}

// The first circle: each ray's few strongest gradient peaks are candidates; of the
// circles through three candidates on rays well apart, the one that the most rays
// have a candidate of the same polarity on (within a tolerance) is taken, and fitted
// to those candidates.
int first_circle(const RayCast &cast, double x, double y, CircleFit *circle, double band[2])
{
    const CircleFindOptions *options = cast.options;
    const int rays = options->ray_count;
    const int begin = (int)ceil(options->min_radius);
    const double floor_strength = fmax(1.0, options->fit.min_contrast * CANDIDATE_FLOOR_SHARE);
    int found = 0;
    for (int ray = 0; ray < rays; ++ray) {
        const double angle = TWO_PI * ray / rays;
        const double ux = cos(angle), uy = sin(angle);
        int count, end;
        ray_reach(cast, x, y, ux, uy, options->max_radius, &count, &end);
        g_ray_count[ray] = 0;
        if (end <= begin || count < 2)
            continue;
        sample_ray(cast, ray, x, y, ux, uy, count);
        int positions[CANDIDATES_PER_RAY];
        double gradients[CANDIDATES_PER_RAY];
        const int n = profile_edge_candidates(ray_profile(ray), count, begin, end, options->fit.polarity, floor_strength,
                                              CANDIDATES_PER_RAY, positions, gradients);
        for (int i = 0; i < n; ++i) {
            g_candidates[found].point = {x + positions[i] * ux, y + positions[i] * uy};
            g_candidates[found].strength = fabs(gradients[i]);
            g_candidates[found].rising = gradients[i] > 0;
            g_candidates[found].ray = ray;
            ++found;
        }
    }
    if (found < 3)
        return MEASURE_TOO_FEW_EDGES;
    cv::RNG random(CONSENSUS_SEED);
    int best_support = 0;
    MeasurePoint best_centre = {0, 0};
    double best_radius = 0;
    bool best_rising = false, best_round_crosshair = false;
    for (int trial = 0; trial < CONSENSUS_TRIALS; ++trial) {
        const Candidate &a = g_candidates[random.uniform(0, found)];
        const Candidate &b = g_candidates[random.uniform(0, found)];
        const Candidate &c = g_candidates[random.uniform(0, found)];
        // Three rays well apart give a well-conditioned circle.
        const int spread = rays / 8;
        const int ab = abs(a.ray - b.ray), bc = abs(b.ray - c.ray), ca = abs(c.ray - a.ray);
        if (std::min(ab, rays - ab) < spread || std::min(bc, rays - bc) < spread || std::min(ca, rays - ca) < spread ||
            a.rising != b.rising || b.rising != c.rising)
            continue;
        MeasurePoint centre;
        double radius;
        if (!circle_through(a.point, b.point, c.point, &centre, &radius) || radius < options->min_radius)
            continue;
        // A circle round the crosshair goes before any other.
        const bool round_crosshair = hypot(x - centre.x, y - centre.y) < radius;
        const double tolerance = fmax(CONSENSUS_TOLERANCE, CONSENSUS_TOLERANCE_SHARE * radius);
        // Within the tolerance of the circle: between these squared distances from its
        // centre (no square root per candidate and trial).
        const double nearest = fmax(0.0, radius - tolerance), farthest = radius + tolerance;
        const double nearest_squared = nearest * nearest, farthest_squared = farthest * farthest;
        int support = 0, last_ray = -1;
        for (int i = 0; i < found; ++i) {
            const Candidate &k = g_candidates[i];
            if (k.ray == last_ray || k.rising != a.rising)
                continue;
            const double dx = k.point.x - centre.x, dy = k.point.y - centre.y, squared = dx * dx + dy * dy;
            if (squared >= nearest_squared && squared <= farthest_squared) {
                ++support;
                last_ray = k.ray;   // one per ray
            }
        }
        // Enough support first, then round the crosshair, then the most support, then
        // the smaller circle.
        const bool enough = support >= options->min_rays, best_enough = best_support >= options->min_rays;
        const bool better = enough != best_enough                       ? enough
                            : round_crosshair != best_round_crosshair ? round_crosshair
                            : support != best_support                 ? support > best_support
                                                                      : radius < best_radius;
        if (better) {
            best_round_crosshair = round_crosshair;
            best_support = support;
            best_centre = centre;
            best_radius = radius;
            best_rising = a.rising;
        }
    }
    if (best_support < options->min_rays)
        return MEASURE_TOO_FEW_EDGES;
    // The rays agree on a circle, but not on one round the crosshair.
    if (!best_round_crosshair)
        return MEASURE_CENTRE_OUTSIDE;
    if (!fit_candidates_near(found, best_centre, best_radius, best_rising, options->outlier_floor, circle))
        return MEASURE_TOO_FEW_EDGES;
    return choose_rim(found, best_rising, options, circle, band);
}

} // namespace

void circle_find_default_options(CircleFindOptions *options)
{
    options->ray_count = 64;
    options->ray_lines = 3;
    options->min_radius = 3;
    options->max_radius = 0;
    options->min_rays = 8;
    options->max_gap_deg = 100;
    options->max_residual = 0.3;
    options->max_residual_share = 0.02;
    options->outlier_floor = 0.5;
    options->max_sigma = 0.1;
    edge_fit_default_options(&options->fit);
    // A ray's edge is one of many: the centre's own spread is what is limited.
    options->fit.max_sigma = RAY_MAX_SIGMA;
    // Relief beside one ray's edge is judged by the rim fit, which weighs every ray
    // against the others and drops outliers: refused one ray at a time, the rays a
    // coin's relief touches would leave the fit too few to judge by.
    options->fit.max_side_shift = EDGE_SIDES_UNTESTED;
    // A ray ends where its search does, inside the picture, short of the next rim: an
    // edge within the gradient's reach of that end may be the next rim's flank.
    options->fit.end_reach = 4;
}

void find_circle_centre(const cv::Mat &frame, double centre_x, double centre_y, const CircleFindOptions *options,
                        CircleResult *result)
{
    *result = CircleResult();
    if (!measurable_frame(frame)) {
        result->reason = MEASURE_BAD_FRAME;
        return;
    }
    if (!options_valid(options) || !is_finite(centre_x) || !is_finite(centre_y)) {
        result->reason = MEASURE_BAD_INPUT;
        return;
    }
    // The parallel lines of a ray stay inside the frame: its centre line keeps this far
    // from the border.
    const double side = (options->ray_lines - 1) / 2;
    const double low_x = side, high_x = frame.cols - 1 - side, low_y = side, high_y = frame.rows - 1 - side;
    if (!(centre_x >= low_x && centre_x <= high_x && centre_y >= low_y && centre_y <= high_y)) {
        result->reason = MEASURE_OUT_OF_VIEW;
        return;
    }
    // Only the part of the frame that the rays reach is made grey.
    cv::Rect area(0, 0, frame.cols, frame.rows);
    if (options->max_radius > 0) {
        const double reach = options->max_radius + FIT_MARGIN + side + 1;
        const int x0 = (int)fmax(0.0, floor(centre_x - reach)), y0 = (int)fmax(0.0, floor(centre_y - reach));
        const int x1 = (int)fmin(frame.cols - 1.0, ceil(centre_x + reach));
        const int y1 = (int)fmin(frame.rows - 1.0, ceil(centre_y + reach));
        area = cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    cv::Mat grey;
    try {
        grey = grey_area(frame, area, g_grey);
        g_ray_stride = (size_t)ceil(hypot(frame.cols, frame.rows)) + 2;
        const size_t needed = g_ray_stride * (size_t)options->ray_count;
        if (g_rays.size() < needed)
            g_rays.resize(needed);
    } catch (const std::exception &) {
        result->reason = MEASURE_NO_MEMORY;
        return;
    }

    // First pass: from the crosshair, a few candidate edges along each ray, and the
    // circle that the most rays agree on; the second pass looks along each ray only
    // within a band round where it meets that circle, so that the edges of other
    // things in the frame (another hole, a part's border, texture inside) take no part.
    RayCast cast = {grey, area, side, options};
    CircleFit rough;
    double band[2];
    int reason = first_circle(cast, centre_x, centre_y, &rough, band);
    if (reason != MEASURE_OK) {
        result->reason = reason;
        return;
    }
    RayEdges second;
    reason = cast_rays(cast, centre_x, centre_y, &rough, band, &second);
    if (reason != MEASURE_OK) {
        result->reason = reason;
        return;
    }
    result->rays_cast = options->ray_count;
    for (int ray = 0; ray < options->ray_count; ++ray)
        result->ray_reason[ray] = second.refused[ray];
    for (int i = 0; i < second.found; ++i) {
        result->edges[second.ray[i]] = second.points[i];
        result->edge_state[second.ray[i]] = RAY_DROPPED;
    }
    WeightedCircleFit fit;
    unsigned char used[MEASURE_MAX_RAYS];
    reason = fit_ray_edges(&second, options, &fit, used);
    if (reason == MEASURE_TOO_FEW_EDGES && fit.points_used == 0) {
        result->reason = reason;
        return;
    }
    double contrast_sum = 0, inside_most = 0, outside_most = 0;
    int contrast_count = 0;
    for (int i = 0; i < second.found; ++i)
        if (used[i]) {
            result->edge_state[second.ray[i]] = RAY_USED;
            contrast_sum += second.contrasts[i];
            ++contrast_count;
            const double off = hypot(second.points[i].x - fit.centre.x, second.points[i].y - fit.centre.y) - fit.radius;
            inside_most = fmin(inside_most, off);
            outside_most = fmax(outside_most, off);
        }
    result->centre = fit.centre;
    result->radius = fit.radius;
    result->residual = fit.residual;
    result->rays_used = fit.points_used;
    result->contrast = contrast_count ? contrast_sum / contrast_count : 0;
    result->out_of_roundness = outside_most - inside_most;
    result->sigma = fit.centre_sigma;
    if (reason != MEASURE_OK) {
        result->reason = reason;
        return;
    }
    // Each test is written to fail for a value that is no number: a fit gone wrong
    // must not pass as a circle.
    if (!(hypot(centre_x - fit.centre.x, centre_y - fit.centre.y) < fit.radius)) {
        result->reason = MEASURE_CENTRE_OUTSIDE;
        return;
    }
    if (fit.largest_gap_deg > options->max_gap_deg) {
        result->reason = MEASURE_POOR_COVERAGE;
        return;
    }
    // A larger circle may be rounder in absolute terms and still less round in pixels.
    // Out of round is no fault in itself: the rim model takes an oval and lobes, and
    // any other harmonic of the rim, seen by rays evenly all round, leaves the centre
    // where it is. It is one when the model leaves that much of the rim unexplained,
    // or when the gaps between the rays used would let the out-of-roundness (as the
    // amplitude sqrt(2) x residual of a harmonic the model leaves out) move the centre
    // by more than the centre may be uncertain.
    const double allowance = fmax(options->max_residual, options->max_residual_share * fit.radius);
    const bool round_enough = fit.residual <= allowance;
    const bool explained_all_round =
        fit.rim_residual <= allowance && fit.leakage * SQRT_TWO * fit.residual <= options->max_sigma;
    // Edges left out together beside each other may be the rim's own shape there (a
    // dent, a flat): the centre must not depend on whether a frame's noise leaves them
    // out (the fit started again with them in keeps them and puts the centre elsewhere).
    if (!(round_enough || explained_all_round) || !(fit.left_out_shift <= options->max_sigma)) {
        result->reason = MEASURE_RESIDUAL_TOO_LARGE;
        return;
    }
    if (!(result->sigma <= options->max_sigma)) {
        result->reason = MEASURE_TOO_UNCERTAIN;
        return;
    }
    result->reason = MEASURE_OK;
    result->found = 1;
}

void circle_in_machine_units(const CircleResult *found, const PixelMatrix *matrix, MeasurePoint crosshair_machine,
                             MeasurePoint crosshair_pixel, MachineCircle *circle)
{
    *circle = MachineCircle();
    if (!found || !found->found || found->rays_cast < 0 || found->rays_cast > MEASURE_MAX_RAYS) {
        circle->reason = MEASURE_BAD_INPUT;
        return;
    }
    const double det = matrix ? matrix->xx * matrix->yy - matrix->xy * matrix->yx : 0;
    if (!is_finite(det) || det == 0) {
        circle->reason = MEASURE_NO_CALIBRATION;
        return;
    }
    MeasurePoint points[MEASURE_MAX_RAYS];
    int count = 0;
    for (int ray = 0; ray < found->rays_cast; ++ray)
        if (found->edge_state[ray] == RAY_USED)
            points[count++] = pixel_to_machine(matrix, crosshair_machine, crosshair_pixel, found->edges[ray]);
    unsigned char used[MEASURE_MAX_RAYS];
    CircleFit fit;
    fit_circle(points, count, 0, 0, used, &fit);
    circle->reason = fit.reason;
    if (fit.reason != MEASURE_OK)
        return;
    circle->centre = fit.centre;
    circle->diameter = 2 * fit.radius;
    circle->residual = fit.residual;
    circle->found = 1;
}
