#pragma once

// Writes "%s\Performance" in the screenshot folder anew with the three timing maxima;
// skipped silently when the name does not fit or the file cannot be created.
void write_performance_file();
