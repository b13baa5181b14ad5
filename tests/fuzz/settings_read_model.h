// What a full read of a generated key must do, worked out from the rules of the
// settings store rather than by running it: the rows it visits in the stated order,
// the live bytes each value leaves, the one report that ends a read early, and the
// values it creates from their defaults. How many bytes a query of a given size
// copies out of a stored text is the system's business (its code-page conversion),
// so for text values the model asks the registry itself, with the same buffer.
#pragma once

#include "settings_fuzz.h"

#include <string>
#include <vector>

struct CreatedValue {
    std::string name;
    DWORD type;
    std::vector<unsigned char> data;
};

// Why a read ended early.
enum ReadReport { REPORT_NONE, REPORT_TOO_LONG, REPORT_ENTRY_MISSING, REPORT_WRITE_REFUSED, REPORT_OTHER };

struct ReadOutcome {
    int result;                      // what get_reg_prog returns
    bool reported;                   // one error box was shown
    int kind;                        // ReadReport
    bool german;                     // ... in German ("Lorvane FEHLER")
    std::string report;              // its text
    std::string stopped_at;          // the value that ended the read, "" when none did
    std::vector<CreatedValue> created;
};

// Works the read through `state`, which then holds the live values the read leaves.
// Needs the key written and not yet read by the plug-in.
ReadOutcome model_full_read(const FuzzRegistry &registry, LiveState *state);
