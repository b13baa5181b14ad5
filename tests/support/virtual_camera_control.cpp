#include "virtual_camera_control.h"

#include <gtest/gtest.h>

#include <dshow.h>
#include <string.h>
#include <uuids.h>

#include <string>

#include "camera_devices.h"
#include "camera_script.h"

static const char CAMERA_DLL[] = "LorvaneVirtualCamera.dll";

static std::string device_key(int device)
{
    char name[64];
    if (!camera_script_key(device, name, sizeof name))
        return std::string();
    return std::string(VIRTUAL_CAMERA_KEY) + "\\" + name;
}

void virtual_camera_reset()
{
    LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, VIRTUAL_CAMERA_KEY);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        ADD_FAILURE() << "cannot delete HKCU\\" << VIRTUAL_CAMERA_KEY << ", error " << status;
}

static void set_value(int device, const char *name, DWORD type, const void *data, DWORD size)
{
    std::string path = device_key(device);
    ASSERT_FALSE(path.empty()) << "no virtual camera " << device;
    HKEY key;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL);
    ASSERT_EQ(status, ERROR_SUCCESS) << "cannot create HKCU\\" << path;
    status = RegSetValueExA(key, name, 0, type, (const BYTE *)data, size);
    RegCloseKey(key);
    EXPECT_EQ(status, ERROR_SUCCESS) << "cannot write \"" << name << "\" of HKCU\\" << path;
}

void virtual_camera_set_text(int device, const char *name, const char *text)
{
    set_value(device, name, REG_SZ, text, (DWORD)strlen(text) + 1);
}

void virtual_camera_set_number(int device, const char *name, DWORD number)
{
    set_value(device, name, REG_DWORD, &number, sizeof number);
}

bool virtual_camera_register_all()
{
    HMODULE module = LoadLibraryA(CAMERA_DLL);
    if (!module) {
        ADD_FAILURE() << "cannot load " << CAMERA_DLL << ", error " << GetLastError();
        return false;
    }
    typedef HRESULT(__stdcall * RegisterFn)();
    RegisterFn register_server = (RegisterFn)(void (*)())GetProcAddress(module, "DllRegisterServer");
    HRESULT hr = register_server ? register_server() : E_NOINTERFACE;
    FreeLibrary(module);
    if (FAILED(hr))
        ADD_FAILURE() << "DllRegisterServer of " << CAMERA_DLL << " failed, " << std::hex << hr;
    return SUCCEEDED(hr);
}

// Removes the devices in [first, last] from the video input category.
static bool unregister_devices(int first, int last)
{
    HRESULT started = CoInitialize(NULL);
    IFilterMapper2 *mapper = NULL;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  (void **)&mapper);
    for (int device = first; device <= last && SUCCEEDED(hr); ++device)
        hr = mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, camera_device_name(device),
                                      *camera_device_clsid(device));
    if (mapper)
        mapper->Release();
    if (SUCCEEDED(started))
        CoUninitialize();
    if (FAILED(hr))
        ADD_FAILURE() << "cannot unregister virtual cameras " << first + 1 << " to " << last + 1 << ", "
                      << std::hex << hr;
    return SUCCEEDED(hr);
}

bool virtual_camera_unregister_all()
{
    return unregister_devices(0, CAMERA_DEVICE_COUNT - 1);
}

bool virtual_camera_unregister_device(int device)
{
    return unregister_devices(device, device);
}
