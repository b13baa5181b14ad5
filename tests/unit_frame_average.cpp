// A measurement averaged over frames: its mean, the uncertainty it reports (which must
// not shrink for frames that repeat one another, and must grow for frames that scatter
// more than each claims) and its refusal of frames that disagree.
#include "capture/measure_job.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

TEST(FrameAverage, TheUncertaintyFollowsHowTheFramesScatter)
{
    const struct {
        const char *what;
        int count;
        double values[3], sigmas[3];
        double mean, sigma, spread;
        bool agree;
    } cases[] = {
        {"one frame", 1, {2.0}, {0.04}, 2.0, 0.04, 0, true},
        {"the same frame three times", 3, {2.0, 2.0, 2.0}, {0.04, 0.04, 0.04}, 2.0, 0.04, 0, true},
        {"frames scattering as each says", 3, {1.96, 2.0, 2.04}, {0.04, 0.04, 0.04}, 2.0, 0.04 / sqrt(3.0), 0.04, true},
        {"half of it their own", 3, {1.98, 2.0, 2.02}, {0.04, 0.04, 0.04}, 2.0, sqrt(0.0004 / 3 + 0.0012), 0.02, true},
        {"scattering more than each says", 3, {1.97, 2.0, 2.03}, {0.01, 0.01, 0.01}, 2.0, 0.03 / sqrt(3.0), 0.03, true},
        {"one frame off: something moved", 3, {2.0, 2.0, 2.3}, {0.02, 0.02, 0.02}, 2.1, 0.1, sqrt(0.03), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FrameMean mean;
        measure_frame_mean(c.values, c.sigmas, c.count, &mean);
        EXPECT_NEAR(c.mean, mean.mean, 1e-12);
        EXPECT_NEAR(c.sigma, mean.sigma, 1e-9);
        EXPECT_NEAR(c.spread, mean.spread, 1e-9);
        EXPECT_EQ(c.agree, mean.agree);
    }
}

// A frame whose value or uncertainty is no number would make the mean none, shown and
// handed to a macro as a result: it counts as disagreeing instead.
TEST(FrameAverage, AFrameThatIsNoNumberAgreesWithNothing)
{
    const double values[][3] = {{2.0, NAN, 2.0}, {2.0, 2.0, 2.0}, {2.0, INFINITY, 2.0}};
    const double sigmas[][3] = {{0.02, 0.02, 0.02}, {0.02, NAN, 0.02}, {0.02, 0.02, 0.02}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        FrameMean mean;
        measure_frame_mean(values[k], sigmas[k], 3, &mean);
        EXPECT_FALSE(mean.agree);
    }
}

} // namespace
