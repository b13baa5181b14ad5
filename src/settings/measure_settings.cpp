#include "settings/measure_settings.h"

#include "common/count_of.h"
#include "common/host_access.h"
#include "settings/registry_store.h"

#include <math.h>

static const int CALIBRATION_ROWS[] = {
    ROW_MEASURE_CALIBRATIONS,      ROW_MEASURE_CALIBRATION_WIDTH, ROW_MEASURE_CALIBRATION_HEIGHT,
    ROW_MEASURE_CALIBRATION_UNITS, ROW_MEASURE_CALIBRATION_1_XX,  ROW_MEASURE_CALIBRATION_1_XY,
    ROW_MEASURE_CALIBRATION_1_YX,  ROW_MEASURE_CALIBRATION_1_YY,  ROW_MEASURE_CALIBRATION_1_Z,
    ROW_MEASURE_CALIBRATION_2_XX,  ROW_MEASURE_CALIBRATION_2_XY,  ROW_MEASURE_CALIBRATION_2_YX,
    ROW_MEASURE_CALIBRATION_2_YY,  ROW_MEASURE_CALIBRATION_2_Z,   ROW_MEASURE_CALIBRATION_LENS,
    ROW_MEASURE_CALIBRATION_FOCUS, ROW_MEASURE_CALIBRATION_ZOOM,
};

int put_reg_measure()
{
    int rows[MEASURE_ROW_COUNT];
    for (int i = 0; i < MEASURE_ROW_COUNT; ++i)
        rows[i] = FIRST_MEASURE_ROW + i;
    return store_settings(rows, MEASURE_ROW_COUNT);
}

int put_reg_measure_calibrations()
{
    return store_settings(CALIBRATION_ROWS, COUNT_OF(CALIBRATION_ROWS));
}

// The five rows of each stored calibration, in the order of StoredCalibration.
static const int STORED_CALIBRATION_ROWS[MEASURE_STORED_CALIBRATIONS][5] = {
    {ROW_MEASURE_CALIBRATION_1_XX, ROW_MEASURE_CALIBRATION_1_XY, ROW_MEASURE_CALIBRATION_1_YX,
     ROW_MEASURE_CALIBRATION_1_YY, ROW_MEASURE_CALIBRATION_1_Z},
    {ROW_MEASURE_CALIBRATION_2_XX, ROW_MEASURE_CALIBRATION_2_XY, ROW_MEASURE_CALIBRATION_2_YX,
     ROW_MEASURE_CALIBRATION_2_YY, ROW_MEASURE_CALIBRATION_2_Z},
};

static double &stored_value(int index, int field)
{
    return *static_cast<double *>(setting_row(STORED_CALIBRATION_ROWS[index][field])->live);
}

void get_stored_calibration(int index, StoredCalibration *calibration)
{
    *calibration = StoredCalibration();
    if (index < 0 || index >= MEASURE_STORED_CALIBRATIONS)
        return;
    calibration->xx = stored_value(index, 0);
    calibration->xy = stored_value(index, 1);
    calibration->yx = stored_value(index, 2);
    calibration->yy = stored_value(index, 3);
    calibration->z = stored_value(index, 4);
}

void set_stored_calibration(int index, const StoredCalibration *calibration)
{
    if (index < 0 || index >= MEASURE_STORED_CALIBRATIONS)
        return;
    stored_value(index, 0) = calibration->xx;
    stored_value(index, 1) = calibration->xy;
    stored_value(index, 2) = calibration->yx;
    stored_value(index, 3) = calibration->yy;
    stored_value(index, 4) = calibration->z;
}

double machine_units_from_mm(double millimetres)
{
    return host_works_in_inches() ? millimetres / MILLIMETRES_PER_INCH : millimetres;
}

bool measure_setting_valid(int row, double value)
{
    switch (row) {
    case ROW_MEASURE_MIN_CONTRAST:
        return value >= 1 && value <= MEASURE_LEVELS_MAX;
    case ROW_MEASURE_BAND_WIDTH:
        return value >= 1 && value <= MEASURE_BAND_WIDTH_MAX;
    case ROW_MEASURE_SEARCH_LENGTH:
        return value >= MEASURE_SEARCH_LENGTH_MIN && value <= MEASURE_SEARCH_LENGTH_MAX;
    case ROW_MEASURE_FRAMES_AVERAGED:
        return value >= 1 && value <= MEASURE_FRAMES_AVERAGED_MAX;
    case ROW_MEASURE_SETTLE_LIMIT_S:
        return value >= MEASURE_SETTLE_LIMIT_MIN_S && value <= MEASURE_SETTLE_LIMIT_MAX_S;
    case ROW_MEASURE_SETTLE_DWELL_S:
        return value >= 0 && value <= MEASURE_SETTLE_DWELL_MAX_S;
    case ROW_MEASURE_REST_TOLERANCE_MM:
        return value >= 0 && value <= MEASURE_REST_TOLERANCE_MAX_MM;
    case ROW_MEASURE_MAX_RESIDUAL_PIXELS:
    case ROW_MEASURE_BORE_MAX_RESIDUAL_MM:
    case ROW_MEASURE_MIN_Z_STEP_MM:
    case ROW_MEASURE_VERIFY_TOLERANCE_MM:
    case ROW_MEASURE_APPROACH_DISTANCE_MM:
        return value > 0 && value <= MEASURE_LIMIT_MAX;
    case ROW_MEASURE_APPROACH_FROM:
        return value >= APPROACH_NONE && value <= APPROACH_FROM_PLUS_X_PLUS_Y;
    case ROW_MEASURE_OFFSET_FOLLOWS_Z:
        return value == 0 || value == 1;
    case ROW_MEASURE_OFFSET_CHANGE_X:
    case ROW_MEASURE_OFFSET_CHANGE_Y:
        return value >= -MEASURE_OFFSET_CHANGE_MAX && value <= MEASURE_OFFSET_CHANGE_MAX;
    case ROW_MEASURE_OFFSET_Z:
        return value >= -MEASURE_OFFSET_Z_MAX && value <= MEASURE_OFFSET_Z_MAX;
    default:
        return value >= 0 && value <= MEASURE_NUMBER_MAX;
    }
}

int measure_number(int row)
{
    int number = setting_word(row);
    return number >= 1 && number <= MEASURE_NUMBER_MAX ? number : 0;
}

bool measure_rows_valid(const int *rows, int count)
{
    for (int i = 0; i < count; ++i) {
        const SettingEntry *entry = setting_row(rows[i]);
        double value =
            entry->type == REG_DWORD ? (double)setting_word(rows[i]) : *static_cast<const double *>(entry->live);
        if (!measure_setting_valid(rows[i], value))
            return false;
    }
    return true;
}

bool measure_limits_usable()
{
    static const int rows[] = {ROW_MEASURE_MIN_CONTRAST, ROW_MEASURE_BAND_WIDTH, ROW_MEASURE_MAX_RESIDUAL_PIXELS,
                               ROW_MEASURE_BORE_MAX_RESIDUAL_MM, ROW_MEASURE_MIN_Z_STEP_MM, ROW_MEASURE_SEARCH_LENGTH,
                               ROW_MEASURE_SETTLE_LIMIT_S, ROW_MEASURE_FRAMES_AVERAGED, ROW_MEASURE_SETTLE_DWELL_S,
                               ROW_MEASURE_REST_TOLERANCE_MM};
    // A dwell as long as the time limit would let no measurement settle.
    return measure_rows_valid(rows, COUNT_OF(rows)) &&
           g_settings.measure_settle_dwell_s < g_settings.measure_settle_limit_s;
}

// The factor from a length stored in `units` to the machine's unit now.
static double unit_factor(int units)
{
    int now = host_works_in_inches() ? UNITS_INCH : UNITS_MM;
    if (units == now)
        return 1;
    return now == UNITS_INCH ? 1 / MILLIMETRES_PER_INCH : MILLIMETRES_PER_INCH;
}

bool stored_calibrations_in_machine_units(StoredCalibration *calibrations, int *count)
{
    *count = 0;
    int stored = g_settings.measure_calibrations;
    int units = g_settings.measure_calibration_units;
    if (stored == 0)
        return true;
    if (stored < 0 || stored > MEASURE_STORED_CALIBRATIONS || (units != UNITS_MM && units != UNITS_INCH))
        return false;
    const double factor = unit_factor(units);
    for (int i = 0; i < stored; ++i) {
        StoredCalibration c;
        get_stored_calibration(i, &c);
        const double det = c.xx * c.yy - c.xy * c.yx;
        if (!isfinite(c.xx) || !isfinite(c.xy) || !isfinite(c.yx) || !isfinite(c.yy) || !isfinite(c.z) || !isfinite(det) ||
            det == 0)
            return false;
        calibrations[i] = {c.xx * factor, c.xy * factor, c.yx * factor, c.yy * factor, c.z * factor};
    }
    *count = stored;
    return true;
}
