#include "capture/camera_signal.h"

#include "capture/camera_settings.h"

#include "common/shared_state.h"
#include "common/window_handles.h"
#include "settings/settings_table.h"

#include <string.h>

#include <atomic>

// A second without a new frame: longer than any camera takes between two frames of a
// live picture, short enough that an operator lining up an edge is told in time.
static const double LOST_AFTER_S = 1.0;
static const double REOPEN_EVERY_S = 3.0;
// Whole rows hashed to tell a new frame from the last one again: a moving edge or a
// change of light crosses them, and sensor noise changes them in any live picture.
enum { FINGERPRINT_ROWS = 16 };

static char g_identity[CAMERA_IDENTITY_SIZE];
static int g_index;
// The first cycle without a new frame since the last one came, or 0. Time counts from
// there, not from the last frame: a host that asked for no frame for a while has not
// seen the camera fail.
static LONGLONG g_first_miss;
static LONGLONG g_last_reopen;
static bool g_failure_posted;
static unsigned long long g_last_fingerprint;
static std::atomic<int> g_device_removed;

static double seconds_since(LONGLONG moment)
{
    return counter_seconds(moment, counter_now());
}

// A hash of the frame's size and of a set of its rows: equal for the same frame handed
// out again, different for any frame of a live camera.
static unsigned long long fingerprint(const CameraFrame &frame)
{
    unsigned long long hash = 1469598103934665603ull;
    auto mix = [&hash](unsigned long long value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix((unsigned)frame.width);
    mix((unsigned)frame.height);
    size_t row_bytes = (size_t)frame.width * (size_t)frame.channels * (size_t)((frame.depth_bits + 7) / 8);
    for (int y = 0; y < FINGERPRINT_ROWS; ++y) {
        const unsigned char *row =
            frame.pixels + (size_t)frame.step * (size_t)(frame.height * (2 * y + 1) / (2 * FINGERPRINT_ROWS));
        size_t x = 0;
        for (; x + sizeof(unsigned long long) <= row_bytes; x += sizeof(unsigned long long)) {
            unsigned long long word;
            memcpy(&word, row + x, sizeof word);
            mix(word);
        }
        for (; x < row_bytes; ++x)
            mix(row[x]);
    }
    return hash;
}

void signal_watch_start(int index)
{
    g_index = index;
    if (!camera_device_identity(index, g_identity, sizeof g_identity))
        g_identity[0] = '\0';
    g_first_miss = 0;
    g_last_reopen = 0;
    g_failure_posted = false;
    g_last_fingerprint = 0;
    g_device_removed = 0;
}

const char *watched_camera_identity()
{
    return g_identity;
}

static int frame_missed()
{
    if (g_first_miss == 0)
        g_first_miss = counter_now();
    return 0;
}

int signal_frame_arrived(const CameraFrame *frame)
{
    if (!frame || !frame->pixels || frame->width <= 0 || frame->height <= 0)
        return frame_missed();
    unsigned long long seen = fingerprint(*frame);
    if (seen == g_last_fingerprint)
        return frame_missed();
    g_last_fingerprint = seen;
    // After a removal only a frame of the camera opened again counts.
    if (g_device_removed)
        return frame_missed();
    g_first_miss = 0;
    g_failure_posted = false;
    return 1;
}

int signal_lost()
{
    return g_device_removed || (g_first_miss != 0 && seconds_since(g_first_miss) > LOST_AFTER_S);
}

// Device paths name the device instance, then after its last '#' the interface class
// it was listed under: the capture category in a removal notice, the video input
// category in the camera list. The same camera has the same instance part in both.
static size_t instance_length(const char *path)
{
    const char *last_hash = strrchr(path, '#');
    return last_hash ? (size_t)(last_hash - path) : strlen(path);
}

static bool is_device_path(const char *text)
{
    return strncmp(text, "\\\\?\\", 4) == 0;
}

int removal_concerns_camera(const char *device, const char *identity)
{
    // A camera known only by its name cannot be told apart from others: it is opened
    // again, which costs a blink if it is still there.
    if (!device || !identity || !is_device_path(device) || !is_device_path(identity))
        return 1;
    size_t length = instance_length(device);
    return length == instance_length(identity) && _strnicmp(device, identity, length) == 0;
}

void signal_device_removed(const char *device)
{
    if (removal_concerns_camera(device, g_identity))
        g_device_removed = 1;
}

void signal_reopen_when_due()
{
    // Attempts keep their distance even when an opening brings a frame or two and then
    // nothing again, so that such a camera is not reopened at every second.
    if (!signal_lost() || (g_last_reopen != 0 && seconds_since(g_last_reopen) < REOPEN_EVERY_S))
        return;
    g_last_reopen = counter_now();
    camera_device_release();
    // The numbers follow the order the system lists the cameras in, which changes when
    // one goes or comes: the same camera is looked for by what tells it apart.
    int number = g_identity[0] ? camera_device_number(g_identity) : g_index;
    if (number >= 0 && camera_device_open(number)) {
        camera_device_set_width((double)g_selected_resolution.width);
        camera_device_set_height((double)g_selected_resolution.height);
        // A camera plugged in again may have forgotten what it was set to.
        apply_stored_camera_settings(g_identity);
        // A second from its first missed frame before it counts as lost again.
        g_first_miss = 0;
        g_device_removed = 0;
        return;
    }
    HWND frame = hWndCameraFrameCV;
    if (!g_failure_posted && frame) {
        g_failure_posted = true;
        PostMessageA(frame, CAMERA_REOPEN_FAILED_MESSAGE, 0, 0);
    }
}
