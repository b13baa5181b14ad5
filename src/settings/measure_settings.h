// The measuring settings (rows 116 to 182 of the settings list): their group write,
// the values they may hold, the stored calibrations and the conversion of their
// millimetre limits into the machine's unit.
#pragma once

// Stores every measuring setting through one key, in table order, stopping at the
// first failed write (which it has reported). 1 when all were written.
int put_reg_measure();
// Stores the calibration rows alone: count, image size, unit, both matrices and the
// lens they were taken with.
int put_reg_measure_calibrations();

enum { MEASURE_STORED_CALIBRATIONS = 2 };

// One stored calibration as its five rows hold it: the matrix, machine units per
// image pixel, and the Z it was taken at.
struct StoredCalibration {
    double xx, xy, yx, yy, z;
};

// The live values of stored calibration `index` (0 or 1; any other reads zeros and
// writes nothing).
void get_stored_calibration(int index, StoredCalibration *calibration);
void set_stored_calibration(int index, const StoredCalibration *calibration);

const double MILLIMETRES_PER_INCH = 25.4;

// A length limit stored in millimetres, in the machine's unit: divided by 25.4 when
// the host works in inches.
double machine_units_from_mm(double millimetres);

// The values the measuring settings may hold: LED and DRO numbers 0 (none) to
// MEASURE_NUMBER_MAX, the edge contrast 1 to 255 levels, the band width 1 to 99
// pixels, the snap's search along the arm 4 to 4000 pixels, the other limits above 0
// up to 1000 (the verified zero's tolerance and approach distance too, millimetres),
// the time the machine and the picture have to settle 0.1 to 60 seconds, the dwell after
// a stop 0 to 10 seconds, the DROs' jitter at rest 0 to 1 millimetre, the frames a
// measurement averages 1 to 10;
// the approach side an ApproachSide; "offset follows Z" 0 or 1, the offset's change per unit of Z at most 1
// either way (a camera leaning by 45 degrees), the Z the offsets hold at within 100000
// either way. The limits are checked again before every measurement, since an edited
// registry may hold anything.
enum {
    MEASURE_NUMBER_MAX = 65535,
    MEASURE_LEVELS_MAX = 255,
    MEASURE_BAND_WIDTH_MAX = 99,
    MEASURE_LIMIT_MAX = 1000,
    MEASURE_SEARCH_LENGTH_MIN = 4,
    MEASURE_SEARCH_LENGTH_MAX = 4000,
    MEASURE_OFFSET_CHANGE_MAX = 1,
    MEASURE_OFFSET_Z_MAX = 100000,
    MEASURE_SETTLE_LIMIT_MAX_S = 60,
    MEASURE_SETTLE_DWELL_MAX_S = 10,
    MEASURE_REST_TOLERANCE_MAX_MM = 1,
    MEASURE_FRAMES_AVERAGED_MAX = 10,
};
// The side the verified zero's every move ends from ("Lorvane Measure approach from"):
// the last stretch of each move runs from that side onto its point.
enum ApproachSide {
    APPROACH_NONE = 0,
    APPROACH_FROM_MINUS_X_MINUS_Y = 1,
    APPROACH_FROM_PLUS_X_MINUS_Y = 2,
    APPROACH_FROM_MINUS_X_PLUS_Y = 3,
    APPROACH_FROM_PLUS_X_PLUS_Y = 4,
};
const double MEASURE_SETTLE_LIMIT_MIN_S = 0.1;
bool measure_setting_valid(int row, double value);
// An LED or DRO number setting of `row` when usable, otherwise 0 (none).
int measure_number(int row);
// Every limit as the tool window's fields accept it, and the dwell shorter than the
// settle time limit.
bool measure_limits_usable();
// Every row of rows[0..count) holds a value measure_setting_valid takes.
bool measure_rows_valid(const int *rows, int count);

// The stored calibrations in the machine's unit: false for values a registry edit or
// an old version left that are no matrix (the count, a unit, a number that is none, a
// matrix without inverse). `calibrations` has room for MEASURE_STORED_CALIBRATIONS.
bool stored_calibrations_in_machine_units(StoredCalibration *calibrations, int *count);
