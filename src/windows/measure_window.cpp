// The measuring tool window: its texts, its number fields and the handlers its
// procedure dispatches to. What it shows comes from windows/measurements.h.
#include "windows/measure_window.h"

#include "capture/measure_job.h"
#include "common/count_of.h"
#include "common/host_access.h"
#include "common/message_box.h"
#include "common/message_catalogue.h"
#include "common/window_handles.h"
#include "common/window_title.h"
#include "resources/resource.h"
#include "motion/coordinate_rotation.h"
#include "settings/host_rules.h"
#include "settings/measure_settings.h"
#include "settings/registry_store.h"
#include "windows/decimal_entry.h"
#include "windows/dialog_navigation.h"
#include "windows/macro_tools.h"
#include "windows/measure_edge.h"
#include "windows/measure_request.h"
#include "windows/measure_verify.h"
#include "windows/measurements.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

HWND g_window;
int g_mode = MEASURE_MODE_CALIBRATION;
// Raised while the window writes its own number fields: that is no entry of the
// operator's (the fields send EN_CHANGE for it).
bool g_writing_fields;
// Lowered until the window has its place, so that creating it stores no position.
bool g_placed;

const ControlText WINDOW_TEXTS[] = {
    {IDC_MEASURE_RESULT_GROUP, MSG_MEASURE_RESULT_GROUP},
    {IDC_MEASURE_STEPS_GROUP, MSG_MEASURE_STEPS_GROUP},
    {IDC_MEASURE_MODE_CALIBRATION, MSG_MEASURE_MODE_CALIBRATION},
    {IDC_MEASURE_MODE_TILT, MSG_MEASURE_MODE_TILT},
    {IDC_MEASURE_MODE_BORE, MSG_MEASURE_MODE_BORE},
    {IDC_MEASURE_MODE_EDGE_LINE, MSG_MEASURE_MODE_EDGE_LINE},
    {IDC_MEASURE_MODE_CORNER, MSG_MEASURE_MODE_CORNER},
    {IDC_MEASURE_SET_ZERO, MSG_MEASURE_SET_ZERO},
    {IDC_MEASURE_SESSION_ZERO, MSG_MEASURE_SET_ZERO},
    {IDC_MEASURE_ALIGN, MSG_MEASURE_ALIGN},
    {IDC_MEASURE_CANCEL_ROTATION, MSG_MEASURE_CANCEL_ROTATION},
    {IDC_MEASURE_ADD_POINT, MSG_MEASURE_ADD_POINT},
    {IDC_MEASURE_ALONG_ARM, MSG_MEASURE_ALONG_ARM},
    {IDC_MEASURE_SOLVE, MSG_MEASURE_SOLVE},
    {IDC_MEASURE_CLEAR, MSG_MEASURE_CLEAR},
    {IDC_MEASURE_FORGET, MSG_MEASURE_FORGET},
    {IDC_MEASURE_MACRO_GROUP, MSG_MEASURE_MACRO_GROUP},
    {IDC_MEASURE_LIMITS_GROUP, MSG_MEASURE_LIMITS_GROUP},
    {IDC_VERIFY_GROUP, MSG_VERIFY_GROUP},
    {IDC_VERIFY_START, MSG_VERIFY_START},
    {IDC_VERIFY_STOP, MSG_VERIFY_STOP},
    {IDC_VERIFY_SET_ZERO, MSG_MEASURE_SET_ZERO},
    {IDC_MEASURE_CLOSE, MSG_CLOSE},
};

// The approach sides in ApproachSide order, which is the list's order.
const int APPROACH_TEXTS[] = {MSG_VERIFY_APPROACH_NONE, MSG_VERIFY_APPROACH_MINUS_X_MINUS_Y,
                              MSG_VERIFY_APPROACH_PLUS_X_MINUS_Y, MSG_VERIFY_APPROACH_MINUS_X_PLUS_Y,
                              MSG_VERIFY_APPROACH_PLUS_X_PLUS_Y};
static_assert(COUNT_OF(APPROACH_TEXTS) == APPROACH_FROM_PLUS_X_PLUS_Y + 1, "a text for every approach side");

// In MeasureMode order.
const int MODE_BUTTONS[] = {IDC_MEASURE_MODE_CALIBRATION, IDC_MEASURE_MODE_TILT, IDC_MEASURE_MODE_BORE,
                            IDC_MEASURE_MODE_EDGE_LINE, IDC_MEASURE_MODE_CORNER};
static_assert(COUNT_OF(MODE_BUTTONS) == MEASURE_MODE_COUNT, "a button for every mode");

// How a field's text is read: a whole number of digits only, or digits with at most
// one "." or ",", the signed kind with a "-" before them if it likes.
enum FieldKind { FIELD_WHOLE, FIELD_DECIMAL, FIELD_SIGNED_DECIMAL };

struct NumberField {
    int id;
    int label;
    int label_text;
    int row;
    int kind;
};

const NumberField NUMBER_FIELDS[] = {
    {IDC_MEASURE_LED_LEFT, IDC_MEASURE_LED_LEFT_LABEL, MSG_MEASURE_LED_LEFT, ROW_MEASURE_LED_SNAP_LEFT, FIELD_WHOLE},
    {IDC_MEASURE_LED_RIGHT, IDC_MEASURE_LED_RIGHT_LABEL, MSG_MEASURE_LED_RIGHT, ROW_MEASURE_LED_SNAP_RIGHT, FIELD_WHOLE},
    {IDC_MEASURE_LED_UP, IDC_MEASURE_LED_UP_LABEL, MSG_MEASURE_LED_UP, ROW_MEASURE_LED_SNAP_UP, FIELD_WHOLE},
    {IDC_MEASURE_LED_DOWN, IDC_MEASURE_LED_DOWN_LABEL, MSG_MEASURE_LED_DOWN, ROW_MEASURE_LED_SNAP_DOWN, FIELD_WHOLE},
    {IDC_MEASURE_LED_CENTRE, IDC_MEASURE_LED_CENTRE_LABEL, MSG_MEASURE_LED_CENTRE, ROW_MEASURE_LED_CENTRE, FIELD_WHOLE},
    {IDC_MEASURE_DRO_X, IDC_MEASURE_DRO_X_LABEL, MSG_MEASURE_DRO_X, ROW_MEASURE_DRO_X, FIELD_WHOLE},
    {IDC_MEASURE_DRO_Y, IDC_MEASURE_DRO_Y_LABEL, MSG_MEASURE_DRO_Y, ROW_MEASURE_DRO_Y, FIELD_WHOLE},
    {IDC_MEASURE_DRO_DIAMETER, IDC_MEASURE_DRO_DIAMETER_LABEL, MSG_MEASURE_DRO_DIAMETER, ROW_MEASURE_DRO_DIAMETER,
     FIELD_WHOLE},
    {IDC_MEASURE_DRO_STATUS, IDC_MEASURE_DRO_STATUS_LABEL, MSG_MEASURE_DRO_STATUS, ROW_MEASURE_DRO_STATUS,
     FIELD_WHOLE},
    {IDC_MEASURE_DRO_UNCERTAINTY, IDC_MEASURE_DRO_UNCERTAINTY_LABEL, MSG_MEASURE_DRO_UNCERTAINTY,
     ROW_MEASURE_DRO_UNCERTAINTY, FIELD_WHOLE},
    {IDC_MEASURE_MIN_CONTRAST, IDC_MEASURE_MIN_CONTRAST_LABEL, MSG_MEASURE_MIN_CONTRAST, ROW_MEASURE_MIN_CONTRAST,
     FIELD_WHOLE},
    {IDC_MEASURE_BAND_WIDTH, IDC_MEASURE_BAND_WIDTH_LABEL, MSG_MEASURE_BAND_WIDTH, ROW_MEASURE_BAND_WIDTH,
     FIELD_WHOLE},
    {IDC_MEASURE_MAX_RESIDUAL, IDC_MEASURE_MAX_RESIDUAL_LABEL, MSG_MEASURE_MAX_RESIDUAL,
     ROW_MEASURE_MAX_RESIDUAL_PIXELS, FIELD_DECIMAL},
    {IDC_MEASURE_BORE_RESIDUAL, IDC_MEASURE_BORE_RESIDUAL_LABEL, MSG_MEASURE_BORE_RESIDUAL,
     ROW_MEASURE_BORE_MAX_RESIDUAL_MM, FIELD_DECIMAL},
    {IDC_MEASURE_MIN_Z_STEP, IDC_MEASURE_MIN_Z_STEP_LABEL, MSG_MEASURE_MIN_Z_STEP, ROW_MEASURE_MIN_Z_STEP_MM,
     FIELD_DECIMAL},
    {IDC_MEASURE_OFFSET_Z, IDC_MEASURE_OFFSET_Z_LABEL, MSG_MEASURE_OFFSET_Z, ROW_MEASURE_OFFSET_Z,
     FIELD_SIGNED_DECIMAL},
    {IDC_MEASURE_SEARCH_LENGTH, IDC_MEASURE_SEARCH_LENGTH_LABEL, MSG_MEASURE_SEARCH_LENGTH, ROW_MEASURE_SEARCH_LENGTH,
     FIELD_WHOLE},
    {IDC_VERIFY_TOLERANCE, IDC_VERIFY_TOLERANCE_LABEL, MSG_VERIFY_TOLERANCE, ROW_MEASURE_VERIFY_TOLERANCE_MM,
     FIELD_DECIMAL},
    {IDC_VERIFY_APPROACH_DISTANCE, IDC_VERIFY_APPROACH_DISTANCE_LABEL, MSG_VERIFY_APPROACH_DISTANCE,
     ROW_MEASURE_APPROACH_DISTANCE_MM, FIELD_DECIMAL},
    {IDC_MEASURE_SETTLE_LIMIT, IDC_MEASURE_SETTLE_LIMIT_LABEL, MSG_MEASURE_SETTLE_LIMIT, ROW_MEASURE_SETTLE_LIMIT_S,
     FIELD_DECIMAL},
    {IDC_MEASURE_FRAMES_AVERAGED, IDC_MEASURE_FRAMES_AVERAGED_LABEL, MSG_MEASURE_FRAMES_AVERAGED,
     ROW_MEASURE_FRAMES_AVERAGED, FIELD_WHOLE},
    {IDC_MEASURE_SETTLE_DWELL, IDC_MEASURE_SETTLE_DWELL_LABEL, MSG_MEASURE_SETTLE_DWELL, ROW_MEASURE_SETTLE_DWELL_S,
     FIELD_DECIMAL},
    {IDC_MEASURE_REST_TOLERANCE, IDC_MEASURE_REST_TOLERANCE_LABEL, MSG_MEASURE_REST_TOLERANCE,
     ROW_MEASURE_REST_TOLERANCE_MM, FIELD_DECIMAL},
};

// The macro tools' table, in dialog units: the heads' row, then a row per tool, the
// label and a field per column.
enum {
    MACRO_TABLE_TOP = 322,
    MACRO_TABLE_ROW = 12,
    MACRO_LABEL_LEFT = 10,
    MACRO_LABEL_WIDTH = 90,
    MACRO_FIELD_LEFT = 102,
    MACRO_FIELD_STEP = 28,
    MACRO_FIELD_WIDTH = 26,
    MACRO_FIELD_HEIGHT = 11,
};
static_assert(MACRO_TOOL_COUNT <= 6, "the window has room for six macro tools");
static_assert(MACRO_COLUMNS < IDC_MEASURE_MACRO_TABLE_STRIDE, "a tool's ids leave one for its label");

const int MACRO_HEADS[MACRO_COLUMNS] = {MSG_MACRO_COLUMN_LED, MSG_MACRO_COLUMN_FIRST, MSG_MACRO_COLUMN_SECOND,
                                        MSG_MACRO_COLUMN_STATUS, MSG_MACRO_COLUMN_UNCERTAINTY};

int macro_field_id(int tool, int column)
{
    return IDC_MEASURE_MACRO_TABLE + tool * IDC_MEASURE_MACRO_TABLE_STRIDE + column;
}

int macro_label_id(int tool)
{
    return macro_field_id(tool, IDC_MEASURE_MACRO_TABLE_STRIDE - 1);
}

// The field of id `id` as a number field: false for an id outside the table.
bool macro_field(int id, NumberField *field)
{
    const int index = id - IDC_MEASURE_MACRO_TABLE;
    if (index < 0 || index >= MACRO_TOOL_COUNT * IDC_MEASURE_MACRO_TABLE_STRIDE)
        return false;
    const MacroTool *tool = macro_tool(index / IDC_MEASURE_MACRO_TABLE_STRIDE);
    const int column = index % IDC_MEASURE_MACRO_TABLE_STRIDE;
    if (column >= MACRO_COLUMNS || tool->rows[column] == MACRO_NO_ROW)
        return false;
    *field = {id, 0, 0, tool->rows[column], FIELD_WHOLE};
    return true;
}

// A child control at (x, y, width, height) in dialog units, in the window's font, after
// `previous` in the Tab order; NULL when it could not be made.
HWND add_control(HWND window, HWND previous, const char *class_name, DWORD style, DWORD extended, int id, int x, int y,
                 int width, int height)
{
    RECT rect = {x, y, x + width, y + height};
    MapDialogRect(window, &rect);
    HWND control = CreateWindowExA(extended, class_name, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, window, (HMENU)(INT_PTR)id, g_module,
                                   NULL);
    if (!control)
        return NULL;
    SendMessageA(control, WM_SETFONT, SendMessageA(window, WM_GETFONT, 0, 0), FALSE);
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return control;
}

// The table from the tools' list, in the Tab order after the snaps' numbers.
void make_macro_table(HWND window)
{
    HWND previous = GetDlgItem(window, IDC_MEASURE_DRO_UNCERTAINTY);
    for (int column = 0; column < MACRO_COLUMNS; ++column)
        add_control(window, previous, "STATIC", SS_NOPREFIX, 0, IDC_MEASURE_MACRO_HEADS + column,
                    MACRO_FIELD_LEFT + column * MACRO_FIELD_STEP, MACRO_TABLE_TOP, MACRO_FIELD_STEP, 8);
    for (int tool = 0; tool < MACRO_TOOL_COUNT; ++tool) {
        const int y = MACRO_TABLE_TOP + (tool + 1) * MACRO_TABLE_ROW - 2;
        add_control(window, previous, "STATIC", SS_NOPREFIX, 0, macro_label_id(tool), MACRO_LABEL_LEFT, y + 2,
                    MACRO_LABEL_WIDTH, 8);
        for (int column = 0; column < MACRO_COLUMNS; ++column) {
            if (macro_tool(tool)->rows[column] == MACRO_NO_ROW)
                continue;
            HWND field = add_control(window, previous, "EDIT", WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
                                     WS_EX_CLIENTEDGE, macro_field_id(tool, column),
                                     MACRO_FIELD_LEFT + column * MACRO_FIELD_STEP, y, MACRO_FIELD_WIDTH,
                                     MACRO_FIELD_HEIGHT);
            if (field)
                previous = field;
        }
    }
}

// The text of a number field's setting.
void setting_text(int row, char *text, size_t size)
{
    const SettingEntry *entry = setting_row(row);
    if (entry->type == REG_DWORD)
        snprintf(text, size, "%d", (int)setting_word(row));
    else
        snprintf(text, size, "%g", *static_cast<const double *>(entry->live));
}

// More digits than any valid value has.
enum { WHOLE_DIGITS_MAX = 9 };

// The field's text as a number, or false for a text that is none.
bool field_value(const NumberField &field, char *text, double *value)
{
    size_t length = strlen(text);
    if (length == 0)
        return false;
    if (field.kind != FIELD_WHOLE) {
        const bool negative = field.kind == FIELD_SIGNED_DECIMAL && text[0] == '-';
        char *digits = negative ? text + 1 : text;
        if (!(digits[0] && decimal_characters_valid(digits) && decimal_delimiter_valid(digits) &&
              read_decimal_fraction(digits, value)))
            return false;
        if (negative)
            *value = -*value;
        return true;
    }
    if (length > WHOLE_DIGITS_MAX)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    *value = (double)strtol(text, NULL, 10);
    return true;
}

// A valid entry is stored at once; anything else is named in the message line and
// changes nothing.
void number_field_changed(HWND window, const NumberField &field)
{
    char text[DECIMAL_TEXT_SIZE];
    GetDlgItemTextA(window, field.id, text, sizeof text);
    double value = 0;
    if (!field_value(field, text, &value) || !measure_setting_valid(field.row, value)) {
        show_measure_message(MSG_INVALID_ENTRY);
        refresh_measure_window();
        return;
    }
    const SettingEntry *entry = setting_row(field.row);
    if (entry->type == REG_DWORD)
        setting_word(field.row) = (int32_t)value;
    else
        *static_cast<double *>(entry->live) = value;
    store_setting(field.row);
    show_measure_message(0);
    refresh_measure_window();
}

void write_number_fields(HWND window)
{
    g_writing_fields = true;
    char text[DECIMAL_TEXT_SIZE];
    for (const NumberField &field : NUMBER_FIELDS) {
        setting_text(field.row, text, sizeof text);
        SetDlgItemTextA(window, field.id, text);
    }
    for (int tool = 0; tool < MACRO_TOOL_COUNT; ++tool) {
        for (int column = 0; column < MACRO_COLUMNS; ++column) {
            NumberField field;
            if (macro_field(macro_field_id(tool, column), &field)) {
                setting_text(field.row, text, sizeof text);
                SetDlgItemTextA(window, field.id, text);
            }
        }
    }
    g_writing_fields = false;
}

// The approach sides in the current language, the stored one chosen (none for a value
// out of range, which the verification refuses).
void fill_approach_list(HWND window)
{
    HWND list = GetDlgItem(window, IDC_VERIFY_APPROACH_FROM);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int text : APPROACH_TEXTS)
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)catalogue_text(text));
    const int side = g_settings.measure_approach_from;
    SendMessageA(list, CB_SETCURSEL, measure_setting_valid(ROW_MEASURE_APPROACH_FROM, side) ? side : -1, 0);
}

void approach_chosen(HWND window)
{
    const LRESULT side = SendDlgItemMessageA(window, IDC_VERIFY_APPROACH_FROM, CB_GETCURSEL, 0, 0);
    if (!measure_setting_valid(ROW_MEASURE_APPROACH_FROM, (double)side))
        return;
    g_settings.measure_approach_from = (int32_t)side;
    store_setting(ROW_MEASURE_APPROACH_FROM);
}

void set_texts(HWND window)
{
    set_control_texts(window, WINDOW_TEXTS, COUNT_OF(WINDOW_TEXTS));
    fill_approach_list(window);
    for (const NumberField &field : NUMBER_FIELDS)
        SetDlgItemTextA(window, field.label, catalogue_text(field.label_text));
    for (int column = 0; column < MACRO_COLUMNS; ++column)
        SetDlgItemTextA(window, IDC_MEASURE_MACRO_HEADS + column, catalogue_text(MACRO_HEADS[column]));
    for (int tool = 0; tool < MACRO_TOOL_COUNT; ++tool)
        SetDlgItemTextA(window, macro_label_id(tool), catalogue_text(macro_tool(tool)->label_text));
    set_window_title(window, MSG_MEASURE_TITLE);
}

void check_mode_button(HWND window)
{
    for (int mode = 0; mode < COUNT_OF(MODE_BUTTONS); ++mode)
        CheckDlgButton(window, MODE_BUTTONS[mode], mode == g_mode ? BST_CHECKED : BST_UNCHECKED);
}

// At its remembered place, or beside the camera frame window, where it covers none
// of the image.
void place_window(HWND window)
{
    int x = g_settings.measure_wnd_x, y = g_settings.measure_wnd_y;
    RECT frame;
    if (!(g_settings.remember_window_position && (x != 0 || y != 0)) && GetWindowRect(hWndCameraFrameCV, &frame)) {
        x = frame.right;
        y = frame.top;
    }
    SetWindowPos(window, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void window_initialised(HWND window)
{
    add_dialog_navigation(window);
    g_window = window;
    set_measure_result_window(window);
    make_macro_table(window);
    set_texts(window);
    write_number_fields(window);
    check_mode_button(window);
    place_window(window);
    g_placed = true;
    refresh_measure_window();
    return_focus();
}

void window_moved(HWND window)
{
    RECT rect;
    if (!g_placed || !GetWindowRect(window, &rect))
        return;
    g_settings.measure_wnd_x = rect.left;
    g_settings.measure_wnd_y = rect.top;
    static const int rows[] = {ROW_MEASURE_WND_X, ROW_MEASURE_WND_Y};
    store_settings(rows, COUNT_OF(rows));
}

void window_destroyed(HWND window)
{
    remove_dialog_navigation(window);
    if (g_window == window) {
        // Nobody would see how it goes on.
        stop_verify();
        g_window = NULL;
        set_measure_result_window(NULL);
        g_placed = false;
    }
}

void offset_follows_z_clicked(HWND window)
{
    g_settings.measure_offset_follows_z = IsDlgButtonChecked(window, IDC_MEASURE_OFFSET_FOLLOWS_Z) == BST_CHECKED;
    store_setting(ROW_MEASURE_OFFSET_FOLLOWS_Z);
    refresh_measure_window();
}

// The switch with the offset's change per unit of Z it applies (the last tilt measured).
void show_offset_follows_z(HWND window)
{
    char text[MEASURE_TEXT_SIZE];
    snprintf(text, sizeof text, catalogue_text(MSG_MEASURE_OFFSET_FOLLOWS_Z), g_settings.measure_offset_change_x,
             g_settings.measure_offset_change_y);
    SetDlgItemTextA(window, IDC_MEASURE_OFFSET_FOLLOWS_Z, text);
    CheckDlgButton(window, IDC_MEASURE_OFFSET_FOLLOWS_Z,
                   g_settings.measure_offset_follows_z != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void mode_clicked(HWND window, int id)
{
    for (int mode = 0; mode < COUNT_OF(MODE_BUTTONS); ++mode)
        if (MODE_BUTTONS[mode] == id && IsDlgButtonChecked(window, id) == BST_CHECKED)
            g_mode = mode;
    refresh_measure_window();
}

void window_command(HWND window, int id, int code)
{
    NumberField macro;
    if (macro_field(id, &macro)) {
        if (code == EN_CHANGE && !g_writing_fields)
            number_field_changed(window, macro);
        return;
    }
    for (const NumberField &field : NUMBER_FIELDS) {
        if (field.id == id) {
            if (code == EN_CHANGE && !g_writing_fields)
                number_field_changed(window, field);
            return;
        }
    }
    if (id == IDC_VERIFY_APPROACH_FROM) {
        if (code == CBN_SELCHANGE)
            approach_chosen(window);
        return;
    }
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case IDC_MEASURE_MODE_CALIBRATION:
    case IDC_MEASURE_MODE_TILT:
    case IDC_MEASURE_MODE_BORE:
    case IDC_MEASURE_MODE_EDGE_LINE:
    case IDC_MEASURE_MODE_CORNER:
        mode_clicked(window, id);
        break;
    case IDC_MEASURE_ADD_POINT:
        measure_add_point(g_mode);
        break;
    case IDC_MEASURE_ALONG_ARM:
        measure_along_arm(g_mode);
        break;
    case IDC_MEASURE_SOLVE:
        measure_solve(g_mode);
        break;
    case IDC_MEASURE_CLEAR:
        measure_clear_points(g_mode);
        break;
    case IDC_MEASURE_FORGET:
        forget_measure_calibrations();
        break;
    case IDC_MEASURE_OFFSET_FOLLOWS_Z:
        offset_follows_z_clicked(window);
        break;
    case IDC_MEASURE_MOVE:
        // The move gives the focus back as the offset move does, and so does the zero.
        move_to_measured_point();
        return;
    case IDC_MEASURE_SET_ZERO:
        set_zero_at_measured_centre();
        return;
    case IDC_MEASURE_SESSION_ZERO:
        set_zero_at_session_result(g_mode);
        return;
    case IDC_MEASURE_ALIGN:
        align_at_session_result(g_mode);
        return;
    case IDC_MEASURE_CANCEL_ROTATION:
        cancel_alignment();
        return;
    case IDC_VERIFY_START:
        // Its moves give the focus back as the offset move does.
        start_verify();
        return;
    case IDC_VERIFY_STOP:
        stop_verify();
        break;
    case IDC_VERIFY_SET_ZERO:
        set_zero_at_verified_point();
        return;
    case IDC_MEASURE_CLOSE:
    case IDCANCEL:  // Escape
        DestroyWindow(window);
        break;
    default:
        return;
    }
    return_focus();
}

} // namespace

void open_measure_window(int mode)
{
    if (mode >= MEASURE_MODE_CALIBRATION && mode < MEASURE_MODE_COUNT)
        g_mode = mode;
    set_measurements_changed_handler(refresh_measure_window);
    if (g_window && IsWindow(g_window)) {
        check_mode_button(g_window);
        refresh_measure_window();
        ShowWindow(g_window, SW_SHOWNA);
        return;
    }
    HWND window =
        CreateDialogParamA(g_module, MAKEINTRESOURCEA(IDD_MEASURE), hWndCameraFrameCV, measure_window_proc, 0);
    if (!window)
        last_error_box("CreateDialogParam IDD_MEASURE", MB_TASKMODAL | MB_ICONINFORMATION);
}

void refresh_measure_window()
{
    HWND window = g_window;
    if (!window)
        return;
    char text[MEASURE_TEXT_SIZE];
    measure_result_text(text, sizeof text);
    SetDlgItemTextA(window, IDC_MEASURE_RESULT, text);
    measure_message_text(text, sizeof text);
    SetDlgItemTextA(window, IDC_MEASURE_MESSAGE, text);
    measure_session_text(g_mode, text, sizeof text);
    char rotation[MEASURE_TEXT_SIZE];
    rotation_text(g_mode, rotation, sizeof rotation);
    if (rotation[0])
        append_text(text, sizeof text, text[0] ? "\n%s" : "%s", rotation);
    SetDlgItemTextA(window, IDC_MEASURE_SESSION_RESULT, text);
    measure_calibrations_text(text, sizeof text);
    SetDlgItemTextA(window, IDC_MEASURE_CALIBRATIONS, text);

    HWND list = GetDlgItem(window, IDC_MEASURE_POINTS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < measure_point_count(g_mode); ++i) {
        measure_point_text(g_mode, i, text, sizeof text);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
    }
    EnableWindow(GetDlgItem(window, IDC_MEASURE_SOLVE), g_mode != MEASURE_MODE_TILT);
    EnableWindow(GetDlgItem(window, IDC_MEASURE_ALONG_ARM), along_arm_available(g_mode));
    SetDlgItemTextA(window, IDC_MEASURE_MOVE, catalogue_text(measured_point_move_text()));
    EnableWindow(GetDlgItem(window, IDC_MEASURE_MOVE), measured_point_available());
    EnableWindow(GetDlgItem(window, IDC_MEASURE_SET_ZERO), measured_centre_available());
    EnableWindow(GetDlgItem(window, IDC_MEASURE_SESSION_ZERO), session_zero_available(g_mode));
    EnableWindow(GetDlgItem(window, IDC_MEASURE_ALIGN), alignment_available(g_mode));
    EnableWindow(GetDlgItem(window, IDC_MEASURE_CANCEL_ROTATION), rotation_in_effect());
    verify_text(text, sizeof text);
    SetDlgItemTextA(window, IDC_VERIFY_RESULT, text);
    bool set_x, set_y;
    double x, y;
    EnableWindow(GetDlgItem(window, IDC_VERIFY_START), verify_available());
    EnableWindow(GetDlgItem(window, IDC_VERIFY_STOP), verify_running());
    EnableWindow(GetDlgItem(window, IDC_VERIFY_SET_ZERO), verified_point(&set_x, &x, &set_y, &y));
    show_offset_follows_z(window);
}

void destroy_measure_window()
{
    if (g_window && IsWindow(g_window))
        DestroyWindow(g_window);
    window_destroyed(g_window);
}

INT_PTR CALLBACK measure_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        window_initialised(window);
        return TRUE;
    case WM_MOVE:
        window_moved(window);
        return FALSE;
    case WM_COMMAND:
        window_command(window, LOWORD(wparam), HIWORD(wparam));
        return FALSE;
    case WM_MEASURE_RESULT:
        deliver_measure_result();
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return_focus();
        return TRUE;
    case WM_DESTROY:
        window_destroyed(window);
        return FALSE;
    default:
        return FALSE;
    }
}
