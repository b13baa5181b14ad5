#include "workshop_operator.h"

#include "dialog_driver.h"
#include "resources/resource.h"

#include <math.h>
#include <stdio.h>

double number_after(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    double value = NAN;
    if (at != std::string::npos)
        sscanf(text.c_str() + at + label.size(), "%lf", &value);
    return value;
}

void write_workshop_calibration(double scale_factor)
{
    double xx, xy, yx, yy;
    workshop_crosshair_matrix(standin_workshop_scene(), WorkshopTest::WIDTH, WorkshopTest::HEIGHT, &xx, &xy, &yx, &yy);
    registry_write_dword("Lorvane Measure calibration count", 1);
    registry_write_dword("Lorvane Measure calibration image width", WorkshopTest::WIDTH);
    registry_write_dword("Lorvane Measure calibration image height", WorkshopTest::HEIGHT);
    registry_write_dword("Lorvane Measure calibration units", 0);
    write_registry_double("Lorvane Measure calibration 1 XX", xx * scale_factor);
    write_registry_double("Lorvane Measure calibration 1 XY", xy * scale_factor);
    write_registry_double("Lorvane Measure calibration 1 YX", yx * scale_factor);
    write_registry_double("Lorvane Measure calibration 1 YY", yy * scale_factor);
    write_registry_double("Lorvane Measure calibration 1 Z", 0);
}

namespace {

BOOL CALLBACK find_measure_window(HWND window, LPARAM found)
{
    if (GetWindow(window, GW_OWNER) == camera_frame_window() && GetDlgItem(window, IDC_MEASURE_RESULT)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

// More than any backlash of the machine's settings: the overshoot of an approach
// from below.
const double OVERSHOOT = 0.2;

} // namespace

void WorkshopOperatorTest::choose(int item)
{
    SendMessageA(camera_image_window(), WM_COMMAND, MAKEWPARAM(item, 0), 0);
    standin_pump_messages();
    window_ = NULL;
    EnumThreadWindows(GetCurrentThreadId(), find_measure_window, (LPARAM)&window_);
    ASSERT_NE(window_, (HWND)NULL) << "no measuring window";
}

void WorkshopOperatorTest::click(int id)
{
    SendMessageA(GetDlgItem(window_, id), BM_CLICK, 0, 0);
    standin_pump_messages();
}

void WorkshopOperatorTest::click_answering_yes(int id)
{
    message_box_queue_answer(IDYES);
    click(id);
}

std::string WorkshopOperatorTest::text(int id) { return item_text(window_, id); }

int WorkshopOperatorTest::points()
{
    return (int)SendDlgItemMessageA(window_, IDC_MEASURE_POINTS, LB_GETCOUNT, 0, 0);
}

bool WorkshopOperatorTest::frames_until(const std::function<bool()> &done)
{
    return wait_for(
        [&] {
            standin_machine_advance(0.01);
            run_updates(1, 10);
            return done();
        },
        (DWORD)(SETTLE_LIMIT_S * 1000) + 5000);
}

void WorkshopOperatorTest::jog_crosshair_to(double x, double y)
{
    double dx, dy;
    workshop_offset_at(standin_workshop_scene().camera, WIDTH, HEIGHT, 0, &dx, &dy);
    const double target[2] = {x - dx, y - dy};
    for (int axis = 0; axis < 2; ++axis) {
        double commanded[MACHINE_AXES];
        standin_machine_commanded(commanded);
        const double distance = round((target[axis] - commanded[axis]) * 1000) / 1000;
        if (approach_from_below_ && distance < 0) {
            ASSERT_NO_FATAL_FAILURE(click_jog(axis, distance - OVERSHOOT));
            ASSERT_NO_FATAL_FAILURE(click_jog(axis, OVERSHOOT));
        } else if (distance != 0) {
            ASSERT_NO_FATAL_FAILURE(click_jog(axis, distance));
        }
    }
    if (ringing_wait_ >= 0)
        stop_and_wait(ringing_wait_);
    else
        settle();
}

void WorkshopOperatorTest::jog_crosshair_to_plate(double u, double v)
{
    double x, y;
    plate_point(u, v, &x, &y);
    jog_crosshair_to(x, y);
}

bool WorkshopOperatorTest::snap_and_add(int arm, std::string *why)
{
    choose(arm);
    if (!frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); })) {
        *why = "no result";
        return false;
    }
    *why = text(IDC_MEASURE_MESSAGE);
    if (!why->empty())
        return false;
    const int before = points();
    click(IDC_MEASURE_ADD_POINT);
    *why = text(IDC_MEASURE_MESSAGE);
    return points() == before + 1;
}

bool WorkshopOperatorTest::solve(std::string *why)
{
    const std::string before = text(IDC_MEASURE_SESSION_RESULT);
    click(IDC_MEASURE_SOLVE);
    const bool changed = frames_until(
        [&] { return text(IDC_MEASURE_SESSION_RESULT) != before || !text(IDC_MEASURE_MESSAGE).empty(); });
    *why = changed ? text(IDC_MEASURE_MESSAGE) : "no result";
    return why->empty();
}

bool WorkshopOperatorTest::edge_from_one_picture(int arm, std::string *why)
{
    choose(arm);
    if (!frames_until([&] { return !text(IDC_MEASURE_RESULT).empty() || !text(IDC_MEASURE_MESSAGE).empty(); }) ||
        !text(IDC_MEASURE_MESSAGE).empty()) {
        *why = "snap: " + text(IDC_MEASURE_MESSAGE);
        return false;
    }
    const int before = points();
    click(IDC_MEASURE_ALONG_ARM);
    if (!frames_until([&] { return points() > before || !text(IDC_MEASURE_MESSAGE).empty(); }) ||
        !text(IDC_MEASURE_MESSAGE).empty()) {
        *why = "points along the arm: " + text(IDC_MEASURE_MESSAGE);
        return false;
    }
    return solve(why);
}

std::string WorkshopOperatorTest::verified_line()
{
    for (int round = 0; round < 2000; ++round) {
        const std::string line = text(IDC_VERIFY_RESULT);
        if (line.rfind("Verified", 0) == 0 || line.rfind("Not verified", 0) == 0)
            return line;
        if (!standin_machine_idle()) {
            stop_and_wait(0);
        } else {
            standin_machine_advance(0.01);
            run_updates(1, 10);
        }
    }
    return "still running: " + text(IDC_VERIFY_RESULT);
}
