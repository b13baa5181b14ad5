// The contract with the CNC host as the plug-in's code uses it: the callbacks it
// hands over, the byte offsets of the fields the plug-in reads in its objects, and
// the DROs and LEDs it uses. Everything here is 32-bit x86, caller cleans the stack.
// The exports the host calls are declared in host/host_interface.h.
#pragma once

#include <windows.h>
#include <stdint.h>

#define LORVANE_CDECL __cdecl

// Callbacks the host passes through the setter exports.
typedef int (LORVANE_CDECL *GetMenuRangeFn)(int count);   // first of `count` command ids
typedef void (LORVANE_CDECL *DoButtonFn)(void);          // handed over, never called
typedef double (LORVANE_CDECL *GetDROFn)(int dro);
typedef void (LORVANE_CDECL *SetDROFn)(int dro, double value);
typedef int (LORVANE_CDECL *GetLEDFn)(unsigned short led); // low byte non-zero = lit
typedef void (LORVANE_CDECL *SetLEDFn)(unsigned short led, int state);
typedef void (LORVANE_CDECL *CodeFn)(const char *line);  // queues one G-code line

struct HostCallbacks {
    GetMenuRangeFn GetMenuRange;
    DoButtonFn DoButton;
    GetDROFn GetDRO;
    SetDROFn SetDRO;
    GetLEDFn GetLED;
    SetLEDFn SetLED;
    CodeFn Code;
};

// Host objects are opaque byte images; the plug-in reads single fields at fixed offsets.
typedef unsigned char MachineBlock;
typedef unsigned char UnitsBlock;
typedef unsigned char ViewBlock;

enum {
    MACHINE_QUEUE_POS_A = 0x28000,     // 32-bit motion-queue position
    MACHINE_QUEUE_POS_B = 0x28004,     // equal to A when nothing is queued or moving
    MACHINE_ESTOP = 0x289DF,           // byte, non-zero in emergency stop
    MACHINE_AXIS_ENABLED = 0x28073,    // byte per axis, X..C
    MACHINE_AXIS_STRIDE = 96,
    MACHINE_BLOCK_SIZE = 0x289E0,      // smallest image holding every field above
    UNITS_CODE = 0xC364C,              // 32-bit: 0 mm, 1 inch
    UNITS_BLOCK_SIZE = 0xC3650,
    VIEW_OBJECT_PTR = 0x20B3C,         // pointer to the view object
    VIEW_BLOCK_SIZE = 0x20B40,
    VIEW_OBJECT_MAIN_HWND = 0x1C,      // host main window handle inside the view object
    VIEW_OBJECT_SIZE = 0x20
};

// The machine's units as UNITS_CODE holds them.
enum { UNITS_MM = 0, UNITS_INCH = 1 };

enum {
    DRO_AXIS_X = 800,                  // 800..805: X, Y, Z, A, B, C positions
    DRO_FEED_OVERRIDE = 818,           // saved and restored around an offset move
    LED_MACHINE_COORDS = 16,           // lit when machine coordinates are shown
    AXIS_COUNT = 6,
    MENU_COMMAND_COUNT = 4             // command ids the plug-in asks GetMenuRange for
};
