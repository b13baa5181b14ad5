/*
 * Moves the live values of the settings store to and from a LiveState and detects writes that land
 * outside them. The order is set_live_state, arm, the read, then check for stray writes and
 * compare_live_states for the values. written_objects ties the parts together: arm takes the
 * neighbouring bytes from it, and check and guarded_bytes use it to leave out bytes the read may
 * change. Before arm has run, check has nothing to compare and returns an empty string.
 */
#include "live_guard.h"

#include <stdio.h>
#include <string.h>

namespace {

enum { NEIGHBOUR_BYTES = 32 };

struct Object {
    const void *start;
    size_t size;
};

// An object that the read starts to write must be added here. Otherwise check treats its bytes as
// foreign when it lies within 32 bytes of another entry, and reports the read's own write.
std::vector<Object> written_objects()
{
    return {{&g_settings, sizeof g_settings},
            {&Language, sizeof Language},
            {g_resolutions, sizeof g_resolutions},
            {&g_selected_resolution, sizeof g_selected_resolution},
            {&g_working_circle_diameter, sizeof g_working_circle_diameter},
            {&bReadSizesOnly, sizeof bReadSizesOnly}};
}

// The linker may place two written objects side by side, so the zone of one can cover the other.
// With a 4-byte object at 100 and another at 104, the zone after the first starts with the
// second's bytes, which may change.
bool inside_written_object(const unsigned char *byte)
{
    for (const Object &object : written_objects()) {
        const unsigned char *start = static_cast<const unsigned char *>(object.start);
        if (byte >= start && byte < start + object.size)
            return true;
    }
    return false;
}

unsigned char *live_bytes(int row)
{
    return static_cast<unsigned char *>(setting_row(row)->live);
}

std::string row_label(int row)
{
    return "row " + std::to_string(row) + " \"" + setting_row(row)->value_name + "\"";
}

}  // namespace

// Each row must hold exactly live_size(row) bytes, since the copy length comes from the state and
// not from the variable. Only live variables are written, so padding that is already armed keeps
// its pattern.
void set_live_state(const LiveState &state)
{
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row)
        memcpy(live_bytes(row), state.rows[row - 1].data(), state.rows[row - 1].size());
    memcpy(g_resolutions, state.resolutions, sizeof g_resolutions);
    g_selected_resolution = state.selected;
    g_working_circle_diameter = state.working_diameter;
    bReadSizesOnly = state.read_sizes_only;
}

LiveState get_live_state()
{
    LiveState state;
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        const unsigned char *bytes = live_bytes(row);
        state.rows.emplace_back(bytes, bytes + live_size(row));
    }
    memcpy(state.resolutions, g_resolutions, sizeof g_resolutions);
    state.selected = g_selected_resolution;
    state.working_diameter = g_working_circle_diameter;
    state.read_sizes_only = bReadSizesOnly;
    return state;
}

void LiveGuard::arm(unsigned char pattern)
{
    pattern_ = pattern;
    unsigned char *base = reinterpret_cast<unsigned char *>(&g_settings);
    // One flag per byte of the settings; what stays false is padding. A 5-byte text at offset 0
    // followed by a 4-byte integer at offset 8 leaves 5, 6 and 7.
    std::vector<bool> covered(sizeof g_settings, false);
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        unsigned char *live = live_bytes(row);
        if (live < base || live >= base + sizeof g_settings)
            continue;   // the language lives in the bottom layer
        for (DWORD i = 0; i < live_size(row); ++i)
            covered[(size_t)(live - base) + i] = true;
    }
    padding_.clear();
    for (size_t offset = 0; offset < covered.size(); ++offset) {
        if (!covered[offset]) {
            padding_.push_back(offset);
            base[offset] = pattern;
        }
    }
    neighbours_.clear();
    for (const Object &object : written_objects()) {
        const unsigned char *start = static_cast<const unsigned char *>(object.start);
        for (const unsigned char *zone : {start - NEIGHBOUR_BYTES, start + object.size}) {
            // The bytes are copied as they are now, so a later change to a foreign byte is
            // reported even if the read did not make it. Arm directly before the read.
            Zone recorded{zone, std::vector<unsigned char>(zone, zone + NEIGHBOUR_BYTES)};
            neighbours_.push_back(recorded);
        }
    }
}

std::string LiveGuard::check() const
{
    const unsigned char *base = reinterpret_cast<const unsigned char *>(&g_settings);
    for (size_t offset : padding_) {
        if (base[offset] != pattern_) {
            char text[120];
            snprintf(text, sizeof text, "padding byte %u of the settings changed from %02x to %02x", (unsigned)offset,
                     pattern_, base[offset]);
            return text;
        }
    }
    for (const Zone &zone : neighbours_) {
        for (size_t i = 0; i < zone.bytes.size(); ++i) {
            const unsigned char *byte = zone.start + i;
            // Bytes inside another written object are left out here, not in arm;
            // compare_live_states judges those.
            if (!inside_written_object(byte) && *byte != zone.bytes[i]) {
                char text[120];
                snprintf(text, sizeof text, "byte at %p next to a written object changed from %02x to %02x",
                         (const void *)byte, zone.bytes[i], *byte);
                return text;
            }
        }
    }
    return "";
}

// A byte that lies in two zones counts twice. Six objects far apart give 6 * 2 * 32 = 384
// neighbour bytes on top of the padding.
size_t LiveGuard::guarded_bytes() const
{
    size_t count = padding_.size();
    for (const Zone &zone : neighbours_)
        for (size_t i = 0; i < zone.bytes.size(); ++i)
            count += !inside_written_object(zone.start + i);
    return count;
}

std::string compare_live_states(const LiveState &expected, const LiveState &actual)
{
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        const std::vector<unsigned char> &want = expected.rows[row - 1];
        const std::vector<unsigned char> &have = actual.rows[row - 1];
        if (want != have) {
            size_t first = 0;
            while (first < want.size() && want[first] == have[first])
                ++first;
            return row_label(row) + " differs from byte " + std::to_string(first) + ": expected " +
                   hex_bytes(want.data() + first, want.size() - first) + ", live " +
                   hex_bytes(have.data() + first, have.size() - first);
        }
    }
    // The bound is inclusive so that the end pair behind the last usable entry is compared too.
    for (int i = 0; i <= RESOLUTION_CAPACITY; ++i) {
        const Resolution &want = expected.resolutions[i];
        const Resolution &have = actual.resolutions[i];
        if (want.width != have.width || want.height != have.height)
            return "resolution list entry " + std::to_string(i) + ": expected " + std::to_string(want.width) + "x" +
                   std::to_string(want.height) + ", live " + std::to_string(have.width) + "x" +
                   std::to_string(have.height);
    }
    if (expected.selected.width != actual.selected.width || expected.selected.height != actual.selected.height)
        return "selected resolution: expected " + std::to_string(expected.selected.width) + "x" +
               std::to_string(expected.selected.height) + ", live " + std::to_string(actual.selected.width) + "x" +
               std::to_string(actual.selected.height);
    if (expected.working_diameter != actual.working_diameter)
        return "working circle diameter: expected " + std::to_string(expected.working_diameter) + ", live " +
               std::to_string(actual.working_diameter);
    if (expected.read_sizes_only != actual.read_sizes_only)
        return "sizes-only flag differs";
    return "";
}
