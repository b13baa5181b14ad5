#include "windows/image_menu.h"

#include "common/message_catalogue.h"
#include "display/overlay_drawing.h"
#include "resources/resource.h"
#include "settings/host_rules.h"
#include "windows/camera_settings_window.h"
#include "windows/measure_window.h"
#include "windows/measurements.h"

namespace {

struct MenuItem {
    int id;
    int text;
};

// In EdgeDirection order, as the ids are.
const MenuItem SNAP_ITEMS[] = {
    {IDM_MEASURE_SNAP_LEFT, MSG_MEASURE_LEFT},
    {IDM_MEASURE_SNAP_RIGHT, MSG_MEASURE_RIGHT},
    {IDM_MEASURE_SNAP_UP, MSG_MEASURE_UP},
    {IDM_MEASURE_SNAP_DOWN, MSG_MEASURE_DOWN},
};

POINT menu_position(HWND image, LPARAM screen_position)
{
    POINT at = {(short)LOWORD(screen_position), (short)HIWORD(screen_position)};
    if (at.x == -1 && at.y == -1) {
        int64_t x, y;
        crosshair_centre(&x, &y);
        at.x = gdi_coordinate(x);
        at.y = gdi_coordinate(y);
        ClientToScreen(image, &at);
    }
    return at;
}

} // namespace

void show_image_menu(HWND image, LPARAM screen_position)
{
    HMENU menu = CreatePopupMenu();
    HMENU snap = CreatePopupMenu();
    if (!menu || !snap) {
        if (menu)
            DestroyMenu(menu);
        if (snap)
            DestroyMenu(snap);
        return;
    }
    for (const MenuItem &item : SNAP_ITEMS)
        AppendMenuA(snap, MF_STRING, (UINT_PTR)item.id, catalogue_text(item.text));
    // From here on the submenu belongs to the menu and goes with it.
    AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)snap, catalogue_text(MSG_MEASURE_SNAP_TO_EDGE));
    AppendMenuA(menu, MF_STRING, (UINT_PTR)IDM_MEASURE_FIND_CENTRE, catalogue_text(MSG_MEASURE_FIND_CENTRE));
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(menu, MF_STRING, (UINT_PTR)IDM_MEASURE_CALIBRATE, catalogue_text(MSG_MEASURE_CALIBRATE));
    AppendMenuA(menu, MF_STRING, (UINT_PTR)IDM_MEASURE_TILT, catalogue_text(MSG_MEASURE_TILT_MENU));
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(menu, MF_STRING, (UINT_PTR)IDM_CAMERA_SETTINGS, catalogue_text(MSG_CAMERA_WINDOW_MENU));
    POINT at = menu_position(image, screen_position);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, image, NULL);
    DestroyMenu(menu);
}

void image_menu_command(int id)
{
    switch (id) {
    case IDM_MEASURE_SNAP_LEFT:
    case IDM_MEASURE_SNAP_RIGHT:
    case IDM_MEASURE_SNAP_UP:
    case IDM_MEASURE_SNAP_DOWN:
        open_measure_window(-1);
        measure_snap(id - IDM_MEASURE_SNAP_LEFT, 0);
        break;
    case IDM_MEASURE_FIND_CENTRE:
        open_measure_window(-1);
        measure_centre(0);
        break;
    case IDM_MEASURE_CALIBRATE:
        open_measure_window(MEASURE_MODE_CALIBRATION);
        break;
    case IDM_MEASURE_TILT:
        open_measure_window(MEASURE_MODE_TILT);
        break;
    case IDM_CAMERA_SETTINGS:
        open_camera_settings_window();
        break;
    default:
        return;
    }
    return_focus();
}
