#pragma once

#include <windows.h>

#include <string>

// The system's message text for an error code, as the plug-in shows it.
std::string system_text(DWORD code);
