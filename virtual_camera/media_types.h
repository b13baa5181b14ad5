// The media types of the camera's output pin: 24-bit RGB frames, bottom row first (a
// DIB), described by a VIDEOINFOHEADER. Every AM_MEDIA_TYPE handed out is allocated
// with CoTaskMemAlloc, as DirectShow's callers free it.
#pragma once

#include <windows.h>

#include <dshow.h>

struct FrameFormat {
    int width;
    int height;
    REFERENCE_TIME frame_time;   // 100 ns units per frame
};

const REFERENCE_TIME UNITS_PER_SECOND = 10000000;

// Bytes of one frame: rows padded to 4 bytes, as in a DIB.
long frame_stride(const FrameFormat &format);
long frame_bytes(const FrameFormat &format);

// Bits per second of `frames_per_second` frames of `format`, cut to what a LONG holds
// (the largest sizes at the highest rates exceed it).
LONG bits_per_second(const FrameFormat &format, LONGLONG frames_per_second);

// Fills `type` (format block from CoTaskMemAlloc); false when out of memory.
bool fill_media_type(AM_MEDIA_TYPE *type, const FrameFormat &format);
AM_MEDIA_TYPE *new_media_type(const FrameFormat &format);   // NULL when out of memory
bool copy_media_type(AM_MEDIA_TYPE *target, const AM_MEDIA_TYPE *source);
void free_media_type(AM_MEDIA_TYPE *type);       // the contents only
void delete_media_type(AM_MEDIA_TYPE *type);     // contents and structure

// The frame format `type` describes, if it is one this camera can deliver in
// principle (video, RGB24, VIDEOINFOHEADER, bottom-up, 24 bits uncompressed); a zero
// frame time is left zero.
bool read_frame_format(const AM_MEDIA_TYPE *type, FrameFormat *format);
// Whether `type` asks for what `partial` leaves open or names: GUID_NULL fields of
// `partial` match anything.
bool matches_partial_type(const AM_MEDIA_TYPE *type, const AM_MEDIA_TYPE *partial);
