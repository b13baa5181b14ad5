// The plug-in's name and version, as the host, the windows' titles and the file's
// version resource show them. Included by the resource script, the code and the tests.
#pragma once

#define LORVANE_PRODUCT_NAME "LorvaneV3"
#define LORVANE_VERSION "V3.11c"
#define LORVANE_VERSION_TEXT "Version " LORVANE_VERSION
#define LORVANE_FILE_VERSION 3, 11, 0, 0
// Whole texts for the version resource, whose compiler joins no string literals.
#define LORVANE_FILE_NAME "LorvaneV3.dll"
#define LORVANE_FILE_DESCRIPTION "LorvaneV3 camera plug-in for Mach3"
// The system calls the library imports (slim reader/writer locks, GetTickCount64)
// exist from Windows Vista on; the installer says the same.
#define LORVANE_WINDOWS_REQUIREMENT "Needs Windows Vista or later (32-bit or 64-bit)"
// Closes the title of every window and dialog of the plug-in.
#define LORVANE_AUTHOR_CREDIT "Lorvane team"
