// Ends a test process that stops making progress, so that a deadlock fails the test
// with a message instead of hanging until ctest's time-out.
#pragma once

#include <windows.h>

// After `seconds`, unless watchdog_stop() came first, prints "watchdog: <what> did
// not finish in time", then for every other thread of the process where it stood
// (instruction pointer and frame-pointer chain as module+offset, its description if
// it has one), and ends the process with exit code 3.
void watchdog_start(int seconds, const char *what);
void watchdog_stop();

// `address` as "module+0xoffset" (see watchdog.cpp for turning it into code), or as
// the bare address when no module holds it.
void describe_address(DWORD address, char *text, size_t size);
