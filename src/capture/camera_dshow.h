// The camera as a DirectShow device, for what OpenCV's capture does not reach: the
// device's own filter object, bound afresh from the system's list of cameras.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <stddef.h>

// The filter of the camera with `identity` (camera_device.h), with one reference, or
// NULL when it is not listed or cannot be bound; with `name`, its friendly name as
// UTF-8. The caller has COM initialised on its thread for as long as it holds the
// filter.
IBaseFilter *bind_camera_filter(const char *identity, char *name = NULL, size_t size = 0);
