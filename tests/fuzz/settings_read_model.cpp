/*
 * Predicts what a full settings read does with a generated registry: the live values it leaves,
 * the settings it creates from defaults and the report it stops with. run goes through the row
 * lists in a fixed order and sends each value through visit; the first failure calls stop, and the
 * later steps are skipped with their live values unchanged. The model takes values from the
 * FuzzRegistry, but asks the real key for those stored with a string type, so write_registry must
 * have written the same registry beforehand.
 */
#include "settings_read_model.h"

#include "registry_helpers.h"
#include "settings/registry_store.h"
#include "system_text.h"

#include <string.h>

namespace {

// The full read's order, by table number, as the settings store is specified.
const int FIRST_ROWS[] = {1, 17, 18, 19, 20, 21, 22, 23, 25, 98, 95, 24, 96, 53, 54, 55, 56, 57};
const int SIZE_ROWS[] = {31, 32, 35, 36};
const int POSITION_ROWS[] = {29, 30, 31, 32, 33, 34, 35, 36, 73, 74, 37, 38, 39, 40};
const int LIST_ROWS[] = {93, 94};
const int DRAWING_ROWS[] = {27, 28, 44, 45, 5, 109, 110, 112, 113};
const int REMAINING_ROWS[] = {41, 46, 47, 48, 49, 50, 51, 67, 68, 69, 70, 71, 72, 26, 52, 2, 3, 4, 6, 7, 8, 9, 10,
                              11, 14, 12, 13, 15, 16, 62, 63, 64, 65, 61, 58, 42, 43, 66, 90, 77, 78, 79, 80, 81, 82,
                              83, 84, 85, 86, 87, 88, 89, 92, 91, 103, 104, 105, 111, 97, 99, 100, 101, 102, 106,
                              107, 108, 114, 115};
const int RAISED_ROWS[] = {31, 35, 32, 36};
enum { MINIMUM_WINDOW_SIZE = 200 };

// The ANSI registry functions convert these types between code pages and may return other bytes
// than were stored, so visit cannot predict them by copying.
bool is_string_type(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

int32_t word_of(const std::vector<unsigned char> &bytes)
{
    int32_t word;
    memcpy(&word, bytes.data(), sizeof word);
    return word;
}

void set_word(std::vector<unsigned char> *bytes, int32_t word)
{
    memcpy(bytes->data(), &word, sizeof word);
}

// Serves one run: outcome_ is not reset, and state_ is the caller's object, changed in place as
// values are read.
class ReadModel {
public:
    ReadModel(const FuzzRegistry &registry, LiveState *state) : registry_(registry), state_(*state) {}
    ReadOutcome run();

private:
    // One value into `live` (its size is the bytes read); false ends the read.
    bool visit(const std::string &name, const SettingEntry *entry, std::vector<unsigned char> *live);
    bool rows(const int *numbers, int count);
    void stop(const std::string &name, int kind, const std::string &report);
    // Looks at the live language at the moment of the call, so a stop at row 1 itself is still
    // reported in the language set before the read.
    bool german() const { return word_of(state_.rows[0]) == 0; }

    const FuzzRegistry &registry_;
    LiveState &state_;
    ReadOutcome outcome_{};
    HKEY key_ = NULL;
};

void ReadModel::stop(const std::string &name, int kind, const std::string &report)
{
    outcome_.reported = true;
    outcome_.kind = kind;
    outcome_.german = german();
    outcome_.report = report;
    outcome_.stopped_at = name;
}

bool ReadModel::visit(const std::string &name, const SettingEntry *entry, std::vector<unsigned char> *live)
{
    DWORD capacity = (DWORD)live->size();
    const FuzzValue *stored = registry_.find(name);
    if (!stored) {
        if (!entry) {
            stop(name, REPORT_ENTRY_MISSING, "Registry value \"" + name + "\" not found");
            return false;
        }
        if (name == registry_.refused_write) {
            stop(name, REPORT_WRITE_REFUSED, system_text(ERROR_ACCESS_DENIED));
            return false;
        }
        // The default must provide capacity readable bytes, for texts the whole buffer and not
        // only the characters up to the zero.
        const unsigned char *fallback = static_cast<const unsigned char *>(entry->default_value);
        live->assign(fallback, fallback + capacity);
        outcome_.created.push_back({name, entry->type, *live});
        return true;
    }
    // Work on a copy, so a failed read leaves the live value alone. A short value replaces only
    // the front: aa bb over 11 22 33 44 gives aa bb 33 44.
    std::vector<unsigned char> copy = *live;
    DWORD size = capacity;
    LONG status;
    if (is_string_type(stored->type)) {
        status = RegQueryValueExA(key_, name.c_str(), NULL, NULL, copy.data(), &size);
    } else if (stored->data.size() > capacity) {
        status = ERROR_MORE_DATA;
    } else {
        memcpy(copy.data(), stored->data.data(), stored->data.size());
        size = (DWORD)stored->data.size();
        status = ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) {
        stop(name, status == ERROR_MORE_DATA ? REPORT_TOO_LONG : REPORT_OTHER, system_text((DWORD)status));
        return false;
    }
    // A text ends after its stored bytes; one that fills the whole buffer without a
    // zero has no room for it and is refused as too long.
    if (entry && entry->type == REG_SZ) {
        // For the three bytes abc stored as REG_BINARY, size is 3 and copy[3] becomes 0; the bytes
        // behind it keep their earlier contents.
        if (size < capacity) {
            copy[size] = 0;
        } else if (!memchr(copy.data(), 0, capacity)) {
            stop(name, REPORT_TOO_LONG, system_text(ERROR_MORE_DATA));
            return false;
        }
    }
    *live = copy;
    return true;
}

bool ReadModel::rows(const int *numbers, int count)
{
    for (int i = 0; i < count; ++i) {
        const SettingEntry *entry = setting_row(numbers[i]);
        if (!visit(entry->value_name, entry, &state_.rows[numbers[i] - 1]))
            return false;
    }
    return true;
}

#define ROWS(list) rows(list, (int)(sizeof list / sizeof list[0]))

ReadOutcome ReadModel::run()
{
    outcome_.result = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS)
        key_ = NULL;
    bool read = ROWS(FIRST_ROWS);
    if (read && state_.read_sizes_only) {
        read = ROWS(SIZE_ROWS);
        // The flag is cleared only after all four sizes were read, so a stop among them leaves it
        // set.
        if (read)
            state_.read_sizes_only = false;
    } else if (read && word_of(state_.rows[ROW_REMEMBER_WINDOW_POSITION - 1]) != 0) {
        read = ROWS(POSITION_ROWS);
    }
    read = read && ROWS(LIST_ROWS);
    if (read) {
        std::vector<unsigned char> &count_bytes = state_.rows[ROW_RESOLUTION_COUNT - 1];
        // A count that is too large is cut in the live value too, which the index check below
        // relies on. A negative count stays and gives no entries.
        if (word_of(count_bytes) > RESOLUTION_CAPACITY)
            set_word(&count_bytes, RESOLUTION_CAPACITY);
        int count = word_of(count_bytes);
        for (int i = 0; read && i < count; ++i) {
            for (int axis = 0; read && axis < 2; ++axis) {
                uint32_t *side = axis ? &state_.resolutions[i].height : &state_.resolutions[i].width;
                // Starts from the old value, so a short entry keeps the remaining bytes and a
                // failed one writes back what was there.
                std::vector<unsigned char> bytes(4);
                memcpy(bytes.data(), side, 4);
                char name[40];
                resolution_value_name(name, sizeof name, i, axis ? 'Y' : 'X');
                read = visit(name, nullptr, &bytes);
                memcpy(side, bytes.data(), 4);
            }
        }
    }
    if (read) {
        int index = word_of(state_.rows[ROW_RESOLUTION_INDEX - 1]);
        // With a count of 3, index 2 selects the last entry and 3 falls back to 640 by 480, as
        // does a negative index.
        if (index >= 0 && index < word_of(state_.rows[ROW_RESOLUTION_COUNT - 1]))
            state_.selected = state_.resolutions[index];
        else
            state_.selected = {640, 480};
        read = ROWS(DRAWING_ROWS);
    }
    if (read) {
        state_.working_diameter = word_of(state_.rows[ROW_CIRCLE_DIAMETER - 1]);
        read = ROWS(REMAINING_ROWS);
    }
    // The measuring settings follow all the original ones, in table order.
    for (int row = FIRST_MEASURE_ROW; read && row <= SETTINGS_ROW_COUNT; ++row)
        read = rows(&row, 1);
    if (read) {
        for (int row : RAISED_ROWS) {
            std::vector<unsigned char> &size = state_.rows[row - 1];
            // The comparison is unsigned: 199 becomes 200, but -200 counts as 4294967096 and
            // stays. Sizes that this read skipped are raised as well.
            if ((uint32_t)word_of(size) < MINIMUM_WINDOW_SIZE)
                set_word(&size, MINIMUM_WINDOW_SIZE);
        }
        outcome_.result = 1;
    }
    if (key_)
        RegCloseKey(key_);
    return outcome_;
}

}  // namespace

ReadOutcome model_full_read(const FuzzRegistry &registry, LiveState *state)
{
    return ReadModel(registry, state).run();
}
