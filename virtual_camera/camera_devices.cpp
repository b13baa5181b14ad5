#include "camera_devices.h"

#include "camera_script.h"

namespace {

// {EBAC3631-9C4B-4575-99AC-FF7218F19655} and {304949D7-9444-4DF5-8057-DCD7144A9A95}
const CLSID DEVICE_CLSIDS[CAMERA_DEVICE_COUNT] = {
    {0xebac3631, 0x9c4b, 0x4575, {0x99, 0xac, 0xff, 0x72, 0x18, 0xf1, 0x96, 0x55}},
    {0x304949d7, 0x9444, 0x4df5, {0x80, 0x57, 0xdc, 0xd7, 0x14, 0x4a, 0x9a, 0x95}},
};

const WCHAR *const DEVICE_NAMES[CAMERA_DEVICE_COUNT] = {
    L"Lorvane Virtual Camera 1",
    L"Lorvane Virtual Camera 2",
};

} // namespace

int camera_device_of(REFCLSID clsid)
{
    for (int device = 0; device < CAMERA_DEVICE_COUNT; ++device)
        if (clsid == DEVICE_CLSIDS[device])
            return device;
    return -1;
}

const CLSID *camera_device_clsid(int device)
{
    return &DEVICE_CLSIDS[device];
}

const WCHAR *camera_device_name(int device)
{
    return DEVICE_NAMES[device];
}
