#pragma once

// The full save: writes every setting that no group or single store writes, and the
// positions window's rectangle while that window is shown. Stops at the first failed
// write, which it has reported.
void put_reg_prog();
