#include "standin_gcode.h"

#include <ctype.h>
#include <math.h>
#include <stdlib.h>

namespace {

const char AXIS_LETTERS[] = "XYZABC";

int axis_of(char letter)
{
    for (int axis = 0; AXIS_LETTERS[axis]; ++axis)
        if (AXIS_LETTERS[axis] == letter)
            return axis;
    return -1;
}

} // namespace

bool parse_gcode_line(const char *text, GcodeModal &modal, GcodeLine *line, std::string *error)
{
    GcodeModal next = modal;
    GcodeLine parsed = {};
    const char *at = text;
    while (*at) {
        if (isspace((unsigned char)*at)) {
            ++at;
            continue;
        }
        if (*at == '(') {   // a comment
            while (*at && *at != ')')
                ++at;
            if (*at)
                ++at;
            continue;
        }
        const char letter = (char)toupper((unsigned char)*at);
        char *end = NULL;
        const double value = strtod(at + 1, &end);
        if (end == at + 1 || !isfinite(value)) {
            *error = std::string("no number after ") + letter;
            return false;
        }
        at = end;
        const int axis = axis_of(letter);
        if (axis >= 0) {
            parsed.has_axis[axis] = true;
            parsed.axis[axis] = value;
        } else if (letter == 'F') {
            if (value <= 0) {
                *error = "feed rate not above 0";
                return false;
            }
            next.feed = value;
        } else if (letter == 'G') {
            if (value == 0 || value == 1)
                next.motion = (int)value;
            else if (value == 90 || value == 91)
                next.absolute = value == 90;
            else {
                *error = "G" + std::to_string((int)value) + " not understood";
                return false;
            }
        } else if (letter != 'N') {
            *error = std::string("word ") + letter + " not understood";
            return false;
        }
    }
    bool moves = false;
    for (bool has : parsed.has_axis)
        moves = moves || has;
    if (moves && next.motion == 1 && next.feed <= 0) {
        *error = "G1 without a feed rate";
        return false;
    }
    modal = next;
    *line = parsed;
    return true;
}
