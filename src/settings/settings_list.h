// The one list of the persisted settings, in table order: one line per setting with
// its row name, its member of PluginSettings, its registry value name (spelled as
// stored, misspellings included, since existing registries hold them), its type and
// its default. settings_table.h expands it into the row numbers and the live
// variables, settings_table.cpp into the defaults and the table.
//
// Types:
//   WORD         REG_DWORD, a signed 32-bit SettingWord
//   COMMON_WORD  the same, but the live word is declared in the bottom layer (the
//                language, which every message box reads); the member names it
//   UNREAD_WORD  REG_DWORD that no full read loads: its live value starts at its
//                default instead of zero
//   DOUBLE       REG_BINARY, the eight bytes of a double
//   TEXT_260     REG_SZ read into a buffer of 260 bytes
//   TEXT_129     REG_SZ read into a buffer of 129 bytes
#pragma once

#define LORVANE_SETTINGS(X) \
    /*   1 */ X(ROW_LANGUAGE, Language, "Lorvane Language", COMMON_WORD, 1) \
    /*   2 */ X(ROW_CIRCLE_RED, circle_red, "Lorvane Color value red circle", WORD, 255) \
    /*   3 */ X(ROW_CIRCLE_GREEN, circle_green, "Lorvane Color value green circle", WORD, 0) \
    /*   4 */ X(ROW_CIRCLE_BLUE, circle_blue, "Lorvane Color value blue circle", WORD, 0) \
    /*   5 */ X(ROW_CIRCLE_DIAMETER, circle_diameter, "Lorvane circle Diameter", WORD, 50) \
    /*   6 */ X(ROW_CROSSHAIR_RED, crosshair_red, "Lorvane Color value red crosshair", WORD, 255) \
    /*   7 */ X(ROW_CROSSHAIR_GREEN, crosshair_green, "Lorvane Color value green crosshair", WORD, 0) \
    /*   8 */ X(ROW_CROSSHAIR_BLUE, crosshair_blue, "Lorvane Color value blue crosshair", WORD, 0) \
    /*   9 */ X(ROW_RECTANGLE_RED, rectangle_red, "Lorvane Color value red rectangle", WORD, 0) \
    /*  10 */ X(ROW_RECTANGLE_GREEN, rectangle_green, "Lorvane Color value green rectangle", WORD, 255) \
    /*  11 */ X(ROW_RECTANGLE_BLUE, rectangle_blue, "Lorvane Color value blue rectangle", WORD, 0) \
    /*  12 */ X(ROW_RECTANGLE_WIDTH, rectangle_width, "Lorvane Rectangle width", WORD, 20) \
    /*  13 */ X(ROW_RECTANGLE_HEIGHT, rectangle_height, "Lorvane Rectangle height", WORD, 20) \
    /*  14 */ X(ROW_RECTANGLE_PEN_STYLE, rectangle_pen_style, "Lorvane Rectangle pen style", WORD, 0) \
    /*  15 */ X(ROW_RECTANGLE_ON, rectangle_on, "Lorvane Rectangle On", WORD, 0) \
    /*  16 */ X(ROW_RECTANGLE_SQUARE, rectangle_square, "Lorvane Rectangle X size equals Y size", WORD, 0) \
    /*  17 */ X(ROW_OFFSET_X, offset_x, "Lorvane Offset X", DOUBLE, 0.0) \
    /*  18 */ X(ROW_OFFSET_Y, offset_y, "Lorvane Offset Y", DOUBLE, 0.0) \
    /*  19 */ X(ROW_OFFSET_X_ADD, offset_x_add, "Lorvane Offset X add", WORD, 0) \
    /*  20 */ X(ROW_OFFSET_Y_ADD, offset_y_add, "Lorvane Offset Y add", WORD, 0) \
    /*  21 */ X(ROW_OFFSET_X_SUB, offset_x_sub, "Lorvane Offset X sub", WORD, 0) \
    /*  22 */ X(ROW_OFFSET_Y_SUB, offset_y_sub, "Lorvane Offset Y sub", WORD, 0) \
    /*  23 */ X(ROW_SHOW_WARNING, show_warning, "Lorvane Show warning", WORD, 1) \
    /*  24 */ X(ROW_SHOW_CROSSHAIR_POS, show_crosshair_pos, "Lorvane show crosshair pos", WORD, 0) \
    /*  25 */ X(ROW_FRAMERATE, framerate, "Lorvane Framerate", WORD, 1) \
    /*  26 */ X(ROW_NO_SYSTEM_MENU, no_system_menu, "Lorvane No system menu bar", WORD, 0) \
    /*  27 */ X(ROW_CROSSHAIR_CENTRED, crosshair_centred, "Lorvane corsshair centered", WORD, 1) \
    /*  28 */ X(ROW_CROSSHAIR_GAP, crosshair_gap, "Lorvane Crosshair gap", WORD, 10) \
    /*  29 */ X(ROW_FRAME_LEFT, frame_left, "Lorvane Wnd frame camera left", WORD, 20) \
    /*  30 */ X(ROW_FRAME_TOP, frame_top, "Lorvane Wnd frame camera top", WORD, 40) \
    /*  31 */ X(ROW_FRAME_WIDTH, frame_width, "Lorvane Wnd frame camera width", WORD, 640) \
    /*  32 */ X(ROW_FRAME_HEIGHT, frame_height, "Lorvane Wnd frame camera height", WORD, 550) \
    /*  33 */ X(ROW_VIEW_LEFT, view_left, "Lorvane Wnd view left", WORD, 0) \
    /*  34 */ X(ROW_VIEW_TOP, view_top, "Lorvane Wnd view top", WORD, 0) \
    /*  35 */ X(ROW_CAMERA_WIDTH, camera_width, "Lorvane Wnd camera width", WORD, 640) \
    /*  36 */ X(ROW_CAMERA_HEIGHT, camera_height, "Lorvane Wnd camera height", WORD, 480) \
    /*  37 */ X(ROW_CROSSHAIR_WND_X, crosshair_wnd_x, "Lorvane Crosshair wnd pos X", WORD, 0) \
    /*  38 */ X(ROW_CROSSHAIR_WND_Y, crosshair_wnd_y, "Lorvane Crosshair wnd pos Y", WORD, 0) \
    /*  39 */ X(ROW_CONTROLS_WND_X, controls_wnd_x, "Lorvane Dlg controls wnd pos X", WORD, 0) \
    /*  40 */ X(ROW_CONTROLS_WND_Y, controls_wnd_y, "Lorvane Dlg controls wnd pos Y", WORD, 0) \
    /*  41 */ X(ROW_SHOW_COORDS, show_coords, "Lorvane Show coords", WORD, 0) \
    /*  42 */ X(ROW_SHOW_DISTANCE, show_distance, "Lorvane Show distance", WORD, 0) \
    /*  43 */ X(ROW_SHOW_DIFF, show_diff, "Lorvane Show diff", WORD, 0) \
    /*  44 */ X(ROW_CROSSHAIR_ON, crosshair_on, "Lorvane Crosshair on", WORD, 1) \
    /*  45 */ X(ROW_CIRCLE_ON, circle_on, "Lorvane Circle on", WORD, 1) \
    /*  46 */ X(ROW_SHOW_POS_X, show_pos_x, "Lorvane Show pos of axis X", WORD, 0) \
    /*  47 */ X(ROW_SHOW_POS_Y, show_pos_y, "Lorvane Show pos of axis Y", WORD, 0) \
    /*  48 */ X(ROW_SHOW_POS_Z, show_pos_z, "Lorvane Show pos of axis Z", WORD, 0) \
    /*  49 */ X(ROW_SHOW_POS_A, show_pos_a, "Lorvane Show pos of axis A", WORD, 0) \
    /*  50 */ X(ROW_SHOW_POS_B, show_pos_b, "Lorvane Show pos of axis B", WORD, 0) \
    /*  51 */ X(ROW_SHOW_POS_C, show_pos_c, "Lorvane Show pos of axis C", WORD, 0) \
    /*  52 */ X(ROW_REPORT_ERRORS, report_errors, "Lorvane Report Errors", WORD, 0) \
    /*  53 */ X(ROW_ZERO_DRO_AFTER_OFFSET, zero_dro_after_offset, "Set DRO to 0 after offsetting", WORD, 0) \
    /*  54 */ X(ROW_ZERO_DRO_AT_TERMINATION, zero_dro_at_termination, "Set DRO to 0 at plugin termination", WORD, 0) \
    /*  55 */ X(ROW_SHOW_MOVE_OFFSET_BUTTON, show_move_offset_button, "Show button Move Offset on main window", WORD, 0) \
    /*  56 */ X(ROW_LPT_INTERFACE, lpt_interface, "LPT interface used", WORD, 0) \
    /*  57 */ X(ROW_TERMINATE_AFTER_OFFSET, terminate_after_offset, "Terminate after offsetting", WORD, 0) \
    /*  58 */ X(ROW_START_POINT_ON, start_point_on, "Lorvane Show diff start point on", WORD, 0) \
    /*  59 */ X(ROW_START_POINT_X, start_point_x, "Lorvane difference start pnt X", UNREAD_WORD, 0) \
    /*  60 */ X(ROW_START_POINT_Y, start_point_y, "Lorvane difference start pnt Y", UNREAD_WORD, 0) \
    /*  61 */ X(ROW_START_POINT_LENGTH, start_point_length, "Lorvane difference start pnt length", WORD, 20) \
    /*  62 */ X(ROW_START_POINT_RED, start_point_red, "Lorvane difference start pnt red", WORD, 250) \
    /*  63 */ X(ROW_START_POINT_GREEN, start_point_green, "Lorvane difference start pnt green", WORD, 250) \
    /*  64 */ X(ROW_START_POINT_BLUE, start_point_blue, "Lorvane difference start pnt blue", WORD, 0) \
    /*  65 */ X(ROW_START_POINT_PEN_STYLE, start_point_pen_style, "Lorvane difference start pnt pen style", WORD, 0) \
    /*  66 */ X(ROW_DIFF_UNIT_SYSTEM, diff_unit_system, "Diff unit system defined", WORD, 1) \
    /*  67 */ X(ROW_SHOW_DIST_X, show_dist_x, "Lorvane Show distance of axis X", WORD, 0) \
    /*  68 */ X(ROW_SHOW_DIST_Y, show_dist_y, "Lorvane Show distance of axis Y", WORD, 0) \
    /*  69 */ X(ROW_SHOW_DIST_Z, show_dist_z, "Lorvane Show distance of axis Z", WORD, 0) \
    /*  70 */ X(ROW_SHOW_DIST_A, show_dist_a, "Lorvane Show distance of axis A", WORD, 0) \
    /*  71 */ X(ROW_SHOW_DIST_B, show_dist_b, "Lorvane Show distance of axis B", WORD, 0) \
    /*  72 */ X(ROW_SHOW_DIST_C, show_dist_c, "Lorvane Show distance of axis C", WORD, 0) \
    /*  73 */ X(ROW_POSITIONS_WND_X, positions_wnd_x, "Lorvane Positions Wnd X", WORD, 10) \
    /*  74 */ X(ROW_POSITIONS_WND_Y, positions_wnd_y, "Lorvane Positions Wnd Y", WORD, 10) \
    /*  75 */ X(ROW_POSITIONS_WND_WIDTH, positions_wnd_width, "Lorvane Positions Wnd Width", UNREAD_WORD, 200) \
    /*  76 */ X(ROW_POSITIONS_WND_HEIGHT, positions_wnd_height, "Lorvane Positions Wnd Height", UNREAD_WORD, 150) \
    /*  77 */ X(ROW_FONT_HEIGHT, font_height, "Lorvane Font height", WORD, 14) \
    /*  78 */ X(ROW_FONT_WIDTH, font_width, "Lorvane Font width", WORD, 7) \
    /*  79 */ X(ROW_FONT_ESCAPEMENT, font_escapement, "Lorvane Font escapement", WORD, 0) \
    /*  80 */ X(ROW_FONT_ORIENTATION, font_orientation, "Lorvane Font orientation", WORD, 0) \
    /*  81 */ X(ROW_FONT_WEIGHT, font_weight, "Lorvane Font weight", WORD, 400) \
    /*  82 */ X(ROW_FONT_ITALIC, font_italic, "Lorvane Font italic", WORD, 0) \
    /*  83 */ X(ROW_FONT_UNDERLINE, font_underline, "Lorvane Font underline", WORD, 0) \
    /*  84 */ X(ROW_FONT_STRIKEOUT, font_strikeout, "Lorvane Font strikeout", WORD, 0) \
    /*  85 */ X(ROW_FONT_CHARSET, font_charset, "Lorvane Font charset", WORD, 0) \
    /*  86 */ X(ROW_FONT_OUT_PRECISION, font_out_precision, "Lorvane Font out precision", WORD, 0) \
    /*  87 */ X(ROW_FONT_CLIP_PRECISION, font_clip_precision, "Lorvane Font clip precision", WORD, 0) \
    /*  88 */ X(ROW_FONT_QUALITY, font_quality, "Lorvane Font quality", WORD, 0) \
    /*  89 */ X(ROW_FONT_PITCH_FAMILY, font_pitch_family, "Lorvane Font pitch and family", WORD, 48) \
    /*  90 */ X(ROW_CAMERA_INDEX, camera_index, "Camera Index", WORD, 0) \
    /*  91 */ X(ROW_SCREENSHOT_PATH, screenshot_path, "Lorvane ScreenShot Path", TEXT_260, "C:\\Lorvane_Quellbrin") \
    /*  92 */ X(ROW_FONT_FACE, font_face, "Lorvane Font face name", TEXT_129, "Arial") \
    /*  93 */ X(ROW_RESOLUTION_INDEX, resolution_index, "Camera Resolution Index", WORD, 1) \
    /*  94 */ X(ROW_RESOLUTION_COUNT, resolution_count, "Camera Resolution Cnt", WORD, 0) \
    /*  95 */ X(ROW_F_SPEED, f_speed, "Lorvane F speed", WORD, 10) \
    /*  96 */ X(ROW_REMEMBER_WINDOW_POSITION, remember_window_position, "Lorvane Remember window position", WORD, 1) \
    /*  97 */ X(ROW_MACRO_CONTROL, macro_control, "Lorvane Camera on / off macro controlled", WORD, 0) \
    /*  98 */ X(ROW_KEEP_FOCUS, keep_focus, "Lorvane Keep focus on Mach3 after Cammera is startet by macro", WORD, 1) \
    /*  99 */ X(ROW_LED_CAMERA_ON, led_camera_on, "Lorvane LED nmb camera ON", WORD, 1102) \
    /* 100 */ X(ROW_LED_CAMERA_OFF, led_camera_off, "Lorvane LED nmb camera OFF", WORD, 1103) \
    /* 101 */ X(ROW_LED_CAMERA_TOGGLE, led_camera_toggle, "Lorvane LED nmb camera toggle", WORD, 1104) \
    /* 102 */ X(ROW_LED_SCREENSHOT, led_screenshot, "Lorvane LED nmb ScreenShot", WORD, 1105) \
    /* 103 */ X(ROW_DRO_CROSSHAIR_X, dro_crosshair_x, "Lorvane DRO X Crosshair Screenshot", WORD, 0) \
    /* 104 */ X(ROW_DRO_CROSSHAIR_Y, dro_crosshair_y, "Lorvane DRO Y Crosshair Screenshot", WORD, 0) \
    /* 105 */ X(ROW_DRO_DIAMETER, dro_diameter, "Lorvane DRO Diameter", WORD, 30) \
    /* 106 */ X(ROW_CROSSHAIR_SCROLL_X, crosshair_scroll_x, "Lorvane Crosshair Scroll X", WORD, 640) \
    /* 107 */ X(ROW_CROSSHAIR_SCROLL_Y, crosshair_scroll_y, "Lorvane Crosshair Scroll Y", WORD, 480) \
    /* 108 */ X(ROW_CROSSHAIR_SCROLLING, crosshair_scrolling, "Lorvane Crosshair scrolling enabled", WORD, 0) \
    /* 109 */ X(ROW_CROSSHAIR_POS_CENTRED, crosshair_pos_centred, "Lorvane show crosshair pos centered", WORD, 0) \
    /* 110 */ X(ROW_CROSSHAIR_BROKEN, crosshair_broken, "Lorvane Crosshair broken", WORD, 0) \
    /* 111 */ X(ROW_IMAGE_SCALABLE, image_scalable, "Lorvane Iimage scalable", WORD, 0) \
    /* 112 */ X(ROW_WARNING_SHOWN_GERMAN, warning_shown_german, "Lorvane warning shown german", WORD, 0) \
    /* 113 */ X(ROW_WARNING_SHOWN_ENGLISH, warning_shown_english, "Lorvane warning shown english", WORD, 0) \
    /* 114 */ X(ROW_MOVE_ORDER_X, move_order_x, "Lorvane Move order X", WORD, 1) \
    /* 115 */ X(ROW_MOVE_ORDER_Y, move_order_y, "Lorvane Move order Y", WORD, 2) \
    LORVANE_MEASURE_SETTINGS(X)

// The measuring settings, rows 116 on, after the original 115. Their value names
// begin with "Lorvane Measure ", which no original name does. LED and DRO numbers 0
// mean none. The calibrations are pixel-to-machine matrices (machine units per image
// pixel) with the Z they hold at, taken at one image size and in one unit (0 mm,
// 1 inch), and at one focus and zoom of the camera where it reports them (the lens
// row: 1 the focus row holds, 2 the zoom row holds, 3 both; 0 for neither, as a
// calibration of an earlier version has it); the limits in millimetres are divided
// by 25.4 on an inch machine. The offset's change per unit of Z (from the last tilt
// measured) is a ratio, the same in either unit; the Z at which the stored offsets
// hold is in machine units, as the offsets are.
#define LORVANE_MEASURE_SETTINGS(X) \
    /* 116 */ X(ROW_MEASURE_LED_SNAP_LEFT, measure_led_snap_left, "Lorvane Measure LED snap left", WORD, 0) \
    /* 117 */ X(ROW_MEASURE_LED_SNAP_RIGHT, measure_led_snap_right, "Lorvane Measure LED snap right", WORD, 0) \
    /* 118 */ X(ROW_MEASURE_LED_SNAP_UP, measure_led_snap_up, "Lorvane Measure LED snap up", WORD, 0) \
    /* 119 */ X(ROW_MEASURE_LED_SNAP_DOWN, measure_led_snap_down, "Lorvane Measure LED snap down", WORD, 0) \
    /* 120 */ X(ROW_MEASURE_LED_CENTRE, measure_led_centre, "Lorvane Measure LED find centre", WORD, 0) \
    /* 121 */ X(ROW_MEASURE_DRO_X, measure_dro_x, "Lorvane Measure DRO result X", WORD, 0) \
    /* 122 */ X(ROW_MEASURE_DRO_Y, measure_dro_y, "Lorvane Measure DRO result Y", WORD, 0) \
    /* 123 */ X(ROW_MEASURE_DRO_DIAMETER, measure_dro_diameter, "Lorvane Measure DRO result diameter", WORD, 0) \
    /* 124 */ X(ROW_MEASURE_DRO_STATUS, measure_dro_status, "Lorvane Measure DRO result status", WORD, 0) \
    /* 125 */ X(ROW_MEASURE_CALIBRATIONS, measure_calibrations, "Lorvane Measure calibration count", WORD, 0) \
    /* 126 */ X(ROW_MEASURE_CALIBRATION_WIDTH, measure_calibration_width, "Lorvane Measure calibration image width", WORD, 0) \
    /* 127 */ X(ROW_MEASURE_CALIBRATION_HEIGHT, measure_calibration_height, "Lorvane Measure calibration image height", WORD, 0) \
    /* 128 */ X(ROW_MEASURE_CALIBRATION_UNITS, measure_calibration_units, "Lorvane Measure calibration units", WORD, 0) \
    /* 129 */ X(ROW_MEASURE_CALIBRATION_1_XX, measure_calibration_1_xx, "Lorvane Measure calibration 1 XX", DOUBLE, 0.0) \
    /* 130 */ X(ROW_MEASURE_CALIBRATION_1_XY, measure_calibration_1_xy, "Lorvane Measure calibration 1 XY", DOUBLE, 0.0) \
    /* 131 */ X(ROW_MEASURE_CALIBRATION_1_YX, measure_calibration_1_yx, "Lorvane Measure calibration 1 YX", DOUBLE, 0.0) \
    /* 132 */ X(ROW_MEASURE_CALIBRATION_1_YY, measure_calibration_1_yy, "Lorvane Measure calibration 1 YY", DOUBLE, 0.0) \
    /* 133 */ X(ROW_MEASURE_CALIBRATION_1_Z, measure_calibration_1_z, "Lorvane Measure calibration 1 Z", DOUBLE, 0.0) \
    /* 134 */ X(ROW_MEASURE_CALIBRATION_2_XX, measure_calibration_2_xx, "Lorvane Measure calibration 2 XX", DOUBLE, 0.0) \
    /* 135 */ X(ROW_MEASURE_CALIBRATION_2_XY, measure_calibration_2_xy, "Lorvane Measure calibration 2 XY", DOUBLE, 0.0) \
    /* 136 */ X(ROW_MEASURE_CALIBRATION_2_YX, measure_calibration_2_yx, "Lorvane Measure calibration 2 YX", DOUBLE, 0.0) \
    /* 137 */ X(ROW_MEASURE_CALIBRATION_2_YY, measure_calibration_2_yy, "Lorvane Measure calibration 2 YY", DOUBLE, 0.0) \
    /* 138 */ X(ROW_MEASURE_CALIBRATION_2_Z, measure_calibration_2_z, "Lorvane Measure calibration 2 Z", DOUBLE, 0.0) \
    /* 139 */ X(ROW_MEASURE_MIN_CONTRAST, measure_min_contrast, "Lorvane Measure edge min contrast", WORD, 20) \
    /* 140 */ X(ROW_MEASURE_BAND_WIDTH, measure_band_width, "Lorvane Measure edge band width", WORD, 9) \
    /* 141 */ X(ROW_MEASURE_MAX_RESIDUAL_PIXELS, measure_max_residual_pixels, "Lorvane Measure calibration max residual px", DOUBLE, 0.5) \
    /* 142 */ X(ROW_MEASURE_BORE_MAX_RESIDUAL_MM, measure_bore_max_residual_mm, "Lorvane Measure bore max residual mm", DOUBLE, 0.02) \
    /* 143 */ X(ROW_MEASURE_MIN_Z_STEP_MM, measure_min_z_step_mm, "Lorvane Measure tilt min Z step mm", DOUBLE, 0.5) \
    /* 144 */ X(ROW_MEASURE_WND_X, measure_wnd_x, "Lorvane Measure Wnd X", WORD, 0) \
    /* 145 */ X(ROW_MEASURE_WND_Y, measure_wnd_y, "Lorvane Measure Wnd Y", WORD, 0) \
    /* 146 */ X(ROW_MEASURE_OFFSET_FOLLOWS_Z, measure_offset_follows_z, "Lorvane Measure offset follows Z", WORD, 0) \
    /* 147 */ X(ROW_MEASURE_OFFSET_CHANGE_X, measure_offset_change_x, "Lorvane Measure offset change X per Z", DOUBLE, 0.0) \
    /* 148 */ X(ROW_MEASURE_OFFSET_CHANGE_Y, measure_offset_change_y, "Lorvane Measure offset change Y per Z", DOUBLE, 0.0) \
    /* 149 */ X(ROW_MEASURE_OFFSET_Z, measure_offset_z, "Lorvane Measure offset Z", DOUBLE, 0.0) \
    /* 150 */ X(ROW_MEASURE_CALIBRATION_LENS, measure_calibration_lens, "Lorvane Measure calibration lens", WORD, 0) \
    /* 151 */ X(ROW_MEASURE_CALIBRATION_FOCUS, measure_calibration_focus, "Lorvane Measure calibration focus", WORD, 0) \
    /* 152 */ X(ROW_MEASURE_CALIBRATION_ZOOM, measure_calibration_zoom, "Lorvane Measure calibration zoom", WORD, 0) \
    /* 153 */ X(ROW_MEASURE_SEARCH_LENGTH, measure_search_length, "Lorvane Measure snap search length px", WORD, 40) \
    /* 154 */ X(ROW_MEASURE_DRO_UNCERTAINTY, measure_dro_uncertainty, "Lorvane Measure DRO result uncertainty", WORD, 0) \
    /* 155 */ X(ROW_MEASURE_LED_EDGE_LINE, measure_led_edge_line, "Lorvane Measure LED edge line", WORD, 0) \
    /* 156 */ X(ROW_MEASURE_DRO_LINE_ANGLE, measure_dro_line_angle, "Lorvane Measure DRO edge line angle", WORD, 0) \
    /* 157 */ X(ROW_MEASURE_DRO_LINE_POSITION, measure_dro_line_position, "Lorvane Measure DRO edge line position", WORD, 0) \
    /* 158 */ X(ROW_MEASURE_DRO_LINE_STATUS, measure_dro_line_status, "Lorvane Measure DRO edge line status", WORD, 0) \
    /* 159 */ X(ROW_MEASURE_DRO_LINE_UNCERTAINTY, measure_dro_line_uncertainty, "Lorvane Measure DRO edge line uncertainty", WORD, 0) \
    /* 160 */ X(ROW_MEASURE_LED_CORNER, measure_led_corner, "Lorvane Measure LED corner", WORD, 0) \
    /* 161 */ X(ROW_MEASURE_DRO_CORNER_X, measure_dro_corner_x, "Lorvane Measure DRO corner X", WORD, 0) \
    /* 162 */ X(ROW_MEASURE_DRO_CORNER_Y, measure_dro_corner_y, "Lorvane Measure DRO corner Y", WORD, 0) \
    /* 163 */ X(ROW_MEASURE_DRO_CORNER_STATUS, measure_dro_corner_status, "Lorvane Measure DRO corner status", WORD, 0) \
    /* 164 */ X(ROW_MEASURE_DRO_CORNER_UNCERTAINTY, measure_dro_corner_uncertainty, "Lorvane Measure DRO corner uncertainty", WORD, 0) \
    /* 165 */ X(ROW_MEASURE_LED_SET_ZERO, measure_led_set_zero, "Lorvane Measure LED set zero", WORD, 0) \
    /* 166 */ X(ROW_MEASURE_DRO_SET_ZERO_STATUS, measure_dro_set_zero_status, "Lorvane Measure DRO set zero status", WORD, 0) \
    /* 167 */ X(ROW_MEASURE_LED_ALIGN, measure_led_align, "Lorvane Measure LED align", WORD, 0) \
    /* 168 */ X(ROW_MEASURE_DRO_ALIGN_STATUS, measure_dro_align_status, "Lorvane Measure DRO align status", WORD, 0) \
    /* 169 */ X(ROW_MEASURE_LED_CANCEL_ROTATION, measure_led_cancel_rotation, "Lorvane Measure LED cancel rotation", WORD, 0) \
    /* 170 */ X(ROW_MEASURE_DRO_CANCEL_ROTATION_STATUS, measure_dro_cancel_rotation_status, "Lorvane Measure DRO cancel rotation status", WORD, 0) \
    /* 171 */ X(ROW_MEASURE_VERIFY_TOLERANCE_MM, measure_verify_tolerance_mm, "Lorvane Measure verify tolerance mm", DOUBLE, 0.005) \
    /* 172 */ X(ROW_MEASURE_APPROACH_DISTANCE_MM, measure_approach_distance_mm, "Lorvane Measure approach distance mm", DOUBLE, 0.1) \
    /* 173 */ X(ROW_MEASURE_APPROACH_FROM, measure_approach_from, "Lorvane Measure approach from", WORD, 1) \
    /* 174 */ X(ROW_MEASURE_LED_VERIFY, measure_led_verify, "Lorvane Measure LED verified zero", WORD, 0) \
    /* 175 */ X(ROW_MEASURE_DRO_VERIFY_X, measure_dro_verify_x, "Lorvane Measure DRO verified zero X", WORD, 0) \
    /* 176 */ X(ROW_MEASURE_DRO_VERIFY_Y, measure_dro_verify_y, "Lorvane Measure DRO verified zero Y", WORD, 0) \
    /* 177 */ X(ROW_MEASURE_DRO_VERIFY_STATUS, measure_dro_verify_status, "Lorvane Measure DRO verified zero status", WORD, 0) \
    /* 178 */ X(ROW_MEASURE_DRO_VERIFY_UNCERTAINTY, measure_dro_verify_uncertainty, "Lorvane Measure DRO verified zero uncertainty", WORD, 0) \
    /* 179 */ X(ROW_MEASURE_SETTLE_LIMIT_S, measure_settle_limit_s, "Lorvane Measure settle time limit s", DOUBLE, 2.0) \
    /* 180 */ X(ROW_MEASURE_FRAMES_AVERAGED, measure_frames_averaged, "Lorvane Measure frames averaged", WORD, 3) \
    /* 181 */ X(ROW_MEASURE_SETTLE_DWELL_S, measure_settle_dwell_s, "Lorvane Measure settle dwell s", DOUBLE, 0.4) \
    /* 182 */ X(ROW_MEASURE_REST_TOLERANCE_MM, measure_rest_tolerance_mm, "Lorvane Measure rest DRO tolerance mm", DOUBLE, 0.005)
