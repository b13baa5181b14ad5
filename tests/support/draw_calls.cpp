/*
 * Redirects a module's imports of four drawing functions to wrappers that count a call and then
 * pass it on unchanged. Installing notes the calling thread and zeroes the counts before the first
 * slot changes. From then on the wrappers add to shared atomics, which snapshot and clear read and
 * reset without a lock.
 */
#include "draw_calls.h"

#include "import_patch.h"

#include <atomic>

namespace {

DWORD g_test_thread;
std::atomic<long> g_blits, g_lines, g_arcs, g_texts;

decltype(&::BitBlt) real_BitBlt;
decltype(&::LineTo) real_LineTo;
decltype(&::Arc) real_Arc;
decltype(&::ExtTextOutA) real_ExtTextOutA;

void count(std::atomic<long> &counter)
{
    // Calls on the installing thread reach the wrappers too and are still drawn, but leave the
    // counts alone.
    if (GetCurrentThreadId() != g_test_thread)
        ++counter;
}

BOOL WINAPI counted_BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                           DWORD operation)
{
    count(g_blits);
    return real_BitBlt(dc, x, y, width, height, source, source_x, source_y, operation);
}

BOOL WINAPI counted_LineTo(HDC dc, int x, int y)
{
    count(g_lines);
    return real_LineTo(dc, x, y);
}

BOOL WINAPI counted_Arc(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x,
                        int end_y)
{
    count(g_arcs);
    return real_Arc(dc, left, top, right, bottom, start_x, start_y, end_x, end_y);
}

BOOL WINAPI counted_ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT length,
                                const INT *widths)
{
    count(g_texts);
    return real_ExtTextOutA(dc, x, y, options, rect, text, length, widths);
}

template <typename Function> bool patch(HMODULE module, const char *name, Function wrapper, Function *real)
{
    void *previous = patch_import(module, "gdi32.dll", name, (void *)wrapper);
    // On a second install the slot already holds the wrapper; storing that as the real function
    // would make the wrapper call itself without end.
    if (previous && previous != (void *)wrapper)
        *real = (Function)previous;
    return previous != NULL;
}

}  // namespace

bool draw_calls_install(HMODULE module)
{
    g_test_thread = GetCurrentThreadId();
    draw_calls_clear();
    bool any = patch(module, "BitBlt", &counted_BitBlt, &real_BitBlt);
    // The |= does not short-circuit, so this import is patched even when an earlier one was found.
    any |= patch(module, "LineTo", &counted_LineTo, &real_LineTo);
    any |= patch(module, "Arc", &counted_Arc, &real_Arc);
    any |= patch(module, "ExtTextOutA", &counted_ExtTextOutA, &real_ExtTextOutA);
    return any;
}

DrawCounts draw_calls_snapshot()
{
    return DrawCounts{g_blits.load(), g_lines.load(), g_arcs.load(), g_texts.load()};
}

void draw_calls_clear()
{
    g_blits = g_lines = g_arcs = g_texts = 0;
}
