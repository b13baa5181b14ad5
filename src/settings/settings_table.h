// The persisted settings: one registry value per setting under
// HKEY_CURRENT_USER\Software\Quellbrin\Mach3Lorvane, one live variable per value.
// The registry is the master copy; every full read replaces the live values it visits.
#pragma once

#include <windows.h>

#include <atomic>
#include <stdint.h>

// Integer settings and flags. Atomic because the worker thread reads several of them
// (and writes the two camera sizes) while the host's thread may change them.
typedef std::atomic<int32_t> SettingWord;

enum {
    SCREENSHOT_PATH_SIZE = 260,
    FONT_FACE_SIZE = 129,
    SETTINGS_ROW_COUNT = 115,
    RESOLUTION_CAPACITY = 9            // as many as there are candidate resolutions
};

// One row of the settings table.
struct SettingEntry {
    const char *value_name;            // registry value name, spelled as stored
    const void *default_value;         // never changed at run time
    void *live;                        // SettingWord, double or char buffer
    DWORD type;                        // REG_DWORD, REG_BINARY or REG_SZ
};

// Table numbers, 1-based, in table order.
enum SettingRow {
    ROW_LANGUAGE = 1,                           // "Lorvane Language"
    ROW_CIRCLE_RED = 2,                         // "Lorvane Color value red circle"
    ROW_CIRCLE_GREEN = 3,                       // "Lorvane Color value green circle"
    ROW_CIRCLE_BLUE = 4,                        // "Lorvane Color value blue circle"
    ROW_CIRCLE_DIAMETER = 5,                    // "Lorvane circle Diameter"
    ROW_CROSSHAIR_RED = 6,                      // "Lorvane Color value red crosshair"
    ROW_CROSSHAIR_GREEN = 7,                    // "Lorvane Color value green crosshair"
    ROW_CROSSHAIR_BLUE = 8,                     // "Lorvane Color value blue crosshair"
    ROW_RECTANGLE_RED = 9,                      // "Lorvane Color value red rectangle"
    ROW_RECTANGLE_GREEN = 10,                   // "Lorvane Color value green rectangle"
    ROW_RECTANGLE_BLUE = 11,                    // "Lorvane Color value blue rectangle"
    ROW_RECTANGLE_WIDTH = 12,                   // "Lorvane Rectangle width"
    ROW_RECTANGLE_HEIGHT = 13,                  // "Lorvane Rectangle height"
    ROW_RECTANGLE_PEN_STYLE = 14,               // "Lorvane Rectangle pen style"
    ROW_RECTANGLE_ON = 15,                      // "Lorvane Rectangle On"
    ROW_RECTANGLE_SQUARE = 16,                  // "Lorvane Rectangle X size equals Y size"
    ROW_OFFSET_X = 17,                          // "Lorvane Offset X"
    ROW_OFFSET_Y = 18,                          // "Lorvane Offset Y"
    ROW_OFFSET_X_ADD = 19,                      // "Lorvane Offset X add"
    ROW_OFFSET_Y_ADD = 20,                      // "Lorvane Offset Y add"
    ROW_OFFSET_X_SUB = 21,                      // "Lorvane Offset X sub"
    ROW_OFFSET_Y_SUB = 22,                      // "Lorvane Offset Y sub"
    ROW_SHOW_WARNING = 23,                      // "Lorvane Show warning"
    ROW_SHOW_CROSSHAIR_POS = 24,                // "Lorvane show crosshair pos"
    ROW_FRAMERATE = 25,                         // "Lorvane Framerate"
    ROW_NO_SYSTEM_MENU = 26,                    // "Lorvane No system menu bar"
    ROW_CROSSHAIR_CENTERED = 27,                // "Lorvane corsshair centered"
    ROW_CROSSHAIR_GAP = 28,                     // "Lorvane Crosshair gap"
    ROW_FRAME_LEFT = 29,                        // "Lorvane Wnd frame camera left"
    ROW_FRAME_TOP = 30,                         // "Lorvane Wnd frame camera top"
    ROW_FRAME_WIDTH = 31,                       // "Lorvane Wnd frame camera width"
    ROW_FRAME_HEIGHT = 32,                      // "Lorvane Wnd frame camera height"
    ROW_VIEW_LEFT = 33,                         // "Lorvane Wnd view left"
    ROW_VIEW_TOP = 34,                          // "Lorvane Wnd view top"
    ROW_CAMERA_WIDTH = 35,                      // "Lorvane Wnd camera width"
    ROW_CAMERA_HEIGHT = 36,                     // "Lorvane Wnd camera height"
    ROW_CROSSHAIR_WND_X = 37,                   // "Lorvane Crosshair wnd pos X"
    ROW_CROSSHAIR_WND_Y = 38,                   // "Lorvane Crosshair wnd pos Y"
    ROW_CONTROLS_WND_X = 39,                    // "Lorvane Dlg controls wnd pos X"
    ROW_CONTROLS_WND_Y = 40,                    // "Lorvane Dlg controls wnd pos Y"
    ROW_SHOW_COORDS = 41,                       // "Lorvane Show coords"
    ROW_SHOW_DISTANCE = 42,                     // "Lorvane Show distance"
    ROW_SHOW_DIFF = 43,                         // "Lorvane Show diff"
    ROW_CROSSHAIR_ON = 44,                      // "Lorvane Crosshair on"
    ROW_CIRCLE_ON = 45,                         // "Lorvane Circle on"
    ROW_SHOW_POS_X = 46,                        // "Lorvane Show pos of axis X"
    ROW_SHOW_POS_Y = 47,                        // "Lorvane Show pos of axis Y"
    ROW_SHOW_POS_Z = 48,                        // "Lorvane Show pos of axis Z"
    ROW_SHOW_POS_A = 49,                        // "Lorvane Show pos of axis A"
    ROW_SHOW_POS_B = 50,                        // "Lorvane Show pos of axis B"
    ROW_SHOW_POS_C = 51,                        // "Lorvane Show pos of axis C"
    ROW_REPORT_ERRORS = 52,                     // "Lorvane Report Errors"
    ROW_ZERO_DRO_AFTER_OFFSET = 53,             // "Set DRO to 0 after offsetting"
    ROW_ZERO_DRO_AT_TERMINATION = 54,           // "Set DRO to 0 at plugin termination"
    ROW_SHOW_MOVE_OFFSET_BUTTON = 55,           // "Show button Move Offset on main window"
    ROW_LPT_INTERFACE = 56,                     // "LPT interface used"
    ROW_TERMINATE_AFTER_OFFSET = 57,            // "Terminate after offsetting"
    ROW_START_POINT_ON = 58,                    // "Lorvane Show diff start point on"
    ROW_START_POINT_X = 59,                     // "Lorvane difference start pnt X"
    ROW_START_POINT_Y = 60,                     // "Lorvane difference start pnt Y"
    ROW_START_POINT_LENGTH = 61,                // "Lorvane difference start pnt length"
    ROW_START_POINT_RED = 62,                   // "Lorvane difference start pnt red"
    ROW_START_POINT_GREEN = 63,                 // "Lorvane difference start pnt green"
    ROW_START_POINT_BLUE = 64,                  // "Lorvane difference start pnt blue"
    ROW_START_POINT_PEN_STYLE = 65,             // "Lorvane difference start pnt pen style"
    ROW_DIFF_UNIT_SYSTEM = 66,                  // "Diff unit system defined"
    ROW_SHOW_DIST_X = 67,                       // "Lorvane Show distance of axis X"
    ROW_SHOW_DIST_Y = 68,                       // "Lorvane Show distance of axis Y"
    ROW_SHOW_DIST_Z = 69,                       // "Lorvane Show distance of axis Z"
    ROW_SHOW_DIST_A = 70,                       // "Lorvane Show distance of axis A"
    ROW_SHOW_DIST_B = 71,                       // "Lorvane Show distance of axis B"
    ROW_SHOW_DIST_C = 72,                       // "Lorvane Show distance of axis C"
    ROW_POSITIONS_WND_X = 73,                   // "Lorvane Positions Wnd X"
    ROW_POSITIONS_WND_Y = 74,                   // "Lorvane Positions Wnd Y"
    ROW_POSITIONS_WND_WIDTH = 75,               // "Lorvane Positions Wnd Width"
    ROW_POSITIONS_WND_HEIGHT = 76,              // "Lorvane Positions Wnd Height"
    ROW_FONT_HEIGHT = 77,                       // "Lorvane Font height"
    ROW_FONT_WIDTH = 78,                        // "Lorvane Font width"
    ROW_FONT_ESCAPEMENT = 79,                   // "Lorvane Font escapement"
    ROW_FONT_ORIENTATION = 80,                  // "Lorvane Font orientation"
    ROW_FONT_WEIGHT = 81,                       // "Lorvane Font weight"
    ROW_FONT_ITALIC = 82,                       // "Lorvane Font italic"
    ROW_FONT_UNDERLINE = 83,                    // "Lorvane Font underline"
    ROW_FONT_STRIKEOUT = 84,                    // "Lorvane Font strikeout"
    ROW_FONT_CHARSET = 85,                      // "Lorvane Font charset"
    ROW_FONT_OUT_PRECISION = 86,                // "Lorvane Font out precision"
    ROW_FONT_CLIP_PRECISION = 87,               // "Lorvane Font clip precision"
    ROW_FONT_QUALITY = 88,                      // "Lorvane Font quality"
    ROW_FONT_PITCH_FAMILY = 89,                 // "Lorvane Font pitch and family"
    ROW_CAMERA_INDEX = 90,                      // "Camera Index"
    ROW_SCREENSHOT_PATH = 91,                   // "Lorvane ScreenShot Path"
    ROW_FONT_FACE = 92,                         // "Lorvane Font face name"
    ROW_RESOLUTION_INDEX = 93,                  // "Camera Resolution Index"
    ROW_RESOLUTION_COUNT = 94,                  // "Camera Resolution Cnt"
    ROW_F_SPEED = 95,                           // "Lorvane F speed"
    ROW_REMEMBER_WINDOW_POSITION = 96,          // "Lorvane Remember window position"
    ROW_MACRO_CONTROL = 97,                     // "Lorvane Camera on / off macro controlled"
    ROW_KEEP_FOCUS = 98,                        // "Lorvane Keep focus on Mach3 after Cammera is startet by macro"
    ROW_LED_CAMERA_ON = 99,                     // "Lorvane LED nmb camera ON"
    ROW_LED_CAMERA_OFF = 100,                   // "Lorvane LED nmb camera OFF"
    ROW_LED_CAMERA_TOGGLE = 101,                // "Lorvane LED nmb camera toggle"
    ROW_LED_SCREENSHOT = 102,                   // "Lorvane LED nmb ScreenShot"
    ROW_DRO_CROSSHAIR_X = 103,                  // "Lorvane DRO X Crosshair Screenshot"
    ROW_DRO_CROSSHAIR_Y = 104,                  // "Lorvane DRO Y Crosshair Screenshot"
    ROW_DRO_DIAMETER = 105,                     // "Lorvane DRO Diameter"
    ROW_CROSSHAIR_SCROLL_X = 106,               // "Lorvane Crosshair Scroll X"
    ROW_CROSSHAIR_SCROLL_Y = 107,               // "Lorvane Crosshair Scroll Y"
    ROW_CROSSHAIR_SCROLLING = 108,              // "Lorvane Crosshair scrolling enabled"
    ROW_CROSSHAIR_POS_CENTERED = 109,           // "Lorvane show crosshair pos centered"
    ROW_CROSSHAIR_BROKEN = 110,                 // "Lorvane Crosshair broken"
    ROW_IMAGE_SCALABLE = 111,                   // "Lorvane Iimage scalable"
    ROW_WARNING_SHOWN_GERMAN = 112,             // "Lorvane warning shown german"
    ROW_WARNING_SHOWN_ENGLISH = 113,            // "Lorvane warning shown english"
    ROW_MOVE_ORDER_X = 114,                     // "Lorvane Move order X"
    ROW_MOVE_ORDER_Y = 115,                     // "Lorvane Move order Y"
};

struct PluginSettings {
    SettingWord language;
    SettingWord circle_red;
    SettingWord circle_green;
    SettingWord circle_blue;
    SettingWord circle_diameter;
    SettingWord crosshair_red;
    SettingWord crosshair_green;
    SettingWord crosshair_blue;
    SettingWord rectangle_red;
    SettingWord rectangle_green;
    SettingWord rectangle_blue;
    SettingWord rectangle_width;
    SettingWord rectangle_height;
    SettingWord rectangle_pen_style;
    SettingWord rectangle_on;
    SettingWord rectangle_square;
    double offset_x;
    double offset_y;
    SettingWord offset_x_add;
    SettingWord offset_y_add;
    SettingWord offset_x_sub;
    SettingWord offset_y_sub;
    SettingWord show_warning;
    SettingWord show_crosshair_pos;
    SettingWord framerate;
    SettingWord no_system_menu;
    SettingWord crosshair_centered;
    SettingWord crosshair_gap;
    SettingWord frame_left;
    SettingWord frame_top;
    SettingWord frame_width;
    SettingWord frame_height;
    SettingWord view_left;
    SettingWord view_top;
    SettingWord camera_width;
    SettingWord camera_height;
    SettingWord crosshair_wnd_x;
    SettingWord crosshair_wnd_y;
    SettingWord controls_wnd_x;
    SettingWord controls_wnd_y;
    SettingWord show_coords;
    SettingWord show_distance;
    SettingWord show_diff;
    SettingWord crosshair_on;
    SettingWord circle_on;
    SettingWord show_pos_x;
    SettingWord show_pos_y;
    SettingWord show_pos_z;
    SettingWord show_pos_a;
    SettingWord show_pos_b;
    SettingWord show_pos_c;
    SettingWord report_errors;
    SettingWord zero_dro_after_offset;
    SettingWord zero_dro_at_termination;
    SettingWord show_move_offset_button;
    SettingWord lpt_interface;
    SettingWord terminate_after_offset;
    SettingWord start_point_on;
    SettingWord start_point_x;
    SettingWord start_point_y;
    SettingWord start_point_length;
    SettingWord start_point_red;
    SettingWord start_point_green;
    SettingWord start_point_blue;
    SettingWord start_point_pen_style;
    SettingWord diff_unit_system;
    SettingWord show_dist_x;
    SettingWord show_dist_y;
    SettingWord show_dist_z;
    SettingWord show_dist_a;
    SettingWord show_dist_b;
    SettingWord show_dist_c;
    SettingWord positions_wnd_x;
    SettingWord positions_wnd_y;
    // The only live values that are not zero before the first full read: the positions
    // window is never sized from the registry, so these are its sizes until a save.
    SettingWord positions_wnd_width{200};
    SettingWord positions_wnd_height{150};
    SettingWord font_height;
    SettingWord font_width;
    SettingWord font_escapement;
    SettingWord font_orientation;
    SettingWord font_weight;
    SettingWord font_italic;
    SettingWord font_underline;
    SettingWord font_strikeout;
    SettingWord font_charset;
    SettingWord font_out_precision;
    SettingWord font_clip_precision;
    SettingWord font_quality;
    SettingWord font_pitch_family;
    SettingWord camera_index;
    char screenshot_path[SCREENSHOT_PATH_SIZE];
    char font_face[FONT_FACE_SIZE];
    SettingWord resolution_index;
    SettingWord resolution_count;
    SettingWord f_speed;
    SettingWord remember_window_position;
    SettingWord macro_control;
    SettingWord keep_focus;
    SettingWord led_camera_on;
    SettingWord led_camera_off;
    SettingWord led_camera_toggle;
    SettingWord led_screenshot;
    SettingWord dro_crosshair_x;
    SettingWord dro_crosshair_y;
    SettingWord dro_diameter;
    SettingWord crosshair_scroll_x;
    SettingWord crosshair_scroll_y;
    SettingWord crosshair_scrolling;
    SettingWord crosshair_pos_centered;
    SettingWord crosshair_broken;
    SettingWord image_scalable;
    SettingWord warning_shown_german;
    SettingWord warning_shown_english;
    SettingWord move_order_x;
    SettingWord move_order_y;
};

struct Resolution {
    uint32_t width;
    uint32_t height;
};

extern PluginSettings g_settings;
extern const SettingEntry SettingsTable[SETTINGS_ROW_COUNT];

// The resolution list, followed in memory by a 0, 0 end pair.
extern Resolution g_resolutions[RESOLUTION_CAPACITY + 1];
extern Resolution g_selected_resolution;
extern std::atomic<int32_t> g_working_circle_diameter;
extern bool bReadSizesOnly;

// The row with table number `row` (1..115).
const SettingEntry *setting_row(int row);
