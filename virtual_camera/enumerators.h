// The enumerators of the filter's pins and of the pin's media types.
#pragma once

#include <windows.h>

#include <dshow.h>

struct CaptureFilter;
struct CapturePin;

// New enumerators with one reference, positioned at the start; NULL when out of memory.
IEnumPins *create_pin_enumerator(CaptureFilter *filter);
IEnumMediaTypes *create_type_enumerator(CapturePin *pin);

