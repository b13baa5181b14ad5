#include "camera_controls.h"

#include <windows.h>

#include <dshow.h>
#include <stdio.h>

#include "camera_script.h"

// Ranges as a typical webcam reports them: focus in steps of the lens motor, exposure
// as the power of two of the seconds (-6 is 1/64 s), white balance in kelvin.
const VirtualControlRange VIRTUAL_CONTROLS[VIRTUAL_CONTROL_COUNT] = {
    {"Focus", VIRTUAL_CAMERA_CONTROL, CameraControl_Focus, 0, 255, 1, CAMERA_IN_FOCUS, true},
    {"Exposure", VIRTUAL_CAMERA_CONTROL, CameraControl_Exposure, -11, -2, 1, -6, true},
    {"Gain", VIRTUAL_VIDEO_PROC_AMP, VideoProcAmp_Gain, 0, 100, 1, 0, false},
    {"Brightness", VIRTUAL_VIDEO_PROC_AMP, VideoProcAmp_Brightness, -64, 64, 1, 0, false},
    {"Contrast", VIRTUAL_VIDEO_PROC_AMP, VideoProcAmp_Contrast, 0, 100, 1, 50, false},
    {"White Balance", VIRTUAL_VIDEO_PROC_AMP, VideoProcAmp_WhiteBalance, 2800, 6500, 10, 4600, true},
};

namespace {

bool current_key_path(int device, char *path, size_t size)
{
    char name[64];
    if (!camera_script_key(device, name, sizeof name))
        return false;
    int length = snprintf(path, size, "%s\\%s\\Current", VIRTUAL_CAMERA_KEY, name);
    return length > 0 && (size_t)length < size;
}

bool read_dword(HKEY key, const char *name, DWORD *number)
{
    DWORD type = 0, size = sizeof *number;
    return RegQueryValueExA(key, name, NULL, &type, (BYTE *)number, &size) == ERROR_SUCCESS && type == REG_DWORD &&
           size == sizeof *number;
}

void auto_name(int control, char *name, size_t size)
{
    snprintf(name, size, "%s Auto", VIRTUAL_CONTROLS[control].name);
}

} // namespace

int virtual_control_of(int interface_kind, long property)
{
    for (int control = 0; control < VIRTUAL_CONTROL_COUNT; ++control)
        if (VIRTUAL_CONTROLS[control].interface_kind == interface_kind && VIRTUAL_CONTROLS[control].property == property)
            return control;
    return -1;
}

bool virtual_control_accepts(int control, long value)
{
    const VirtualControlRange &range = VIRTUAL_CONTROLS[control];
    return value >= range.minimum && value <= range.maximum && (value - range.minimum) % range.step == 0;
}

void read_virtual_controls(int device, VirtualControlValues *values)
{
    for (int control = 0; control < VIRTUAL_CONTROL_COUNT; ++control) {
        values->value[control] = VIRTUAL_CONTROLS[control].default_value;
        values->automatic[control] = VIRTUAL_CONTROLS[control].has_auto;
    }
    char path[192];
    HKEY key;
    if (!current_key_path(device, path, sizeof path) ||
        RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    for (int control = 0; control < VIRTUAL_CONTROL_COUNT; ++control) {
        DWORD number;
        // A value edited out of range reads as the default, as a camera starts.
        if (read_dword(key, VIRTUAL_CONTROLS[control].name, &number) && virtual_control_accepts(control, (LONG)number))
            values->value[control] = (LONG)number;
        char name[64];
        auto_name(control, name, sizeof name);
        if (VIRTUAL_CONTROLS[control].has_auto && read_dword(key, name, &number))
            values->automatic[control] = number != 0;
        if (values->automatic[control])
            values->value[control] = VIRTUAL_CONTROLS[control].default_value;
    }
    RegCloseKey(key);
}

bool write_virtual_control(int device, int control, long value, bool automatic)
{
    char path[192];
    HKEY key;
    if (control < 0 || control >= VIRTUAL_CONTROL_COUNT || !current_key_path(device, path, sizeof path) ||
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return false;
    DWORD number = (DWORD)value;
    bool written = RegSetValueExA(key, VIRTUAL_CONTROLS[control].name, 0, REG_DWORD, (const BYTE *)&number,
                                  sizeof number) == ERROR_SUCCESS;
    if (VIRTUAL_CONTROLS[control].has_auto) {
        char name[64];
        auto_name(control, name, sizeof name);
        DWORD on = automatic ? 1 : 0;
        written = written && RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&on, sizeof on) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return written;
}

bool camera_has_controls(int device)
{
    char name[64], path[160];
    if (!camera_script_key(device, name, sizeof name) ||
        snprintf(path, sizeof path, "%s\\%s", VIRTUAL_CAMERA_KEY, name) >= (int)sizeof path)
        return true;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return true;
    DWORD number = 1;
    bool has = !read_dword(key, "Controls", &number) || number != 0;
    RegCloseKey(key);
    return has;
}
