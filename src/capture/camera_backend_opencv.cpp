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
#include <dvdmedia.h>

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

// Called for each video input device in the order DirectShow's capture numbers them
// (the system enumerator's), with its identity; true ends the walk there.
typedef bool (*DeviceVisit)(int index, const char *identity, IMoniker *moniker, void *context);

void walk_devices(DeviceVisit visit, void *context)
{
    // The calling thread may have COM already, in another model: it is used as it is.
    HRESULT initialised = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    ICreateDevEnum *devices = NULL;
    IEnumMoniker *monikers = NULL;
    if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                   (void **)&devices)) &&
        devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
        IMoniker *moniker = NULL;
        bool done = false;
        for (int index = 0; !done && monikers->Next(1, &moniker, NULL) == S_OK; ++index) {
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
            done = visit(index, own, moniker, context);
            moniker->Release();
        }
    }
    if (monikers)
        monikers->Release();
    if (devices)
        devices->Release();
    if (initialised == S_OK || initialised == S_FALSE)
        CoUninitialize();
}

struct DeviceSearch {
    int wanted;              // the number looked for, or -1
    const char *identity;    // the identity looked for, or NULL
    char *found;             // receives the identity of the device found, or NULL
    size_t size;
    int result;              // its number, -1 while none
};

bool match_device(int index, const char *identity, IMoniker *, void *context)
{
    DeviceSearch *search = (DeviceSearch *)context;
    if (index != search->wanted && !(search->identity && strcmp(identity, search->identity) == 0))
        return false;
    if (search->found && snprintf(search->found, search->size, "%s", identity) >= (int)search->size)
        search->found[0] = '\0';
    search->result = index;
    return true;
}

// The number of the device numbered `wanted` or with `identity`, -1 when there is
// none; its identity into `found` (of `size` bytes) when that is not NULL.
int find_device(int wanted, const char *identity, char *found, size_t size)
{
    DeviceSearch search = {wanted, identity, found, size, -1};
    walk_devices(match_device, &search);
    return search.result;
}

void free_media_type(AM_MEDIA_TYPE *type)
{
    if (!type)
        return;
    if (type->pbFormat)
        CoTaskMemFree(type->pbFormat);
    if (type->pUnk)
        type->pUnk->Release();
    CoTaskMemFree(type);
}

// The stream configuration of the filter's capture pin: the output pin of the capture
// category, or else the first output pin that has one.
IAMStreamConfig *capture_stream_config(IBaseFilter *filter)
{
    IEnumPins *pins = NULL;
    if (FAILED(filter->EnumPins(&pins)))
        return NULL;
    IAMStreamConfig *chosen = NULL;
    bool chosen_is_capture = false;
    IPin *pin = NULL;
    while (!chosen_is_capture && pins->Next(1, &pin, NULL) == S_OK) {
        PIN_DIRECTION direction;
        IAMStreamConfig *config = NULL;
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT &&
            SUCCEEDED(pin->QueryInterface(IID_IAMStreamConfig, (void **)&config))) {
            GUID category = GUID_NULL;
            DWORD returned = 0;
            IKsPropertySet *properties = NULL;
            if (SUCCEEDED(pin->QueryInterface(IID_IKsPropertySet, (void **)&properties))) {
                if (properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, NULL, 0, &category, sizeof category,
                                    &returned) != S_OK ||
                    returned != sizeof category)
                    category = GUID_NULL;
                properties->Release();
            }
            bool is_capture = category == PIN_CATEGORY_CAPTURE;
            if (!chosen || is_capture) {
                if (chosen)
                    chosen->Release();
                chosen = config;
                chosen_is_capture = is_capture;
            } else {
                config->Release();
            }
        }
        pin->Release();
    }
    pins->Release();
    return chosen;
}

// The frame size a capability's media type describes, and its frame interval.
bool media_type_size(const AM_MEDIA_TYPE *type, int *width, int *height, long long *interval)
{
    if (!type || type->majortype != MEDIATYPE_Video || !type->pbFormat)
        return false;
    const BITMAPINFOHEADER *header;
    if (type->formattype == FORMAT_VideoInfo && type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const VIDEOINFOHEADER *video = (const VIDEOINFOHEADER *)type->pbFormat;
        header = &video->bmiHeader;
        *interval = video->AvgTimePerFrame;
    } else if (type->formattype == FORMAT_VideoInfo2 && type->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const VIDEOINFOHEADER2 *video = (const VIDEOINFOHEADER2 *)type->pbFormat;
        header = &video->bmiHeader;
        *interval = video->AvgTimePerFrame;
    } else {
        return false;
    }
    // A top-down format has a negative height.
    *width = header->biWidth;
    *height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    return *width > 0 && *height > 0;
}

struct SizeList {
    int wanted;
    CameraReportedSize *sizes;
    int capacity;
    int count;
};

// Each size once, with the shortest interval any of its formats offers.
void add_size(SizeList *list, int width, int height, long long interval)
{
    if (width <= 0 || height <= 0)
        return;
    if (interval < 0)
        interval = 0;
    for (int i = 0; i < list->count; ++i) {
        CameraReportedSize &known = list->sizes[i];
        if (known.width == width && known.height == height) {
            if (interval > 0 && (known.frame_interval == 0 || interval < known.frame_interval))
                known.frame_interval = interval;
            return;
        }
    }
    if (list->count < list->capacity)
        list->sizes[list->count++] = {width, height, interval};
}

void read_stream_caps(IAMStreamConfig *config, SizeList *list)
{
    int count = 0, caps_size = 0;
    // Only a video pin's capabilities have this size.
    if (FAILED(config->GetNumberOfCapabilities(&count, &caps_size)) ||
        caps_size != (int)sizeof(VIDEO_STREAM_CONFIG_CAPS))
        return;
    for (int i = 0; i < count; ++i) {
        AM_MEDIA_TYPE *type = NULL;
        VIDEO_STREAM_CONFIG_CAPS caps = {};
        int width = 0, height = 0;
        long long interval = 0;
        if (config->GetStreamCaps(i, &type, (BYTE *)&caps) == S_OK && media_type_size(type, &width, &height, &interval)) {
            if (caps.MinFrameInterval > 0)
                interval = caps.MinFrameInterval;
            add_size(list, width, height, interval);
            // A format of variable size also reaches its largest.
            if (caps.MaxOutputSize.cx != width || caps.MaxOutputSize.cy != height)
                add_size(list, caps.MaxOutputSize.cx, caps.MaxOutputSize.cy, interval);
        }
        free_media_type(type);
    }
}

bool collect_sizes(int index, const char *, IMoniker *moniker, void *context)
{
    SizeList *list = (SizeList *)context;
    if (index != list->wanted)
        return false;
    IBaseFilter *filter = NULL;
    if (SUCCEEDED(moniker->BindToObject(NULL, NULL, IID_IBaseFilter, (void **)&filter))) {
        if (IAMStreamConfig *config = capture_stream_config(filter)) {
            read_stream_caps(config, list);
            config->Release();
        }
        filter->Release();
    }
    return true;
}

} // namespace

int camera_device_identity(int index, char *identity, size_t size)
{
    if (index < 0 || size == 0)
        return 0;
    return find_device(index, NULL, identity, size) == index && identity[0] != '\0';
}

int camera_device_reported_sizes(int index, CameraReportedSize *sizes, int capacity)
{
    if (index < 0 || !sizes || capacity <= 0)
        return 0;
    SizeList list = {index, sizes, capacity, 0};
    walk_devices(collect_sizes, &list);
    return list.count;
}

int camera_device_number(const char *identity)
{
    return identity && identity[0] ? find_device(-1, identity, NULL, 0) : -1;
}

namespace {

struct FilterSearch {
    const char *identity;
    char *name;              // receives the friendly name, or NULL
    size_t size;
    IBaseFilter *filter;
};

bool bind_device(int, const char *identity, IMoniker *moniker, void *context)
{
    FilterSearch *search = (FilterSearch *)context;
    if (strcmp(identity, search->identity) != 0)
        return false;
    if (FAILED(moniker->BindToObject(NULL, NULL, IID_IBaseFilter, (void **)&search->filter)))
        search->filter = NULL;
    IPropertyBag *bag = NULL;
    if (search->name && SUCCEEDED(moniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void **)&bag))) {
        read_property(bag, L"FriendlyName", search->name, search->size);
        bag->Release();
    }
    return true;
}

} // namespace

IBaseFilter *bind_camera_filter(const char *identity, char *name, size_t size)
{
    if (name && size)
        name[0] = '\0';
    FilterSearch search = {identity, name, size, NULL};
    if (identity && identity[0])
        walk_devices(bind_device, &search);
    return search.filter;
}
