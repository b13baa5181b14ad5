// Whether the machine is at rest, as the update cycle sees it from the DROs: a servo's
// DROs that jitter by a count or two at standstill are at rest, a jog is not, however
// slow, and the tolerance follows the machine's unit.
#include "capture/machine_rest.h"
#include "common/host_access.h"
#include "common/shared_state.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <vector>

namespace {

// The DROs the host shows at the present update: X, Y, Z.
double g_dro[3];
double __cdecl fake_dro(int dro)
{
    return dro >= DRO_AXIS_X && dro < DRO_AXIS_X + 3 ? g_dro[dro - DRO_AXIS_X] : 0;
}
// A clock that moves on by one at every reading, so that every update has its own time.
LONGLONG g_ticks = 1000;
LONGLONG fake_counter()
{
    return ++g_ticks;
}

class MachineRestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_host.GetDRO = fake_dro;
        g_counter_source = fake_counter;
        units_.assign(UNITS_BLOCK_SIZE, 0);
        g_units = units_.data();
        forget_machine_rest();
    }
    void TearDown() override
    {
        g_host.GetDRO = NULL;
        g_counter_source = NULL;
        g_units = NULL;
        g_settings.measure_rest_tolerance_mm = 0.005;
    }
    void work_in_inches()
    {
        const uint32_t inch = UNITS_INCH;
        memcpy(units_.data() + UNITS_CODE, &inch, sizeof inch);
    }
    // Watches `updates` updates with the DROs `at(update, axis)`; the most updates in a
    // row that saw one and the same rest.
    int longest_rest(int updates, const std::function<double(int, int)> &at)
    {
        int longest = 0, run = 0;
        LONGLONG since = 0;
        for (int update = 0; update < updates; ++update) {
            for (int axis = 0; axis < 3; ++axis)
                g_dro[axis] = at(update, axis);
            watch_machine_rest();
            const MachineRest rest = machine_rest();
            run = rest.since != 0 && rest.since == since ? run + 1 : rest.since != 0 ? 1 : 0;
            since = rest.since;
            longest = run > longest ? run : longest;
        }
        return longest;
    }
    std::vector<unsigned char> units_;
};

// Two counts either way, in a fixed order that uses all of them.
double counts(int update)
{
    static const int SEQUENCE[] = {0, 2, -1, -2, 1, 2, 0, -2, 1, -1};
    return SEQUENCE[update % 10];
}

TEST_F(MachineRestTest, JitteringDrosAreAtRestAndAJogIsNotHoweverSlow)
{
    const double NAN_VALUE = nan("");
    const int UPDATES = 40;
    const struct {
        const char *what;
        bool inches;
        double tolerance_mm;
        std::function<double(int, int)> at;
        int longest_at_most, longest_at_least;
    } cases[] = {
        {"a stepper's DROs, unchanged", false, 0.005, [](int, int axis) { return 10.0 + axis; }, UPDATES, UPDATES - 1},
        {"a servo's DROs, two counts of 1 um either way on every axis", false, 0.005,
         [](int u, int axis) { return 10.0 + axis + 0.001 * counts(u + 3 * axis); }, UPDATES, UPDATES - 1},
        {"the same with no tolerance: only DROs exactly unchanged", false, 0,
         [](int u, int) { return 10.0 + 0.001 * counts(u); }, 1, 0},
        {"a jog of 3 um per update", false, 0.005, [](int u, int) { return 10.0 + 0.003 * u; }, 2, 0},
        {"a creep of 0.45 um per update on Z alone: out of the band after 11", false, 0.005,
         [](int u, int axis) { return axis == 2 ? -5 + 0.00045 * u : 1.0; }, 11, 11},
        {"an inch machine's DROs, one count of 0.00004 in either way", true, 0.005,
         [](int u, int) { return 0.4 + 0.00004 * (counts(u) / 2); }, UPDATES, UPDATES - 1},
        {"an inch machine's jog of 0.0001 in (2.5 um) per update", true, 0.005,
         [](int u, int) { return 0.4 + 0.0001 * u; }, 2, 0},
        {"a DRO that is no number", false, 0.005, [=](int, int axis) { return axis == 1 ? NAN_VALUE : 1.0; }, 0, 0},
        {"a stored tolerance out of its range allows no jitter", false, 5,
         [](int u, int) { return 10.0 + 0.001 * counts(u); }, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.inches)
            work_in_inches();
        g_settings.measure_rest_tolerance_mm = c.tolerance_mm;
        const int longest = longest_rest(UPDATES, c.at);
        EXPECT_LE(longest, c.longest_at_most);
        EXPECT_GE(longest, c.longest_at_least);
    }
}

} // namespace
