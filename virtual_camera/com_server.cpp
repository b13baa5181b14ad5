// The in-process COM server: one class factory per device, and the module's
// lifetime exports. A device whose script cannot be read cannot be created; the
// reason goes to the debugger output.
#include <windows.h>

#include <dshow.h>
#include <stdio.h>

#include "camera_devices.h"
#include "capture_filter.h"
#include "property_page.h"

namespace {

volatile LONG g_server_locks;

void report(int device, const char *reason)
{
    char line[320];
    snprintf(line, sizeof line, "LorvaneVirtualCamera: camera %d: %s\n", device + 1, reason);
    OutputDebugStringA(line);
}

HRESULT create_device_filter(int device, REFIID iid, void **object)
{
    CameraScript script;
    char error[256];
    if (!read_camera_script(device, &script, error, sizeof error)) {
        report(device, error);
        return E_INVALIDARG;
    }
    CaptureFilter *filter = create_capture_filter(device, script);
    if (!filter)
        return E_OUTOFMEMORY;
    HRESULT hr = static_cast<IBaseFilter *>(filter)->QueryInterface(iid, object);
    static_cast<IBaseFilter *>(filter)->Release();
    return hr;
}

// Static objects: their reference count only keeps the server loaded. Device -1
// makes the camera's property page.
struct DeviceClassFactory : IClassFactory {
    int device;

    explicit DeviceClassFactory(int which) : device(which) {}

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = NULL;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&g_server_locks); }
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)InterlockedDecrement(&g_server_locks); }
    STDMETHODIMP CreateInstance(IUnknown *outer, REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = NULL;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return device < 0 ? create_property_page(iid, object) : create_device_filter(device, iid, object);
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_server_locks);
        else
            InterlockedDecrement(&g_server_locks);
        return S_OK;
    }
};

DeviceClassFactory g_factories[CAMERA_DEVICE_COUNT] = {DeviceClassFactory(0), DeviceClassFactory(1)};
DeviceClassFactory g_page_factory(-1);

} // namespace

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = NULL;
    if (clsid == CLSID_VIRTUAL_CAMERA_PAGE)
        return g_page_factory.QueryInterface(iid, object);
    int device = camera_device_of(clsid);
    if (device < 0)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factories[device].QueryInterface(iid, object);
}

extern "C" HRESULT __stdcall DllCanUnloadNow()
{
    return g_server_locks == 0 && g_live_objects == 0 ? S_OK : S_FALSE;
}
