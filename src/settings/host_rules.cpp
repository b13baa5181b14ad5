#include "settings/host_rules.h"

#include "common/host_access.h"
#include "settings/settings_table.h"

void return_focus()
{
    if (g_settings.keep_focus)
        SetFocus(host_main_window());
}

void set_camera_off_leds()
{
    host_set_led(g_settings.led_camera_on, 0);
    host_set_led(g_settings.led_camera_off, 1);
    host_set_led(g_settings.led_camera_toggle, 0);
}
