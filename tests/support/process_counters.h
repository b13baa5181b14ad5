// What the process holds, counted without the system's own counters where Wine's
// answer nothing: heap bytes in use and open kernel handles. GDI objects are counted
// by gdi_counter.h.
#pragma once

#include <stddef.h>

// Bytes in use in the process heap and the C runtime's heap.
size_t heap_bytes_in_use();
// Open kernel handles, found by asking for each handle value's information: Wine's
// GetProcessHandleCount always answers 0.
unsigned long open_handles();
