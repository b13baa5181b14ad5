#include "capture/resolution_probe.h"

#include "capture/camera_capture.h"
#include "capture/camera_device.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/count_of.h"
#include "common/scoped_pairs.h"
#include "common/shared_state.h"
#include "settings/camera_own_sizes.h"
#include "settings/group_writes.h"

#include <string.h>

#include <algorithm>

const Resolution CANDIDATE_RESOLUTIONS[CANDIDATE_COUNT] = {
    {320, 240}, {640, 480}, {720, 540}, {800, 600}, {1024, 768},
    {1152, 864}, {1280, 720}, {1280, 960}, {1600, 1200},
};
static_assert((int)CANDIDATE_COUNT <= (int)RESOLUTION_CAPACITY, "every accepted size fits the list");

// A released camera may need a moment before it can be opened again.
static const DWORD RELEASE_SETTLE_MS = 50;

enum { WAITING_WIDTH = 300, WAITING_HEIGHT = 100, WAITING_BELOW_OWNER_TOP = 200, WAITING_TEXT_LEFT = 20 };

// Centred over the owner, 200 pixels below its top edge.
static HWND create_waiting_window(HWND owner)
{
    RECT owner_rect = {};
    GetWindowRect(owner, &owner_rect);
    int left = owner_rect.left + (owner_rect.right - owner_rect.left) / 2 - WAITING_WIDTH / 2;
    int top = owner_rect.top + WAITING_BELOW_OWNER_TOP;
    return CreateWindowExA(WS_EX_TOPMOST, "SearchingforcamerasClass", catalogue_text(MSG_DETERMINING_CAMERA_RESOLUTIONS),
                           WS_POPUP | WS_VISIBLE | WS_CAPTION, left, top, WAITING_WIDTH, WAITING_HEIGHT, owner, NULL,
                           g_module, NULL);
}

// Written once: no message loop runs while the camera is probed, so nothing repaints.
static void write_waiting_text(HWND waiting)
{
    ScopedWindowDC dc(waiting);
    if (!dc.get())
        return;
    const char *title = catalogue_text(MSG_DETERMINING_CAMERA_RESOLUTIONS);
    const char *please_wait = catalogue_text(MSG_PLEASE_WAIT);
    TextOutA(dc.get(), WAITING_TEXT_LEFT, 20, title, (int)strlen(title));
    TextOutA(dc.get(), WAITING_TEXT_LEFT, 45, please_wait, (int)strlen(please_wait));
}

// Asks the open device for each candidate; the accepted ones, in candidate order,
// replace the resolution list. Returns their number.
static int probe_candidates()
{
    memset(g_resolutions, 0, sizeof g_resolutions);
    int count = 0;
    for (const Resolution &candidate : CANDIDATE_RESOLUTIONS) {
        camera_device_set_width((double)candidate.width);
        camera_device_set_height((double)candidate.height);
        if (camera_device_width() == (double)candidate.width && camera_device_height() == (double)candidate.height)
            g_resolutions[count++] = candidate;
    }
    return count;
}

static bool is_candidate(int width, int height)
{
    for (const Resolution &candidate : CANDIDATE_RESOLUTIONS)
        if ((int)candidate.width == width && (int)candidate.height == height)
            return true;
    return false;
}

static bool smaller(const CameraReportedSize &a, const CameraReportedSize &b)
{
    long long a_pixels = (long long)a.width * a.height, b_pixels = (long long)b.width * b.height;
    return a_pixels != b_pixels ? a_pixels < b_pixels : a.width < b.width;
}

// Frames per 100 seconds, rounded; 0 when no interval was reported.
static uint32_t rate_hundredths(long long frame_interval)
{
    const long long HUNDREDTHS_INTERVAL = 1000000000LL;   // 100 ns units in 100 seconds
    return frame_interval > 0 ? (uint32_t)((HUNDREDTHS_INTERVAL + frame_interval / 2) / frame_interval) : 0;
}

// The sizes the camera reports beyond the candidates that it also settles on when
// asked (a camera may list sizes it then does not deliver), smallest first. Replaces
// the own sizes; returns their number.
static int probe_own_sizes(CameraReportedSize *reported, int reported_count)
{
    std::sort(reported, reported + reported_count, smaller);
    int count = 0;
    for (int i = 0; i < reported_count && count < OWN_SIZE_CAPACITY; ++i) {
        const CameraReportedSize &size = reported[i];
        if (is_candidate(size.width, size.height) || !own_size_valid((uint32_t)size.width, (uint32_t)size.height))
            continue;
        camera_device_set_width((double)size.width);
        camera_device_set_height((double)size.height);
        if (camera_device_width() == (double)size.width && camera_device_height() == (double)size.height)
            g_own_sizes[count++] = {(uint32_t)size.width, (uint32_t)size.height, rate_hundredths(size.frame_interval)};
    }
    return count;
}

int get_camera_resolution(HWND owner)
{
    // The probe opens the one camera device itself: the live capture goes first.
    release_capture_and_dc();
    g_camera_open = 0;
    Sleep(RELEASE_SETTLE_MS);

    HWND waiting = create_waiting_window(owner);
    if (!waiting) {
        last_error_box("get_camera_resolution: CreateWIndow", MB_TASKMODAL | MB_ICONINFORMATION);
        return 0;
    }
    write_waiting_text(waiting);

    // Under the cycle lock, like every other use of the device.
    // The device is asked for its own list before the capture holds it.
    static CameraReportedSize reported[OWN_SIZE_CAPACITY * 2];
    bool opened;
    int count = 0, own_count = 0;
    {
        ScopedExclusiveLock cycle(g_cycle_lock);
        int reported_count = camera_device_reported_sizes(g_settings.camera_index, reported, COUNT_OF(reported));
        opened = camera_device_open(g_settings.camera_index) != 0;
        if (opened) {
            count = probe_candidates();
            own_count = probe_own_sizes(reported, reported_count);
            camera_device_release();
        }
    }

    if (!opened)
        message_box(NULL, MSG_UNABLE_TO_CONNECT_TO_CAMERA, MSG_LORVANE_ERROR, MB_OK | MB_ICONERROR);
    DestroyWindow(waiting);
    if (!opened)
        return 0;

    g_settings.resolution_count = count;
    // With nothing accepted the registry keeps the list it had.
    if (count > 0)
        put_reg_resolutions(count);
    // The own sizes are what this camera offers now, also when none.
    g_own_size_count = own_count;
    put_reg_own_sizes(own_count);
    return 1;
}
