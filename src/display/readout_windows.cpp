// The two readout windows: their creation and device contexts, where the user drags
// them, the positions window's size and place, and the rows the frame cycle draws.
#include "display/readout_windows.h"

#include "common/host_access.h"
#include "common/message_box.h"
#include "common/scoped_pairs.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "display/overlay_drawing.h"
#include "display/overlay_resources.h"
#include "display/readout_text.h"
#include "settings/full_save.h"
#include "settings/host_rules.h"
#include "settings/registry_store.h"

#include <algorithm>
#include <limits>
#include <math.h>
#include <stdio.h>

enum {
    READOUT_AXES = 6,
    POSITIONS_CREATED_WIDTH = 300, POSITIONS_CREATED_HEIGHT = 350, POSITIONS_WIDTH = 350,
    CROSSHAIR_POS_WIDTH = 180, CROSSHAIR_POS_HEIGHT = 120,
    READOUT_FRAME_HEIGHT = 25, PLACED_EXTRA_HEIGHT = 10,
    ROW_LEFT = 10, DISTANCE_LEFT = 100, ROW_TOP = 10, ROW_STEP = 15, AXIS_Y = 1,
    BELOW_FRAME_GAP = 10, POSITION_WINDOWS_INDENT = 20
};

static const DWORD READOUT_STYLE = WS_OVERLAPPED;
static const DWORD READOUT_EX_STYLE = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

std::atomic<double> g_distance_start[READOUT_AXES];
std::atomic<HDC> g_positions_dc;
std::atomic<HDC> g_crosshair_pos_dc;

// The font each kept device context had before the readout font went in; it is put
// back before the context is given back.
static HGDIOBJ g_positions_dc_font;
static HGDIOBJ g_crosshair_pos_dc_font;

// What the rows remember between frames. They are drawn on the worker thread and
// refreshed from the host's thread, so every value is an atomic word.
// Values each row showed last; a row is drawn again only when its value changes.
static std::atomic<double> g_last_shown_position[READOUT_AXES];
static std::atomic<double> g_last_shown_distance[READOUT_AXES];
// The unit of the distance rows, chosen when the positions window is created.
static std::atomic<int> g_display_unit{UNIT_MIL};
// Pixel widths of the texts standing in each row, so that a shorter text can clear
// what is left of a longer one.
static std::atomic<int> g_position_row_width[READOUT_AXES];
static std::atomic<int> g_distance_row_width[READOUT_AXES];
static std::atomic<int> g_crosshair_row_width[2];

static const double NOT_SHOWN = std::numeric_limits<double>::quiet_NaN();

static int row_y(int axis)
{
    return ROW_TOP + ROW_STEP * axis;
}

// "Lorvane Show pos of axis X" .. "C" and "Lorvane Show distance of axis X" .. "C".
static bool position_switch(int axis)
{
    return setting_word(ROW_SHOW_POS_X + axis).load() != 0;
}

static bool distance_switch(int axis)
{
    return setting_word(ROW_SHOW_DIST_X + axis).load() != 0;
}

// The switched-on rows of the six starting at `first_row` while `shown` is on, else 0.
static int shown_rows(int shown, int first_row)
{
    int count = 0;
    if (shown)
        for (int axis = 0; axis < READOUT_AXES; ++axis)
            count += setting_word(first_row + axis).load() != 0;
    return count;
}

// Position rows count while "Lorvane Show coords" is on, distance rows while
// "Lorvane Show distance" is.
static int shown_position_rows()
{
    return shown_rows(g_settings.show_coords, ROW_SHOW_POS_X);
}

static int shown_distance_rows()
{
    return shown_rows(g_settings.show_distance, ROW_SHOW_DIST_X);
}

// An axis has a row when its position or its distance is shown.
static bool axis_row_shown(int axis)
{
    return (g_settings.show_coords && position_switch(axis)) || (g_settings.show_distance && distance_switch(axis));
}

// The rows stand at their axes' places, so the window reaches down to the last axis
// shown, with a row's room below it as above the first.
static int positions_window_height()
{
    int rows = 0;
    for (int axis = 0; axis < READOUT_AXES; ++axis)
        if (axis_row_shown(axis))
            rows = axis + 1;
    return ROW_STEP * (rows + 1) + READOUT_FRAME_HEIGHT;
}

// Draws `text` at (x, y) on the background and clears whatever a longer text drawn
// there before left to its right; `drawn_width` carries that width from call to call.
// Only GDI calls: this runs on the worker thread, which must never send a message.
static void draw_readout_row(HDC dc, int x, int y, const char *text, int length, std::atomic<int> &drawn_width)
{
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, length, &extent);
    // A number that got shorter ("9.5000" after "10.5000") would otherwise keep the
    // old digits beyond its end and read as another value.
    RECT row = {x, y, x + std::max((int)extent.cx, drawn_width.load()), y + extent.cy};
    ExtTextOutA(dc, x, y, ETO_OPAQUE, &row, text, (UINT)length, NULL);
    drawn_width = extent.cx;
}

static HWND create_readout_window(const char *title, int width, int height, const char *failure_caption)
{
    HWND window = CreateWindowExA(READOUT_EX_STYLE, "LorvanePositions", title, READOUT_STYLE, 1, 1, width, height,
                                  hWndCameraFrameCV, NULL, g_module, NULL);
    if (!window)
        last_error_box(failure_caption, MB_TASKMODAL | MB_ICONINFORMATION);
    return window;
}

// The rows are drawn straight into this device context for the life of the window.
// Without it the window stays empty, which is said, captioned `failure_caption`.
static HDC keep_readout_dc(HWND window, HGDIOBJ *previous_font, const char *failure_caption)
{
    HDC dc = GetDC(window);
    if (!dc) {
        last_error_box(failure_caption, MB_TASKMODAL | MB_ICONINFORMATION);
        return NULL;
    }
    *previous_font = SelectObject(dc, g_readout_font);
    return dc;
}

static void give_back_readout_dc(HWND window, std::atomic<HDC> &kept, HGDIOBJ previous_font)
{
    HDC dc = kept.exchange(NULL);
    if (!dc)
        return;
    if (previous_font)
        SelectObject(dc, previous_font);
    ReleaseDC(window, dc);
}

static void warn_unknown_unit(uint32_t code)
{
    char text[READOUT_TEXT_SIZE];
    snprintf(text, sizeof text, "CALL:display_diff:  %s %d", catalogue_text(MSG_UNKNOWN_UNIT), (int)code);
    message_box_text(hWndCameraFrameCV, text, MSG_LORVANE_ERROR, MB_OK | MB_ICONWARNING);
}

// Each label stands where its axis's position row is drawn later; an axis without a
// row has none.
static void draw_axis_labels(HDC dc)
{
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        if (!axis_row_shown(axis))
            continue;
        char text[READOUT_TEXT_SIZE];
        int length = snprintf(text, sizeof text, "%c Axis", "XYZABC"[axis]);
        g_position_row_width[axis] = 0;
        draw_readout_row(dc, ROW_LEFT, row_y(axis), text, length, g_position_row_width[axis]);
    }
}

int create_display_pos_diff()
{
    HWND window = create_readout_window("Lorvane   Axis Positions", POSITIONS_CREATED_WIDTH, POSITIONS_CREATED_HEIGHT,
                                        "create_display_pos_diff: CreateWIndow FramePosition");
    if (!window)
        return 0;
    g_positions_window = window;
    set_saved_positions_window(window);
    g_positions_dc = keep_readout_dc(window, &g_positions_dc_font, "create_display_pos_diff: GetDC");

    uint32_t units = host_units_code();
    if (units > 1)
        warn_unknown_unit(units);
    g_display_unit = display_unit_index(g_settings.diff_unit_system, units);
    bool shown = g_settings.show_coords || g_settings.show_distance;
    SetWindowPos(window, NULL, 0, 0, POSITIONS_WIDTH, positions_window_height(),
                 SWP_NOMOVE | SWP_NOZORDER | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    for (int axis = 0; axis < READOUT_AXES; ++axis)
        g_distance_row_width[axis] = 0;
    if (HDC dc = g_positions_dc)
        draw_axis_labels(dc);
    return 1;
}

int create_display_crosshair_pos()
{
    if (!g_crosshair_pos_window) {
        HWND window = create_readout_window("Lorvane   Crosshair Positions", CROSSHAIR_POS_WIDTH, CROSSHAIR_POS_HEIGHT,
                                            "create_display_crosshair_pos: CreateWIndow FrameCrosshairPos");
        if (!window)
            return 0;
        g_crosshair_pos_window = window;
    }
    // One device context per window: another would be one more never released.
    if (!g_crosshair_pos_dc)
        g_crosshair_pos_dc = keep_readout_dc(g_crosshair_pos_window, &g_crosshair_pos_dc_font,
                                             "create_display_crosshair_pos: GetDC");
    g_crosshair_row_width[0] = 0;
    g_crosshair_row_width[1] = 0;
    return 1;
}

void destroy_readout_windows()
{
    // The device contexts go back before their windows are destroyed, so that no
    // other thread can be handed the same context in between; the worker only draws
    // into them under the cycle lock.
    {
        ScopedExclusiveLock cycle(g_cycle_lock);
        give_back_readout_dc(g_crosshair_pos_window, g_crosshair_pos_dc, g_crosshair_pos_dc_font);
        give_back_readout_dc(g_positions_window, g_positions_dc, g_positions_dc_font);
    }
    g_crosshair_pos_dc_font = g_positions_dc_font = NULL;
    set_saved_positions_window(NULL);
    destroy_if_exists(&g_positions_window);
    destroy_if_exists(&g_crosshair_pos_window);
}

// Where the user drags a readout window is stored at once.
static void readout_moved(HWND window)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    if (window == g_crosshair_pos_window) {
        g_settings.crosshair_wnd_x = rect.left;
        g_settings.crosshair_wnd_y = rect.top;
        static const int rows[] = {ROW_CROSSHAIR_WND_X, ROW_CROSSHAIR_WND_Y};
        store_settings(rows, 2);
    } else if (window == g_positions_window) {
        g_settings.positions_wnd_x = rect.left;
        g_settings.positions_wnd_y = rect.top;
        static const int rows[] = {ROW_POSITIONS_WND_X, ROW_POSITIONS_WND_Y};
        store_settings(rows, 2);
    }
}

LRESULT CALLBACK readout_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // The settings are those WndImage has just read: a read here would undo what
        // the opening set in memory since.
        if (g_windows_open)
            place_positions_window();
        return 0;
    case WM_MOVE:
        // A window still being created is not stored yet and stores nothing.
        readout_moved(window);
        return_focus();
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// A value that is not a number never equals anything, so it is always drawn.
static bool unchanged(double value, const std::atomic<double> &last)
{
    return value == last.load();
}

void read_axis_positions(AxisPositions *positions)
{
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        bool needed = g_windows_open && ((g_settings.show_coords && position_switch(axis)) ||
                                         (g_settings.show_distance && distance_switch(axis)));
        positions->read[axis] = needed;
        positions->value[axis] = needed ? host_get_dro(DRO_AXIS_X + axis) : 0.0;
    }
}

// The rows into the given device contexts (the positions window's for the first two).
static void paint_positions(HDC dc, const AxisPositions &positions)
{
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        // A row switched on since the positions were read is drawn by the next cycle.
        if (!position_switch(axis) || !positions.read[axis])
            continue;
        double position = positions.value[axis];
        if (unchanged(position, g_last_shown_position[axis]))
            continue;
        char text[READOUT_TEXT_SIZE];
        int length = position_row_text(text, sizeof text, axis, position);
        draw_readout_row(dc, ROW_LEFT, row_y(axis), text, length, g_position_row_width[axis]);
        g_last_shown_position[axis] = position;
    }
}

static void paint_distances(HDC dc, const AxisPositions &positions)
{
    int unit = g_display_unit;
    bool unit_changed = unit != g_last_display_unit;
    int diff_unit_system = g_settings.diff_unit_system;
    uint32_t host_units = host_units_code();
    bool x_shown = distance_switch(0);
    bool x_redrawn = false;
    double shown_x = 0.0;
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        if (!distance_switch(axis) || !positions.read[axis])
            continue;
        double distance = positions.value[axis] - g_distance_start[axis];
        double shown = shown_distance(distance, diff_unit_system, host_units);
        if (axis == 0)
            shown_x = shown;
        bool with_length = axis == AXIS_Y && x_shown;
        bool redraw = !unchanged(distance, g_last_shown_distance[axis]) || unit_changed || (with_length && x_redrawn);
        if (!redraw)
            continue;
        char text[READOUT_TEXT_SIZE];
        int length = with_length ? distance_y_row_with_length_text(text, sizeof text, shown, unit,
                                                                   sqrt(shown_x * shown_x + shown * shown))
                                 : distance_row_text(text, sizeof text, axis, shown, unit);
        draw_readout_row(dc, DISTANCE_LEFT, row_y(axis), text, length, g_distance_row_width[axis]);
        g_last_shown_distance[axis] = distance;
        if (axis == 0)
            x_redrawn = true;
    }
    g_last_display_unit = unit;
}

static void paint_crosshair_pos(HDC dc)
{
    int64_t x, y;
    crosshair_readout(g_settings.crosshair_scroll_x, g_settings.crosshair_scroll_y, g_settings.crosshair_pos_centred,
                      image_middle_x(), image_middle_y(), &x, &y);
    char text[READOUT_TEXT_SIZE];
    int length = crosshair_row_text(text, sizeof text, 'X', x);
    draw_readout_row(dc, ROW_LEFT, row_y(0), text, length, g_crosshair_row_width[0]);
    length = crosshair_row_text(text, sizeof text, 'Y', y);
    draw_readout_row(dc, ROW_LEFT, row_y(1), text, length, g_crosshair_row_width[1]);
}

// The device contexts are taken before the windows count as open.
void draw_positions(const AxisPositions &positions)
{
    HDC dc = g_positions_dc;
    if (g_windows_open && dc)
        paint_positions(dc, positions);
}

void draw_distances(const AxisPositions &positions)
{
    HDC dc = g_positions_dc;
    if (g_windows_open && dc)
        paint_distances(dc, positions);
}

void draw_crosshair_pos()
{
    HDC dc = g_crosshair_pos_dc;
    if (g_windows_open && dc)
        paint_crosshair_pos(dc);
}

// A last-shown value that is not a number differs from every value, so each row is
// drawn on the next cycle whatever the machine's position is.
void refresh_readouts()
{
    for (int axis = 0; axis < READOUT_AXES; ++axis) {
        g_last_shown_position[axis] = NOT_SHOWN;
        g_last_shown_distance[axis] = NOT_SHOWN;
    }
}

void clear_last_shown_distances()
{
    for (int axis = 0; axis < READOUT_AXES; ++axis)
        g_last_shown_distance[axis] = 0.0;
}

void place_positions_window()
{
    int rows = shown_position_rows() + shown_distance_rows();
    if (rows == 0)
        return;
    g_settings.positions_wnd_height = ROW_STEP * rows + g_caption_height + PLACED_EXTRA_HEIGHT;
    refresh_readouts();
    // Its height follows the rows now shown.
    if (g_positions_window)
        SetWindowPos(g_positions_window, HWND_TOPMOST, g_settings.positions_wnd_x, g_settings.positions_wnd_y,
                     POSITIONS_WIDTH, positions_window_height(), SWP_SHOWWINDOW);
}

void move_position_windows()
{
    RECT frame;
    if (!GetWindowRect(hWndCameraFrameCV, &frame))
        return;
    int left = frame.left + POSITION_WINDOWS_INDENT;
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER;
    if (g_positions_window && IsWindowVisible(g_positions_window))
        SetWindowPos(g_positions_window, NULL, left, frame.bottom + BELOW_FRAME_GAP, 0, 0, flags);
    if (g_crosshair_pos_window && IsWindowVisible(g_crosshair_pos_window)) {
        // Without a positions window (its creation failed) it goes where that would be.
        RECT positions;
        LONG above = GetWindowRect(g_positions_window, &positions) ? positions.bottom : frame.bottom;
        SetWindowPos(g_crosshair_pos_window, NULL, left, above + BELOW_FRAME_GAP, 0, 0, flags);
    }
}
