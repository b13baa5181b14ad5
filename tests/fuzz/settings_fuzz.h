// Registries for the settings fuzz: a seeded generator of the values a corrupt
// settings key may hold, the live values a full read may find before it, and the
// writing of a generated key. Everything is a function of the seed, so a failing
// registry is replayed from its seed alone.
#pragma once

#include "settings/settings_table.h"

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

// splitmix64: the same numbers on every compiler and library.
class FuzzRandom {
public:
    explicit FuzzRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    uint32_t below(uint32_t bound);               // 0 .. bound - 1
    bool chance(uint32_t per_thousand);
    uint32_t word() { return (uint32_t)next(); }

private:
    uint64_t state_;
};

// The seed of registry `index` of the batch with seed `batch_seed`.
uint64_t fuzz_registry_seed(uint64_t batch_seed, int index);

// How a generated value differs from a good one.
enum FuzzForm {
    FORM_VALID,        // its own type and size, a sensible value
    FORM_MISSING,      // not stored
    FORM_BOUNDARY,     // its own type and size, an extreme value (NaN, INT_MIN, "", ...)
    FORM_RANDOM,       // its own type and size, random bytes
    FORM_WRONG_TYPE,   // another registry type, no more bytes than the setting holds
    FORM_SHORTER,      // its own type, fewer bytes
    FORM_LONGER,       // more bytes than the setting holds: the read must refuse it
    FORM_COUNT
};
const char *fuzz_form_name(int form);

struct FuzzValue {
    std::string name;
    int form;
    DWORD type;
    std::vector<unsigned char> data;
};

struct FuzzRegistry {
    uint64_t seed;
    std::vector<FuzzValue> values;   // what the key holds, in writing order; FORM_MISSING ones are not written
    // A missing setting whose creation from its default the registry refuses, as a
    // key the user may not write would ("" for none).
    std::string refused_write;
    const FuzzValue *find(const std::string &name) const;
    std::string describe(const std::string &name) const;   // "REG_SZ, 300 bytes (longer): 41 41 ..."
};

// The switches of every overlay and readout. Their values stay non-zero in every
// generated registry, so that a frame drawn after the read has all of them on.
bool fuzz_keeps_on(int row);

// A key where each setting and each resolution list value may be corrupt in one of
// the ways above; at most one value per key is one that ends the read.
FuzzRegistry generate_registry(uint64_t seed);
// A key of good values only: the defaults, every overlay and readout switched on and
// the first-start warning already shown.
FuzzRegistry primed_registry();

// The live values a full read finds: every setting's bytes (row 1 is the language),
// the resolution list, the selected resolution, the working circle diameter and the
// sizes-only flag.
struct LiveState {
    std::vector<std::vector<unsigned char>> rows;   // [row - 1], as many bytes as the live variable
    Resolution resolutions[RESOLUTION_CAPACITY + 1];
    Resolution selected;
    int32_t working_diameter;
    bool read_sizes_only;
};
// The live values of a freshly loaded library: zero, but for the never-read
// positions window size.
LiveState zero_live_state();
// Random earlier values: every byte random, texts zero-terminated somewhere, the
// list's end pair 0, 0.
LiveState random_live_state(uint64_t seed);

// Replaces the settings key by the registry's values; false with a reason.
bool write_registry(const FuzzRegistry &registry, std::string *error);

// Bytes of the live variable of table row `row` (the language for row 1).
DWORD live_size(int row);
std::string hex_bytes(const unsigned char *bytes, size_t count, size_t shown = 16);
