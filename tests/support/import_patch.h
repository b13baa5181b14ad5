// Redirecting a loaded module's calls of one imported function, for tests that watch
// or steer what the module asks of the system.
#pragma once

#include <windows.h>

#include <string>

// Points `module`'s import of `function` from `dll` (case ignored) at `replacement`
// and returns what the slot held before, or NULL when the module does not import it
// by name (`error` says why when the module itself cannot be read).
void *patch_import(HMODULE module, const char *dll, const char *function, void *replacement,
                   std::string *error = nullptr);
