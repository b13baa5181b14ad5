#include "workshop_channel.h"

#include <string.h>

namespace {

void write_contents(WorkshopChannel *channel, const WorkshopScene &scene, const double position[6])
{
    InterlockedIncrement(&channel->sequence);   // odd: being written
    MemoryBarrier();
    memcpy(channel->position, position, sizeof channel->position);
    channel->scene = scene;
    MemoryBarrier();
    InterlockedIncrement(&channel->sequence);   // even again
}

// The machine's handle: the block keeps its name only while a handle is open.
HANDLE g_machine_mapping;

WorkshopChannel *map_view(HANDLE mapping)
{
    return (WorkshopChannel *)MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(WorkshopChannel));
}

} // namespace

WorkshopChannel *workshop_channel_create(const WorkshopScene &scene, const double position[6])
{
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(WorkshopChannel),
                                        WORKSHOP_CHANNEL_NAME);
    if (!mapping)
        return NULL;
    WorkshopChannel *channel = map_view(mapping);
    if (!channel) {
        CloseHandle(mapping);
        return NULL;
    }
    if (g_machine_mapping)
        CloseHandle(g_machine_mapping);
    g_machine_mapping = mapping;
    write_contents(channel, scene, position);
    channel->version = WORKSHOP_CHANNEL_VERSION;
    MemoryBarrier();
    channel->magic = WORKSHOP_CHANNEL_MAGIC;
    return channel;
}

void workshop_channel_write(WorkshopChannel *channel, const WorkshopScene &scene, const double position[6])
{
    if (channel)
        write_contents(channel, scene, position);
}

void workshop_channel_close(WorkshopChannel *channel)
{
    if (!channel)
        return;
    channel->magic = 0;
    UnmapViewOfFile(channel);
    if (g_machine_mapping)
        CloseHandle(g_machine_mapping);
    g_machine_mapping = NULL;
}

WorkshopChannel *workshop_channel_open()
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, WORKSHOP_CHANNEL_NAME);
    if (!mapping)
        return NULL;
    WorkshopChannel *channel = map_view(mapping);
    CloseHandle(mapping);   // the camera's view keeps the block alive for it
    return channel;
}

void workshop_channel_release(WorkshopChannel *channel)
{
    if (channel)
        UnmapViewOfFile(channel);
}

bool workshop_channel_read(const WorkshopChannel *channel, WorkshopSnapshot *snapshot)
{
    // A writer holds the sequence odd only for a copy's time: a few tries suffice.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (channel->magic != WORKSHOP_CHANNEL_MAGIC || channel->version != WORKSHOP_CHANNEL_VERSION)
            return false;
        const LONG before = channel->sequence;
        MemoryBarrier();
        if (before & 1) {
            Sleep(0);
            continue;
        }
        memcpy(snapshot->position, (const void *)channel->position, sizeof snapshot->position);
        memcpy(&snapshot->scene, (const void *)&channel->scene, sizeof snapshot->scene);
        MemoryBarrier();
        if (channel->sequence == before)
            return true;
    }
    return false;
}

void workshop_channel_count_frame(WorkshopChannel *channel)
{
    InterlockedIncrement(&channel->frames_rendered);
}
