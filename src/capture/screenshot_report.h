// A screenshot the frame cycle could not write is reported on the host's thread:
// the worker never shows a message box.
#pragma once

#include "capture/jpeg_file.h"

// Notes the failure to write `file` (any thread). Until it has been reported, later
// failures are not noted: the first one says what is wrong.
void note_screenshot_failure(const char *file, const JpegFailure &failure);
// Shows the noted failure, if any: the system's text for its error code, captioned
// "Screenshot: " with the failed step and the file. Host's thread only.
void report_screenshot_failure();
