#include "process_counters.h"

#include <windows.h>

#include <malloc.h>

size_t heap_bytes_in_use()
{
    HANDLE heaps[2] = {GetProcessHeap(), (HANDLE)_get_heap_handle()};
    int count = heaps[1] == heaps[0] ? 1 : 2;
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        HeapLock(heaps[i]);
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

unsigned long open_handles()
{
    unsigned long count = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags;
        if (GetHandleInformation((HANDLE)value, &flags))
            ++count;
    }
    return count;
}
