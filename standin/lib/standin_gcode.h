// The G-code the simulated machine understands: G0 and G1 moves with X, Y, Z, A, B, C
// and F, absolute (G90) or incremental (G91) distances, and line numbers (N); anything
// else is refused with its reason. Words may stand in any order, with or without spaces.
#pragma once

#include <string>

// What stays from one line to the next.
struct GcodeModal {
    bool absolute = true;
    int motion = 1;        // 0 rapid, 1 feed
    double feed = 0;       // host units per minute; 0 until a line gives one
};

struct GcodeLine {
    bool has_axis[6];
    double axis[6];        // host units, as written
};

// Reads `text` into `line`, updating `modal`; false with the reason (`modal` unchanged).
bool parse_gcode_line(const char *text, GcodeModal &modal, GcodeLine *line, std::string *error);
