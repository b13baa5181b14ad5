#include "media_types.h"

#include <string.h>

#include <uuids.h>

long frame_stride(const FrameFormat &format)
{
    return ((long)format.width * 3 + 3) & ~3L;
}

long frame_bytes(const FrameFormat &format)
{
    return frame_stride(format) * format.height;
}

LONG bits_per_second(const FrameFormat &format, LONGLONG frames_per_second)
{
    const LONGLONG bits = frame_bytes(format) * 8LL * frames_per_second;
    return bits > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)bits;
}

bool fill_media_type(AM_MEDIA_TYPE *type, const FrameFormat &format)
{
    memset(type, 0, sizeof *type);
    VIDEOINFOHEADER *video = (VIDEOINFOHEADER *)CoTaskMemAlloc(sizeof(VIDEOINFOHEADER));
    if (!video)
        return false;
    memset(video, 0, sizeof *video);
    const long bytes = frame_bytes(format);
    video->AvgTimePerFrame = format.frame_time;
    if (format.frame_time > 0)
        video->dwBitRate = (DWORD)bits_per_second(format, UNITS_PER_SECOND / format.frame_time);
    BITMAPINFOHEADER *header = &video->bmiHeader;
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = format.width;
    header->biHeight = format.height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = (DWORD)bytes;

    type->majortype = MEDIATYPE_Video;
    type->subtype = MEDIASUBTYPE_RGB24;
    type->bFixedSizeSamples = TRUE;
    type->bTemporalCompression = FALSE;
    type->lSampleSize = (ULONG)bytes;
    type->formattype = FORMAT_VideoInfo;
    type->cbFormat = sizeof(VIDEOINFOHEADER);
    type->pbFormat = (BYTE *)video;
    return true;
}

AM_MEDIA_TYPE *new_media_type(const FrameFormat &format)
{
    AM_MEDIA_TYPE *type = (AM_MEDIA_TYPE *)CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE));
    if (type && !fill_media_type(type, format)) {
        CoTaskMemFree(type);
        return NULL;
    }
    return type;
}

bool copy_media_type(AM_MEDIA_TYPE *target, const AM_MEDIA_TYPE *source)
{
    *target = *source;
    target->pbFormat = NULL;
    target->cbFormat = 0;
    if (source->cbFormat && source->pbFormat) {
        target->pbFormat = (BYTE *)CoTaskMemAlloc(source->cbFormat);
        if (!target->pbFormat) {
            target->pUnk = NULL;
            return false;
        }
        memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
        target->cbFormat = source->cbFormat;
    }
    if (target->pUnk)
        target->pUnk->AddRef();
    return true;
}

void free_media_type(AM_MEDIA_TYPE *type)
{
    if (type->pbFormat)
        CoTaskMemFree(type->pbFormat);
    type->pbFormat = NULL;
    type->cbFormat = 0;
    if (type->pUnk)
        type->pUnk->Release();
    type->pUnk = NULL;
}

void delete_media_type(AM_MEDIA_TYPE *type)
{
    if (!type)
        return;
    free_media_type(type);
    CoTaskMemFree(type);
}

bool read_frame_format(const AM_MEDIA_TYPE *type, FrameFormat *format)
{
    if (!type || type->majortype != MEDIATYPE_Video || type->subtype != MEDIASUBTYPE_RGB24 ||
        type->formattype != FORMAT_VideoInfo || type->cbFormat < sizeof(VIDEOINFOHEADER) || !type->pbFormat)
        return false;
    const VIDEOINFOHEADER *video = (const VIDEOINFOHEADER *)type->pbFormat;
    const BITMAPINFOHEADER &header = video->bmiHeader;
    if (header.biBitCount != 24 || header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0 ||
        video->AvgTimePerFrame < 0)
        return false;
    format->width = header.biWidth;
    format->height = header.biHeight;
    format->frame_time = video->AvgTimePerFrame;
    return true;
}

bool matches_partial_type(const AM_MEDIA_TYPE *type, const AM_MEDIA_TYPE *partial)
{
    if (!partial)
        return true;
    return (partial->majortype == GUID_NULL || partial->majortype == type->majortype) &&
           (partial->subtype == GUID_NULL || partial->subtype == type->subtype) &&
           (partial->formattype == GUID_NULL || partial->formattype == type->formattype);
}
