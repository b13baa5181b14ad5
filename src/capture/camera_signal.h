// Whether the camera is still delivering, as the frame cycle sees it. A camera that
// is unplugged or whose driver hangs may go on answering with no frame, or with the
// same frame again and again; after a second of that, or at once when the system
// reports a capture device removed, the signal counts as lost: the picture is shown
// greyed with "No camera signal", and the camera is opened again every few seconds,
// by its identity where the numbers may have changed, until frames return.
#pragma once

#include "capture/camera_device.h"

#include <windows.h>

// At every opening of the camera number `index` (host's thread, before the worker
// draws): remembers which camera it is and starts watching afresh.
void signal_watch_start(int index);
// The identity of the camera watched since the last opening ("" when it is not known).
const char *watched_camera_identity();
// One cycle's grab, with its frame or NULL when none came; 1 when it is a new frame.
int signal_frame_arrived(const CameraFrame *frame);
// Frame cycles without a new frame for over a second, or the device removed since
// the last one.
int signal_lost();
// The system reports a capture device removed (WM_DEVICECHANGE, host's thread):
// `device` is its path as reported, or NULL when it is not known.
void signal_device_removed(const char *device);
// Whether the removal of `device` (NULL: not known) may be that of the camera with
// `identity`: the same device instance, or either not known by its device path.
int removal_concerns_camera(const char *device, const char *identity);
// While the signal is lost, and a few seconds after the last attempt: releases the
// capture and opens the same camera again (worker, under the cycle lock). A failed
// attempt posts CAMERA_REOPEN_FAILED_MESSAGE to the camera frame window once while
// the signal stays lost, so that its window thread reports it once.
void signal_reopen_when_due();

// Posted to the camera frame window: opening the camera again has failed.
enum { CAMERA_REOPEN_FAILED_MESSAGE = WM_APP + 0x4C };
