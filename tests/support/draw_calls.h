// Counts what a loaded module draws on threads other than the test's own (the
// plug-in's worker, which runs the frame cycles): its imports of the frame blits,
// the line, arc and text calls go through counting wrappers. A test can then tell
// that a frame cycle drew the frame, its readouts and its overlays without reading
// pixels, which the overlays and a stretched image would hide.
#pragma once

#include <windows.h>

struct DrawCounts {
    long blits;      // BitBlt: the composed picture into the image window
    long lines;      // LineTo
    long arcs;       // Arc
    long texts;      // ExtTextOutA
};

// Patches `module`'s imports and starts counting from zero; false when it imports
// none of the counted functions. Calls made on the installing thread are not counted.
bool draw_calls_install(HMODULE module);
DrawCounts draw_calls_snapshot();
void draw_calls_clear();
