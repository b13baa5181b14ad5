#include "capture/frame_cycle.h"

#include "capture/camera_capture.h"
#include "capture/camera_device.h"
#include "capture/jpeg_file.h"
#include "capture/screenshot_report.h"
#include "common/count_of.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_drawing.h"
#include "display/readout_windows.h"
#include "resources/resource.h"
#include "settings/registry_store.h"

#include <string.h>

#include <vector>

static FrameBitmapInfo g_frame_bitmap;
// Rows re-packed to the 4-byte alignment a DIB needs, used only for frames whose row
// length is not already aligned; every usual camera width needs no copy.
static std::vector<unsigned char> g_aligned_rows;

void fill_bitmap_info(FrameBitmapInfo *info, int bits_per_pixel, int width, int height, int origin)
{
    BITMAPINFOHEADER *header = &info->header;
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = origin == 0 ? -height : height;
    header->biPlanes = 1;
    header->biBitCount = (WORD)bits_per_pixel;
    header->biCompression = BI_RGB;
    header->biSizeImage = 0;
    header->biXPelsPerMeter = 0;
    header->biYPelsPerMeter = 0;
    header->biClrUsed = 0;
    header->biClrImportant = 0;
    if (bits_per_pixel == 8) {
        for (int i = 0; i < 256; ++i) {
            info->colours[i].rgbBlue = (BYTE)i;
            info->colours[i].rgbGreen = (BYTE)i;
            info->colours[i].rgbRed = (BYTE)i;
            info->colours[i].rgbReserved = 0;
        }
    }
}

static const void *dib_bits(const CameraFrame *frame)
{
    size_t row_bytes = (size_t)frame->width * (size_t)frame->channels;
    size_t dib_stride = (row_bytes + 3) & ~(size_t)3;
    if ((size_t)frame->step == dib_stride)
        return frame->pixels;
    g_aligned_rows.resize(dib_stride * (size_t)frame->height);
    for (int y = 0; y < frame->height; ++y)
        memcpy(&g_aligned_rows[dib_stride * (size_t)y], frame->pixels + (size_t)frame->step * (size_t)y, row_bytes);
    return g_aligned_rows.data();
}

static void blit_frame(const CameraFrame *frame)
{
    fill_bitmap_info(&g_frame_bitmap, 8 * frame->channels, frame->width, frame->height, frame->origin);
    const BITMAPINFO *info = (const BITMAPINFO *)&g_frame_bitmap;
    const void *bits = dib_bits(frame);
    HDC dc = g_image_dc;
    if (g_settings.image_scalable) {
        SetStretchBltMode(dc, HALFTONE);
        StretchDIBits(dc, 0, 0, (int)(uint32_t)g_settings.camera_width, (int)(uint32_t)g_settings.camera_height,
                      0, 0, frame->width, frame->height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        SetDIBitsToDevice(dc, 0, 0, (DWORD)frame->width, (DWORD)frame->height, 0, 0, 0,
                          (UINT)frame->height, bits, info, DIB_RGB_COLORS);
    }
}

// Raised when a cycle has taken over a new capture size that is not yet stored.
static std::atomic<int> g_camera_size_unstored;

// Takes over the size the camera really delivers after a resolution change.
static void pick_up_size_change()
{
    g_settings.camera_width = (int32_t)camera_device_width();
    g_settings.camera_height = (int32_t)camera_device_height();
    // A failed registry write is reported in a message box, which the worker may not
    // show (and would show holding the cycle lock): the host's thread stores the sizes.
    g_camera_size_unstored = 1;
    g_crosshair_center_x = (uint32_t)g_settings.camera_width / 2;
    g_crosshair_center_y = (uint32_t)g_settings.camera_height / 2;
    // Posted, never sent: the dialog belongs to the host's thread.
    HWND dialog = g_move_crosshair_dialog;
    if (dialog) {
        PostMessageA(GetDlgItem(dialog, IDC_MOVE_SCROLL_X), SBM_SETRANGEREDRAW, 0, g_settings.camera_width);
        PostMessageA(GetDlgItem(dialog, IDC_MOVE_SCROLL_Y), SBM_SETRANGEREDRAW, 0, g_settings.camera_height);
    }
}

// A screenshot that could not be written is reported by the host's thread, so that
// the operator does not take it for taken.
static void save_pending_screenshot(const CameraFrame *frame)
{
    JpegFailure failure;
    if (!camera_save_jpeg(pending_screenshot_file(), frame, &failure))
        note_screenshot_failure(pending_screenshot_file(), failure);
    g_screenshot_request = 0;
}

static void draw_readouts_and_overlays(const AxisPositions &positions)
{
    if (g_settings.show_coords)
        draw_positions(positions);
    if (g_settings.show_distance)
        draw_distances(positions);
    if (g_settings.show_crosshair_pos)
        draw_crosshair_pos();
    if (g_settings.crosshair_on)
        draw_overlays();
    if (g_settings.show_distance && g_settings.show_diff)
        draw_start_point();
}

static void run_frame_cycle(const AxisPositions &positions)
{
    LONGLONG start = counter_now();
    if (!g_windows_open)
        return;
    if (g_size_changed.exchange(0))
        pick_up_size_change();

    CameraFrame frame;
    bool have_frame = camera_device_grab(&frame) != 0;
    // Without a frame a requested screenshot waits for the next cycle.
    if (have_frame && g_screenshot_request)
        save_pending_screenshot(&frame);

    if (have_frame && frame.depth_bits == 8 && g_image_dc) {
        blit_frame(&frame);
        if (!IsWindow(g_image_window))
            return;
        draw_readouts_and_overlays(positions);
    }
    raise_maximum(g_max_cycle_time, counter_seconds(start, counter_now()));
}

void store_camera_size()
{
    static const int size_rows[] = {ROW_CAMERA_WIDTH, ROW_CAMERA_HEIGHT};
    if (g_camera_size_unstored.exchange(0))
        store_settings(size_rows, COUNT_OF(size_rows));
}

void frame_cycle()
{
    // The host is called before the lock is taken: a host whose DRO read needs its own
    // thread could not answer while that thread waits for the lock.
    AxisPositions positions;
    read_axis_positions(&positions);
    AcquireSRWLockExclusive(&g_cycle_lock);
    run_frame_cycle(positions);
    ReleaseSRWLockExclusive(&g_cycle_lock);
}
