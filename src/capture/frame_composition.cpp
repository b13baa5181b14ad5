#include "capture/frame_composition.h"

#include "common/message_box.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>


// Larger sides are no camera image; a bitmap of them would only exhaust memory.
enum { COMPOSITION_MAX_SIDE = 8192 };

static Composition g_composition;
static HBITMAP g_bitmap;
static HGDIOBJ g_original_bitmap;   // the memory DC's own, put back before the delete

static bool size_allowed(int width, int height)
{
    return width >= 1 && height >= 1 && width <= COMPOSITION_MAX_SIDE && height <= COMPOSITION_MAX_SIDE;
}

static int shown_side(uint32_t image_side, LONG client_side)
{
    uint32_t side = image_side;
    if (client_side > 0 && (uint32_t)client_side < side)
        side = (uint32_t)client_side;
    if (side > COMPOSITION_MAX_SIDE)
        side = COMPOSITION_MAX_SIDE;
    return side < 1 ? 1 : (int)side;
}

void shown_picture_size(HWND window, uint32_t image_width, uint32_t image_height, int *width, int *height)
{
    RECT client = {};
    if (!window || !GetClientRect(window, &client))
        client = RECT();
    *width = shown_side(image_width, client.right);
    *height = shown_side(image_height, client.bottom);
}

// A top-down 32-bit bitmap; 0 when it cannot be made.
static int make_bitmap(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(g_composition.dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return 0;
    }
    HGDIOBJ previous = SelectObject(g_composition.dc, bitmap);
    if (!g_original_bitmap)
        g_original_bitmap = previous;
    else
        DeleteObject(previous);
    g_bitmap = bitmap;
    g_composition.bits = (unsigned char *)bits;
    g_composition.width = width;
    g_composition.height = height;
    g_composition.stride = width * 4;
    return 1;
}

int composition_create(HDC window_dc, int width, int height)
{
    composition_destroy();
    g_composition.dc = CreateCompatibleDC(window_dc);
    if (!g_composition.dc) {
        last_error_box("open_camera: CreateCompatibleDC", MB_TASKMODAL | MB_ICONINFORMATION);
        return 0;
    }
    if (!size_allowed(width, height) || !make_bitmap(width, height)) {
        last_error_box("open_camera: CreateDIBSection", MB_TASKMODAL | MB_ICONINFORMATION);
        composition_destroy();
        return 0;
    }
    return 1;
}

const Composition *composition_fit(int width, int height)
{
    if (!g_composition.dc || !g_bitmap)
        return NULL;
    if ((width != g_composition.width || height != g_composition.height) && size_allowed(width, height)) {
        // Made on the worker, which shows no box: a bitmap that cannot be made leaves
        // the previous one in use, and the picture keeps its previous size.
        make_bitmap(width, height);
    }
    return &g_composition;
}

void composition_destroy()
{
    if (g_composition.dc) {
        if (g_original_bitmap)
            SelectObject(g_composition.dc, g_original_bitmap);
        DeleteDC(g_composition.dc);
    }
    if (g_bitmap)
        DeleteObject(g_bitmap);
    g_bitmap = NULL;
    g_original_bitmap = NULL;
    g_composition = Composition();
}

// The frame scaled to the picture, in the frame's own channels, and on the way there
// reduced by a whole factor first.
static cv::Mat g_scaled;
static cv::Mat g_reduced;

static cv::Mat frame_image(const CameraFrame &frame)
{
    return cv::Mat(frame.height, frame.width, CV_8UC(frame.channels), const_cast<unsigned char *>(frame.pixels),
                   (size_t)frame.step);
}

// `source` in the picture's format into `target`, the right way up.
static void convert(const cv::Mat &source, cv::Mat &target, int origin)
{
    cv::cvtColor(source, target, source.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
    if (origin != 0)
        cv::flip(target, target, 0);
}

// The top left part of the frame stretched over an image larger than the picture
// shows (an image size the window cannot hold): only that part is computed, linearly.
static void scale_frame_part(cv::Mat &picture, const CameraFrame &frame, uint32_t image_width,
                             uint32_t image_height)
{
    // The mapping cv::resize uses: a picture pixel's centre to the frame's coordinates.
    double to_frame_x = (double)frame.width / image_width, to_frame_y = (double)frame.height / image_height;
    cv::Matx23d picture_to_frame(to_frame_x, 0, 0.5 * to_frame_x - 0.5, 0, to_frame_y, 0.5 * to_frame_y - 0.5);
    // The top left part of a bottom-up frame is its last rows: it is turned first.
    cv::Mat source = frame_image(frame);
    if (frame.origin != 0) {
        cv::flip(source, g_reduced, 0);
        source = g_reduced;
    }
    cv::warpAffine(source, g_scaled, picture_to_frame, picture.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    convert(g_scaled, picture, 0);
}

// The whole frame over the whole picture, as the stretched view needs it every frame:
// area-averaging when it shrinks, linear when it enlarges.
static void scale_frame(cv::Mat &picture, const CameraFrame &frame)
{
    cv::Mat source = frame_image(frame);
    bool shrinking = (long long)frame.width * frame.height > (long long)picture.cols * picture.rows;
    if (!shrinking) {
        cv::resize(source, g_scaled, picture.size(), 0, 0, cv::INTER_LINEAR);
        convert(g_scaled, picture, frame.origin);
        return;
    }
    // Averaging whole blocks is many times quicker than averaging a fractional factor
    // (1600 x 1200 to 640 x 480 is 2.5): the frame is first reduced by the largest
    // whole factor that divides it and leaves it at least as large as the picture.
    int factor = frame.width / picture.cols < frame.height / picture.rows ? frame.width / picture.cols
                                                                          : frame.height / picture.rows;
    while (factor > 1 && (frame.width % factor != 0 || frame.height % factor != 0))
        --factor;
    if (factor > 1) {
        cv::resize(source, g_reduced, cv::Size(frame.width / factor, frame.height / factor), 0, 0, cv::INTER_AREA);
        source = g_reduced;
    }
    // What is left to shrink by less than 2 is interpolated linearly, which then
    // still weighs every source pixel in: averaging a fractional factor costs four
    // times as much (1920 x 1080 to 1280 x 720 took 12 ms, longer than the blit of
    // the whole frame).
    bool short_of_two = source.cols < 2 * picture.cols && source.rows < 2 * picture.rows;
    cv::resize(source, g_scaled, picture.size(), 0, 0, short_of_two ? cv::INTER_LINEAR : cv::INTER_AREA);
    convert(g_scaled, picture, frame.origin);
}

// The frame 1:1 at the top left; beyond it the picture shows the window's background.
static void copy_frame(cv::Mat &picture, const CameraFrame &frame)
{
    int width = frame.width < picture.cols ? frame.width : picture.cols;
    int height = frame.height < picture.rows ? frame.height : picture.rows;
    // The picture's top rows are a bottom-up frame's last ones.
    int first_row = frame.origin != 0 ? frame.height - height : 0;
    cv::Mat shown = picture(cv::Rect(0, 0, width, height));
    convert(frame_image(frame)(cv::Rect(0, first_row, width, height)), shown, frame.origin);
    COLORREF colour = GetSysColor(COLOR_WINDOW);
    cv::Scalar background(GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
    if (width < picture.cols)
        picture(cv::Rect(width, 0, picture.cols - width, height)).setTo(background);
    if (height < picture.rows)
        picture(cv::Rect(0, height, picture.cols, picture.rows - height)).setTo(background);
}

bool composition_put_frame(const Composition &composition, const CameraFrame &frame, bool scaled,
                           uint32_t image_width, uint32_t image_height)
{
    cv::Mat picture(composition.height, composition.width, CV_8UC4, composition.bits, (size_t)composition.stride);
    try {
        if (scaled && (image_width != (uint32_t)composition.width || image_height != (uint32_t)composition.height))
            scale_frame_part(picture, frame, image_width, image_height);
        else if (scaled)
            scale_frame(picture, frame);
        else
            copy_frame(picture, frame);
        return true;
    } catch (...) {  // no memory for the scaled frame: no picture this time
        return false;
    }
}

void composition_grey(const Composition &composition)
{
    cv::Mat picture(composition.height, composition.width, CV_8UC4, composition.bits, (size_t)composition.stride);
    try {
        cv::cvtColor(picture, g_scaled, cv::COLOR_BGRA2GRAY);
        cv::cvtColor(g_scaled, picture, cv::COLOR_GRAY2BGRA);
        picture.convertTo(picture, -1, 1.0 / 3.0, 64.0);
    } catch (...) {  // no memory for the grey rows: the picture stays as it was, with its text
    }
}
