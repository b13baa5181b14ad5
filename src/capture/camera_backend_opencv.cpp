// The camera device over OpenCV's capture (on Windows, DirectShow). OpenCV reports
// some failures by throwing (cv::Exception, or std::bad_alloc for a frame buffer);
// every entry catches them here and reports the failure like any other, so that no
// exception reaches the host.
#include "capture/camera_device.h"
#include "capture/camera_dshow.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <windows.h>
#include <dshow.h>

#include <stdio.h>
#include <string.h>

namespace {

cv::VideoCapture g_capture;
cv::Mat g_frame;    // the last frame read; CameraFrame::pixels points into it

void clear_frame(CameraFrame *frame)
{
    *frame = CameraFrame();
}

double get_property(int property)
{
    try {
        return g_capture.get(property);
    } catch (...) {
        return 0;
    }
}

void set_property(int property, double value)
{
    try {
        g_capture.set(property, value);
    } catch (...) {
    }
}

} // namespace

int camera_device_open(int index)
{
    try {
        if (g_capture.open(index) && g_capture.isOpened())
            return 1;
    } catch (...) {
    }
    camera_device_release();
    return 0;
}

int camera_device_is_open()
{
    try {
        return g_capture.isOpened() ? 1 : 0;
    } catch (...) {
    }
    return 0;
}

int camera_device_grab(CameraFrame *frame)
{
    if (!frame)
        return 0;
    // A failed read releases the last frame, so no pointer into it may survive.
    clear_frame(frame);
    try {
        // Not read(): with DirectShow it reports success when no frame came within its
        // wait, and leaves the last picture (or an unfilled one) in place. retrieve()
        // says whether a new frame was copied.
        if (!g_capture.isOpened() || !g_capture.grab() || !g_capture.retrieve(g_frame) || g_frame.empty() ||
            g_frame.dims != 2)
            return 0;
    } catch (...) {
        return 0;
    }
    frame->width = g_frame.cols;
    frame->height = g_frame.rows;
    frame->channels = g_frame.channels();
    frame->depth_bits = (int)g_frame.elemSize1() * 8;
    frame->origin = 0;  // the C++ interface always delivers the first row at the top
    frame->step = (int)g_frame.step[0];
    frame->pixels = g_frame.data;
    return 1;
}

void camera_device_set_width(double width)
{
    set_property(cv::CAP_PROP_FRAME_WIDTH, width);
}

void camera_device_set_height(double height)
{
    set_property(cv::CAP_PROP_FRAME_HEIGHT, height);
}

double camera_device_width()
{
    return get_property(cv::CAP_PROP_FRAME_WIDTH);
}

double camera_device_height()
{
    return get_property(cv::CAP_PROP_FRAME_HEIGHT);
}

void camera_device_release()
{
    try {
        g_capture.release();
    } catch (...) {
    }
    g_frame.release();
}

namespace {

// A text property of a device's moniker, as UTF-8; "" when it has none.
void read_property(IPropertyBag *bag, const wchar_t *name, char *text, size_t size)
{
    text[0] = '\0';
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(bag->Read(name, &value, NULL)) && value.vt == VT_BSTR && value.bstrVal &&
        WideCharToMultiByte(CP_UTF8, 0, value.bstrVal, -1, text, (int)size, NULL, NULL) == 0)
        text[0] = '\0';
    VariantClear(&value);
}

// The identity of each video input device, in the order DirectShow's capture numbers
// them (the system enumerator's); stops at `wanted` when it is not -1. With `filter`,
// binds the device found to a filter object of its own (COM must stay initialised
// while it lives).
int find_device_with_com(int wanted, const char *identity, char *found, size_t size, IBaseFilter **filter,
                         char *friendly_name = NULL, size_t name_size = 0)
{
    int result = -1;
    ICreateDevEnum *devices = NULL;
    IEnumMoniker *monikers = NULL;
    if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                   (void **)&devices)) &&
        devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
        IMoniker *moniker = NULL;
        for (int index = 0; result < 0 && monikers->Next(1, &moniker, NULL) == S_OK; ++index) {
            IPropertyBag *bag = NULL;
            char path[CAMERA_IDENTITY_SIZE] = "", name[CAMERA_IDENTITY_SIZE] = "", class_id[64] = "";
            if (SUCCEEDED(moniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void **)&bag))) {
                read_property(bag, L"DevicePath", path, sizeof path);
                read_property(bag, L"FriendlyName", name, sizeof name);
                read_property(bag, L"CLSID", class_id, sizeof class_id);
                bag->Release();
            }
            char own[CAMERA_IDENTITY_SIZE];
            if (path[0])
                snprintf(own, sizeof own, "%s", path);
            else
                snprintf(own, sizeof own, "%s %s", name, class_id);
            if (index == wanted || (identity && strcmp(own, identity) == 0)) {
                if (found && snprintf(found, size, "%s", own) >= (int)size)
                    found[0] = '\0';
                result = index;
                if (filter && FAILED(moniker->BindToObject(NULL, NULL, IID_IBaseFilter, (void **)filter)))
                    *filter = NULL;
                if (friendly_name)
                    snprintf(friendly_name, name_size, "%s", name);
            }
            moniker->Release();
        }
    }
    if (monikers)
        monikers->Release();
    if (devices)
        devices->Release();
    return result;
}

int find_device(int wanted, const char *identity, char *found, size_t size)
{
    // The calling thread may have COM already, in another model: it is used as it is.
    HRESULT initialised = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    int result = find_device_with_com(wanted, identity, found, size, NULL);
    if (initialised == S_OK || initialised == S_FALSE)
        CoUninitialize();
    return result;
}

} // namespace

int camera_device_identity(int index, char *identity, size_t size)
{
    if (index < 0 || size == 0)
        return 0;
    return find_device(index, NULL, identity, size) == index && identity[0] != '\0';
}

int camera_device_number(const char *identity)
{
    return identity && identity[0] ? find_device(-1, identity, NULL, 0) : -1;
}

IBaseFilter *bind_camera_filter(const char *identity, char *name, size_t size)
{
    IBaseFilter *filter = NULL;
    if (name && size)
        name[0] = '\0';
    if (identity && identity[0] && find_device_with_com(-1, identity, NULL, 0, &filter, name, size) < 0)
        filter = NULL;
    return filter;
}
