/*
 * Reads a whole file into memory and walks its JPEG segments until one gives the picture's size.
 */
#include "jpeg_size.h"

#include <stdio.h>

#include <vector>

bool jpeg_size(const std::string &path, int *width, int *height)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<unsigned char> data;
    unsigned char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(file);
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    // Leaves enough bytes for the size fields read below, up to at + 8.
    while (at + 9 < data.size()) {
        if (data[at] != 0xFF)
            return false;
        unsigned char marker = data[at + 1];
        // Big-endian, and counting its own two bytes but not the marker: 00 10 is 16, so the next
        // segment starts 18 bytes on.
        size_t length = (size_t)data[at + 2] << 8 | data[at + 3];
        // Start-of-frame markers carry the picture's size.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            *height = data[at + 5] << 8 | data[at + 6];
            *width = data[at + 7] << 8 | data[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}
