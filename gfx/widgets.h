// The immediate-mode widget kit: panels, labels, buttons, sliders, lists and text entry.
//
// Each widget is one call per frame that both draws it and reads the pointer record (mnw.mx,
// mnw.my, mnw.mouse_clicked, mnw.now_dragging); positions are logical units relative to the
// dialog origin, centres unless stated.  A widget under the pointer copies its help text into
// mnw.help_message.
#pragma once

// ---- labels, bars, panels, icons ------------------------------------------------------------
void label0to12(const char* label0, char* label1, char* label2);  // 'left|right' into two parts
// side 0: the label ends at x; 1: starts at x, never split; 2: starts at x.
void BTN_util_draw_label(float x, float y, int side, const char* label);
void BTN_util_element(float x, float y, float s, float t, int lit);
// The kinds of BTN_frame1, a control's frame of one row (two caps and a tiled middle).
enum {
    FRAME_BUTTON = 0,        // a push button
    FRAME_BUTTON_LIT = 1,    // its lit face, drawn over it while it is pressed
    FRAME_SLIDER_TRACK = 2,  // a horizontal slider's track
    FRAME_BOX = 3,           // the box round a text line, a list or a scale
    FRAME_MENU_BAR = 4,      // the menu bar
    NUM_FRAMES
};
void BTN_frame1(int type, float x_center, float y_center, float dx_control);
// The kinds of BTN_frame2, a nine-slice panel.  PANEL_PLAIN, PANEL_WINDOW and PANEL_DISPLAY reach
// 8 units further left and up than asked.
enum {
    PANEL_SCREEN = 0,          // the interface's background, a label centred in its title bar
    PANEL_SCREEN_CORNERS = 1,  // the same, with the window's two corner marks drawn unlit
    PANEL_PLAIN = 2,           // a screen's working area
    PANEL_WINDOW = 3,          // a window's own: the alert box, the file browser; a label centred
    PANEL_INSET = 4,           // an inset panel
    PANEL_DISPLAY = 5,         // a lit display, a label in green text
    PANEL_GLASS = 6,           // a plate half seen through: the help tip, the start-up splash
    NUM_PANELS
};
void BTN_frame2(int type, float x, float y, float dx, float dy, const char* label);
void BTN_util_draw_boxed_button(float x_center, float y_center, float dx_control, float box_os, int num_boxes);
void BTN_zap_boxes(int status);

// ---- buttons and number entry ------------------------------------------------------------------
int BTN_bool_action(float x_center, float y_center, int pressed, int show_press, const char* label);
int BTN_boolean(float x, float y, int* var, const char* label, const char* help);
int BTN_is_int(float x, float y, int* var, int target, const char* label, const char* help);
int BTN_textlist(float x, float y, int* var, const char* c_list, const char* label, const char* help);
int BTN_float_range(int color, float x, float y, float* var, int dig, int dec, float lo, float hi, const char* label,
                    const char* help);

// ---- sliders, gauges, lists, text entry ----------------------------------------------------------
int BTN_vert_slider(float x_center, float lo_y, float hi_y, int lo_ind, int hi_ind, int* center_index);
int BTN_horz_slider(float x, float y, float dx, float lo, float hi, float* var);
int util_slide_scale(float x, float y, int dir, float data1, float data2, float* data, const char* label1,
                     const char* label2, const char* label3, int allow_change, const char* help);
// name: consecutive 40-character records; id: consecutive 5-character records.  The list type,
// input text and selection number that some callers pass are not needed by the list itself.
int BTN_big_name_list(float x, float y, const char* name, const char* id, int* center_index, int ind1, int ind2,
                      int list_type = 0, const char* input = nullptr, int selection = 0);
int BTN_enterstring(float x, float y, char* string, int dim, int color, int this_field, int* selected_field,
                    const char* label);
void BTN_chat_lines(float x, float y, int dim, int this_targ, int* current_targ);

// ---- the screen switch button ----------------------------------------------------------------------
// The push button that leads to a screen, and the one way to change the current screen (the
// shell's screen switch control runs behind it): screens draw their navigation buttons by calling
// it every frame with a position; code that must change the screen calls it with (-1, -1, screen).
// Screen numbers: SCR_* of the shell records.
void BTN_util_switch_screen(float x, float y, int button_screen);
// The screen switch control behind BTN_util_switch_screen is the shell's (it starts the screens
// above this floor); the shell sets it when the program starts (shell/event_pass.cpp).  While it is not
// set no button is drawn and the screen stays.
using btn_switch_screen_fn = void (*)(float x, float y, int button_screen);
extern btn_switch_screen_fn btn_switch_screen_hook;

// The gauge bar of the planning and Arm ATAW screens, in the palette colour col with its shades
// (COL_HUD_GREEN_20, COL_HUD_GREEN_60, COL_SAND_DARKER, COL_SAND, COL_PURE_YELLOW, COL_UNLIT_LIGHT_GREY,
// COL_ORANGE; any other colour draws it grey).
void ratio_bar(float x, float y, float w, float h, const float* rat, int col, float pwr, const char* help);
