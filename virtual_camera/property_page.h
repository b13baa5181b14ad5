// The camera's property page, as a driver's own page: it shows the device's settings
// (camera_controls.h) as they are when it opens, read through the filter's
// IAMCameraControl and IAMVideoProcAmp. A program shows it with OleCreatePropertyFrame,
// which creates it by its class id from this module.
#pragma once

#include <windows.h>

// {6F1D2A47-3B8C-4E21-9A5D-0C7E4B19D2F3}
extern const CLSID CLSID_VIRTUAL_CAMERA_PAGE;

// A new page with one reference; NULL when out of memory.
HRESULT create_property_page(REFIID iid, void **object);
