#include "windows/config_dialog.h"

#include "capture/resolution_probe.h"
#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/shared_state.h"
#include "common/window_title.h"
#include "display/overlay_resources.h"
#include "display/readout_windows.h"
#include "resources/resource.h"
#include "settings/camera_own_sizes.h"
#include "settings/full_save.h"
#include "settings/group_writes.h"
#include "settings/menu_texts.h"
#include "settings/registry_store.h"
#include "windows/reset_to_defaults.h"
#include "windows/close_camera.h"
#include "windows/decimal_entry.h"
#include "windows/font_lists.h"
#include "windows/live_settings.h"
#include "windows/resolution_dialog.h"

#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

enum { SPEED_MIN = 1, SPEED_MAX = 10000, GAP_MAX = 500 };

// Run-time texts; the controls not listed keep their stored captions.
static const ControlText CONFIG_TEXTS[] = {
    {IDC_CONFIG_OFFSETTING_GROUP, MSG_VERFAHREN},
    {IDC_CONFIG_ORDER_X_LABEL, MSG_ORDER},
    {IDC_CONFIG_ORDER_Y_LABEL, MSG_ORDER},
    {IDC_CONFIG_ZERO_DRO_AT_TERMINATION, MSG_SET_DRO_TO_0_AT_TERMINATION},
    {IDC_CONFIG_LPT_INTERFACE, MSG_LPT_INTERFCAE_IS_USED},
    {IDC_CONFIG_ZERO_DRO_AFTER_OFFSET, MSG_SET_DRO_TO_0_AFTER_OFFSETTING},
    {IDC_CONFIG_IMAGE_SCALABLE, MSG_IMAGE_SCALABLE},
    {IDC_CONFIG_PLUGIN_SETTINGS_GROUP, MSG_PLUGIN_SETTINGS},
    {IDC_CONFIG_CROSSHAIR_CENTRED, MSG_CROSSHAIR_CENTRED},
    {IDC_CONFIG_SHOW_WARNING, MSG_SHOW_WARNING},
    {IDC_CONFIG_NO_SYSTEM_MENU, MSG_NO_SYSTEM_MENU_BAR},
    {IDC_CONFIG_REMEMBER_WINDOW_POSITIONS, MSG_REMEMBER_WINDOW_POSITIONS},
    {IDC_CONFIG_KEEP_FOCUS, MSG_KEEP_FOCUS_ON_MACH},
    {IDC_CONFIG_CROSSHAIR_SCROLLING, MSG_CROSSHAIR_SCOLLING_ENABLED},
    {IDC_CONFIG_SHOW_CROSSHAIR_POS, MSG_SHOW_CROSSHAIR_POS},
    {IDC_CONFIG_SHOW_MOVE_OFFSET_BUTTON, MSG_SHOW_BUTTON_MOVE_OFFSET},
    {IDC_CONFIG_TERMINATE_AFTER_OFFSET, MSG_TERMINATE_PLUGIN_AFTER_OFFSETTING},
    {IDC_CONFIG_SCREENSHOT_GROUP, MSG_SCREENSHOT},
    {IDC_CONFIG_SCREENSHOT_PATH_LABEL, MSG_SCREENSHOT_PATH},
    {IDC_CONFIG_DRO_CROSSHAIR_X_LABEL, MSG_DRO_X_CROSSHAIR},
    {IDC_CONFIG_DRO_CROSSHAIR_Y_LABEL, MSG_DRO_Y_CROSSHAIR},
    {IDC_CONFIG_DRO_DIAMETER_LABEL, MSG_DRO_DIAMETER},
    {IDC_CONFIG_LED_SCREENSHOT_LABEL, MSG_LED_NMB_TRIGGER_SCREENSHOT},
    {IDC_CONFIG_SHOW_POS_GROUP, MSG_SHOW_POS},
    {IDC_CONFIG_SHOW_DISTANCE_GROUP, MSG_SHOW_DISTANCES},
    {IDC_CONFIG_FONT_GROUP, MSG_FONT},
    {IDC_CONFIG_FONT_NAME_LABEL, MSG_FONT_NAME},
    {IDC_CONFIG_FONT_HEIGHT_LABEL, MSG_FONT_HEIGHT},
    {IDC_CONFIG_FONT_WIDTH_LABEL, MSG_FONT_WIDTH},
    {IDC_CONFIG_FONT_WEIGHT_LABEL, MSG_FONT_WEIGHT},
    {IDC_CONFIG_SPEED_LABEL, MSG_SPEED_F},
    {IDC_CONFIG_CROSSHAIR_GAP_LABEL, MSG_CROSSHAIR_GAP},
    {IDC_CONFIG_MACRO_GROUP, MSG_MACRO_CONTROLLED},
    {IDC_CONFIG_MACRO_CONTROL, MSG_MACRO_CONTROL_ON},
    {IDC_CONFIG_LED_CAMERA_ON_LABEL, MSG_LED_NUMBER_FOR_CAMERA_ON},
    {IDC_CONFIG_LED_CAMERA_OFF_LABEL, MSG_LED_NUMBER_FOR_CAMERA_OFF},
    {IDC_CONFIG_LED_CAMERA_TOGGLE_LABEL, MSG_LED_NUMBER_FOR_CAMERA_ON_OFF},
    {IDC_CONFIG_PEN_STYLE_GROUP, MSG_RECTANGLE_86},
    {IDC_CONFIG_CAMERA_GROUP, MSG_CAMERA_RESOLUTIONS},
    {IDC_CONFIG_CHANGE_RESOLUTION, MSG_CHANGE},
    {IDC_CONFIG_RESET_DEFAULTS, MSG_RESET_SETTINGS_TO_DEFAULT},
    {IDC_CONFIG_OK, MSG_OK},
    {IDC_CONFIG_CANCEL, MSG_CANCEL},
};

struct ControlSetting {
    int id;
    int row;
};

// Check boxes shown from their settings by the initialiser, in its order.
static const ControlSetting FIRST_CHECKS[] = {
    {IDC_CONFIG_SHOW_WARNING, ROW_SHOW_WARNING},
    {IDC_CONFIG_REMEMBER_WINDOW_POSITIONS, ROW_REMEMBER_WINDOW_POSITION},
    {IDC_CONFIG_REPORT_ERRORS, ROW_REPORT_ERRORS},
    {IDC_CONFIG_LPT_INTERFACE, ROW_LPT_INTERFACE},
    {IDC_CONFIG_ZERO_DRO_AT_TERMINATION, ROW_ZERO_DRO_AT_TERMINATION},
};
static const ControlSetting SECOND_CHECKS[] = {
    {IDC_CONFIG_SHOW_MOVE_OFFSET_BUTTON, ROW_SHOW_MOVE_OFFSET_BUTTON},
    {IDC_CONFIG_IMAGE_SCALABLE, ROW_IMAGE_SCALABLE},
};
static const ControlSetting THIRD_CHECKS[] = {
    {IDC_CONFIG_CROSSHAIR_CENTRED, ROW_CROSSHAIR_CENTRED},
    {IDC_CONFIG_SHOW_CROSSHAIR_POS, ROW_SHOW_CROSSHAIR_POS},
    {IDC_CONFIG_NO_SYSTEM_MENU, ROW_NO_SYSTEM_MENU},
    {IDC_CONFIG_MACRO_CONTROL, ROW_MACRO_CONTROL},
    {IDC_CONFIG_KEEP_FOCUS, ROW_KEEP_FOCUS},
    {IDC_CONFIG_CROSSHAIR_SCROLLING, ROW_CROSSHAIR_SCROLLING},
};

// Check boxes whose click sets their setting at once.
static const ControlSetting CLICKED_CHECKS[] = {
    {IDC_CONFIG_KEEP_FOCUS, ROW_KEEP_FOCUS},
    {IDC_CONFIG_CROSSHAIR_SCROLLING, ROW_CROSSHAIR_SCROLLING},
    {IDC_CONFIG_REMEMBER_WINDOW_POSITIONS, ROW_REMEMBER_WINDOW_POSITION},
    {IDC_CONFIG_NO_SYSTEM_MENU, ROW_NO_SYSTEM_MENU},
    {IDC_CONFIG_SHOW_CROSSHAIR_POS, ROW_SHOW_CROSSHAIR_POS},
    {IDC_CONFIG_ZERO_DRO_AFTER_OFFSET, ROW_ZERO_DRO_AFTER_OFFSET},
    {IDC_CONFIG_TERMINATE_AFTER_OFFSET, ROW_TERMINATE_AFTER_OFFSET},
    {IDC_CONFIG_IMAGE_SCALABLE, ROW_IMAGE_SCALABLE},
};

// Check boxes taken by OK, after its checks.
static const ControlSetting OK_CHECKS[] = {
    {IDC_CONFIG_OFFSET_X_ADD, ROW_OFFSET_X_ADD},
    {IDC_CONFIG_OFFSET_Y_ADD, ROW_OFFSET_Y_ADD},
    {IDC_CONFIG_OFFSET_X_SUB, ROW_OFFSET_X_SUB},
    {IDC_CONFIG_OFFSET_Y_SUB, ROW_OFFSET_Y_SUB},
    {IDC_CONFIG_SHOW_WARNING, ROW_SHOW_WARNING},
    {IDC_CONFIG_SHOW_CROSSHAIR_POS, ROW_SHOW_CROSSHAIR_POS},
    {IDC_CONFIG_REPORT_ERRORS, ROW_REPORT_ERRORS},
    {IDC_CONFIG_CROSSHAIR_SCROLLING, ROW_CROSSHAIR_SCROLLING},
    {IDC_CONFIG_CROSSHAIR_CENTRED, ROW_CROSSHAIR_CENTRED},
    {IDC_CONFIG_REMEMBER_WINDOW_POSITIONS, ROW_REMEMBER_WINDOW_POSITION},
    {IDC_CONFIG_MACRO_CONTROL, ROW_MACRO_CONTROL},
    {IDC_CONFIG_NO_SYSTEM_MENU, ROW_NO_SYSTEM_MENU},
};

// Whole-number fields shown and taken without checks: the LED and DRO numbers.
static const ControlSetting NUMBER_FIELDS[] = {
    {IDC_CONFIG_DRO_CROSSHAIR_X, ROW_DRO_CROSSHAIR_X},
    {IDC_CONFIG_DRO_CROSSHAIR_Y, ROW_DRO_CROSSHAIR_Y},
    {IDC_CONFIG_DRO_DIAMETER, ROW_DRO_DIAMETER},
    {IDC_CONFIG_LED_CAMERA_ON, ROW_LED_CAMERA_ON},
    {IDC_CONFIG_LED_CAMERA_OFF, ROW_LED_CAMERA_OFF},
    {IDC_CONFIG_LED_CAMERA_TOGGLE, ROW_LED_CAMERA_TOGGLE},
    {IDC_CONFIG_LED_SCREENSHOT, ROW_LED_SCREENSHOT},
};

// The font size lists and the settings they choose.
static const ControlSetting FONT_SIZE_LISTS[] = {
    {IDC_CONFIG_FONT_HEIGHT, ROW_FONT_HEIGHT},
    {IDC_CONFIG_FONT_WIDTH, ROW_FONT_WIDTH},
    {IDC_CONFIG_FONT_WEIGHT, ROW_FONT_WEIGHT},
};

static const int AXIS_POSITION_ROWS[AXIS_COUNT] = {ROW_SHOW_POS_X, ROW_SHOW_POS_Y, ROW_SHOW_POS_Z,
                                                   ROW_SHOW_POS_A, ROW_SHOW_POS_B, ROW_SHOW_POS_C};
static const int AXIS_DISTANCE_ROWS[AXIS_COUNT] = {ROW_SHOW_DIST_X, ROW_SHOW_DIST_Y, ROW_SHOW_DIST_Z,
                                                   ROW_SHOW_DIST_A, ROW_SHOW_DIST_B, ROW_SHOW_DIST_C};

// "Set DRO to 0 after offsetting" and "Terminate after offsetting" need the LPT
// interface.
static const int LPT_ONLY_ROWS[] = {ROW_ZERO_DRO_AFTER_OFFSET, ROW_TERMINATE_AFTER_OFFSET};

// The three settings OK takes first, kept even when a later check fails.
static const int OK_FIRST_ROWS[] = {ROW_ZERO_DRO_AFTER_OFFSET, ROW_ZERO_DRO_AT_TERMINATION,
                                    ROW_SHOW_MOVE_OFFSET_BUTTON};

// The open dialog, for StopPlug to end it.
static HWND g_config_dialog;

void run_config_dialog(HWND owner)
{
    if (DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_CONFIG), owner, config_dialog_proc, 0) == -1)
        last_error_box("DialogBoxParam IDD_CONFIG", MB_TASKMODAL | MB_ICONINFORMATION);
    // A dialog ended otherwise than by OK or Cancel (a quit request ends its loop)
    // must not stop the frames for good.
    g_config_dialog_open = 0;
    g_config_dialog = NULL;
}


static bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void check(HWND dialog, int id, bool on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

static void show_checks(HWND dialog, const ControlSetting *checks, int count)
{
    for (int i = 0; i < count; ++i)
        check(dialog, checks[i].id, setting_word(checks[i].row) != 0);
}

static void show_number(HWND dialog, int id, long long value)
{
    char text[24];
    snprintf(text, sizeof text, "%lld", value);
    SetDlgItemTextA(dialog, id, text);
}

static void show_fraction(HWND dialog, int id, double value)
{
    // Wide enough for "%f" of any double, so that what is shown can be read back.
    char text[DECIMAL_TEXT_SIZE + 256];
    snprintf(text, sizeof text, "%f", value);
    SetDlgItemTextA(dialog, id, text);
}

static void show_camera_size(HWND dialog, uint32_t width, uint32_t height)
{
    char text[24];
    snprintf(text, sizeof text, "X: %d", (int)width);
    SetDlgItemTextA(dialog, IDC_CONFIG_CAMERA_SIZE_X, text);
    snprintf(text, sizeof text, "Y: %d", (int)height);
    SetDlgItemTextA(dialog, IDC_CONFIG_CAMERA_SIZE_Y, text);
}

// The machine's unit beside the offsets and the speed; none for a unit the host
// does not name.
static void show_units(HWND dialog)
{
    uint32_t units = host_units_code();
    const char *length = units == 0 ? catalogue_text(MSG_UNIT_MM) : units == 1 ? catalogue_text(MSG_UNIT_INCH) : "";
    const char *speed = units == 0   ? catalogue_text(MSG_UNIT_MM_PER_MINUTE)
                        : units == 1 ? catalogue_text(MSG_UNIT_INCH_PER_MINUTE)
                                     : "";
    SetDlgItemTextA(dialog, IDC_CONFIG_OFFSET_X_UNIT, length);
    SetDlgItemTextA(dialog, IDC_CONFIG_OFFSET_Y_UNIT, length);
    SetDlgItemTextA(dialog, IDC_CONFIG_SPEED_UNIT, speed);
}

static void set_config_texts(HWND dialog)
{
    set_control_texts(dialog, CONFIG_TEXTS, COUNT_OF(CONFIG_TEXTS));
    show_units(dialog);
}

// Items 1 and 2; the edit field shows the setting, whatever number it is.
static void fill_order_list(HWND dialog, int id, int32_t order)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM) "1");
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM) "2");
    show_number(dialog, id, order);
}

// Add and Sub of one axis both set is refused for both axes: the four buttons are
// cleared, and the settings follow them at OK.
static void show_offset_directions(HWND dialog)
{
    int32_t x_add = g_settings.offset_x_add, x_sub = g_settings.offset_x_sub;
    int32_t y_add = g_settings.offset_y_add, y_sub = g_settings.offset_y_sub;
    if (!x_add && !x_sub && !y_add && !y_sub) {
        // No direction chosen: none shown, also where the buttons showed one before
        // a reset to defaults.
        for (int id : {IDC_CONFIG_OFFSET_X_ADD, IDC_CONFIG_OFFSET_X_SUB, IDC_CONFIG_OFFSET_Y_ADD, IDC_CONFIG_OFFSET_Y_SUB})
            check(dialog, id, false);
        return;
    }
    if (x_add == x_sub && y_add == y_sub) {
        for (int id : {IDC_CONFIG_OFFSET_X_ADD, IDC_CONFIG_OFFSET_X_SUB, IDC_CONFIG_OFFSET_Y_ADD, IDC_CONFIG_OFFSET_Y_SUB})
            check(dialog, id, false);
        message_box(dialog, MSG_ONLY_ADD_OR_SUB, MSG_LORVANE_ERROR, MB_ICONERROR);
        return;
    }
    check(dialog, IDC_CONFIG_OFFSET_X_ADD, x_add != 0);
    check(dialog, IDC_CONFIG_OFFSET_X_SUB, x_sub != 0);
    check(dialog, IDC_CONFIG_OFFSET_Y_ADD, y_add != 0);
    check(dialog, IDC_CONFIG_OFFSET_Y_SUB, y_sub != 0);
}

static void enable_lpt_only_options(HWND dialog, bool enable)
{
    EnableWindow(GetDlgItem(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET), enable);
    EnableWindow(GetDlgItem(dialog, IDC_CONFIG_TERMINATE_AFTER_OFFSET), enable);
}

// Without the LPT interface both options are off and cannot be switched on. A stored
// one is cleared in the registry too, so that no later read switches it on again.
static void clear_lpt_only_options(HWND dialog)
{
    bool were_set = g_settings.zero_dro_after_offset || g_settings.terminate_after_offset;
    g_settings.zero_dro_after_offset = 0;
    g_settings.terminate_after_offset = 0;
    check(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET, false);
    check(dialog, IDC_CONFIG_TERMINATE_AFTER_OFFSET, false);
    enable_lpt_only_options(dialog, false);
    if (were_set)
        store_settings(LPT_ONLY_ROWS, COUNT_OF(LPT_ONLY_ROWS));
}

static void show_lpt_only_options(HWND dialog)
{
    if (!g_settings.lpt_interface) {
        clear_lpt_only_options(dialog);
        return;
    }
    enable_lpt_only_options(dialog, true);
    check(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET, g_settings.zero_dro_after_offset != 0);
    check(dialog, IDC_CONFIG_TERMINATE_AFTER_OFFSET, g_settings.terminate_after_offset != 0);
}

// An axis the host does not enable can be shown neither way.
static void show_axis_switches(HWND dialog)
{
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        bool enabled = machine_axis_enabled(axis);
        for (int id : {IDC_CONFIG_SHOW_POS_X + axis, IDC_CONFIG_SHOW_DIST_X + axis})
            EnableWindow(GetDlgItem(dialog, id), enabled);
        check(dialog, IDC_CONFIG_SHOW_POS_X + axis, enabled && setting_word(AXIS_POSITION_ROWS[axis]) != 0);
        check(dialog, IDC_CONFIG_SHOW_DIST_X + axis, enabled && setting_word(AXIS_DISTANCE_ROWS[axis]) != 0);
    }
}

static void show_pen_style(HWND dialog)
{
    for (int id : {IDC_CONFIG_PEN_DOTS, IDC_CONFIG_PEN_DASHED, IDC_CONFIG_PEN_LINE})
        check(dialog, id, false);
    switch (g_settings.rectangle_pen_style) {
    case 0:
        check(dialog, IDC_CONFIG_PEN_LINE, true);
        break;
    case 1:
        check(dialog, IDC_CONFIG_PEN_DASHED, true);
        break;
    case 2:
        check(dialog, IDC_CONFIG_PEN_DOTS, true);
        break;
    default:
        break;
    }
}

// The stored face is selected only when it is listed; its size lists follow it.
static void show_font(HWND dialog)
{
    HWND faces = GetDlgItem(dialog, IDC_CONFIG_FONT_NAME);
    LRESULT index = SendMessageA(faces, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)g_settings.font_face);
    if (index == CB_ERR)
        return;
    SendMessageA(faces, CB_SETCURSEL, (WPARAM)index, 0);
    fill_size_lists(dialog, g_settings.font_face);
}

void fill_config_dialog(HWND dialog)
{
    set_window_title(dialog, MSG_MACH3_CONFIG);
    set_config_texts(dialog);
    g_last_display_unit = -1;
    fill_order_list(dialog, IDC_CONFIG_ORDER_X, g_settings.move_order_x);
    fill_order_list(dialog, IDC_CONFIG_ORDER_Y, g_settings.move_order_y);
    show_fraction(dialog, IDC_CONFIG_OFFSET_X, g_settings.offset_x);
    show_fraction(dialog, IDC_CONFIG_OFFSET_Y, g_settings.offset_y);
    show_number(dialog, IDC_CONFIG_SPEED, g_settings.f_speed);
    show_number(dialog, IDC_CONFIG_CROSSHAIR_GAP, g_settings.crosshair_gap);
    show_offset_directions(dialog);
    show_checks(dialog, FIRST_CHECKS, COUNT_OF(FIRST_CHECKS));
    show_lpt_only_options(dialog);
    show_checks(dialog, SECOND_CHECKS, COUNT_OF(SECOND_CHECKS));
    SetDlgItemTextA(dialog, IDC_CONFIG_SCREENSHOT_PATH, g_settings.screenshot_path);
    show_axis_switches(dialog);
    show_checks(dialog, THIRD_CHECKS, COUNT_OF(THIRD_CHECKS));
    show_pen_style(dialog);
    for (const ControlSetting &field : NUMBER_FIELDS)
        show_number(dialog, field.id, setting_word(field.row));
    // Without a device context the font lists and the language stay unset.
    if (!fill_face_list(dialog))
        return;
    show_font(dialog);
    check(dialog, IDC_CONFIG_LANGUAGE_GERMAN, Language == LANGUAGE_GERMAN);
    check(dialog, IDC_CONFIG_LANGUAGE_ENGLISH, Language != LANGUAGE_GERMAN);
}

// The chosen camera and its image size.
static void show_camera_choice(HWND dialog)
{
    show_camera_size(dialog, (uint32_t)g_settings.camera_width, (uint32_t)g_settings.camera_height);
    check(dialog, IDC_CONFIG_CAMERA_1, g_settings.camera_index == 0);
    check(dialog, IDC_CONFIG_CAMERA_2, g_settings.camera_index == 1);
}

// The camera is closed while the dialog is open, and no frame is requested. The
// camera choice is shown after the close, which stores the image window's size.
static void config_dialog_opened(HWND dialog)
{
    g_config_dialog_open = 1;
    g_config_dialog = dialog;
    read_settings_keeping_live_ones();
    fill_config_dialog(dialog);
    close_camera();
    show_camera_choice(dialog);
}

// After a reset every control shows the defaults, the camera choice too.
static void refill_after_reset(HWND dialog)
{
    fill_config_dialog(dialog);
    show_camera_choice(dialog);
}

static void close_config_dialog(HWND dialog, INT_PTR result)
{
    g_config_dialog_open = 0;
    g_config_dialog = NULL;
    EndDialog(dialog, result);
}

void end_config_dialog()
{
    end_resolution_dialog();
    if (HWND dialog = g_config_dialog)
        close_config_dialog(dialog, 0);
}

// A centred crosshair cannot be moved: with both boxes checked the dialog stays open.
static bool crosshair_rule_broken(HWND dialog)
{
    if (!checked(dialog, IDC_CONFIG_CROSSHAIR_SCROLLING) || !checked(dialog, IDC_CONFIG_CROSSHAIR_CENTRED))
        return false;
    message_box(dialog, MSG_CENTRED_AND_SCROLLING, MSG_LORVANE_ERROR, MB_ICONERROR);
    return true;
}

static void refuse_field(int text_id)
{
    message_box(NULL, text_id, MSG_LORVANE_ERROR, MB_OK);
}

// The field's text, or false (after saying so) when it is too long to be a number.
static bool read_field(HWND dialog, int id, char *text, int size)
{
    HWND field = GetDlgItem(dialog, id);
    if (GetWindowTextLengthA(field) >= size) {
        refuse_field(MSG_INVALID_ENTRY);
        return false;
    }
    GetWindowTextA(field, text, size);
    return true;
}

static bool read_whole_field(HWND dialog, int id, int32_t *value)
{
    char text[DECIMAL_TEXT_SIZE];
    if (!read_field(dialog, id, text, sizeof text))
        return false;
    *value = read_whole_setting(text);
    return true;
}

// A comma counts as the decimal point; a second delimiter is refused.
static bool read_offset(HWND dialog, int id, double *value)
{
    char text[DECIMAL_TEXT_SIZE];
    if (!read_field(dialog, id, text, sizeof text))
        return false;
    if (!decimal_delimiter_valid(text)) {
        refuse_field(MSG_MORE_THEN_1_DELIMITER);
        return false;
    }
    if (!read_decimal_fraction(text, value)) {
        refuse_field(MSG_INVALID_ENTRY);
        return false;
    }
    return true;
}

// What OK takes from the text fields, read and checked before anything is stored.
struct ConfigFields {
    int32_t order_x, order_y;
    double offset_x, offset_y;
    int32_t speed, gap;
    int32_t numbers[COUNT_OF(NUMBER_FIELDS)];
    char screenshot_path[SCREENSHOT_PATH_SIZE];
};

// A folder typed into the box: not empty, and no character Windows refuses in a path.
static bool read_screenshot_folder(HWND dialog, char *path)
{
    if (!read_field(dialog, IDC_CONFIG_SCREENSHOT_PATH, path, SCREENSHOT_PATH_SIZE))
        return false;
    bool usable = path[0] != '\0';
    for (const char *c = path; *c; ++c)
        if ((unsigned char)*c < ' ' || strchr("<>\"|?*", *c))
            usable = false;
    if (!usable)
        refuse_field(MSG_INVALID_ENTRY);
    return usable;
}

static bool read_speed(HWND dialog, int32_t *speed)
{
    char text[DECIMAL_TEXT_SIZE];
    if (!read_field(dialog, IDC_CONFIG_SPEED, text, sizeof text))
        return false;
    long long value = read_whole_number(text);
    if (text[0] == '\0' || value < SPEED_MIN || value > SPEED_MAX) {
        refuse_field(MSG_INVALID_SPEED_VALUE);
        return false;
    }
    *speed = (int32_t)value;
    return true;
}

static bool read_gap(HWND dialog, int32_t *gap)
{
    if (!read_whole_field(dialog, IDC_CONFIG_CROSSHAIR_GAP, gap))
        return false;
    if (*gap > GAP_MAX) {
        refuse_field(MSG_INVALID_SPEED_VALUE_103);
        return false;
    }
    return true;
}

static bool read_config_fields(HWND dialog, ConfigFields *fields)
{
    if (!read_whole_field(dialog, IDC_CONFIG_ORDER_X, &fields->order_x) ||
        !read_whole_field(dialog, IDC_CONFIG_ORDER_Y, &fields->order_y) ||
        !read_offset(dialog, IDC_CONFIG_OFFSET_X, &fields->offset_x) ||
        !read_offset(dialog, IDC_CONFIG_OFFSET_Y, &fields->offset_y) || !read_speed(dialog, &fields->speed) ||
        !read_gap(dialog, &fields->gap))
        return false;
    for (int i = 0; i < COUNT_OF(NUMBER_FIELDS); ++i)
        if (!read_whole_field(dialog, NUMBER_FIELDS[i].id, &fields->numbers[i]))
            return false;
    return read_screenshot_folder(dialog, fields->screenshot_path);
}

static int32_t pen_style_chosen(HWND dialog)
{
    if (checked(dialog, IDC_CONFIG_PEN_DOTS))
        return 2;
    if (checked(dialog, IDC_CONFIG_PEN_DASHED))
        return 1;
    return 0;
}

static void take_config_fields(HWND dialog, const ConfigFields &fields)
{
    g_settings.crosshair_gap = fields.gap;
    for (const ControlSetting &box : OK_CHECKS)
        setting_word(box.row) = checked(dialog, box.id) ? 1 : 0;
    g_settings.rectangle_pen_style = pen_style_chosen(dialog);
    Language = checked(dialog, IDC_CONFIG_LANGUAGE_GERMAN) ? LANGUAGE_GERMAN : LANGUAGE_ENGLISH;
    for (int i = 0; i < COUNT_OF(NUMBER_FIELDS); ++i)
        setting_word(NUMBER_FIELDS[i].row) = fields.numbers[i];
    g_settings.offset_x = fields.offset_x;
    g_settings.offset_y = fields.offset_y;
    g_settings.move_order_x = fields.order_x;
    g_settings.move_order_y = fields.order_y;
    g_settings.f_speed = fields.speed;
    snprintf(g_settings.screenshot_path, SCREENSHOT_PATH_SIZE, "%s", fields.screenshot_path);
}

static void config_ok(HWND dialog)
{
    refresh_readouts();
    if (crosshair_rule_broken(dialog))
        return;
    g_settings.zero_dro_after_offset = checked(dialog, IDC_CONFIG_ZERO_DRO_AFTER_OFFSET) ? 1 : 0;
    g_settings.zero_dro_at_termination = checked(dialog, IDC_CONFIG_ZERO_DRO_AT_TERMINATION) ? 1 : 0;
    g_settings.show_move_offset_button = checked(dialog, IDC_CONFIG_SHOW_MOVE_OFFSET_BUTTON) ? 1 : 0;
    store_settings(OK_FIRST_ROWS, COUNT_OF(OK_FIRST_ROWS));
    ConfigFields fields;
    if (!read_config_fields(dialog, &fields))
        return;
    take_config_fields(dialog, fields);
    put_reg_prog();
    put_reg_font();
    rebuild_settings_font();
    g_selected_resolution = selected_resolution();
    close_config_dialog(dialog, 1);
}

// What the controls that act at once have set stays; nothing else is stored.
static void config_cancel(HWND dialog)
{
    if (crosshair_rule_broken(dialog))
        return;
    close_config_dialog(dialog, 0);
}

static void language_chosen(HWND dialog, int32_t language)
{
    Language = language;
    set_config_texts(dialog);
    set_menu_texts();
    store_setting(ROW_LANGUAGE);
}

static void lpt_interface_clicked(HWND dialog)
{
    if (checked(dialog, IDC_CONFIG_LPT_INTERFACE)) {
        g_settings.lpt_interface = 1;
        enable_lpt_only_options(dialog, true);
    } else {
        g_settings.lpt_interface = 0;
        clear_lpt_only_options(dialog);
    }
    store_setting(ROW_LPT_INTERFACE);
}

static void axis_position_clicked(HWND dialog, int axis)
{
    int row = AXIS_POSITION_ROWS[axis];
    setting_word(row) = machine_axis_enabled(axis) && checked(dialog, IDC_CONFIG_SHOW_POS_X + axis) ? 1 : 0;
    store_setting(row);
}

static void axis_distance_clicked(HWND dialog, int axis)
{
    int row = AXIS_DISTANCE_ROWS[axis];
    setting_word(row) = checked(dialog, IDC_CONFIG_SHOW_DIST_X + axis) ? 1 : 0;
    store_setting(row);
}

static bool check_clicked(HWND dialog, int id)
{
    for (const ControlSetting &box : CLICKED_CHECKS) {
        if (box.id == id) {
            setting_word(box.row) = checked(dialog, id) ? 1 : 0;
            store_setting(box.row);
            return true;
        }
    }
    return false;
}

// The probe, and when it ran, the choice among the sizes it found.
static void choose_resolution(HWND dialog)
{
    ShowWindow(dialog, SW_HIDE);
    run_resolution_dialog(dialog);
    ShowWindow(dialog, SW_SHOWNORMAL);
    Resolution chosen = selected_resolution();
    show_camera_size(dialog, chosen.width, chosen.height);
}

static void camera_chosen(HWND dialog)
{
    if (checked(dialog, IDC_CONFIG_CAMERA_1))
        g_settings.camera_index = 0;
    else if (checked(dialog, IDC_CONFIG_CAMERA_2))
        g_settings.camera_index = 1;
    // The list the probe stores belongs to this camera.
    store_setting(ROW_CAMERA_INDEX);
    if (get_camera_resolution(dialog))
        choose_resolution(dialog);
}

static void change_pressed(HWND dialog)
{
    if (!checked(dialog, IDC_CONFIG_CAMERA_1) && !checked(dialog, IDC_CONFIG_CAMERA_2)) {
        message_box(dialog, MSG_PLEASE_SELECT_A_CAMERA, MSG_LORVANE_WARNING, MB_ICONWARNING);
        return;
    }
    choose_resolution(dialog);
}

static void browse_screenshot_folder(HWND dialog)
{
    // Owned by the dialog, which cannot be used while the browser is open.
    BROWSEINFOA browse = {};
    browse.hwndOwner = dialog;
    browse.lpszTitle = "Browse for folder...";
    LPITEMIDLIST folder = SHBrowseForFolderA(&browse);
    if (!folder)
        return;
    char path[MAX_PATH];
    if (SHGetPathFromIDListA(folder, path)) {
        static_assert(sizeof path <= SCREENSHOT_PATH_SIZE, "every folder name fits the setting");
        snprintf(g_settings.screenshot_path, SCREENSHOT_PATH_SIZE, "%s", path);
        SetDlgItemTextA(dialog, IDC_CONFIG_SCREENSHOT_PATH, g_settings.screenshot_path);
        store_setting(ROW_SCREENSHOT_PATH);
    }
    CoTaskMemFree(folder);
}

static void face_chosen(HWND dialog)
{
    HWND faces = GetDlgItem(dialog, IDC_CONFIG_FONT_NAME);
    LRESULT index = SendMessageA(faces, CB_GETCURSEL, 0, 0);
    LRESULT length = index == CB_ERR ? CB_ERR : SendMessageA(faces, CB_GETLBTEXTLEN, (WPARAM)index, 0);
    if (length == CB_ERR || length >= FONT_FACE_SIZE)
        return;
    char face[FONT_FACE_SIZE];
    if (SendMessageA(faces, CB_GETLBTEXT, (WPARAM)index, (LPARAM)face) == CB_ERR)
        return;
    snprintf(g_settings.font_face, FONT_FACE_SIZE, "%s", face);
    store_setting(ROW_FONT_FACE);
    fill_size_lists(dialog, face);
}

static void font_size_chosen(HWND dialog, const ControlSetting &list)
{
    HWND sizes = GetDlgItem(dialog, list.id);
    LRESULT index = SendMessageA(sizes, CB_GETCURSEL, 0, 0);
    char text[16];
    LRESULT length = index == CB_ERR ? CB_ERR : SendMessageA(sizes, CB_GETLBTEXTLEN, (WPARAM)index, 0);
    if (length == CB_ERR || length >= (LRESULT)sizeof text ||
        SendMessageA(sizes, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text) == CB_ERR)
        return;
    setting_word(list.row) = read_whole_setting(text);
    store_setting(list.row);
}

static void selection_changed(HWND dialog, int id)
{
    if (id == IDC_CONFIG_FONT_NAME) {
        face_chosen(dialog);
        return;
    }
    for (const ControlSetting &list : FONT_SIZE_LISTS)
        if (list.id == id)
            font_size_chosen(dialog, list);
}

static void clicked(HWND dialog, int id)
{
    if (id >= IDC_CONFIG_SHOW_POS_X && id <= IDC_CONFIG_SHOW_POS_C) {
        axis_position_clicked(dialog, id - IDC_CONFIG_SHOW_POS_X);
        return;
    }
    if (id >= IDC_CONFIG_SHOW_DIST_X && id <= IDC_CONFIG_SHOW_DIST_C) {
        axis_distance_clicked(dialog, id - IDC_CONFIG_SHOW_DIST_X);
        return;
    }
    if (check_clicked(dialog, id))
        return;
    switch (id) {
    case IDC_CONFIG_LANGUAGE_GERMAN:
        language_chosen(dialog, LANGUAGE_GERMAN);
        break;
    case IDC_CONFIG_LANGUAGE_ENGLISH:
        language_chosen(dialog, LANGUAGE_ENGLISH);
        break;
    case IDC_CONFIG_LPT_INTERFACE:
        lpt_interface_clicked(dialog);
        break;
    case IDC_CONFIG_ZERO_DRO_SIGN_LEFT:
    case IDC_CONFIG_ZERO_DRO_SIGN_RIGHT:
        message_box(dialog, MSG_ZERO_DRO_NEEDS_LPT, MSG_LORVANE_INFO, MB_SYSTEMMODAL);
        break;
    case IDC_CONFIG_TERMINATE_SIGN_LEFT:
    case IDC_CONFIG_TERMINATE_SIGN_RIGHT:
        message_box(dialog, MSG_TERMINATE_NEEDS_LPT, MSG_LORVANE_INFO, MB_SYSTEMMODAL);
        break;
    case IDC_CONFIG_CAMERA_1:
    case IDC_CONFIG_CAMERA_2:
        camera_chosen(dialog);
        break;
    case IDC_CONFIG_CHANGE_RESOLUTION:
        change_pressed(dialog);
        break;
    case IDC_CONFIG_BROWSE_SCREENSHOT_PATH:
        browse_screenshot_folder(dialog);
        break;
    case IDC_CONFIG_RESET_DEFAULTS:
        reset_to_defaults(dialog, refill_after_reset);
        break;
    case IDC_CONFIG_OK:
        config_ok(dialog);
        break;
    case IDC_CONFIG_CANCEL:
        config_cancel(dialog);
        break;
    default:
        break;
    }
}

// Only OK and Cancel end the dialog: Escape and the close box send IDCANCEL, which
// is not one of its buttons.
INT_PTR CALLBACK config_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        config_dialog_opened(dialog);
        return TRUE;
    case WM_COMMAND:
        // A button's BN_CLICKED and a warning sign's STN_CLICKED are both 0.
        if (HIWORD(wparam) == BN_CLICKED)
            clicked(dialog, LOWORD(wparam));
        else if (HIWORD(wparam) == CBN_SELCHANGE)
            selection_changed(dialog, LOWORD(wparam));
        return TRUE;
    default:
        return FALSE;
    }
}
