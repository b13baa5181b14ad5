// The system information file written once per run for support.
#pragma once

// Writes "c:\Lorvane_Quellbrin\SystemInfo" anew; silently does nothing when the file
// cannot be created. Returns 1.
int write_system_info();
