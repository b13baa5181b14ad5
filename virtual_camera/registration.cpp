// Self-registration (regsvr32): each device as a COM class served by this module and
// as a filter in the video input device category, so that the system device
// enumerator lists it as a camera with its friendly name.
#include <windows.h>

#include <dshow.h>
#include <strsafe.h>
#include <uuids.h>

#include "camera_devices.h"
#include "camera_script.h"
#include "property_page.h"

namespace {

bool module_path(WCHAR *path, DWORD capacity)
{
    HMODULE module = NULL;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCWSTR)(void *)&module_path, &module))
        return false;
    DWORD length = GetModuleFileNameW(module, path, capacity);
    return length > 0 && length < capacity;
}

bool class_key_path(const CLSID &class_id, WCHAR *path, int capacity)
{
    WCHAR clsid[40];
    if (!StringFromGUID2(class_id, clsid, 40))
        return false;
    return SUCCEEDED(StringCchPrintfW(path, capacity, L"CLSID\\%s", clsid));
}

HRESULT set_text(HKEY key, const WCHAR *name, const WCHAR *text)
{
    DWORD bytes = (DWORD)((lstrlenW(text) + 1) * sizeof(WCHAR));
    LONG status = RegSetValueExW(key, name, 0, REG_SZ, (const BYTE *)text, bytes);
    return HRESULT_FROM_WIN32(status);
}

HRESULT register_class(const CLSID &class_id, const WCHAR *name, const WCHAR *server)
{
    WCHAR path[64];
    if (!class_key_path(class_id, path, 64))
        return E_UNEXPECTED;
    HKEY class_key, server_key;
    LONG status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, NULL, 0, KEY_WRITE, NULL, &class_key, NULL);
    if (status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    HRESULT hr = set_text(class_key, NULL, name);
    if (SUCCEEDED(hr)) {
        status = RegCreateKeyExW(class_key, L"InprocServer32", 0, NULL, 0, KEY_WRITE, NULL, &server_key, NULL);
        hr = HRESULT_FROM_WIN32(status);
        if (status == ERROR_SUCCESS) {
            hr = set_text(server_key, NULL, server);
            // The filter is called from the graph's threads and its own.
            if (SUCCEEDED(hr))
                hr = set_text(server_key, L"ThreadingModel", L"Both");
            RegCloseKey(server_key);
        }
    }
    RegCloseKey(class_key);
    return hr;
}

HRESULT register_filter(IFilterMapper2 *mapper, int device)
{
    static const REGPINTYPES pin_type = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};
    REGFILTERPINS2 pin = {};
    pin.dwFlags = REG_PINFLAG_B_OUTPUT;
    pin.cInstances = 1;
    pin.nMediaTypes = 1;
    pin.lpMediaType = &pin_type;
    pin.clsPinCategory = &PIN_CATEGORY_CAPTURE;
    REGFILTER2 filter = {};
    filter.dwVersion = 2;
    // Found through the device category only, never picked to complete a graph.
    filter.dwMerit = MERIT_DO_NOT_USE;
    filter.cPins2 = 1;
    filter.rgPins2 = &pin;
    return mapper->RegisterFilter(*camera_device_clsid(device), camera_device_name(device), NULL,
                                  &CLSID_VideoInputDeviceCategory, camera_device_name(device), &filter);
}

HRESULT unregister_device(IFilterMapper2 *mapper, int device)
{
    HRESULT hr = mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, camera_device_name(device),
                                          *camera_device_clsid(device));
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        hr = S_OK;  // not registered: nothing to remove
    WCHAR path[64];
    if (!class_key_path(*camera_device_clsid(device), path, 64))
        return E_UNEXPECTED;
    LONG status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && SUCCEEDED(hr))
        hr = HRESULT_FROM_WIN32(status);
    return hr;
}

// Runs `work` with a filter mapper, COM started for the call if the caller had not.
template <typename Work> HRESULT with_filter_mapper(Work work)
{
    HRESULT started = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    IFilterMapper2 *mapper = NULL;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  (void **)&mapper);
    if (SUCCEEDED(hr)) {
        hr = work(mapper);
        mapper->Release();
    }
    if (SUCCEEDED(started))
        CoUninitialize();
    return hr;
}

} // namespace

extern "C" HRESULT __stdcall DllRegisterServer()
{
    WCHAR server[MAX_PATH];
    if (!module_path(server, MAX_PATH))
        return E_UNEXPECTED;
    return with_filter_mapper([&](IFilterMapper2 *mapper) {
        // The property page is created by its class id, as a driver's page is.
        HRESULT hr = register_class(CLSID_VIRTUAL_CAMERA_PAGE, L"Lorvane Virtual Camera settings", server);
        for (int device = 0; device < CAMERA_DEVICE_COUNT && SUCCEEDED(hr); ++device) {
            hr = register_class(*camera_device_clsid(device), camera_device_name(device), server);
            if (SUCCEEDED(hr))
                hr = register_filter(mapper, device);
        }
        return hr;
    });
}

extern "C" HRESULT __stdcall DllUnregisterServer()
{
    return with_filter_mapper([](IFilterMapper2 *mapper) {
        HRESULT hr = S_OK;
        for (int device = 0; device < CAMERA_DEVICE_COUNT; ++device) {
            HRESULT device_hr = unregister_device(mapper, device);
            if (SUCCEEDED(hr))
                hr = device_hr;
        }
        WCHAR path[64];
        if (class_key_path(CLSID_VIRTUAL_CAMERA_PAGE, path, 64))
            RegDeleteTreeW(HKEY_CLASSES_ROOT, path);
        return hr;
    });
}
