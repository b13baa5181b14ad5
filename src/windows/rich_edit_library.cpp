#include "windows/rich_edit_library.h"

#include "common/message_box.h"
#include "common/message_catalogue.h"

#include <windows.h>

static bool g_rich_edit_loaded;

int load_rich_edit_library()
{
    if (g_rich_edit_loaded)
        return 1;
    if (!LoadLibraryA("Riched20.dll")) {
        message_box(NULL, MSG_RICHED_NOT_FOUND, MSG_LORVANE_ERROR, MB_ICONERROR | MB_TASKMODAL);
        return 0;
    }
    g_rich_edit_loaded = true;
    return 1;
}
