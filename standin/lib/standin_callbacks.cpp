// The host's callbacks: the menu command block, the DRO and LED tables and the
// G-code log. Numbers outside the tables are ignored on writes and read as 0.
#include "standin_host.h"
#include "standin_machine.h"
#include "standin_private.h"

#include <stdio.h>

// The block of command ids a host reserves for a plug-in's menu items.
enum { FIRST_PLUGIN_COMMAND = 31000 };

static int g_granted_first;
static int g_granted_count;
static int g_menu_range_calls;
static int g_menu_range_count;
static int g_do_button_calls;
static double g_dros[STANDIN_DRO_COUNT];
static bool g_leds[STANDIN_LED_COUNT];
static int g_led_writes[STANDIN_LED_COUNT];
static bool g_led_used[STANDIN_LED_COUNT];   // read or written by the plug-in
static std::vector<std::string> g_gcode_log;
static std::vector<std::string> g_gcode_log_lines;   // with the time and the outcome

static bool dro_in_table(int dro) { return dro >= 0 && dro < STANDIN_DRO_COUNT; }
static bool led_in_table(int led) { return led >= 0 && led < STANDIN_LED_COUNT; }

static int LORVANE_CDECL host_get_menu_range(int count)
{
    ++g_menu_range_calls;
    g_menu_range_count = count;
    g_granted_first = FIRST_PLUGIN_COMMAND;
    g_granted_count = count > 0 ? count : 0;
    return g_granted_first;
}

static void LORVANE_CDECL host_do_button(void)
{
    ++g_do_button_calls;
}

static bool g_dro_reads_through_window;

static double LORVANE_CDECL host_get_dro(int dro)
{
    HWND window = standin_main_window();
    if (g_dro_reads_through_window && window && GetWindowThreadProcessId(window, NULL) != GetCurrentThreadId()) {
        double value = 0.0;
        SendMessageA(window, STANDIN_READ_DRO_MESSAGE, (WPARAM)dro, (LPARAM)&value);
        return value;
    }
    return standin_dro(dro);
}

void standin_set_dro_reads_through_window(bool on)
{
    g_dro_reads_through_window = on;
}

static bool is_axis_dro(int dro) { return dro >= MACHINE_FIRST_AXIS_DRO && dro < MACHINE_FIRST_AXIS_DRO + MACHINE_AXES; }

static void LORVANE_CDECL host_set_dro(int dro, double value)
{
    if (standin_machine_on() && is_axis_dro(dro))
        standin_machine_set_work_position(dro - MACHINE_FIRST_AXIS_DRO, value);
    else
        standin_store_dro(dro, value);
}

static int LORVANE_CDECL host_get_led(unsigned short led)
{
    if (led_in_table(led))
        g_led_used[led] = true;
    return standin_led(led) ? 1 : 0;
}

static void LORVANE_CDECL host_set_led(unsigned short led, int state)
{
    if (!led_in_table(led))
        return;
    g_leds[led] = state != 0;
    ++g_led_writes[led];
    g_led_used[led] = true;
}

static void LORVANE_CDECL host_code(const char *line)
{
    const std::string text = line ? line : "";
    g_gcode_log.push_back(text);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    snprintf(stamp, sizeof stamp, "%02u:%02u:%02u.%03u  ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    std::string entry = stamp + text;
    std::string refusal;
    if (standin_machine_on() && !standin_machine_queue_line(text.c_str(), &refusal))
        entry += "   (refused: " + refusal + ")";
    g_gcode_log_lines.push_back(entry);
}

HostCallbacks standin_callbacks()
{
    HostCallbacks callbacks;
    callbacks.GetMenuRange = host_get_menu_range;
    callbacks.DoButton = host_do_button;
    callbacks.GetDRO = host_get_dro;
    callbacks.SetDRO = host_set_dro;
    callbacks.GetLED = host_get_led;
    callbacks.SetLED = host_set_led;
    callbacks.Code = host_code;
    return callbacks;
}

bool standin_is_plugin_command(int id)
{
    return g_granted_count > 0 && id >= g_granted_first && id < g_granted_first + g_granted_count;
}

int standin_first_command() { return g_granted_first; }
int standin_menu_range_calls() { return g_menu_range_calls; }
int standin_menu_range_count() { return g_menu_range_count; }
int standin_do_button_calls() { return g_do_button_calls; }

double standin_dro(int dro)
{
    return dro_in_table(dro) ? g_dros[dro] : 0.0;
}

void standin_set_dro(int dro, double value)
{
    if (standin_machine_on() && is_axis_dro(dro))
        standin_machine_place(dro - MACHINE_FIRST_AXIS_DRO, value);
    else
        standin_store_dro(dro, value);
}

void standin_store_dro(int dro, double value)
{
    if (dro_in_table(dro))
        g_dros[dro] = value;
}

bool standin_led(int led)
{
    return led_in_table(led) && g_leds[led];
}

void standin_set_led(int led, bool lit)
{
    if (led_in_table(led))
        g_leds[led] = lit;
}

bool standin_led_used(int led)
{
    return led_in_table(led) && g_led_used[led];
}

int standin_led_writes(int led)
{
    return led_in_table(led) ? g_led_writes[led] : 0;
}

const std::vector<std::string> &standin_gcode_log() { return g_gcode_log; }
const std::vector<std::string> &standin_gcode_log_lines() { return g_gcode_log_lines; }
void standin_clear_gcode_log()
{
    g_gcode_log.clear();
    g_gcode_log_lines.clear();
}

void standin_reset_callbacks()
{
    g_granted_first = 0;
    g_granted_count = 0;
    g_menu_range_calls = 0;
    g_menu_range_count = 0;
    g_do_button_calls = 0;
    for (int i = 0; i < STANDIN_DRO_COUNT; ++i)
        g_dros[i] = 0.0;
    for (int i = 0; i < STANDIN_LED_COUNT; ++i) {
        g_leds[i] = false;
        g_led_writes[i] = 0;
        g_led_used[i] = false;
    }
    standin_clear_gcode_log();
    g_dro_reads_through_window = false;
}
