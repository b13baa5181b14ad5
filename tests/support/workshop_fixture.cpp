#include "workshop_fixture.h"

#include "standin_panel.h"

#include <math.h>
#include <string.h>

void WorkshopTest::SetUp()
{
    VirtualCameraTest::SetUp();
    virtual_camera_set_text(0, "Sizes", "640x480");
    virtual_camera_set_number(0, "Frame Rate", 30);
    MachineSettings &machine = standin_machine_settings();
    standin_machine_default_settings(&machine);
    machine.backlash[0] = 0.004;
    machine.backlash[1] = 0.004;
    workshop_scene_default(&standin_workshop_scene());
    write_registry_double("Lorvane Measure settle time limit s", SETTLE_LIMIT_S);
    ASSERT_TRUE(standin_machine_switch(true)) << "no workshop channel, error " << GetLastError();
}

void WorkshopTest::TearDown()
{
    VirtualCameraTest::TearDown();
    standin_machine_switch(false);
}

void write_registry_double(const char *name, double value)
{
    registry_write_raw(name, REG_BINARY, &value, sizeof value);
}

double read_registry_double(const char *name)
{
    StoredValue stored = registry_read(name);
    double value = NAN;
    if (stored.exists && stored.data.size() == sizeof value)
        memcpy(&value, stored.data.data(), sizeof value);
    return value;
}

void WorkshopTest::start_workshop(double x, double y)
{
    const WorkshopCamera &camera = standin_workshop_scene().camera;
    registry_write_dword("Lorvane Offset X add", 1);
    registry_write_dword("Lorvane Offset Y add", 1);
    write_registry_double("Lorvane Offset X", camera.offset_x);
    write_registry_double("Lorvane Offset Y", camera.offset_y);
    registry_write_dword("Lorvane F speed", 600);
    registry_write_dword("Lorvane Show warning", 0);
    look_at(x, y);
    ASSERT_NO_FATAL_FAILURE(start_shipped({{WIDTH, HEIGHT}}, 0));
    ASSERT_TRUE(standin_panel_create(standin_main_window()));
    ASSERT_NO_FATAL_FAILURE(start_camera());
    settle();
}

void WorkshopTest::look_at(double x, double y)
{
    double dx, dy;
    workshop_offset_at(standin_workshop_scene().camera, WIDTH, HEIGHT, 0, &dx, &dy);
    // The DROs the host places by are work positions, in the frame a rotation turns.
    double work[2] = {x - dx - standin_machine_work_offset(0), y - dy - standin_machine_work_offset(1)};
    double angle, centre[2];
    if (standin_machine_rotation(&angle, centre)) {
        const double a = -angle * 3.14159265358979323846 / 180, ux = work[0] - centre[0], uy = work[1] - centre[1];
        work[0] = centre[0] + cos(a) * ux - sin(a) * uy;
        work[1] = centre[1] + sin(a) * ux + cos(a) * uy;
    }
    standin_set_dro(800, work[0]);
    standin_set_dro(801, work[1]);
    standin_set_dro(802, 0);
}

namespace {

// The simulation's time runs far ahead of the clock's; an Update every 20 ms of it.
// False when `done` does not come.
bool run_machine_until(bool (*done)())
{
    for (int step = 0; step < 100000 && !(done() && !standin_motion_busy()); ++step) {
        standin_machine_advance(0.02);
        standin_update();
        standin_pump_messages();
    }
    return done();
}

// Until the camera has drawn two frames from where the machine is and the plug-in has
// shown them.
void show_two_new_frames()
{
    run_updates(2, 0);   // the plug-in sees the queue drained and ends its move
    const long drawn = standin_machine_frames_seen();
    ASSERT_TRUE(wait_for([&] { return standin_machine_frames_seen() >= drawn + 2; }, 10000))
        << "the camera draws no frames from the workshop: " << standin_machine_frames_seen() << " " << std::hex << image_pixel(10, 10);
    run_updates(2);
}

} // namespace

void WorkshopTest::settle()
{
    ASSERT_TRUE(run_machine_until(standin_machine_settled)) << "the machine does not come to rest";
    ASSERT_NO_FATAL_FAILURE(show_two_new_frames());
}

void WorkshopTest::stop_and_wait(double seconds)
{
    ASSERT_TRUE(run_machine_until(standin_machine_idle)) << "the machine does not stop";
    standin_machine_advance(seconds);
    ASSERT_NO_FATAL_FAILURE(show_two_new_frames());
}

void WorkshopTest::jog(int axis, double distance)
{
    ASSERT_NO_FATAL_FAILURE(click_jog(axis, distance));
    settle();
}

void WorkshopTest::click_jog(int axis, double distance)
{
    // The distance made of steps, largest first: so many clicks of the axis' button at
    // each step, as an operator makes an odd jog.
    static const int STEPS_UM[] = {10000, 1000, 100, 10, 1};
    HWND main = standin_main_window();
    HWND button = GetDlgItem(main, IDC_HOST_JOG_FIRST + 2 * axis + (distance > 0 ? 1 : 0));
    ASSERT_NE(button, (HWND)NULL) << "no jog button";
    long left_um = lround(fabs(distance) * 1000);
    for (int step_um : STEPS_UM) {
        ASSERT_TRUE(standin_panel_choose_step(step_um / 1000.0));
        for (; left_um >= step_um; left_um -= step_um)
            SendMessageA(button, BM_CLICK, 0, 0);
    }
}

void WorkshopTest::plate_point(double u, double v, double *x, double *y)
{
    workshop_plate_to_machine(standin_workshop_scene(), u, v, x, y);
}

void WorkshopTest::spindle(double *x, double *y)
{
    double position[MACHINE_AXES];
    standin_machine_true_position(position);
    *x = position[0];
    *y = position[1];
}

std::vector<unsigned char> WorkshopTest::image_grey(int *width, int *height)
{
    std::vector<unsigned char> grey;
    HWND image = camera_image_window();
    RECT client;
    if (!image || !GetClientRect(image, &client))
        return grey;
    const int w = client.right, h = client.bottom;
    HDC window_dc = GetDC(image);
    HDC memory = CreateCompatibleDC(window_dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (memory && bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, w, h, window_dc, 0, 0, SRCCOPY)) {
            GdiFlush();
            const unsigned char *pixels = (const unsigned char *)bits;
            grey.resize((size_t)w * h);
            for (size_t i = 0; i < grey.size(); ++i)
                grey[i] = (unsigned char)((pixels[4 * i] + pixels[4 * i + 1] + pixels[4 * i + 2]) / 3);
            *width = w;
            *height = h;
        }
        SelectObject(memory, previous);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(image, window_dc);
    return grey;
}
