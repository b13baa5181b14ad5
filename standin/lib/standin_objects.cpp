// The three host objects as the plug-in reads them: zeroed byte images with the
// few fields of the contract filled in, and the motion simulation on the queue words.
#include "standin_host.h"
#include "standin_machine.h"
#include "standin_private.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// The objects are images of a 32-bit host: pointers and handles are four bytes.
static_assert(sizeof(void *) == 4, "the host objects hold 32-bit pointers");

static unsigned char *g_machine_block;
static unsigned char *g_units_block;
static unsigned char *g_view_block;
static unsigned char g_view_object[VIEW_OBJECT_SIZE];

static unsigned char *zeroed_block(size_t size)
{
    unsigned char *block = static_cast<unsigned char *>(calloc(size, 1));
    if (!block)
        abort();  // the host cannot run without its objects
    return block;
}

static uint32_t read_word(const unsigned char *block, size_t offset)
{
    uint32_t value;
    memcpy(&value, block + offset, sizeof value);
    return value;
}

static void write_word(unsigned char *block, size_t offset, uint32_t value)
{
    memcpy(block + offset, &value, sizeof value);
}

// A machine at rest: nothing queued, no emergency stop, all six axes enabled.
static void set_machine_at_rest(unsigned char *machine)
{
    memset(machine, 0, MACHINE_BLOCK_SIZE);
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        machine[MACHINE_AXIS_ENABLED + MACHINE_AXIS_STRIDE * axis] = 1;
}

MachineBlock *standin_machine_block()
{
    if (!g_machine_block) {
        g_machine_block = zeroed_block(MACHINE_BLOCK_SIZE);
        set_machine_at_rest(g_machine_block);
    }
    return g_machine_block;
}

UnitsBlock *standin_units_block()
{
    if (!g_units_block)
        g_units_block = zeroed_block(UNITS_BLOCK_SIZE);
    return g_units_block;
}

ViewBlock *standin_view_block()
{
    if (!g_view_block) {
        g_view_block = zeroed_block(VIEW_BLOCK_SIZE);
        write_word(g_view_block, VIEW_OBJECT_PTR, (uint32_t)(uintptr_t)g_view_object);
    }
    return g_view_block;
}

void standin_publish_main_window(HWND window)
{
    standin_view_block();
    write_word(g_view_object, VIEW_OBJECT_MAIN_HWND, (uint32_t)(uintptr_t)window);
}

// Queue word A counts the moves handed to the axes, B the moves completed.
void standin_motion_start()
{
    unsigned char *machine = standin_machine_block();
    write_word(machine, MACHINE_QUEUE_POS_A, read_word(machine, MACHINE_QUEUE_POS_A) + 1);
}

void standin_motion_finish()
{
    unsigned char *machine = standin_machine_block();
    write_word(machine, MACHINE_QUEUE_POS_B, read_word(machine, MACHINE_QUEUE_POS_A));
}

void standin_motion_line_done()
{
    unsigned char *machine = standin_machine_block();
    write_word(machine, MACHINE_QUEUE_POS_B, read_word(machine, MACHINE_QUEUE_POS_B) + 1);
}

bool standin_motion_busy()
{
    const unsigned char *machine = standin_machine_block();
    return read_word(machine, MACHINE_QUEUE_POS_A) != read_word(machine, MACHINE_QUEUE_POS_B);
}

void standin_set_estop(bool on)
{
    standin_machine_block()[MACHINE_ESTOP] = on ? 1 : 0;
}

void standin_set_axis_enabled(int axis, bool on)
{
    if (axis < 0 || axis >= AXIS_COUNT)
        return;
    standin_machine_block()[MACHINE_AXIS_ENABLED + MACHINE_AXIS_STRIDE * axis] = on ? 1 : 0;
}

void standin_set_units(unsigned code)
{
    write_word(standin_units_block(), UNITS_CODE, code);
}

unsigned standin_units_code()
{
    return read_word(standin_units_block(), UNITS_CODE);
}

bool standin_estop()
{
    return standin_machine_block()[MACHINE_ESTOP] != 0;
}

void standin_reset()
{
    set_machine_at_rest(standin_machine_block());
    standin_set_units(0);
    standin_reset_callbacks();
    standin_machine_switch(false);
}
