#pragma once

#include <string>

// Width and height from a JPEG file's frame header; false when the file is not a
// JPEG or has no frame header.
bool jpeg_size(const std::string &path, int *width, int *height);
