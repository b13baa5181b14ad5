// Prints how fast the virtual camera draws the workshop's plate, on one core: frames
// per second at 640 x 480 and 1600 x 1200 with every imperfection on (brushed texture,
// uneven light, distortion, tilt, noise, JPEG), in focus, with the pocket's corner in view and 5 mm out of focus, each part
// of the picture on its own, and beside it the test pattern the camera draws without a
// machine, measured in the same run. Every time is the median of nine rounds.
// Figures only; nothing here passes or fails.
#include "synthetic/test_pattern.h"
#include "workshop_renderer.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <vector>

static double now_seconds()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

// Seconds per call, the median of nine rounds of `calls` calls.
static double median_seconds(int calls, const std::function<void()> &step)
{
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        const double start = now_seconds();
        for (int i = 0; i < calls; ++i)
            step();
        rounds.push_back((now_seconds() - start) / calls);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

static void row(const char *what, double seconds, double baseline)
{
    printf("| %-52s | %9.2f ms | %7.1f frames/s | %6.2f x test pattern |\n", what, seconds * 1e3, 1 / seconds,
           seconds / baseline);
}

// As the camera stores a frame of the workshop: in colour, bottom row first.
static void store_bottom_up(const cv::Mat &grey, cv::Mat &colour, std::vector<unsigned char> &dib)
{
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    cv::Mat rows(grey.rows, grey.cols, CV_8UC3, dib.data());
    cv::flip(colour, rows, 0);
}

static void bench_size(int width, int height)
{
    WorkshopRenderer renderer;
    WorkshopSnapshot snapshot = {};
    workshop_scene_default(&snapshot.scene);
    // The crosshair over the chamfered 8 mm hole.
    double x, y;
    workshop_plate_to_machine(snapshot.scene, workshop_hole(2).u, workshop_hole(2).v, &x, &y);
    snapshot.position[0] = x - snapshot.scene.camera.offset_x;
    snapshot.position[1] = y - snapshot.scene.camera.offset_y;
    cv::Mat grey, colour, pattern(height, width, CV_8UC3);
    std::vector<unsigned char> dib((size_t)width * 3 * height);
    unsigned frame = 0;
    workshop_render(renderer, snapshot, width, height, frame, grey);   // the texture and the rays
    const double baseline = median_seconds(10, [&] {
        draw_test_pattern(pattern, ++frame);
        cv::Mat rows(height, width, CV_8UC3, dib.data());
        cv::flip(pattern, rows, 0);
    });
    char title[96];
    snprintf(title, sizeof title, "%dx%d", width, height);
    printf("| %-52s | %12s | %16s | %22s |\n", title, "", "", "");
    row("  test pattern, stored bottom-up (the baseline)", baseline, baseline);
    const double full = median_seconds(10, [&] {
        snapshot.position[0] += 0.001;
        workshop_render(renderer, snapshot, width, height, ++frame, grey);
        store_bottom_up(grey, colour, dib);
    });
    row("  workshop, every imperfection, in focus", full, baseline);
    // The pocket's upper-left corner under the crosshair: the rays into it, the floor
    // and the walls, drawn for a quarter of the picture.
    WorkshopSnapshot pocket = snapshot;
    const WorkshopPocket &corner = workshop_pocket();
    workshop_plate_to_machine(pocket.scene, corner.u, corner.v + corner.height, &x, &y);
    pocket.position[0] = x - pocket.scene.camera.offset_x;
    pocket.position[1] = y - pocket.scene.camera.offset_y;
    row("  workshop, every imperfection, the pocket's corner", median_seconds(10, [&] {
            pocket.position[0] += 0.001;
            workshop_render(renderer, pocket, width, height, ++frame, grey);
            store_bottom_up(grey, colour, dib);
        }), baseline);
    WorkshopSnapshot defocused = snapshot;
    defocused.position[2] = 5;
    row("  workshop, every imperfection, 5 mm out of focus", median_seconds(10, [&] {
            workshop_render(renderer, defocused, width, height, ++frame, grey);
            store_bottom_up(grey, colour, dib);
        }), baseline);
    WorkshopSnapshot plain = snapshot;
    plain.scene.look.jpeg_quality = 0;
    row("  workshop without the JPEG round trip", median_seconds(10, [&] {
            workshop_render(renderer, plain, width, height, ++frame, grey);
        }), baseline);
    plain.scene.look.noise_sigma = 0;
    plain.scene.look.light_falloff = 0;
    row("  workshop, the plate through the rays alone", median_seconds(10, [&] {
            workshop_render(renderer, plain, width, height, ++frame, grey);
        }), baseline);
}

int main()
{
    cv::setNumThreads(1);   // one core, as the camera's streaming thread has
    printf("\n| %-52s | %12s | %16s | %22s |\n", "workshop camera (one core)", "per frame", "rate", "ratio");
    printf("|------------------------------------------------------|--------------|------------------|------------------------|\n");
    bench_size(640, 480);
    bench_size(1600, 1200);
    return 0;
}
