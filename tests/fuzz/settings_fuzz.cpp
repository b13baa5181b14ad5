/*
 * Turns a seed into the contents of a settings key and into the live values that precede a read,
 * and writes such a key to the Windows registry. generate_registry walks the table rows and then
 * the resolution list entries, picks a form for each and lets make_value produce a type and bytes
 * to match. One FuzzRandom is passed by reference through these helpers, so adding, removing or
 * moving a draw changes what is generated after it for the same seed. primed_registry and
 * zero_live_state give fixed starting points without random numbers.
 */
#include "settings_fuzz.h"

#include "registry_helpers.h"
#include "settings/registry_store.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <limits>

// Advancing the state by an odd constant visits every 64-bit value before repeating, and the
// mixing steps map different states to different results. Unsigned overflow is intended and wraps.
uint64_t FuzzRandom::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A bound of 0 gives 0 without drawing, so it leaves the sequence where it was. For other bounds
// the remainder of a 64-bit number makes the slight preference for small results negligible.
uint32_t FuzzRandom::below(uint32_t bound)
{
    return bound ? (uint32_t)(next() % bound) : 0;
}

// below(1000) gives 0 to 999, so 0 never succeeds and 1000 always does. One number is drawn in
// either case, which keeps later draws in step when only the probability changes.
bool FuzzRandom::chance(uint32_t per_thousand)
{
    return below(1000) < per_thousand;
}

// Neighbouring indexes give neighbouring start states, which next() scatters. Batch 1 with index 2
// starts from 1000003 + 2 = 1000005.
uint64_t fuzz_registry_seed(uint64_t batch_seed, int index)
{
    FuzzRandom random(batch_seed * 1000003ull + (uint64_t)index);
    return random.next();
}

const char *fuzz_form_name(int form)
{
    static const char *const names[FORM_COUNT] = {"valid", "missing", "boundary", "random", "wrong type",
                                                  "shorter", "longer"};
    return form >= 0 && form < FORM_COUNT ? names[form] : "?";
}

namespace {

enum { ENTRY_COUNT = 12 };   // resolution list entries generated, more than the list holds

const int KEPT_ON_ROWS[] = {ROW_RECTANGLE_ON, ROW_SHOW_CROSSHAIR_POS, ROW_SHOW_COORDS, ROW_SHOW_DISTANCE,
                            ROW_SHOW_DIFF, ROW_CROSSHAIR_ON, ROW_CIRCLE_ON, ROW_SHOW_POS_X, ROW_SHOW_POS_Y,
                            ROW_SHOW_POS_Z, ROW_SHOW_POS_A, ROW_SHOW_POS_B, ROW_SHOW_POS_C, ROW_START_POINT_ON,
                            ROW_SHOW_DIST_X, ROW_SHOW_DIST_Y, ROW_SHOW_DIST_Z, ROW_SHOW_DIST_A, ROW_SHOW_DIST_B,
                            ROW_SHOW_DIST_C};

const DWORD REGISTRY_TYPES[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
                                REG_MULTI_SZ, REG_QWORD};

// 199 and 200 lie on either side of the minimum window size in the read model. 0x10000 + 1102 is
// 66638, which becomes 1102 if only the low 16 bits are kept.
const int32_t BOUNDARY_WORDS[] = {0, 1, -1, INT_MIN, INT_MAX, 199, 200, 0xFFFF, 0x10000, 0x10000 + 1102,
                                  4096, 100000, -200};
// Zero is absent because these go to the switches that must stay on.
const int32_t BOUNDARY_SWITCHES[] = {1, -1, INT_MIN, INT_MAX, 0xFFFF};
const uint32_t CAMERA_SIDES[] = {320, 240, 640, 480, 720, 540, 800, 600, 1024, 768, 1280, 720, 960, 1600, 1200};

const char *const GOOD_PATHS[] = {"C:\\Lorvane_Quellbrin", "C:\\Lorvane_Quellbrin\\fuzz",
                                  "C:\\Lorvane_Quellbrin\\fuzz\\no such folder"};
const char *const GOOD_FACES[] = {"Arial", "Courier New", "Tahoma", "No such face"};

// Folder names must not reach outside the test's prefix: no drive, no root, no
// parent, no separator; everything else, control characters and high bytes included.
unsigned char path_byte(FuzzRandom &random)
{
    // Zero is never drawn: it would end the path early, and strchr would match it against the
    // list's own terminator. 245 of the 255 candidates pass, so the loop ends quickly.
    for (;;) {
        unsigned char byte = (unsigned char)(1 + random.below(255));
        if (!strchr("\\/:.*?\"<>|", byte))
            return byte;
    }
}

bool is_text_row(int row)
{
    return setting_row(row)->type == REG_SZ;
}

std::vector<unsigned char> word_bytes(uint32_t word)
{
    std::vector<unsigned char> bytes(4);
    memcpy(bytes.data(), &word, 4);
    return bytes;
}

std::vector<unsigned char> double_bytes(double value)
{
    std::vector<unsigned char> bytes(8);
    memcpy(bytes.data(), &value, 8);
    return bytes;
}

std::vector<unsigned char> text_bytes(const std::string &text, bool with_zero)
{
    std::vector<unsigned char> bytes(text.begin(), text.end());
    if (with_zero)
        bytes.push_back(0);
    return bytes;
}

// `count` bytes fit for the value: safe folder bytes for the path, non-zero bytes
// when `non_zero`, anything otherwise.
std::vector<unsigned char> random_bytes(FuzzRandom &random, size_t count, int row, bool non_zero)
{
    std::vector<unsigned char> bytes(count);
    for (unsigned char &byte : bytes) {
        if (row == ROW_SCREENSHOT_PATH)
            byte = path_byte(random);
        else
            byte = (unsigned char)(non_zero ? 1 + random.below(255) : random.below(256));
    }
    return bytes;
}

DWORD other_type(FuzzRandom &random, DWORD own)
{
    for (;;) {
        DWORD type = REGISTRY_TYPES[random.below(sizeof REGISTRY_TYPES / sizeof REGISTRY_TYPES[0])];
        if (type != own)
            return type;
    }
}

// A sensible value of an integer setting, a resolution list entry or the list's count.
uint32_t valid_word(FuzzRandom &random, int row, int entry)
{
    // List entries arrive with row 0, so they are settled before any test of the row. Width and
    // height are drawn separately and need not form a usual pair.
    if (entry >= 0)
        return CAMERA_SIDES[random.below(sizeof CAMERA_SIDES / sizeof CAMERA_SIDES[0])];
    if (fuzz_keeps_on(row))
        return 1;
    if (row == ROW_CAMERA_INDEX)
        return 0;
    if (row == ROW_FRAMERATE)
        return 1 + random.below(20);   // the camera control panel's range
    if (row == ROW_RESOLUTION_COUNT)
        return random.below(RESOLUTION_CAPACITY + 1);
    // Drawn without regard to the stored count, so the index may point past the used part of the
    // list. The read model then selects 640 by 480.
    if (row == ROW_RESOLUTION_INDEX)
        return random.below(RESOLUTION_CAPACITY);
    if (random.chance(500))
        return (uint32_t)default_word(row);
    return random.below(1700);
}

// The value's bytes and type for `form`. `row` is the table row, or 0 for a
// resolution list entry; `size` the bytes the read takes.
void make_value(FuzzRandom &random, FuzzValue *value, int row, int entry, DWORD own_type, DWORD size)
{
    bool text = own_type == REG_SZ;
    bool keep_on = fuzz_keeps_on(row);
    value->type = own_type;
    switch (value->form) {
    case FORM_VALID:
        if (text) {
            const char *const *choices = row == ROW_SCREENSHOT_PATH ? GOOD_PATHS : GOOD_FACES;
            size_t count = row == ROW_SCREENSHOT_PATH ? sizeof GOOD_PATHS / sizeof GOOD_PATHS[0]
                                                       : sizeof GOOD_FACES / sizeof GOOD_FACES[0];
            // Half of the texts are stored without a final zero, which the read model expects the
            // reader to add.
            value->data = text_bytes(choices[random.below((uint32_t)count)], random.chance(500));
        } else if (own_type == REG_BINARY) {
            // A draw of 12345 gives 123.45 - 500 = -376.55; the range is -500 to 499.99.
            value->data = double_bytes(random.chance(500) ? 0.0 : (double)(int)random.below(100000) / 100.0 - 500.0);
        } else {
            value->data = word_bytes(valid_word(random, row, entry));
        }
        break;
    case FORM_BOUNDARY:
        if (text) {
            // Either an empty text or the longest that fits with its zero: for an 8-byte buffer,
            // seven equal letters.
            std::string extreme = random.chance(500) ? std::string() : std::string(size - 1, 'a' + random.below(26));
            value->data = text_bytes(extreme, random.chance(500));
        } else if (own_type == REG_BINARY) {
            const double extremes[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -0.0, 1e300,
                                       -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min()};
            value->data = double_bytes(extremes[random.below(sizeof extremes / sizeof extremes[0])]);
        } else if (keep_on) {
            value->data = word_bytes((uint32_t)BOUNDARY_SWITCHES[random.below(sizeof BOUNDARY_SWITCHES / sizeof(int32_t))]);
        } else {
            value->data = word_bytes((uint32_t)BOUNDARY_WORDS[random.below(sizeof BOUNDARY_WORDS / sizeof(int32_t))]);
        }
        break;
    case FORM_RANDOM:
        if (text)
            value->data = random_bytes(random, 1 + random.below(size - 1), row, true);
        else
            value->data = random_bytes(random, size, row, keep_on);
        break;
    // A short value replaces only the front of the live variable. A switch therefore gets at least
    // one byte and none that is zero, which makes it non-zero whatever it held before.
    case FORM_WRONG_TYPE:
        // No more bytes than fit; a text needs one left for its zero.
        value->type = other_type(random, own_type);
        if (text)
            value->data = random_bytes(random, random.below(size), row, false);
        else
            value->data = random_bytes(random, (keep_on ? 1 : 0) + random.below(keep_on ? size : size + 1), row,
                                       keep_on);
        break;
    case FORM_SHORTER:
        if (text)
            value->data = random_bytes(random, random.below(size), row, true);
        else
            value->data = random_bytes(random, (keep_on ? 1 : 0) + random.below(keep_on ? size - 1 : size), row,
                                       keep_on);
        break;
    case FORM_LONGER:
        if (text && random.chance(300)) {
            // Exactly the buffer, without a zero: no room left for the terminator.
            value->data = random_bytes(random, size, row, true);
        } else {
            if (random.chance(300))
                value->type = other_type(random, own_type);
            // A 4-byte value becomes 5 to 44 bytes long.
            value->data = random_bytes(random, size + 1 + random.below(text ? 100 : 40), row, true);
        }
        break;
    default:
        break;
    }
}

int pick_corrupt_form(FuzzRandom &random, bool missing_allowed)
{
    // FORM_LONGER is absent because it ends the read; generate_registry places it itself, at
    // stop_place only.
    static const int forms[] = {FORM_MISSING, FORM_BOUNDARY, FORM_RANDOM, FORM_WRONG_TYPE, FORM_SHORTER};
    for (;;) {
        int form = forms[random.below(sizeof forms / sizeof forms[0])];
        if (form != FORM_MISSING || missing_allowed)
            return form;
    }
}

// Entries alternate between X and Y of one resolution: entry 5 is the Y value of resolution 2.
std::string entry_name(int entry)
{
    char name[40];
    resolution_value_name(name, sizeof name, entry / 2, entry % 2 ? 'Y' : 'X');
    return name;
}

}  // namespace

bool fuzz_keeps_on(int row)
{
    for (int kept : KEPT_ON_ROWS)
        if (kept == row)
            return true;
    return false;
}

DWORD live_size(int row)
{
    return setting_read_size(setting_row(row));
}

// The pointer refers into values and may become invalid when the vector grows. Null means that the
// key does not hold the name.
const FuzzValue *FuzzRegistry::find(const std::string &name) const
{
    for (const FuzzValue &value : values)
        if (value.name == name)
            return &value;
    return nullptr;
}

std::string hex_bytes(const unsigned char *bytes, size_t count, size_t shown)
{
    std::string text;
    for (size_t i = 0; i < count && i < shown; ++i) {
        char pair[4];
        snprintf(pair, sizeof pair, "%s%02x", i ? " " : "", bytes[i]);
        text += pair;
    }
    if (count > shown)
        text += " ...";
    return text;
}

// The type is printed as a number: a REG_SZ value of 300 bytes that is too long for its setting
// starts with "type 1, 300 bytes (longer): ".
std::string FuzzRegistry::describe(const std::string &name) const
{
    const FuzzValue *value = find(name);
    if (!value)
        return "missing";
    char head[80];
    snprintf(head, sizeof head, "type %lu, %u bytes (%s): ", (unsigned long)value->type, (unsigned)value->data.size(),
             fuzz_form_name(value->form));
    return head + hex_bytes(value->data.data(), value->data.size());
}

FuzzRegistry generate_registry(uint64_t seed)
{
    FuzzRandom random(seed);
    FuzzRegistry registry;
    registry.seed = seed;
    static const uint32_t densities[] = {0, 20, 100, 300, 700, 1000};
    // Chosen once per key, so the settings and list entries range from no corrupt ones at 0, apart
    // from the one at stop_place, to corrupt ones everywhere at 1000.
    uint32_t density = densities[random.below(sizeof densities / sizeof densities[0])];
    // One value that ends the read, or none: everything before it is read, so the
    // later values still matter in most keys.
    int places = SETTINGS_ROW_COUNT + 2 * ENTRY_COUNT;
    int stop_place = random.chance(600) ? (int)random.below((uint32_t)places) : -1;
    bool refuse_a_write = random.chance(100);
    std::vector<std::string> missing_settings;

    for (int place = 0; place < places; ++place) {
        bool is_row = place < SETTINGS_ROW_COUNT;
        // Table rows count from 1 and list entries from 0; row 0 and entry -1 mark whichever does
        // not apply.
        int row = is_row ? place + 1 : 0;
        int entry = is_row ? -1 : place - SETTINGS_ROW_COUNT;
        FuzzValue value;
        value.name = is_row ? setting_row(row)->value_name : entry_name(entry);
        DWORD own_type = is_row ? setting_row(row)->type : REG_DWORD;
        DWORD size = is_row ? live_size(row) : 4;
        if (place == stop_place) {
            // A list entry the count asks for is missing: the read ends there too.
            value.form = !is_row && random.chance(500) ? FORM_MISSING : FORM_LONGER;
        } else if (random.chance(density)) {
            bool default_on = is_row && fuzz_keeps_on(row) && default_word(row) != 0;
            // A missing setting falls back to its default, so a switch may be missing only if that
            // default is on. A list entry has no default, and its absence would end the read.
            value.form = pick_corrupt_form(random, is_row && (!fuzz_keeps_on(row) || default_on));
        } else {
            value.form = FORM_VALID;
        }
        if (value.form != FORM_MISSING) {
            make_value(random, &value, row, entry, own_type, size);
            registry.values.push_back(value);
        } else if (is_row) {
            missing_settings.push_back(value.name);
        }
    }
    if (refuse_a_write && !missing_settings.empty())
        registry.refused_write = missing_settings[random.below((uint32_t)missing_settings.size())];
    // Values the plug-in does not know are left alone.
    for (int junk = random.chance(300) ? 1 + (int)random.below(2) : 0; junk > 0; --junk) {
        FuzzValue value;
        value.name = "Lorvane fuzz junk " + std::to_string(junk);
        value.form = FORM_RANDOM;
        value.type = REGISTRY_TYPES[random.below(sizeof REGISTRY_TYPES / sizeof REGISTRY_TYPES[0])];
        value.data = random_bytes(random, random.below(40), 0, false);
        registry.values.push_back(value);
    }
    return registry;
}

// Resolution list entries are not included; the read model asks for them only when the count is
// above 0.
FuzzRegistry primed_registry()
{
    FuzzRegistry registry;
    registry.seed = 0;
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        const SettingEntry *entry = setting_row(row);
        FuzzValue value;
        value.name = entry->value_name;
        value.form = FORM_VALID;
        value.type = entry->type;
        if (entry->type == REG_SZ) {
            value.data = text_bytes((const char *)entry->default_value, true);
        } else if (entry->type == REG_BINARY) {
            value.data = double_bytes(0.0);
        } else {
            int32_t word = default_word(row);
            if (fuzz_keeps_on(row) || row == ROW_WARNING_SHOWN_ENGLISH || row == ROW_WARNING_SHOWN_GERMAN)
                word = 1;
            value.data = word_bytes((uint32_t)word);
        }
        registry.values.push_back(value);
    }
    return registry;
}

LiveState zero_live_state()
{
    LiveState state = {};
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        std::vector<unsigned char> bytes(live_size(row), 0);
        if (row == ROW_POSITIONS_WND_WIDTH || row == ROW_POSITIONS_WND_HEIGHT)
            bytes = word_bytes((uint32_t)default_word(row));
        state.rows.push_back(bytes);
    }
    return state;
}

LiveState random_live_state(uint64_t seed)
{
    // The xor gives a stream different from the one generate_registry gets from the same seed, so
    // old and stored values are not drawn alike.
    FuzzRandom random(seed ^ 0x5DEECE66Dull);
    LiveState state;
    for (int row = 1; row <= SETTINGS_ROW_COUNT; ++row) {
        std::vector<unsigned char> bytes(live_size(row));
        for (unsigned char &byte : bytes)
            byte = (unsigned char)random.below(256);
        // The zero goes to a random place and the bytes after it stay random, so a read that
        // touches the rest of the buffer shows up in the comparison.
        if (is_text_row(row))
            bytes[random.below((uint32_t)bytes.size())] = 0;
        state.rows.push_back(bytes);
    }
    for (int i = 0; i < RESOLUTION_CAPACITY; ++i)
        state.resolutions[i] = {random.word(), random.word()};
    state.resolutions[RESOLUTION_CAPACITY] = {0, 0};
    state.selected = {random.word(), random.word()};
    state.working_diameter = (int32_t)random.word();
    state.read_sizes_only = random.chance(100);
    return state;
}

bool write_registry(const FuzzRegistry &registry, std::string *error)
{
    // The whole tree is deleted first because RegSetValueExA replaces only values of the same
    // name; leftovers would otherwise count as stored. On a first run there is no key, which is
    // not an error.
    LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Quellbrin");
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        *error = "cannot delete the settings key, error " + std::to_string(status);
        return false;
    }
    HKEY key;
    status = RegCreateKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL);
    if (status != ERROR_SUCCESS) {
        *error = "cannot create the settings key, error " + std::to_string(status);
        return false;
    }
    // A failure in the loop leaves the key partly filled, so the caller must not run a read
    // against it.
    for (const FuzzValue &value : registry.values) {
        // RegSetValueExA looks at the byte after a string-typed value that does not end
        // in a zero and counts one more when that byte is zero (Windows does the same),
        // so the byte after it is fixed and non-zero: the key holds exactly the
        // generated bytes, whatever lies behind them on the heap.
        std::vector<BYTE> data(value.data.begin(), value.data.end());
        data.push_back(0xFF);
        // The length is that of value.data, so the added byte is not stored. It also gives an
        // empty value a valid buffer pointer.
        status = RegSetValueExA(key, value.name.c_str(), 0, value.type, data.data(), (DWORD)value.data.size());
        if (status != ERROR_SUCCESS) {
            *error = "cannot write \"" + value.name + "\", error " + std::to_string(status);
            RegCloseKey(key);
            return false;
        }
    }
    RegCloseKey(key);
    return true;
}
