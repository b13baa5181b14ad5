// The measuring settings (rows 116 to 145 of the settings list): their group write
// and the conversion of their millimetre limits into the machine's unit.
#pragma once

// Stores every measuring setting through one key, in table order, stopping at the
// first failed write (which it has reported). 1 when all were written.
int put_reg_measure();
// Stores the calibration rows alone: count, image size, unit and both matrices.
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
