// The workshop: the shipped library in the stand-in host with its simulated machine
// switched on, looking through the virtual camera at the plate on the machine's table
// (640 x 480 at 30 frames a second), with the camera's imperfections on and a machine
// with ringing and a little backlash. The truth comes from the scene the machine
// publishes (standin_workshop_scene, virtual_camera/workshop_scene.h).
#pragma once

#include <vector>

#include "standin_machine.h"
#include "virtual_camera_fixture.h"

// A double of the plug-in's settings, as the plug-in stores it (8 bytes, REG_BINARY);
// NAN when missing or of another size.
void write_registry_double(const char *name, double value);
double read_registry_double(const char *name);

class WorkshopTest : public VirtualCameraTest {
public:
    static constexpr int WIDTH = 640, HEIGHT = 480;
    // The measurements' settle time limit here: on a loaded machine the frames come
    // slowly, and seeing a picture settle takes more of the default 2 s than its
    // waiting does; a test of the limit sets its own.
    static constexpr double SETTLE_LIMIT_S = 20;

protected:
    void SetUp() override;
    void TearDown() override;
    // Settings for the plug-in as the operator would have made them (the camera's true
    // offsets, added; a feed of 600; no question before moving), the machine on, the
    // camera started, the host's panel up; the crosshair over machine point (x, y).
    void start_workshop(double x, double y);
    // Places the machine so that the crosshair is over machine point (x, y) at Z 0,
    // whatever work offsets and rotation are in effect.
    void look_at(double x, double y);
    // Runs the machine and the host's update cycle until the machine has settled and
    // the plug-in's move has ended, then until the camera has drawn two frames from
    // there and the plug-in has shown them.
    void settle();
    // The same, but only until the motion has ended, and then `seconds` of ringing
    // more: the machine is caught still ringing.
    void stop_and_wait(double seconds);
    // A jog as the operator makes it with the host's jog buttons and steps, to the
    // micrometre, then settled; click_jog only clicks.
    void jog(int axis, double distance);
    void click_jog(int axis, double distance);
    // The machine point of plate point (u, v), and the spindle's true X and Y.
    void plate_point(double u, double v, double *x, double *y);
    void spindle(double *x, double *y);
    // The plug-in's image window as grey levels, row by row; empty when it cannot be read.
    std::vector<unsigned char> image_grey(int *width, int *height);
};
