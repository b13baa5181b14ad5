#include "settings/group_writes.h"

#include "settings/registry_store.h"

void put_reg_circle_diameter()
{
    g_settings.circle_diameter = g_working_circle_diameter.load();
    store_setting(ROW_CIRCLE_DIAMETER);
}
