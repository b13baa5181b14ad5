// The processor features the image handling relies on.
#pragma once

#include <stddef.h>

enum { PROCESSOR_NO_SSE = 1, PROCESSOR_NO_SSE2 = 2, PROCESSOR_NO_MMX = 4, PROCESSOR_TEXT_SIZE = 128 };

// The features this processor lacks, as PROCESSOR_NO_* bits.
unsigned missing_processor_features();
// The warning for the missing features of `mask`, one line each in the order SSE,
// SSE2, MMX, in the current language. Returns 0 when nothing is missing.
int processor_warning_text(unsigned mask, char *text, size_t size);
