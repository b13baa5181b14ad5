#include "windows/capture_device_notice.h"

#include "capture/camera_signal.h"

#include <dbt.h>
#include <stddef.h>
#include <string.h>

// The kernel-streaming capture category every webcam driver lists its interface under.
static const GUID CAPTURE_DEVICE_CATEGORY = {
    0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

static HDEVNOTIFY g_capture_notice;
static HWND g_watching_window;

void watch_capture_devices(HWND frame)
{
    if (g_capture_notice)
        return;
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    memset(&filter, 0, sizeof filter);
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = CAPTURE_DEVICE_CATEGORY;
    // Without the notices the lost signal is still seen from the missing frames.
    g_capture_notice = RegisterDeviceNotificationA(frame, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    g_watching_window = frame;
}

void stop_watching_capture_devices(HWND window)
{
    if (window != g_watching_window)
        return;
    if (g_capture_notice)
        UnregisterDeviceNotification(g_capture_notice);
    g_capture_notice = NULL;
    g_watching_window = NULL;
}

void capture_device_changed(WPARAM event, LPARAM data)
{
    const DEV_BROADCAST_HDR *header = (const DEV_BROADCAST_HDR *)data;
    if (event != DBT_DEVICEREMOVECOMPLETE || !header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return;
    const DEV_BROADCAST_DEVICEINTERFACE_A *device = (const DEV_BROADCAST_DEVICEINTERFACE_A *)data;
    if (memcmp(&device->dbcc_classguid, &CAPTURE_DEVICE_CATEGORY, sizeof(GUID)) != 0)
        return;
    // The name runs to the end of the notice, which says how long it is.
    size_t name_offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
    if (device->dbcc_size <= name_offset) {
        signal_device_removed(NULL);
        return;
    }
    size_t name_room = device->dbcc_size - name_offset;
    if (memchr(device->dbcc_name, '\0', name_room) == NULL)
        signal_device_removed(NULL);
    else
        signal_device_removed(device->dbcc_name);
}
