// Counts the pens, brushes, fonts and device contexts one loaded module makes and
// gives back. Wine's GetGuiResources always answers 0, so the module's import
// address table is patched instead: its imports of the creating and freeing
// functions of gdi32 and user32 go through wrappers that call the real functions and
// keep the set of handles still alive. The wrappers may run on any thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Device contexts are those taken with GetDC and GetDCEx; memory device contexts and
// bitmaps are the composition's.
enum GdiKind { GDI_PEN, GDI_BRUSH, GDI_FONT, GDI_DC, GDI_MEMORY_DC, GDI_BITMAP, GDI_KIND_COUNT };

struct GdiCounts {
    long live[GDI_KIND_COUNT];     // made and not yet given back
    long made[GDI_KIND_COUNT];     // made since the counter was installed
    // DeleteObject or ReleaseDC for a handle that is not live: given back twice, or
    // never made through a counted function.
    long unknown_frees;
    // SelectObject of a pen, brush or font the module made and has deleted since.
    long stale_selects;
};

struct GdiLiveHandle {
    void *handle;
    GdiKind kind;
};

// Patches those imports of `module` that it has (CreatePen, CreatePenIndirect,
// ExtCreatePen, CreateSolidBrush, CreateBrushIndirect, CreateFontA,
// CreateFontIndirectA, CreateCompatibleDC, DeleteDC, CreateDIBSection,
// CreateCompatibleBitmap, DeleteObject, SelectObject, GetDC, GetDCEx, ReleaseDC) and
// starts counting from zero. False with a reason when the import table cannot be read or written.
// The module must stay loaded while it is counted; installing again on a newly
// loaded module starts afresh.
bool gdi_counter_install(HMODULE module, std::string *error);
// Whether the module imports `function` and its calls are counted.
bool gdi_counter_counts(const char *function);
GdiCounts gdi_counter_snapshot();
std::vector<GdiLiveHandle> gdi_counter_live_handles();
// "pens", "brushes", "fonts", "device contexts", "memory device contexts", "bitmaps".
const char *gdi_kind_name(GdiKind kind);
// The live handles as text, one per line, for failure messages.
std::string gdi_live_handles_text();
