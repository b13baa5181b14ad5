#include "process_threads.h"

#include <windows.h>

#include <dbt.h>
#include <string.h>
#include <tlhelp32.h>

static void start_device_notice_listener()
{
    static bool started;
    if (started)
        return;
    started = true;
    HWND window = CreateWindowExA(0, "STATIC", NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    memset(&filter, 0, sizeof filter);
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HDEVNOTIFY notice = RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE |
                                                                         DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    if (notice)
        UnregisterDeviceNotification(notice);
    DestroyWindow(window);
}

int threads_of_this_process()
{
    start_device_notice_listener();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {sizeof entry};
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}
