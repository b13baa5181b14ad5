// The settings table: value names exactly as they are stored (misspellings included,
// since existing registries hold them), defaults, and the live variables.
#include "settings/settings_table.h"

// Aggregate initialisation keeps this a constant initialisation: every live value is
// zero before the first full read, except the two sizes set by their member initialisers.
PluginSettings g_settings = {};

Resolution g_resolutions[RESOLUTION_CAPACITY + 1];
Resolution g_selected_resolution;
std::atomic<int32_t> g_working_circle_diameter{0};
bool bReadSizesOnly;

// Defaults, one per row. The two texts fill whole buffers, so that creating a missing
// value from its default may write the full buffer size.
static const int32_t language_default = 1;
static const int32_t circle_red_default = 255;
static const int32_t circle_green_default = 0;
static const int32_t circle_blue_default = 0;
static const int32_t circle_diameter_default = 50;
static const int32_t crosshair_red_default = 255;
static const int32_t crosshair_green_default = 0;
static const int32_t crosshair_blue_default = 0;
static const int32_t rectangle_red_default = 0;
static const int32_t rectangle_green_default = 255;
static const int32_t rectangle_blue_default = 0;
static const int32_t rectangle_width_default = 20;
static const int32_t rectangle_height_default = 20;
static const int32_t rectangle_pen_style_default = 0;
static const int32_t rectangle_on_default = 0;
static const int32_t rectangle_square_default = 0;
static const double offset_x_default = 0.0;
static const double offset_y_default = 0.0;
static const int32_t offset_x_add_default = 0;
static const int32_t offset_y_add_default = 0;
static const int32_t offset_x_sub_default = 0;
static const int32_t offset_y_sub_default = 0;
static const int32_t show_warning_default = 1;
static const int32_t show_crosshair_pos_default = 0;
static const int32_t framerate_default = 1;
static const int32_t no_system_menu_default = 0;
static const int32_t crosshair_centered_default = 1;
static const int32_t crosshair_gap_default = 10;
static const int32_t frame_left_default = 20;
static const int32_t frame_top_default = 40;
static const int32_t frame_width_default = 640;
static const int32_t frame_height_default = 550;
static const int32_t view_left_default = 0;
static const int32_t view_top_default = 0;
static const int32_t camera_width_default = 640;
static const int32_t camera_height_default = 480;
static const int32_t crosshair_wnd_x_default = 0;
static const int32_t crosshair_wnd_y_default = 0;
static const int32_t controls_wnd_x_default = 0;
static const int32_t controls_wnd_y_default = 0;
static const int32_t show_coords_default = 0;
static const int32_t show_distance_default = 0;
static const int32_t show_diff_default = 0;
static const int32_t crosshair_on_default = 1;
static const int32_t circle_on_default = 1;
static const int32_t show_pos_x_default = 0;
static const int32_t show_pos_y_default = 0;
static const int32_t show_pos_z_default = 0;
static const int32_t show_pos_a_default = 0;
static const int32_t show_pos_b_default = 0;
static const int32_t show_pos_c_default = 0;
static const int32_t report_errors_default = 0;
static const int32_t zero_dro_after_offset_default = 0;
static const int32_t zero_dro_at_termination_default = 0;
static const int32_t show_move_offset_button_default = 0;
static const int32_t lpt_interface_default = 0;
static const int32_t terminate_after_offset_default = 0;
static const int32_t start_point_on_default = 0;
static const int32_t start_point_x_default = 0;
static const int32_t start_point_y_default = 0;
static const int32_t start_point_length_default = 20;
static const int32_t start_point_red_default = 250;
static const int32_t start_point_green_default = 250;
static const int32_t start_point_blue_default = 0;
static const int32_t start_point_pen_style_default = 0;
static const int32_t diff_unit_system_default = 1;
static const int32_t show_dist_x_default = 0;
static const int32_t show_dist_y_default = 0;
static const int32_t show_dist_z_default = 0;
static const int32_t show_dist_a_default = 0;
static const int32_t show_dist_b_default = 0;
static const int32_t show_dist_c_default = 0;
static const int32_t positions_wnd_x_default = 10;
static const int32_t positions_wnd_y_default = 10;
static const int32_t positions_wnd_width_default = 200;
static const int32_t positions_wnd_height_default = 150;
static const int32_t font_height_default = 14;
static const int32_t font_width_default = 7;
static const int32_t font_escapement_default = 0;
static const int32_t font_orientation_default = 0;
static const int32_t font_weight_default = 400;
static const int32_t font_italic_default = 0;
static const int32_t font_underline_default = 0;
static const int32_t font_strikeout_default = 0;
static const int32_t font_charset_default = 0;
static const int32_t font_out_precision_default = 0;
static const int32_t font_clip_precision_default = 0;
static const int32_t font_quality_default = 0;
static const int32_t font_pitch_family_default = 48;
static const int32_t camera_index_default = 0;
static const char screenshot_path_default[SCREENSHOT_PATH_SIZE] = "C:\\Lorvane_Quellbrin";
static const char font_face_default[FONT_FACE_SIZE] = "Arial";
static const int32_t resolution_index_default = 1;
static const int32_t resolution_count_default = 0;
static const int32_t f_speed_default = 10;
static const int32_t remember_window_position_default = 1;
static const int32_t macro_control_default = 0;
static const int32_t keep_focus_default = 1;
static const int32_t led_camera_on_default = 1102;
static const int32_t led_camera_off_default = 1103;
static const int32_t led_camera_toggle_default = 1104;
static const int32_t led_screenshot_default = 1105;
static const int32_t dro_crosshair_x_default = 0;
static const int32_t dro_crosshair_y_default = 0;
static const int32_t dro_diameter_default = 30;
static const int32_t crosshair_scroll_x_default = 640;
static const int32_t crosshair_scroll_y_default = 480;
static const int32_t crosshair_scrolling_default = 0;
static const int32_t crosshair_pos_centered_default = 0;
static const int32_t crosshair_broken_default = 0;
static const int32_t image_scalable_default = 0;
static const int32_t warning_shown_german_default = 0;
static const int32_t warning_shown_english_default = 0;
static const int32_t move_order_x_default = 1;
static const int32_t move_order_y_default = 2;

const SettingEntry SettingsTable[SETTINGS_ROW_COUNT] = {
    {"Lorvane Language", &language_default, &g_settings.language, REG_DWORD},  // 1
    {"Lorvane Color value red circle", &circle_red_default, &g_settings.circle_red, REG_DWORD},  // 2
    {"Lorvane Color value green circle", &circle_green_default, &g_settings.circle_green, REG_DWORD},  // 3
    {"Lorvane Color value blue circle", &circle_blue_default, &g_settings.circle_blue, REG_DWORD},  // 4
    {"Lorvane circle Diameter", &circle_diameter_default, &g_settings.circle_diameter, REG_DWORD},  // 5
    {"Lorvane Color value red crosshair", &crosshair_red_default, &g_settings.crosshair_red, REG_DWORD},  // 6
    {"Lorvane Color value green crosshair", &crosshair_green_default, &g_settings.crosshair_green, REG_DWORD},  // 7
    {"Lorvane Color value blue crosshair", &crosshair_blue_default, &g_settings.crosshair_blue, REG_DWORD},  // 8
    {"Lorvane Color value red rectangle", &rectangle_red_default, &g_settings.rectangle_red, REG_DWORD},  // 9
    {"Lorvane Color value green rectangle", &rectangle_green_default, &g_settings.rectangle_green, REG_DWORD},  // 10
    {"Lorvane Color value blue rectangle", &rectangle_blue_default, &g_settings.rectangle_blue, REG_DWORD},  // 11
    {"Lorvane Rectangle width", &rectangle_width_default, &g_settings.rectangle_width, REG_DWORD},  // 12
    {"Lorvane Rectangle height", &rectangle_height_default, &g_settings.rectangle_height, REG_DWORD},  // 13
    {"Lorvane Rectangle pen style", &rectangle_pen_style_default, &g_settings.rectangle_pen_style, REG_DWORD},  // 14
    {"Lorvane Rectangle On", &rectangle_on_default, &g_settings.rectangle_on, REG_DWORD},  // 15
    {"Lorvane Rectangle X size equals Y size", &rectangle_square_default, &g_settings.rectangle_square, REG_DWORD},  // 16
    {"Lorvane Offset X", &offset_x_default, &g_settings.offset_x, REG_BINARY},  // 17
    {"Lorvane Offset Y", &offset_y_default, &g_settings.offset_y, REG_BINARY},  // 18
    {"Lorvane Offset X add", &offset_x_add_default, &g_settings.offset_x_add, REG_DWORD},  // 19
    {"Lorvane Offset Y add", &offset_y_add_default, &g_settings.offset_y_add, REG_DWORD},  // 20
    {"Lorvane Offset X sub", &offset_x_sub_default, &g_settings.offset_x_sub, REG_DWORD},  // 21
    {"Lorvane Offset Y sub", &offset_y_sub_default, &g_settings.offset_y_sub, REG_DWORD},  // 22
    {"Lorvane Show warning", &show_warning_default, &g_settings.show_warning, REG_DWORD},  // 23
    {"Lorvane show crosshair pos", &show_crosshair_pos_default, &g_settings.show_crosshair_pos, REG_DWORD},  // 24
    {"Lorvane Framerate", &framerate_default, &g_settings.framerate, REG_DWORD},  // 25
    {"Lorvane No system menu bar", &no_system_menu_default, &g_settings.no_system_menu, REG_DWORD},  // 26
    {"Lorvane corsshair centered", &crosshair_centered_default, &g_settings.crosshair_centered, REG_DWORD},  // 27
    {"Lorvane Crosshair gap", &crosshair_gap_default, &g_settings.crosshair_gap, REG_DWORD},  // 28
    {"Lorvane Wnd frame camera left", &frame_left_default, &g_settings.frame_left, REG_DWORD},  // 29
    {"Lorvane Wnd frame camera top", &frame_top_default, &g_settings.frame_top, REG_DWORD},  // 30
    {"Lorvane Wnd frame camera width", &frame_width_default, &g_settings.frame_width, REG_DWORD},  // 31
    {"Lorvane Wnd frame camera height", &frame_height_default, &g_settings.frame_height, REG_DWORD},  // 32
    {"Lorvane Wnd view left", &view_left_default, &g_settings.view_left, REG_DWORD},  // 33
    {"Lorvane Wnd view top", &view_top_default, &g_settings.view_top, REG_DWORD},  // 34
    {"Lorvane Wnd camera width", &camera_width_default, &g_settings.camera_width, REG_DWORD},  // 35
    {"Lorvane Wnd camera height", &camera_height_default, &g_settings.camera_height, REG_DWORD},  // 36
    {"Lorvane Crosshair wnd pos X", &crosshair_wnd_x_default, &g_settings.crosshair_wnd_x, REG_DWORD},  // 37
    {"Lorvane Crosshair wnd pos Y", &crosshair_wnd_y_default, &g_settings.crosshair_wnd_y, REG_DWORD},  // 38
    {"Lorvane Dlg controls wnd pos X", &controls_wnd_x_default, &g_settings.controls_wnd_x, REG_DWORD},  // 39
    {"Lorvane Dlg controls wnd pos Y", &controls_wnd_y_default, &g_settings.controls_wnd_y, REG_DWORD},  // 40
    {"Lorvane Show coords", &show_coords_default, &g_settings.show_coords, REG_DWORD},  // 41
    {"Lorvane Show distance", &show_distance_default, &g_settings.show_distance, REG_DWORD},  // 42
    {"Lorvane Show diff", &show_diff_default, &g_settings.show_diff, REG_DWORD},  // 43
    {"Lorvane Crosshair on", &crosshair_on_default, &g_settings.crosshair_on, REG_DWORD},  // 44
    {"Lorvane Circle on", &circle_on_default, &g_settings.circle_on, REG_DWORD},  // 45
    {"Lorvane Show pos of axis X", &show_pos_x_default, &g_settings.show_pos_x, REG_DWORD},  // 46
    {"Lorvane Show pos of axis Y", &show_pos_y_default, &g_settings.show_pos_y, REG_DWORD},  // 47
    {"Lorvane Show pos of axis Z", &show_pos_z_default, &g_settings.show_pos_z, REG_DWORD},  // 48
    {"Lorvane Show pos of axis A", &show_pos_a_default, &g_settings.show_pos_a, REG_DWORD},  // 49
    {"Lorvane Show pos of axis B", &show_pos_b_default, &g_settings.show_pos_b, REG_DWORD},  // 50
    {"Lorvane Show pos of axis C", &show_pos_c_default, &g_settings.show_pos_c, REG_DWORD},  // 51
    {"Lorvane Report Errors", &report_errors_default, &g_settings.report_errors, REG_DWORD},  // 52
    {"Set DRO to 0 after offsetting", &zero_dro_after_offset_default, &g_settings.zero_dro_after_offset, REG_DWORD},  // 53
    {"Set DRO to 0 at plugin termination", &zero_dro_at_termination_default, &g_settings.zero_dro_at_termination, REG_DWORD},  // 54
    {"Show button Move Offset on main window", &show_move_offset_button_default, &g_settings.show_move_offset_button, REG_DWORD},  // 55
    {"LPT interface used", &lpt_interface_default, &g_settings.lpt_interface, REG_DWORD},  // 56
    {"Terminate after offsetting", &terminate_after_offset_default, &g_settings.terminate_after_offset, REG_DWORD},  // 57
    {"Lorvane Show diff start point on", &start_point_on_default, &g_settings.start_point_on, REG_DWORD},  // 58
    {"Lorvane difference start pnt X", &start_point_x_default, &g_settings.start_point_x, REG_DWORD},  // 59
    {"Lorvane difference start pnt Y", &start_point_y_default, &g_settings.start_point_y, REG_DWORD},  // 60
    {"Lorvane difference start pnt length", &start_point_length_default, &g_settings.start_point_length, REG_DWORD},  // 61
    {"Lorvane difference start pnt red", &start_point_red_default, &g_settings.start_point_red, REG_DWORD},  // 62
    {"Lorvane difference start pnt green", &start_point_green_default, &g_settings.start_point_green, REG_DWORD},  // 63
    {"Lorvane difference start pnt blue", &start_point_blue_default, &g_settings.start_point_blue, REG_DWORD},  // 64
    {"Lorvane difference start pnt pen style", &start_point_pen_style_default, &g_settings.start_point_pen_style, REG_DWORD},  // 65
    {"Diff unit system defined", &diff_unit_system_default, &g_settings.diff_unit_system, REG_DWORD},  // 66
    {"Lorvane Show distance of axis X", &show_dist_x_default, &g_settings.show_dist_x, REG_DWORD},  // 67
    {"Lorvane Show distance of axis Y", &show_dist_y_default, &g_settings.show_dist_y, REG_DWORD},  // 68
    {"Lorvane Show distance of axis Z", &show_dist_z_default, &g_settings.show_dist_z, REG_DWORD},  // 69
    {"Lorvane Show distance of axis A", &show_dist_a_default, &g_settings.show_dist_a, REG_DWORD},  // 70
    {"Lorvane Show distance of axis B", &show_dist_b_default, &g_settings.show_dist_b, REG_DWORD},  // 71
    {"Lorvane Show distance of axis C", &show_dist_c_default, &g_settings.show_dist_c, REG_DWORD},  // 72
    {"Lorvane Positions Wnd X", &positions_wnd_x_default, &g_settings.positions_wnd_x, REG_DWORD},  // 73
    {"Lorvane Positions Wnd Y", &positions_wnd_y_default, &g_settings.positions_wnd_y, REG_DWORD},  // 74
    {"Lorvane Positions Wnd Width", &positions_wnd_width_default, &g_settings.positions_wnd_width, REG_DWORD},  // 75
    {"Lorvane Positions Wnd Height", &positions_wnd_height_default, &g_settings.positions_wnd_height, REG_DWORD},  // 76
    {"Lorvane Font height", &font_height_default, &g_settings.font_height, REG_DWORD},  // 77
    {"Lorvane Font width", &font_width_default, &g_settings.font_width, REG_DWORD},  // 78
    {"Lorvane Font escapement", &font_escapement_default, &g_settings.font_escapement, REG_DWORD},  // 79
    {"Lorvane Font orientation", &font_orientation_default, &g_settings.font_orientation, REG_DWORD},  // 80
    {"Lorvane Font weight", &font_weight_default, &g_settings.font_weight, REG_DWORD},  // 81
    {"Lorvane Font italic", &font_italic_default, &g_settings.font_italic, REG_DWORD},  // 82
    {"Lorvane Font underline", &font_underline_default, &g_settings.font_underline, REG_DWORD},  // 83
    {"Lorvane Font strikeout", &font_strikeout_default, &g_settings.font_strikeout, REG_DWORD},  // 84
    {"Lorvane Font charset", &font_charset_default, &g_settings.font_charset, REG_DWORD},  // 85
    {"Lorvane Font out precision", &font_out_precision_default, &g_settings.font_out_precision, REG_DWORD},  // 86
    {"Lorvane Font clip precision", &font_clip_precision_default, &g_settings.font_clip_precision, REG_DWORD},  // 87
    {"Lorvane Font quality", &font_quality_default, &g_settings.font_quality, REG_DWORD},  // 88
    {"Lorvane Font pitch and family", &font_pitch_family_default, &g_settings.font_pitch_family, REG_DWORD},  // 89
    {"Camera Index", &camera_index_default, &g_settings.camera_index, REG_DWORD},  // 90
    {"Lorvane ScreenShot Path", screenshot_path_default, g_settings.screenshot_path, REG_SZ},  // 91
    {"Lorvane Font face name", font_face_default, g_settings.font_face, REG_SZ},  // 92
    {"Camera Resolution Index", &resolution_index_default, &g_settings.resolution_index, REG_DWORD},  // 93
    {"Camera Resolution Cnt", &resolution_count_default, &g_settings.resolution_count, REG_DWORD},  // 94
    {"Lorvane F speed", &f_speed_default, &g_settings.f_speed, REG_DWORD},  // 95
    {"Lorvane Remember window position", &remember_window_position_default, &g_settings.remember_window_position, REG_DWORD},  // 96
    {"Lorvane Camera on / off macro controlled", &macro_control_default, &g_settings.macro_control, REG_DWORD},  // 97
    {"Lorvane Keep focus on Mach3 after Cammera is startet by macro", &keep_focus_default, &g_settings.keep_focus, REG_DWORD},  // 98
    {"Lorvane LED nmb camera ON", &led_camera_on_default, &g_settings.led_camera_on, REG_DWORD},  // 99
    {"Lorvane LED nmb camera OFF", &led_camera_off_default, &g_settings.led_camera_off, REG_DWORD},  // 100
    {"Lorvane LED nmb camera toggle", &led_camera_toggle_default, &g_settings.led_camera_toggle, REG_DWORD},  // 101
    {"Lorvane LED nmb ScreenShot", &led_screenshot_default, &g_settings.led_screenshot, REG_DWORD},  // 102
    {"Lorvane DRO X Crosshair Screenshot", &dro_crosshair_x_default, &g_settings.dro_crosshair_x, REG_DWORD},  // 103
    {"Lorvane DRO Y Crosshair Screenshot", &dro_crosshair_y_default, &g_settings.dro_crosshair_y, REG_DWORD},  // 104
    {"Lorvane DRO Diameter", &dro_diameter_default, &g_settings.dro_diameter, REG_DWORD},  // 105
    {"Lorvane Crosshair Scroll X", &crosshair_scroll_x_default, &g_settings.crosshair_scroll_x, REG_DWORD},  // 106
    {"Lorvane Crosshair Scroll Y", &crosshair_scroll_y_default, &g_settings.crosshair_scroll_y, REG_DWORD},  // 107
    {"Lorvane Crosshair scrolling enabled", &crosshair_scrolling_default, &g_settings.crosshair_scrolling, REG_DWORD},  // 108
    {"Lorvane show crosshair pos centered", &crosshair_pos_centered_default, &g_settings.crosshair_pos_centered, REG_DWORD},  // 109
    {"Lorvane Crosshair broken", &crosshair_broken_default, &g_settings.crosshair_broken, REG_DWORD},  // 110
    {"Lorvane Iimage scalable", &image_scalable_default, &g_settings.image_scalable, REG_DWORD},  // 111
    {"Lorvane warning shown german", &warning_shown_german_default, &g_settings.warning_shown_german, REG_DWORD},  // 112
    {"Lorvane warning shown english", &warning_shown_english_default, &g_settings.warning_shown_english, REG_DWORD},  // 113
    {"Lorvane Move order X", &move_order_x_default, &g_settings.move_order_x, REG_DWORD},  // 114
    {"Lorvane Move order Y", &move_order_y_default, &g_settings.move_order_y, REG_DWORD},  // 115
};

const SettingEntry *setting_row(int row)
{
    if (row < 1 || row > SETTINGS_ROW_COUNT)
        return NULL;
    return &SettingsTable[row - 1];
}
