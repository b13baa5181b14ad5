#include "settings/measure_settings.h"

#include "common/count_of.h"
#include "common/host_access.h"
#include "settings/registry_store.h"


static const int CALIBRATION_ROWS[] = {
    ROW_MEASURE_CALIBRATIONS,      ROW_MEASURE_CALIBRATION_WIDTH, ROW_MEASURE_CALIBRATION_HEIGHT,
    ROW_MEASURE_CALIBRATION_UNITS, ROW_MEASURE_CALIBRATION_1_XX,  ROW_MEASURE_CALIBRATION_1_XY,
    ROW_MEASURE_CALIBRATION_1_YX,  ROW_MEASURE_CALIBRATION_1_YY,  ROW_MEASURE_CALIBRATION_1_Z,
    ROW_MEASURE_CALIBRATION_2_XX,  ROW_MEASURE_CALIBRATION_2_XY,  ROW_MEASURE_CALIBRATION_2_YX,
    ROW_MEASURE_CALIBRATION_2_YY,  ROW_MEASURE_CALIBRATION_2_Z,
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
