// Measurements only from settled frames, in the workshop: the simulated machine runs in
// step with the clock here, so that its ringing after a stop shows in the virtual
// camera's pictures as it would in a real one. A measurement asked for during a move
// waits for the machine and then for the picture, and lands on the truth where the
// frames right after the stop would not; a machine that never settles is refused
// within the time limit; no frame is measured before the dwell after a stop has passed;
// a jog under a measurement refuses it; a machine whose DROs
// jitter at standstill measures, and a slow jog on it does not; and a measurement
// averaged over frames reports an uncertainty its repeats bear out.
#include "dialog_driver.h"
#include "resources/resource.h"
#include "watchdog.h"
#include "workshop_operator.h"

#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum { DRO_RESULT_X = 1201, DRO_RESULT_Y = 1202, DRO_RESULT_STATUS = 1204, DRO_RESULT_UNCERTAINTY = 1205 };
enum { LED_CENTRE = 1310 };
// A status DRO no measurement writes.
const double NO_STATUS = -1;

double seconds_now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

class SettledFramesTest : public WorkshopOperatorTest {
protected:
    void SetUp() override
    {
        WorkshopOperatorTest::SetUp();
        // A machine that rings long and slowly after each stop: 20 micrometres (most of
        // a pixel) at 3 Hz, down to 1 % in 0.8 s.
        MachineSettings &machine = standin_machine_settings();
        machine.ringing = 0.02;
        machine.ringing_frequency = 3;
        machine.ringing_time = 0.8;
        standin_machine_settings_changed();
        registry_write_dword("Lorvane Measure DRO result X", DRO_RESULT_X);
        registry_write_dword("Lorvane Measure DRO result Y", DRO_RESULT_Y);
        registry_write_dword("Lorvane Measure DRO result status", DRO_RESULT_STATUS);
        registry_write_dword("Lorvane Measure DRO result uncertainty", DRO_RESULT_UNCERTAINTY);
    }
    // The crosshair a little off the centre of the 3 mm hole.
    void start_over_hole()
    {
        write_workshop_calibration(1);
        const WorkshopHole &hole = workshop_hole(0);
        plate_point(hole.u, hole.v, &hole_x_, &hole_y_);
        ASSERT_NO_FATAL_FAILURE(start_workshop(hole_x_ + 0.2, hole_y_ - 0.1));
    }
    // The machine and the host's updates in step with the clock until `done` holds or
    // `seconds` have passed; `each` sees every step. False when `done` never held.
    bool run_in_real_time(const std::function<bool()> &done, double seconds,
                          const std::function<void()> &each = [] {})
    {
        const double start = seconds_now();
        double last = start;
        while (seconds_now() - start < seconds) {
            const double now = seconds_now();
            standin_machine_advance(now - last);
            last = now;
            standin_update();
            standin_pump_messages();
            each();
            if (done())
                return true;
            Sleep(5);
        }
        return false;
    }
    // Find centre asked for now, run in real time until its status is in the DRO;
    // the seconds it took, and the true spindle X and Y over that time.
    double find_centre_in_real_time(std::vector<double> *true_x = NULL)
    {
        standin_set_dro(DRO_RESULT_STATUS, NO_STATUS);
        const double asked = seconds_now();
        choose(IDM_MEASURE_FIND_CENTRE);
        run_in_real_time([] { return standin_dro(DRO_RESULT_STATUS) != NO_STATUS; }, SETTLE_LIMIT_S + 5, [&] {
            double x, y;
            spindle(&x, &y);
            if (true_x)
                true_x->push_back(x);
        });
        return seconds_now() - asked;
    }
    // The hole's true centre in the picture with the machine where it is now.
    void true_centre_pixel(double *i, double *j)
    {
        double position[MACHINE_AXES];
        standin_machine_true_position(position);
        ASSERT_TRUE(workshop_machine_to_pixel(standin_workshop_scene(), WIDTH, HEIGHT, position, hole_x_, hole_y_, i, j));
    }
    double hole_x_ = 0, hole_y_ = 0;
};

} // namespace

TEST_F(SettledFramesTest, AMeasurementAskedForDuringAMoveWaitsAndLandsOnTheTruth)
{
    watchdog_start(90, "settled frames");
    ASSERT_NO_FATAL_FAILURE(start_over_hole());
    ASSERT_TRUE(standin_machine_jog_step(0, 0.3));
    std::vector<double> true_x;
    const double took = find_centre_in_real_time(&true_x);
    ASSERT_EQ(0.0, standin_dro(DRO_RESULT_STATUS)) << text(IDC_MEASURE_MESSAGE);
    ASSERT_TRUE(standin_machine_settled());

    // The centre found is where the hole truly is with the machine at rest.
    const std::string result = text(IDC_MEASURE_RESULT);
    double i, j;
    ASSERT_NO_FATAL_FAILURE(true_centre_pixel(&i, &j));
    EXPECT_NEAR(i, number_after(result, "Centre x "), 0.1) << result;
    EXPECT_NEAR(j, number_after(result, ", y "), 0.1) << result;
    // It waited for the ringing to die down, and says how long: once the ringing has
    // gone, not until the limit.
    const double waited = number_after(result, "waited ");
    EXPECT_GT(waited, 0.3) << result;
    EXPECT_LT(waited, SETTLE_LIMIT_S / 4) << result;
    EXPECT_LT(took, SETTLE_LIMIT_S / 4);
    // The operator sees it: the result's last line is not cut off by its box.
    EXPECT_LE(pixels_cut_off(GetDlgItem(window_, IDC_MEASURE_RESULT)), 0) << result;
    // The frames it let pass were off: the spindle swung by most of a pixel (25
    // micrometres) after the stop, and a measurement on them would have been too.
    const double rest_x = true_x.back();
    double largest_swing = 0;
    for (double x : true_x)
        largest_swing = fmax(largest_swing, fabs(x - rest_x));
    EXPECT_GT(largest_swing, 0.012);
    watchdog_stop();
}

TEST_F(SettledFramesTest, AMachineThatDoesNotSettleOrMovesUnderTheMeasurementIsRefused)
{
    watchdog_start(120, "never settles");
    write_registry_double("Lorvane Measure settle time limit s", 1.0);
    registry_write_dword("Lorvane Measure LED find centre", LED_CENTRE);
    ASSERT_NO_FATAL_FAILURE(start_over_hole());
    find_centre_in_real_time();   // opens the tool window
    ASSERT_EQ(0.0, standin_dro(DRO_RESULT_STATUS)) << text(IDC_MEASURE_MESSAGE);
    // A macro's measurements, so that every refusal reaches the status DRO. The machine
    // that keeps moving goes last: it leaves the hole out of view.
    const struct {
        const char *what;
        double ringing_time;        // seconds; a long one never settles within the limit
        bool jog_on;                // the DROs never stop changing
        const char *frames;         // averaged
        int jog_after_frames;       // a jog once the camera has drawn so many frames more; 0: none
        int status;
        const char *message;
    } cases[] = {
        {"the picture rings on", 1000, false, "3", 0, 34,
         "Not settled: the machine or the picture did not come to rest within the time limit"},
        {"a jog under the measurement", 0.8, false, "10", 8, 35,
         "The frames disagree beyond their uncertainty: something moved while measuring"},
        {"the machine keeps moving", 0.8, true, "3", 0, 34,
         "Not settled: the machine or the picture did not come to rest within the time limit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        set_item_text(window_, IDC_MEASURE_FRAMES_AVERAGED, c.frames);
        standin_machine_settings().ringing_time = c.ringing_time;
        standin_machine_settings_changed();
        if (c.jog_on) {
            ASSERT_TRUE(standin_machine_jog_start(1, 1));
        } else if (c.jog_after_frames == 0) {
            ASSERT_TRUE(standin_machine_jog_step(0, 0.3));
        }
        const double asked = seconds_now();
        const long frames_then = standin_machine_frames_seen();
        standin_set_led(LED_CENTRE, true);
        bool jogged = false;
        EXPECT_TRUE(run_in_real_time([] { return !standin_led(LED_CENTRE); }, 5, [&] {
            if (c.jog_after_frames && !jogged && standin_machine_frames_seen() >= frames_then + c.jog_after_frames)
                jogged = standin_machine_jog_step(0, 0.05);
        }));
        const double took = seconds_now() - asked;
        EXPECT_EQ(c.status, standin_dro(DRO_RESULT_STATUS));
        EXPECT_EQ(c.message, text(IDC_MEASURE_MESSAGE));
        EXPECT_EQ("", text(IDC_MEASURE_RESULT));
        if (c.status == 34) {
            EXPECT_GT(took, 1.0);
            EXPECT_LT(took, 1.6);
        }
        if (c.jog_on)
            standin_machine_jog_stop();
        standin_machine_settings().ringing_time = 0.8;
        standin_machine_settings_changed();
        ASSERT_TRUE(run_in_real_time([] { return standin_machine_settled(); }, 5));
    }
    watchdog_stop();
}

TEST_F(SettledFramesTest, NoFrameIsMeasuredBeforeTheDwellAfterTheStop)
{
    watchdog_start(90, "dwell");
    // A ringing the pictures cannot show (here: none at all), so that only the dwell
    // holds the measurement.
    write_registry_double("Lorvane Measure settle dwell s", 1.0);
    MachineSettings &machine = standin_machine_settings();
    machine.ringing = 0;
    standin_machine_settings_changed();
    ASSERT_NO_FATAL_FAILURE(start_over_hole());
    ASSERT_TRUE(standin_machine_jog_step(0, 0.3));
    find_centre_in_real_time();
    ASSERT_EQ(0.0, standin_dro(DRO_RESULT_STATUS)) << text(IDC_MEASURE_MESSAGE);
    const std::string result = text(IDC_MEASURE_RESULT);
    EXPECT_GE(number_after(result, "waited "), 1.0) << result;
    watchdog_stop();
}

TEST_F(SettledFramesTest, AJitteringMachineAtRestMeasuresAndASlowJogDoesNot)
{
    watchdog_start(90, "DRO jitter");
    std::string error;
    ASSERT_TRUE(standin_machine_set_option("dro-jitter=0.001", &error)) << error;
    ASSERT_NO_FATAL_FAILURE(start_over_hole());
    // Standing still, the DROs flicker by up to two counts either way.
    double low = 1e9, high = -1e9;
    run_in_real_time([] { return false; }, 0.3, [&] {
        low = fmin(low, standin_dro(800));
        high = fmax(high, standin_dro(800));
    });
    EXPECT_GT(high - low, 0.0005);
    EXPECT_LE(high - low, 0.0040001);

    find_centre_in_real_time();
    ASSERT_EQ(0.0, standin_dro(DRO_RESULT_STATUS)) << text(IDC_MEASURE_MESSAGE);
    const std::string result = text(IDC_MEASURE_RESULT);
    double i, j;
    ASSERT_NO_FATAL_FAILURE(true_centre_pixel(&i, &j));
    EXPECT_NEAR(i, number_after(result, "Centre x "), 0.1) << result;
    EXPECT_NEAR(j, number_after(result, ", y "), 0.1) << result;

    // A jog at 1.8 mm/min (a few micrometres per update of a host updating ten times a
    // second) is no rest, jitter or not.
    set_item_text(window_, IDC_MEASURE_SETTLE_LIMIT, "2");
    standin_pump_messages();
    standin_machine_settings().jog_speed = 1.8;
    ASSERT_TRUE(standin_machine_jog_start(0, 1));
    const double took = find_centre_in_real_time();
    standin_machine_jog_stop();
    EXPECT_EQ(34, standin_dro(DRO_RESULT_STATUS));
    EXPECT_EQ("Not settled: the machine or the picture did not come to rest within the time limit",
              text(IDC_MEASURE_MESSAGE));
    EXPECT_GT(took, 2.0);
    watchdog_stop();
}

TEST_F(SettledFramesTest, AveragingOverFramesGivesAnUncertaintyItsRepeatsBearOut)
{
    watchdog_start(120, "averaged frames");
    ASSERT_NO_FATAL_FAILURE(start_over_hole());
    // One frame, then five: the result says of how many frames and how they scattered.
    find_centre_in_real_time();   // opens the tool window, where the operator sets the frames
    double sigma[2];
    const char *frames[2] = {"1", "5"};
    for (int k = 0; k < 2; ++k) {
        set_item_text(window_, IDC_MEASURE_FRAMES_AVERAGED, frames[k]);
        standin_pump_messages();
        find_centre_in_real_time();
        ASSERT_EQ(0.0, standin_dro(DRO_RESULT_STATUS)) << text(IDC_MEASURE_MESSAGE);
        sigma[k] = standin_dro(DRO_RESULT_UNCERTAINTY) / 2;
        const std::string result = text(IDC_MEASURE_RESULT);
        const char *cost_line = k == 1 ? "5 frames (spread " : "Measured in ";
        EXPECT_NE(std::string::npos, result.find(cost_line)) << result;
    }
    // Five frames' sigma lies between one frame's over the root of five (frames whose
    // noise is all their own) and one frame's (noise they all share does not average out).
    EXPECT_LT(sigma[1], 1.2 * sigma[0]);
    EXPECT_GT(sigma[1], 0.9 * sigma[0] / sqrt(5.0));
    // Repeated, the means of three frames scatter no more than the sigma they report.
    set_item_text(window_, IDC_MEASURE_FRAMES_AVERAGED, "3");
    standin_pump_messages();
    std::vector<double> xs;
    double reported = 0;
    for (int repeat = 0; repeat < 8; ++repeat) {
        find_centre_in_real_time();
        ASSERT_EQ(0.0, standin_dro(DRO_RESULT_STATUS)) << text(IDC_MEASURE_MESSAGE);
        xs.push_back(standin_dro(DRO_RESULT_X));
        reported += standin_dro(DRO_RESULT_UNCERTAINTY) / 2 / 8;
    }
    double mean = 0, squares = 0;
    for (double x : xs)
        mean += x / xs.size();
    for (double x : xs)
        squares += (x - mean) * (x - mean);
    EXPECT_LT(sqrt(squares / (xs.size() - 1)), 2 * reported);
    watchdog_stop();
}
