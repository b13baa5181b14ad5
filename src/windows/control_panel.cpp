// The camera control panel: the overlays' sizes, angle and colours, the frame
// interval, the overlay and readout switches, the distance unit, the offset move and
// the screenshot. Every change is stored in the settings at once; sizes and the angle
// show at once through a frame cycle run from here.
#include "windows/control_panel.h"

#include "capture/camera_capture.h"
#include "capture/frame_cycle.h"
#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "display/overlay_drawing.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "motion/offset_move.h"
#include "resources/resource.h"
#include "settings/full_save.h"
#include "settings/group_writes.h"
#include "settings/host_rules.h"
#include "settings/registry_store.h"
#include "settings/settings_table.h"
#include "windows/camera_frame_window.h"
#include "windows/decimal_entry.h"
#include "windows/dialog_navigation.h"
#include "windows/rich_edit_library.h"

#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>
#include <richedit.h>
#include <stdio.h>
#include <string.h>

std::atomic<int> g_angle_tenths{1800};

enum {
    SIZE_BAR_MIN = 10, SIZE_BAR_MAX = 500, SIZE_BAR_PAGE = 50,
    ANGLE_TENTHS_MAX = 1800,         // the trackbar's end, the angle's limit
    FRAMERATE_MIN = 1, FRAMERATE_MAX = 10,
    MILLISECONDS_PER_TICK = 100,     // the host calls Update every 100 ms or so
    COLOUR_MAX = 255, COLOUR_PAGE = 16,
    BEEP_FREQUENCY = 200, BEEP_DURATION_MS = 400,
    CHOOSER_TEXT_SIZE = 128
};

// A colour group: its swatch, its three bars and settings, its pen and brush.
struct ColourGroup {
    int swatch;
    int bars[3];                     // red, green, blue
    int rows[3];
    std::atomic<HPEN> *pen;
    HBRUSH *brush;
    int style_row;                   // 0: the pen is solid
    int (*save)();
};

enum { CIRCLE_GROUP, CROSSHAIR_GROUP, RECTANGLE_GROUP, START_POINT_GROUP, GROUP_COUNT };

static const ColourGroup COLOUR_GROUPS[GROUP_COUNT] = {
    {IDC_PANEL_CIRCLE_SWATCH,
     {IDC_PANEL_CIRCLE_RED, IDC_PANEL_CIRCLE_GREEN, IDC_PANEL_CIRCLE_BLUE},
     {ROW_CIRCLE_RED, ROW_CIRCLE_GREEN, ROW_CIRCLE_BLUE},
     &g_circle_pen, &g_circle_brush, 0, put_reg_circle_color},
    {IDC_PANEL_CROSSHAIR_SWATCH,
     {IDC_PANEL_CROSSHAIR_RED, IDC_PANEL_CROSSHAIR_GREEN, IDC_PANEL_CROSSHAIR_BLUE},
     {ROW_CROSSHAIR_RED, ROW_CROSSHAIR_GREEN, ROW_CROSSHAIR_BLUE},
     &g_crosshair_pen, &g_crosshair_brush, 0, put_reg_crosshair_color},
    {IDC_PANEL_RECTANGLE_SWATCH,
     {IDC_PANEL_RECTANGLE_RED, IDC_PANEL_RECTANGLE_GREEN, IDC_PANEL_RECTANGLE_BLUE},
     {ROW_RECTANGLE_RED, ROW_RECTANGLE_GREEN, ROW_RECTANGLE_BLUE},
     &g_rectangle_pen, &g_rectangle_brush, ROW_RECTANGLE_PEN_STYLE, put_reg_rectangle},
    {IDC_PANEL_START_POINT_SWATCH,
     {IDC_PANEL_START_POINT_RED, IDC_PANEL_START_POINT_GREEN, IDC_PANEL_START_POINT_BLUE},
     {ROW_START_POINT_RED, ROW_START_POINT_GREEN, ROW_START_POINT_BLUE},
     &g_start_point_pen, &g_start_point_brush, ROW_START_POINT_PEN_STYLE, put_reg_start_point},
};

// The swatches of circle, crosshair and rectangle, kept at initialisation.
static HWND g_swatches[GROUP_COUNT];

// Raised while the panel itself writes the angle box: that is no entry of the
// operator's, and reading it back (the box sends EN_CHANGE for it) could loop.
static bool g_writing_angle_box;


static const ControlText PANEL_TEXTS[] = {
    {IDC_PANEL_RECTANGLE_SIZE_GROUP, MSG_RECTANGLE},     {IDC_PANEL_CIRCLE_LABEL, MSG_CIRCLE},
    {IDC_PANEL_ANGLE_LABEL, MSG_ANGLE},                   {IDC_PANEL_FRAMERATE_LABEL, MSG_FRAMERATE},
    {IDC_PANEL_SHOW_CIRCLE, MSG_SHOW_CIRCLE},             {IDC_PANEL_SHOW_CROSSHAIR, MSG_SHOW_CROSSHAIR},
    {IDC_PANEL_SHOW_RECTANGLE, MSG_SHOW_RECTANGLE},       {IDC_PANEL_SHOW_START_POINT, MSG_SHOW_STARTPOINT_76},
    {IDC_PANEL_CIRCLE_COLOUR_GROUP, MSG_CIRCLE_84},       {IDC_PANEL_CROSSHAIR_COLOUR_GROUP, MSG_CROSSHAIR},
    {IDC_PANEL_RECTANGLE_COLOUR_GROUP, MSG_RECTANGLE_86}, {IDC_PANEL_START_POINT_COLOUR_GROUP, MSG_DISTANCE},
    {IDC_PANEL_MOVE_OFFSET, MSG_MOVE_OFFSET},             {IDC_PANEL_SHOW_COORDINATES, MSG_SHOW_COORDINATES},
    {IDC_PANEL_SHOW_DISTANCE, MSG_SHOW_DISTANCE},         {IDC_PANEL_UNIT_SYSTEM, MSG_SYSTEM_UNIT},
    {IDC_PANEL_CLOSE, MSG_CLOSE},
};

// Check boxes that only switch a setting.
struct PanelSwitch {
    int id;
    int row;
};

static const PanelSwitch PANEL_SWITCHES[] = {
    {IDC_PANEL_SHOW_CROSSHAIR, ROW_CROSSHAIR_ON},      {IDC_PANEL_SHOW_CIRCLE, ROW_CIRCLE_ON},
    {IDC_PANEL_SHOW_RECTANGLE, ROW_RECTANGLE_ON},      {IDC_PANEL_SHOW_START_POINT, ROW_SHOW_DIFF},
    {IDC_PANEL_RECTANGLE_SQUARE, ROW_RECTANGLE_SQUARE},
};

static HWND control(HWND panel, int id)
{
    return GetDlgItem(panel, id);
}

static bool checked(HWND panel, int id)
{
    return IsDlgButtonChecked(panel, id) == BST_CHECKED;
}

static void set_bar(HWND panel, int id, int position)
{
    SetScrollPos(control(panel, id), SB_CTL, position, TRUE);
}

static void set_bar_range(HWND panel, int id, int minimum, int maximum)
{
    SetScrollRange(control(panel, id), SB_CTL, minimum, maximum, TRUE);
}

static COLORREF group_colour(const ColourGroup &group)
{
    return setting_colour(group.rows[0], group.rows[1], group.rows[2]);
}

static void set_angle_box_text(HWND panel, const char *text)
{
    g_writing_angle_box = true;
    SetDlgItemTextA(panel, IDC_PANEL_ANGLE_BOX, text);
    g_writing_angle_box = false;
}

static void write_angle_box(HWND panel)
{
    char text[DECIMAL_TEXT_SIZE];
    snprintf(text, sizeof text, "%0.1f", g_angle_tenths / 10.0);
    set_angle_box_text(panel, text);
}

static void write_interval_box(HWND panel)
{
    char text[DECIMAL_TEXT_SIZE];
    snprintf(text, sizeof text, "%d", (int)g_settings.framerate * MILLISECONDS_PER_TICK);
    SetDlgItemTextA(panel, IDC_PANEL_FRAMERATE_BOX, text);
}

static void set_angle(int tenths)
{
    g_angle_tenths = tenths;
    g_crosshair_angle = (float)tenths / 10.0f;
}

// ---- The texts and the initialisation ----

static void set_panel_texts(HWND panel)
{
    set_control_texts(panel, PANEL_TEXTS, COUNT_OF(PANEL_TEXTS));
    SetWindowTextA(g_diff_zero_button, catalogue_text(MSG_DIFF_0));
    SetWindowTextA(g_move_offset_button, catalogue_text(MSG_MOVE_OFFSET));
}

static void set_ranges(HWND panel)
{
    for (int id : {IDC_PANEL_CIRCLE_DIAMETER, IDC_PANEL_RECTANGLE_WIDTH, IDC_PANEL_RECTANGLE_HEIGHT})
        set_bar_range(panel, id, SIZE_BAR_MIN, SIZE_BAR_MAX);
    SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_TRACKBAR, TBM_SETRANGE, TRUE, MAKELONG(0, ANGLE_TENTHS_MAX));
    SendDlgItemMessageA(panel, IDC_PANEL_FRAMERATE_TRACKBAR, TBM_SETRANGE, TRUE,
                        MAKELONG(FRAMERATE_MIN, FRAMERATE_MAX));
    SendDlgItemMessageA(panel, IDC_PANEL_FRAMERATE_TRACKBAR, TBM_SETPOS, TRUE, g_settings.framerate);
    SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_TRACKBAR, TBM_SETTICFREQ, 1, 0);
    SendDlgItemMessageA(panel, IDC_PANEL_FRAMERATE_TRACKBAR, TBM_SETTICFREQ, 1, 0);
    for (const ColourGroup &group : COLOUR_GROUPS)
        for (int bar : group.bars)
            set_bar_range(panel, bar, 0, COLOUR_MAX);
}

static void set_check_states(HWND panel)
{
    struct {
        int id;
        int row;
    } const boxes[] = {
        {IDC_PANEL_SHOW_COORDINATES, ROW_SHOW_COORDS}, {IDC_PANEL_SHOW_DISTANCE, ROW_SHOW_DISTANCE},
        {IDC_PANEL_SHOW_START_POINT, ROW_SHOW_DIFF},    {IDC_PANEL_SHOW_CROSSHAIR, ROW_CROSSHAIR_ON},
        {IDC_PANEL_SHOW_CIRCLE, ROW_CIRCLE_ON},         {IDC_PANEL_SHOW_RECTANGLE, ROW_RECTANGLE_ON},
        {IDC_PANEL_RECTANGLE_SQUARE, ROW_RECTANGLE_SQUARE},
    };
    for (const auto &box : boxes)
        CheckDlgButton(panel, box.id, setting_word(box.row) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(panel, g_settings.diff_unit_system ? IDC_PANEL_UNIT_SYSTEM : IDC_PANEL_UNIT_MIL, BST_CHECKED);
}

static void set_bar_positions(HWND panel)
{
    for (const ColourGroup &group : COLOUR_GROUPS)
        for (int i = 0; i < 3; ++i)
            set_bar(panel, group.bars[i], setting_word(group.rows[i]));
    set_bar(panel, IDC_PANEL_RECTANGLE_WIDTH, g_settings.rectangle_width);
    set_bar(panel, IDC_PANEL_RECTANGLE_HEIGHT, g_settings.rectangle_height);
    set_bar(panel, IDC_PANEL_CIRCLE_DIAMETER, g_working_circle_diameter);
}

static void panel_initialised(HWND panel)
{
    add_dialog_navigation(panel);
    set_panel_texts(panel);
    set_window_title(panel, MSG_SETTINGS);
    for (int group : {CIRCLE_GROUP, CROSSHAIR_GROUP, RECTANGLE_GROUP})
        g_swatches[group] = control(panel, COLOUR_GROUPS[group].swatch);
    g_frame_ticks = 0;
    set_ranges(panel);
    write_interval_box(panel);
    write_angle_box(panel);
    set_check_states(panel);
    SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_TRACKBAR, TBM_SETPOS, TRUE, g_angle_tenths);
    set_bar_positions(panel);
    // The interval box only shows the trackbar's value; it cannot be typed into and
    // looks it.
    SendDlgItemMessageA(panel, IDC_PANEL_FRAMERATE_BOX, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_3DFACE));
    SendDlgItemMessageA(panel, IDC_PANEL_FRAMERATE_BOX, EM_SETEVENTMASK, 0, ENM_CHANGE);
    SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_BOX, EM_SETEVENTMASK, 0, ENM_CHANGE);
    if (g_settings.remember_window_position)
        SetWindowPos(panel, NULL, g_settings.controls_wnd_x, g_settings.controls_wnd_y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    return_focus();
}

// ---- Colours: swatch painters and the colour chooser ----

static HWND swatch_window(HWND panel, int group)
{
    return g_swatches[group] ? g_swatches[group] : control(panel, COLOUR_GROUPS[group].swatch);
}

// A changed colour: new brush and overlay pen in it, the group saved, the swatch
// repainted (it paints itself with its group's brush).
static void apply_colour(HWND panel, int group_index)
{
    const ColourGroup &group = COLOUR_GROUPS[group_index];
    COLORREF colour = group_colour(group);
    replace_colour_brush(*group.brush, colour);
    replace_overlay_pen(*group.pen, group.style_row ? (int)setting_word(group.style_row) : PS_SOLID, colour);
    group.save();
    InvalidateRect(swatch_window(panel, group_index), NULL, TRUE);
}

// A swatch is an empty static: its background, filled with the brush given here, is
// all it shows.
static INT_PTR swatch_brush(HWND swatch)
{
    for (int group = 0; group < GROUP_COUNT; ++group)
        if (GetDlgCtrlID(swatch) == COLOUR_GROUPS[group].swatch && *COLOUR_GROUPS[group].brush)
            return (INT_PTR)*COLOUR_GROUPS[group].brush;
    return FALSE;
}

static void report_chooser_failure(DWORD code)
{
    struct {
        DWORD code;
        const char *format;
    } const formats[] = {
        {CDERR_STRUCTSIZE, "%s CDERR_STRUCTSIZE"},         {CDERR_INITIALIZATION, "%s CDERR_INITIALIZITATION"},
        {CDERR_NOTEMPLATE, "%s CDERR_NOTEMPLATE"},         {CDERR_NOHINSTANCE, "%s CDERR_NOHINSTANCE"},
        {CDERR_LOADSTRFAILURE, "%s CDERR_LOADSTRFAILURE"}, {CDERR_FINDRESFAILURE, "%s CDERR_FINDRESFAILURE"},
        {CDERR_LOADRESFAILURE, "%s CDERR_LOADRESFAILURE"}, {CDERR_LOCKRESFAILURE, "%s CDERR_LOCKRESFAILURE"},
        {CDERR_MEMLOCKFAILURE, "%s CDERR_MEMLOCKFAILURE"}, {CDERR_NOHOOK, "%s CDERR_NOHOOK"},
    };
    char text[CHOOSER_TEXT_SIZE];
    snprintf(text, sizeof text, "%s unknown error nmb:%ld", "Choosecolor", (long)code);
    for (const auto &known : formats)
        if (known.code == code)
            snprintf(text, sizeof text, known.format, "Choosecolor");
    message_box_text(NULL, text, MSG_LORVANE_ERROR, MB_TASKMODAL | MB_ICONERROR);
}

// The common colour dialog opened on `colour`; custom colours are not remembered.
static int choose_colour(COLORREF *colour, HWND owner)
{
    COLORREF custom_colours[16] = {};
    CHOOSECOLORA chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = owner;
    chooser.rgbResult = *colour;
    chooser.lpCustColors = custom_colours;
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (ChooseColorA(&chooser)) {
        *colour = chooser.rgbResult;
        return 1;
    }
    DWORD code = CommDlgExtendedError();
    if (code != 0)  // 0: the operator cancelled
        report_chooser_failure(code);
    return 0;
}

static void swatch_clicked(HWND panel, int group_index)
{
    const ColourGroup &group = COLOUR_GROUPS[group_index];
    COLORREF colour = group_colour(group);
    choose_colour(&colour, panel);
    const int components[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int i = 0; i < 3; ++i) {
        setting_word(group.rows[i]) = components[i];
        set_bar(panel, group.bars[i], components[i]);
    }
    apply_colour(panel, group_index);
}

// A scroll bar's range and steps.
struct BarSteps {
    int minimum, maximum, line, page;
};

static const BarSteps SIZE_STEPS = {SIZE_BAR_MIN, SIZE_BAR_MAX, 1, SIZE_BAR_PAGE};
static const BarSteps COLOUR_STEPS = {0, COLOUR_MAX, 1, COLOUR_PAGE};

// The bar's new value for a scroll code (arrows, page clicks, the thumb, the keys
// Home and End), within the bar's range so that thumb and value stay together; -1
// for a code that moves nothing.
static int scrolled_value(int code, int value, int thumb, const BarSteps &steps)
{
    long long moved;
    switch (code) {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        moved = thumb;
        break;
    case SB_LINEDOWN:
        moved = (long long)value + steps.line;
        break;
    case SB_LINEUP:
        moved = (long long)value - steps.line;
        break;
    case SB_PAGEDOWN:
        moved = (long long)value + steps.page;
        break;
    case SB_PAGEUP:
        moved = (long long)value - steps.page;
        break;
    case SB_TOP:
        moved = steps.minimum;
        break;
    case SB_BOTTOM:
        moved = steps.maximum;
        break;
    default:
        return -1;
    }
    if (moved < steps.minimum)
        return steps.minimum;
    if (moved > steps.maximum)
        return steps.maximum;
    return (int)moved;
}

static void colour_bar_scrolled(HWND panel, int group_index, int component, int code, int thumb)
{
    const ColourGroup &group = COLOUR_GROUPS[group_index];
    int value = scrolled_value(code, (int)setting_word(group.rows[component]), thumb, COLOUR_STEPS);
    if (value < 0)
        return;
    setting_word(group.rows[component]) = value;
    set_bar(panel, group.bars[component], value);
    apply_colour(panel, group_index);
}

// ---- Sizes, angle and frame interval ----

static void rectangle_bar_scrolled(HWND panel, int bar, int code, int thumb)
{
    SettingWord &size = bar == IDC_PANEL_RECTANGLE_WIDTH ? g_settings.rectangle_width : g_settings.rectangle_height;
    SettingWord &other = bar == IDC_PANEL_RECTANGLE_WIDTH ? g_settings.rectangle_height : g_settings.rectangle_width;
    int stepped = scrolled_value(code, size, thumb, SIZE_STEPS);
    if (stepped < 0)
        return;
    size = stepped;
    if (g_settings.rectangle_square)
        other = stepped;
    set_bar(panel, IDC_PANEL_RECTANGLE_WIDTH, g_settings.rectangle_width);
    set_bar(panel, IDC_PANEL_RECTANGLE_HEIGHT, g_settings.rectangle_height);
    frame_cycle();
}

static void diameter_bar_scrolled(HWND panel, int code, int thumb)
{
    int diameter = scrolled_value(code, g_working_circle_diameter, thumb, SIZE_STEPS);
    if (diameter < 0)
        return;
    g_working_circle_diameter = diameter;
    set_bar(panel, IDC_PANEL_CIRCLE_DIAMETER, diameter);
    frame_cycle();
}

// A page click moves the angle by 0.1 degree whatever the trackbar's own page size,
// up to the trackbar's end; the arrow keys, Home and End and the thumb move the
// trackbar, which the angle then follows.
static void angle_trackbar_scrolled(HWND panel, int code, int thumb)
{
    HWND trackbar = control(panel, IDC_PANEL_ANGLE_TRACKBAR);
    int tenths = g_angle_tenths;
    switch (code) {
    case TB_THUMBTRACK:
        tenths = thumb;
        break;
    case TB_PAGEDOWN:
        if (tenths < ANGLE_TENTHS_MAX)
            ++tenths;
        SendMessageA(trackbar, TBM_SETPOS, TRUE, tenths);
        break;
    case TB_PAGEUP:
        if (tenths > 0)
            --tenths;
        SendMessageA(trackbar, TBM_SETPOS, TRUE, tenths);
        break;
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_TOP:
    case TB_BOTTOM:
        tenths = (int)SendMessageA(trackbar, TBM_GETPOS, 0, 0);
        break;
    default:
        return;
    }
    set_angle(tenths);
    write_angle_box(panel);
    frame_cycle();
}

// Every move of the trackbar (thumb, page clicks, keys) sets the interval to where
// its thumb stands.
static void framerate_trackbar_scrolled(HWND panel, int code, int thumb)
{
    int interval;
    switch (code) {
    case TB_THUMBTRACK:
        interval = thumb;
        break;
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
    case TB_TOP:
    case TB_BOTTOM:
        interval = (int)SendDlgItemMessageA(panel, IDC_PANEL_FRAMERATE_TRACKBAR, TBM_GETPOS, 0, 0);
        break;
    default:
        return;
    }
    g_frame_ticks = 0;
    g_settings.framerate = interval < FRAMERATE_MIN ? FRAMERATE_MIN : interval;
    write_interval_box(panel);
}

static void panel_scrolled(HWND panel, HWND bar, int code, int thumb)
{
    int id = GetDlgCtrlID(bar);
    switch (id) {
    case IDC_PANEL_RECTANGLE_WIDTH:
    case IDC_PANEL_RECTANGLE_HEIGHT:
        rectangle_bar_scrolled(panel, id, code, thumb);
        break;
    case IDC_PANEL_CIRCLE_DIAMETER:
        diameter_bar_scrolled(panel, code, thumb);
        break;
    case IDC_PANEL_ANGLE_TRACKBAR:
        angle_trackbar_scrolled(panel, code, thumb);
        break;
    case IDC_PANEL_FRAMERATE_TRACKBAR:
        framerate_trackbar_scrolled(panel, code, thumb);
        break;
    default:
        for (int group = 0; group < GROUP_COUNT; ++group)
            for (int component = 0; component < 3; ++component)
                if (COLOUR_GROUPS[group].bars[component] == id)
                    colour_bar_scrolled(panel, group, component, code, thumb);
        break;
    }
    // A bar worked with the keys keeps the focus for the next key.
    if (GetFocus() != bar || GetKeyState(VK_LBUTTON) < 0)
        return_focus();
}

// The angle typed into its box, in degrees with at most one decimal; the trackbar
// follows, the next paced frame shows it.
static void angle_box_changed(HWND panel)
{
    char text[DECIMAL_TEXT_SIZE];
    GetDlgItemTextA(panel, IDC_PANEL_ANGLE_BOX, text, sizeof text);
    if (!decimal_characters_valid(text)) {
        size_t length = strlen(text);
        if (length > 0)
            text[length - 1] = '\0';
        set_angle_box_text(panel, text);
        message_box(NULL, MSG_INVALID_CHARACTER, MSG_LORVANE_ERROR, MB_OK);
        return;
    }
    if (!decimal_delimiter_valid(text)) {
        message_box(NULL, MSG_MORE_THEN_1_DELIMITER, MSG_LORVANE_ERROR, MB_OK);
        return;
    }
    long long tenths = decimal_to_tenths(text, sizeof text);
    if (tenths > ANGLE_TENTHS_MAX) {
        write_angle_box(panel);
        Beep(BEEP_FREQUENCY, BEEP_DURATION_MS);
        return;
    }
    set_angle((int)tenths);
    SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_TRACKBAR, TBM_SETPOS, TRUE, g_angle_tenths);
}

// A key that reaches the panel itself while the angle box has the focus takes the
// box's whole degrees, within the trackbar's range, and the trackbar follows.
static void panel_character(HWND panel)
{
    if (GetFocus() == control(panel, IDC_PANEL_ANGLE_BOX)) {
        char text[DECIMAL_TEXT_SIZE];
        GetDlgItemTextA(panel, IDC_PANEL_ANGLE_BOX, text, sizeof text);
        long long whole = read_whole_number(text);
        long long tenths = ANGLE_TENTHS_MAX;
        if (whole < 0)
            tenths = 0;
        else if (whole <= ANGLE_TENTHS_MAX / 10)
            tenths = whole * 10;
        set_angle((int)tenths);
        write_angle_box(panel);
        SendDlgItemMessageA(panel, IDC_PANEL_ANGLE_TRACKBAR, TBM_SETPOS, TRUE, g_angle_tenths);
        frame_cycle();
    }
    return_focus();
}

// ---- Readout switches and the other buttons ----

static bool any_row_on(int first_row)
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        if (setting_word(first_row + axis))
            return true;
    return false;
}

static bool any_axis_enabled()
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        if (machine_axis_enabled(axis))
            return true;
    return false;
}

static void refuse_readout(HWND panel, int box, int message)
{
    CheckDlgButton(panel, box, BST_UNCHECKED);
    message_box(panel, message, MSG_LORVANE_INFO, MB_ICONWARNING);
}

static void hide_positions_window_unless(int other_readout)
{
    if (!other_readout && g_positions_window)
        ShowWindow(g_positions_window, SW_HIDE);
}

static void show_coordinates_clicked(HWND panel)
{
    if (checked(panel, IDC_PANEL_SHOW_COORDINATES)) {
        if (!any_axis_enabled())
            return refuse_readout(panel, IDC_PANEL_SHOW_COORDINATES, MSG_AXIS_MUST_BE_ENABLED);
        if (!any_row_on(ROW_SHOW_POS_X))
            return refuse_readout(panel, IDC_PANEL_SHOW_COORDINATES, MSG_AXIS_MUST_BE_SELECTED);
        refresh_readouts();
        g_settings.show_coords = 1;
        if (g_windows_open)
            place_positions_window();
        return;
    }
    g_settings.show_coords = 0;
    refresh_readouts();
    if (g_windows_open)
        place_positions_window();
    hide_positions_window_unless(g_settings.show_distance);
}

static void show_distance_clicked(HWND panel)
{
    if (checked(panel, IDC_PANEL_SHOW_DISTANCE)) {
        if (!any_row_on(ROW_SHOW_DIST_X))
            return refuse_readout(panel, IDC_PANEL_SHOW_DISTANCE, MSG_AXIS_MUST_BE_SELECTED);
        g_settings.show_distance = 1;
        if (g_windows_open)
            place_positions_window();
        show_distance_controls(1);
        return;
    }
    g_settings.show_distance = 0;
    refresh_readouts();
    show_distance_controls(0);
    if (g_windows_open)
        place_positions_window();
    hide_positions_window_unless(g_settings.show_coords);
}

// Close and the title bar's close: everything the panel changes is saved, the
// circle diameter after the full save that would otherwise store the old one.
static void panel_closed(HWND panel)
{
    put_reg_prog();
    put_reg_rectangle();
    put_reg_circle_diameter();
    put_reg_start_point();
    DestroyWindow(panel);
    if (g_control_panel == panel)
        g_control_panel = NULL;
}

static void panel_moved(HWND panel)
{
    return_focus();
    RECT rect;
    if (!GetWindowRect(panel, &rect))
        return;
    g_settings.controls_wnd_x = rect.left;
    g_settings.controls_wnd_y = rect.top;
    static const int rows[] = {ROW_CONTROLS_WND_X, ROW_CONTROLS_WND_Y};
    store_settings(rows, COUNT_OF(rows));
}

// The panel acts on clicks of its buttons, boxes and swatches (BN_CLICKED and
// STN_CLICKED are both 0) and on changes of its two text boxes; focus and other
// notifications pass without an action, and so without the keep-focus rule, which
// would otherwise take the focus from the angle box as soon as it got it.
static bool handled_command(int id, int code)
{
    if (id == IDC_PANEL_ANGLE_BOX || id == IDC_PANEL_FRAMERATE_BOX)
        return code == EN_CHANGE;
    return code == BN_CLICKED;
}

static void panel_command(HWND panel, int id, int code)
{
    if (!handled_command(id, code))
        return;
    // A keystroke in a box keeps the focus there: the entry is complete with Enter
    // (IDOK from the dialog navigation), and the focus goes back then.
    if (id == IDC_PANEL_ANGLE_BOX || id == IDC_PANEL_FRAMERATE_BOX) {
        if (id == IDC_PANEL_ANGLE_BOX && !g_writing_angle_box)
            angle_box_changed(panel);
        return;
    }
    // A click gives the focus back before it is carried out, and again afterwards but
    // after the offset move and the screenshot.
    return_focus();
    for (const PanelSwitch &check : PANEL_SWITCHES)
        if (id == check.id)
            setting_word(check.row) = checked(panel, id) ? 1 : 0;
    for (int group = 0; group < GROUP_COUNT; ++group)
        if (id == COLOUR_GROUPS[group].swatch)
            swatch_clicked(panel, group);
    switch (id) {
    case IDC_PANEL_SHOW_COORDINATES:
        show_coordinates_clicked(panel);
        break;
    case IDC_PANEL_SHOW_DISTANCE:
        show_distance_clicked(panel);
        break;
    case IDC_PANEL_UNIT_SYSTEM:
    case IDC_PANEL_UNIT_MIL:
        if (checked(panel, id))
            g_settings.diff_unit_system = id == IDC_PANEL_UNIT_SYSTEM ? 1 : 0;
        break;
    case IDC_PANEL_MOVE_OFFSET:
        move_by_offset();
        return;
    case IDC_PANEL_SCREENSHOT:
        request_screenshot();
        return;
    case IDC_PANEL_CLOSE:
    case IDCANCEL:  // Escape
        panel_closed(panel);
        break;
    default:
        break;
    }
    return_focus();
}

INT_PTR CALLBACK control_panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        panel_initialised(panel);
        return TRUE;
    case WM_MOVE:
        panel_moved(panel);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return swatch_brush((HWND)lparam);
    case WM_CLOSE:
        panel_closed(panel);
        return_focus();
        return FALSE;
    case WM_DESTROY:
        remove_dialog_navigation(panel);
        return FALSE;
    case WM_CHAR:
        panel_character(panel);
        return FALSE;
    case WM_COMMAND:
        panel_command(panel, LOWORD(wparam), HIWORD(wparam));
        return FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        panel_scrolled(panel, (HWND)lparam, LOWORD(wparam), (short)HIWORD(wparam));
        return FALSE;
    default:
        return FALSE;
    }
}

void open_control_panel()
{
    if (!IsWindow(g_control_panel)) {
        // The trackbars and the rich edit boxes need their classes before the
        // template can be made.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        if (!load_rich_edit_library())
            return;
        g_control_panel = NULL;
        HWND panel = CreateDialogParamA(g_module, MAKEINTRESOURCEA(IDD_CONTROL_PANEL), hWndCameraFrameCV,
                                        control_panel_proc, 0);
        if (!panel) {
            last_error_box("Dialog settings: CreateDialogParam", MB_TASKMODAL | MB_ICONINFORMATION);
            return;
        }
        g_control_panel = panel;
    }
    show_distance_controls(g_settings.show_distance);
}
