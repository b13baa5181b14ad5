/*
 * Keeps a ledger of the GDI handles a module makes and frees. Installing empties the ledger and
 * walks a table of hooks, pointing the module's import slots at the wrappers and saving the real
 * functions. A creating wrapper passes its result through record_made, a freeing one reports to
 * record_freed, and the SelectObject wrapper looks for handles deleted earlier. The live map, the
 * deleted set and the counts are shared by these wrappers and the query functions, and are touched
 * under one lock.
 */
#include "gdi_counter.h"

#include "import_patch.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <new>
#include <set>

namespace {

// One lock around every counted call, the real function included: a handle freed on
// one thread and made again with the same value on another is then recorded in the
// order it happened. The real functions never call back into the counted module.
SRWLOCK g_lock = SRWLOCK_INIT;

// The records live in a heap of their own, so that the heap figures of a program
// that counts are its own: the set of deleted handles grows with every deletion.
HANDLE record_heap()
{
    // Created on first use and kept for the life of the process. Sizes of zero let it grow as
    // needed, and without HEAP_NO_SERIALIZE the heap does its own locking.
    static HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

template <typename T> struct RecordAllocator {
    typedef T value_type;
    RecordAllocator() = default;
    // The containers allocate tree nodes rather than T itself, so they must be able to convert
    // this allocator to one for their node type.
    template <typename U> RecordAllocator(const RecordAllocator<U> &) {}
    T *allocate(size_t count)
    {
        void *memory = HeapAlloc(record_heap(), 0, count * sizeof(T));
        // HeapAlloc reports failure with NULL, while the standard containers expect an allocator
        // to throw.
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T *>(memory);
    }
    void deallocate(T *memory, size_t) { HeapFree(record_heap(), 0, memory); }
    // Memory taken through one allocator may be freed through another, because they share the one
    // heap.
    template <typename U> bool operator==(const RecordAllocator<U> &) const { return true; }
    template <typename U> bool operator!=(const RecordAllocator<U> &) const { return false; }
};

// Handles made and not yet freed, with the kind they were made as; that kind, not the freeing
// call's, decides which count goes down.
std::map<void *, GdiKind, std::less<void *>, RecordAllocator<std::pair<void *const, GdiKind>>> g_live;
std::set<void *, std::less<void *>, RecordAllocator<void *>> g_deleted;  // made by the module, then deleted
GdiCounts g_counts;

// Holds the lock for a scope, so that it is released after the return value has been worked out.
// An SRW lock is not recursive: code that holds one of these must not call a function that takes
// another.
struct Locked {
    Locked() { AcquireSRWLockExclusive(&g_lock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
};

// Enters a new handle and returns it unchanged, so that a wrapper can return the result directly.
// The caller holds the lock. A NULL handle, from a failed creation, is not counted.
template <typename Handle> Handle record_made(Handle handle, GdiKind kind)
{
    if (handle) {
        // Windows reuses handle values. If a pen is deleted and a new brush gets the same value,
        // selecting the brush must not count as selecting the deleted pen.
        g_deleted.erase((void *)handle);
        g_live[(void *)handle] = kind;
        ++g_counts.live[kind];
        ++g_counts.made[kind];
    }
    return handle;
}

// `kind` is the kind the freeing call gives back: GDI_DC for ReleaseDC, GDI_MEMORY_DC
// for DeleteDC, anything else for DeleteObject. A freeing call that failed leaves the
// handle live.
bool freed_by(GdiKind live_kind, GdiKind freeing_kind)
{
    // The two kinds of device context have separate freeing calls, so the kinds must match
    // exactly: a context from GetDC passed to DeleteDC is not accepted and ends up in
    // unknown_frees.
    if (live_kind == GDI_DC || live_kind == GDI_MEMORY_DC)
        return live_kind == freeing_kind;
    // DeleteObject serves pens, brushes, fonts and bitmaps alike, so a live bitmap is accepted
    // although the wrapper reports GDI_PEN.
    return freeing_kind != GDI_DC && freeing_kind != GDI_MEMORY_DC;
}

// Books one freeing call; the caller holds the lock and has already made the real call.
void record_freed(void *handle, GdiKind kind, bool given_back)
{
    bool is_dc = kind == GDI_DC || kind == GDI_MEMORY_DC;
    auto found = g_live.find(handle);
    // This test comes before the one for failure, so freeing an unrecorded handle is counted
    // whether or not the real call succeeded. NULL is never recorded, so DeleteObject(NULL) counts
    // here too.
    if (found == g_live.end() || !freed_by(found->second, kind)) {
        ++g_counts.unknown_frees;
        return;
    }
    if (!given_back)
        return;
    // Device contexts stay out of the deleted set, which exists for the check in
    // counted_SelectObject.
    if (!is_dc)
        g_deleted.insert(handle);
    // Uses the recorded kind: deleting a bitmap arrives as GDI_PEN but lowers live[GDI_BITMAP].
    // The entry is erased last because that invalidates `found`.
    --g_counts.live[found->second];
    g_live.erase(found);
}

// The functions the slots held before patching. gdi_counter_install fills these through g_hooks;
// one whose import was never patched stays null, and its wrapper is then not reached from the
// module.
decltype(&::CreatePen) real_CreatePen;
decltype(&::CreatePenIndirect) real_CreatePenIndirect;
decltype(&::ExtCreatePen) real_ExtCreatePen;
decltype(&::CreateSolidBrush) real_CreateSolidBrush;
decltype(&::CreateBrushIndirect) real_CreateBrushIndirect;
decltype(&::CreateFontA) real_CreateFontA;
decltype(&::CreateFontIndirectA) real_CreateFontIndirectA;
decltype(&::DeleteObject) real_DeleteObject;
decltype(&::SelectObject) real_SelectObject;
decltype(&::CreateCompatibleDC) real_CreateCompatibleDC;
decltype(&::DeleteDC) real_DeleteDC;
decltype(&::CreateDIBSection) real_CreateDIBSection;
decltype(&::CreateCompatibleBitmap) real_CreateCompatibleBitmap;
decltype(&::GetDC) real_GetDC;
decltype(&::GetDCEx) real_GetDCEx;
decltype(&::ReleaseDC) real_ReleaseDC;

HPEN WINAPI counted_CreatePen(int style, int width, COLORREF colour)
{
    Locked lock;
    return record_made(real_CreatePen(style, width, colour), GDI_PEN);
}

HPEN WINAPI counted_CreatePenIndirect(const LOGPEN *pen)
{
    Locked lock;
    return record_made(real_CreatePenIndirect(pen), GDI_PEN);
}

HPEN WINAPI counted_ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD style_count,
                                 const DWORD *styles)
{
    Locked lock;
    return record_made(real_ExtCreatePen(style, width, brush, style_count, styles), GDI_PEN);
}

HBRUSH WINAPI counted_CreateSolidBrush(COLORREF colour)
{
    Locked lock;
    return record_made(real_CreateSolidBrush(colour), GDI_BRUSH);
}

HBRUSH WINAPI counted_CreateBrushIndirect(const LOGBRUSH *brush)
{
    Locked lock;
    return record_made(real_CreateBrushIndirect(brush), GDI_BRUSH);
}

HFONT WINAPI counted_CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                                 DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face)
{
    Locked lock;
    return record_made(real_CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                        strike_out, charset, out_precision, clip_precision, quality,
                                        pitch_and_family, face),
                       GDI_FONT);
}

HFONT WINAPI counted_CreateFontIndirectA(const LOGFONTA *font)
{
    Locked lock;
    return record_made(real_CreateFontIndirectA(font), GDI_FONT);
}

BOOL WINAPI counted_DeleteObject(HGDIOBJ object)
{
    Locked lock;
    BOOL deleted = real_DeleteObject(object);
    // GDI_PEN stands for any object DeleteObject can free; record_freed finds the true kind in
    // g_live.
    record_freed(object, GDI_PEN, deleted != FALSE);
    return deleted;
}

HDC WINAPI counted_CreateCompatibleDC(HDC dc)
{
    Locked lock;
    return record_made(real_CreateCompatibleDC(dc), GDI_MEMORY_DC);
}

BOOL WINAPI counted_DeleteDC(HDC dc)
{
    Locked lock;
    BOOL deleted = real_DeleteDC(dc);
    record_freed(dc, GDI_MEMORY_DC, deleted != FALSE);
    return deleted;
}

HBITMAP WINAPI counted_CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                        DWORD offset)
{
    Locked lock;
    return record_made(real_CreateDIBSection(dc, info, usage, bits, section, offset), GDI_BITMAP);
}

HBITMAP WINAPI counted_CreateCompatibleBitmap(HDC dc, int width, int height)
{
    Locked lock;
    return record_made(real_CreateCompatibleBitmap(dc, width, height), GDI_BITMAP);
}

HGDIOBJ WINAPI counted_SelectObject(HDC dc, HGDIOBJ object)
{
    Locked lock;
    // The select is only counted, not blocked: the real call follows and the module gets its
    // answer.
    if (g_deleted.count(object))
        ++g_counts.stale_selects;
    return real_SelectObject(dc, object);
}

HDC WINAPI counted_GetDC(HWND window)
{
    Locked lock;
    return record_made(real_GetDC(window), GDI_DC);
}

HDC WINAPI counted_GetDCEx(HWND window, HRGN clip, DWORD flags)
{
    Locked lock;
    return record_made(real_GetDCEx(window, clip, flags), GDI_DC);
}

int WINAPI counted_ReleaseDC(HWND window, HDC dc)
{
    Locked lock;
    int released = real_ReleaseDC(window, dc);
    // Destroying a window takes back the common device context still taken from it,
    // and ReleaseDC then answers 0; the call still ends the module's hold on it.
    record_freed(dc, GDI_DC, true);
    return released;
}

// Ties an import to its wrapper and to the variable that keeps the real function. `real` is a void
// ** so that one loop can fill pointers of different function types.
struct Hook {
    const char *dll;
    const char *function;
    void *wrapper;
    void **real;
    bool patched;
};

// To count another function, add its real_ pointer, its wrapper and a row here; installing and
// gdi_counter_counts both work from this table.
Hook g_hooks[] = {
    {"gdi32.dll", "CreatePen", (void *)&counted_CreatePen, (void **)&real_CreatePen, false},
    {"gdi32.dll", "CreatePenIndirect", (void *)&counted_CreatePenIndirect, (void **)&real_CreatePenIndirect, false},
    {"gdi32.dll", "ExtCreatePen", (void *)&counted_ExtCreatePen, (void **)&real_ExtCreatePen, false},
    {"gdi32.dll", "CreateSolidBrush", (void *)&counted_CreateSolidBrush, (void **)&real_CreateSolidBrush, false},
    {"gdi32.dll", "CreateBrushIndirect", (void *)&counted_CreateBrushIndirect, (void **)&real_CreateBrushIndirect,
     false},
    {"gdi32.dll", "CreateFontA", (void *)&counted_CreateFontA, (void **)&real_CreateFontA, false},
    {"gdi32.dll", "CreateFontIndirectA", (void *)&counted_CreateFontIndirectA, (void **)&real_CreateFontIndirectA,
     false},
    {"gdi32.dll", "DeleteObject", (void *)&counted_DeleteObject, (void **)&real_DeleteObject, false},
    {"gdi32.dll", "SelectObject", (void *)&counted_SelectObject, (void **)&real_SelectObject, false},
    {"gdi32.dll", "CreateCompatibleDC", (void *)&counted_CreateCompatibleDC, (void **)&real_CreateCompatibleDC, false},
    {"gdi32.dll", "DeleteDC", (void *)&counted_DeleteDC, (void **)&real_DeleteDC, false},
    {"gdi32.dll", "CreateDIBSection", (void *)&counted_CreateDIBSection, (void **)&real_CreateDIBSection, false},
    {"gdi32.dll", "CreateCompatibleBitmap", (void *)&counted_CreateCompatibleBitmap,
     (void **)&real_CreateCompatibleBitmap, false},
    {"user32.dll", "GetDC", (void *)&counted_GetDC, (void **)&real_GetDC, false},
    {"user32.dll", "GetDCEx", (void *)&counted_GetDCEx, (void **)&real_GetDCEx, false},
    {"user32.dll", "ReleaseDC", (void *)&counted_ReleaseDC, (void **)&real_ReleaseDC, false},
};

}  // namespace

bool gdi_counter_install(HMODULE module, std::string *error)
{
    {
        // The inner braces release the lock before patching starts, so wrappers left from an
        // earlier install can go on running.
        Locked lock;
        g_live.clear();
        g_deleted.clear();
        g_counts = GdiCounts{};
    }
    for (Hook &hook : g_hooks) {
        // A fresh string for each hook tells the two NULL results apart: with a reason the patch
        // failed, without one the module just does not import the function.
        std::string why;
        void *previous = patch_import(module, hook.dll, hook.function, hook.wrapper, &why);
        if (!why.empty()) {
            *error = why;
            return false;
        }
        // Set on each install, so a function that an earlier module imported and this one does not
        // reads as uncounted.
        hook.patched = previous != NULL;
        // Installed before on this loaded module: the slot already led to the wrapper,
        // and the real function is the one recorded then.
        if (previous && previous != hook.wrapper)
            *hook.real = previous;
    }
    return true;
}

bool gdi_counter_counts(const char *function)
{
    for (const Hook &hook : g_hooks)
        if (strcmp(hook.function, function) == 0)
            return hook.patched;
    return false;
}

GdiCounts gdi_counter_snapshot()
{
    Locked lock;
    // Copied under the lock, so the live and made figures belong to the same moment.
    return g_counts;
}

std::vector<GdiLiveHandle> gdi_counter_live_handles()
{
    Locked lock;
    std::vector<GdiLiveHandle> handles;
    // The map is ordered by handle value, so the list is too, not by time of creation.
    for (const auto &entry : g_live)
        handles.push_back({entry.first, entry.second});
    return handles;
}

const char *gdi_kind_name(GdiKind kind)
{
    // The order must follow GdiKind, whose values index this array; a new kind needs a name in the
    // same place.
    static const char *const names[GDI_KIND_COUNT] = {"pens",   "brushes", "fonts", "device contexts",
                                                      "memory device contexts", "bitmaps"};
    return kind >= 0 && kind < GDI_KIND_COUNT ? names[kind] : "?";
}

std::string gdi_live_handles_text()
{
    std::string text;
    // The lock is held only while the list is copied, not while the text is built, so the result
    // may be out of date if other threads go on drawing.
    for (const GdiLiveHandle &live : gdi_counter_live_handles()) {
        // The longest line has room to spare: 16 digits of a 64-bit pointer, a space, the 22
        // characters of "memory device contexts", a newline and the terminator make 41.
        char line[64];
        snprintf(line, sizeof line, "%p %s\n", live.handle, gdi_kind_name(live.kind));
        text += line;
    }
    return text;
}
