#include "settings/camera_size.h"

#include "common/count_of.h"
#include "settings/registry_store.h"

#include <atomic>

// The size as the worker took it over. Written before the flag is raised and read
// after it is lowered, so the host's thread never sees half of a newer size.
static std::atomic<int32_t> g_taken_over_width, g_taken_over_height;
static std::atomic<int> g_size_unstored;

void take_over_camera_size(int32_t width, int32_t height)
{
    g_taken_over_width = width;
    g_taken_over_height = height;
    g_settings.camera_width = width;
    g_settings.camera_height = height;
    g_size_unstored = 1;
}

void store_camera_size()
{
    static const int size_rows[] = {ROW_CAMERA_WIDTH, ROW_CAMERA_HEIGHT};
    if (!g_size_unstored.exchange(0))
        return;
    g_settings.camera_width = g_taken_over_width.load();
    g_settings.camera_height = g_taken_over_height.load();
    store_settings(size_rows, COUNT_OF(size_rows));
}
