// The operator at the workshop (workshop_fixture.h): the image's right-click menu, the
// measuring tool window's buttons, the host's jog buttons, the plug-in's questions
// answered through the message-box hook. For the end-to-end tests of the machinist's
// jobs and the benchmark that scores them.
#pragma once

#include <functional>
#include <string>

#include "workshop_fixture.h"

// The number after `label` in `text`, NAN when there is none.
double number_after(const std::string &text, const std::string &label);

// Stores the calibration the operator would have taken at Z 0 on the 640 x 480 image:
// the camera's true matrix at the crosshair, its scale times `scale_factor`.
void write_workshop_calibration(double scale_factor);

class WorkshopOperatorTest : public WorkshopTest {
protected:
    // An item of the image's right-click menu, and the tool window it opens.
    void choose(int item);
    void click(int id);
    // Clicks `id` and answers the question it asks with Yes.
    void click_answering_yes(int id);
    std::string text(int id);
    int points();
    // Updates, the simulation's time going on at about the clock's pace, until `done`;
    // false when it does not come within 5 s after the measurement's own time limit (a
    // measurement that never settles ends with its status, not with the next one refused
    // as still under way).
    bool frames_until(const std::function<bool()> &done);
    // The crosshair brought over machine point (x, y) with the host's jog buttons,
    // X first. With approach_from_below_, every axis' last move is towards +, by more
    // than the machine's backlash, so the table stands where the DROs say. Then the
    // machine is left to settle, or with ringing_wait_ >= 0 caught that long after it
    // stopped.
    void jog_crosshair_to(double x, double y);
    // The same, to plate point (u, v).
    void jog_crosshair_to_plate(double u, double v);
    // A snap along an arm (its menu item), and the edge found added as a point; false,
    // with the tool window's message in `why`, when either was refused.
    bool snap_and_add(int arm, std::string *why);
    // Solve; false, with the message in `why`, when it was refused.
    bool solve(std::string *why);
    // An edge from the one picture in view: a snap along an arm (its menu item), Points
    // along the arm, Solve; false, with the tool window's message in `why`, when a step
    // was refused.
    bool edge_from_one_picture(int arm, std::string *why);
    // Runs the machine and the camera, the simulation's time at the clock's pace once a
    // move has ended, until the verified zero has ended; its line then.
    std::string verified_line();

    bool approach_from_below_ = true;
    double ringing_wait_ = -1;
    HWND window_ = NULL;   // the measuring tool window
};
