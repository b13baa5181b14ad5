// The workshop channel: how a simulated machine tells the virtual camera where the
// camera stands and what it looks at. It is a named shared memory block,
// WORKSHOP_CHANNEL_NAME, of one WorkshopChannel, created and written by the machine
// (the stand-in host) and read by the camera at every frame. Any program may be the
// machine: create the mapping (CreateFileMappingA on INVALID_HANDLE_VALUE, read and
// write, sizeof(WorkshopChannel) bytes), fill `scene`, set `magic` and `version`, and
// write the position as below. Without the block, or with another magic or version,
// the camera shows its moving test pattern.
//
// Writing (one writer): add 1 to `sequence` (it turns odd), write `position` and
// `scene`, add 1 again (even). Reading: read `sequence`, copy, read it again; the copy
// holds when both reads are the same even number, otherwise read again
// (workshop_channel_read does it). The camera adds 1 to `frames_rendered` after every
// frame it drew from the channel, so that the machine can wait for a picture taken
// after a move.
//
// Every length is in millimetres and every angle in degrees, whatever units the
// machine's display uses; positions are machine coordinates.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "workshop_scene.h"

#define WORKSHOP_CHANNEL_NAME "Local\\LorvaneWorkshopMachine"

enum : uint32_t {
    WORKSHOP_CHANNEL_MAGIC = 0x3153574C,   // "LWS1" in memory order
    WORKSHOP_CHANNEL_VERSION = 2,     // 2: the look has the lens blur
};

struct WorkshopChannel {
    uint32_t magic;
    uint32_t version;
    volatile LONG sequence;          // odd while the machine writes
    volatile LONG frames_rendered;   // counted by the camera
    // Where the spindle really is (after backlash and ringing): X, Y, Z, A, B, C.
    double position[6];
    WorkshopScene scene;
};

// What the camera reads: one consistent copy of the position and the scene.
struct WorkshopSnapshot {
    double position[6];
    WorkshopScene scene;
};

// The machine's side: creates the block (or opens the one there is) and marks it
// valid with `scene` and `position`; NULL when it cannot be created.
WorkshopChannel *workshop_channel_create(const WorkshopScene &scene, const double position[6]);
void workshop_channel_write(WorkshopChannel *channel, const WorkshopScene &scene, const double position[6]);
// Marks the block invalid and closes this program's view of it.
void workshop_channel_close(WorkshopChannel *channel);

// The camera's side: the block when a machine has created it, NULL otherwise. The
// view stays valid until workshop_channel_release.
WorkshopChannel *workshop_channel_open();
void workshop_channel_release(WorkshopChannel *channel);
// A consistent copy; false when the block is not (or no longer) a valid channel.
bool workshop_channel_read(const WorkshopChannel *channel, WorkshopSnapshot *snapshot);
void workshop_channel_count_frame(WorkshopChannel *channel);
