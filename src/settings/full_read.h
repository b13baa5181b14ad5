#pragma once

// The full read: loads every stored setting into its live variable, creating missing
// values from their defaults; 1 when every value it visited was read. Reports its
// own failures; no caller acts on the result.
int get_reg_prog();
