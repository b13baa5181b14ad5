// The live values of the linked settings store, set and read as a LiveState, and the
// guards that show a read wrote no byte it had no business writing.
//
// The guards are the memory itself, in the layout the plug-in is built with; no test
// build changes it, since another layout could hide an overrun the real one has, or
// show one it has not:
//  - every byte of PluginSettings that belongs to no live variable (the padding
//    after the texts and before the doubles) is filled with a pattern before the
//    read and must hold it afterwards;
//  - every live variable is compared in full, texts over their whole buffers, with
//    what the model expects, so a write past one variable shows in its neighbour;
//  - 32 bytes on either side of each object the read writes (the settings, the
//    language, the resolution list with its end pair, the selected resolution, the
//    working diameter, the sizes-only flag), wherever the linker put them, must be
//    unchanged: they belong to other objects or to no object at all.
#pragma once

#include "settings_fuzz.h"

#include <string>
#include <vector>

void set_live_state(const LiveState &state);
LiveState get_live_state();

class LiveGuard {
public:
    // Fills the padding of PluginSettings with `pattern` and records the neighbours.
    void arm(unsigned char pattern);
    // "" when every guard byte is as armed; otherwise where one is not.
    std::string check() const;
    // How many bytes the guards watch.
    size_t guarded_bytes() const;

private:
    struct Zone {
        const unsigned char *start;
        std::vector<unsigned char> bytes;
    };
    unsigned char pattern_ = 0;
    std::vector<size_t> padding_;    // offsets in PluginSettings
    std::vector<Zone> neighbours_;
};

// "" when `actual` equals `expected`; otherwise the first differing live value.
std::string compare_live_states(const LiveState &expected, const LiveState &actual);
