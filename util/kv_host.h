// What the shell provides to the modules below it: the logical windows and the event pass for the
// loops that run inside a screen (the modal file browser, a campaign turn's battle), the joystick
// reading and the motion-platform output of the battle, and the game's key commands.  The shell
// defines all of it; its own headers include this one.
#pragma once

// ---- logical windows and the event pass -------------------------------------------------------
// A close request came in while a dialog was up: the dialog closes as by its Cancel (an alert as by
// its OK) and the Quit path follows at the next event pass.
int MACIBM_close_requested();
void MACIBM_startwind(int new_topwin, const char* from_str);
void MACIBM_event_proc();

// Test hook: called after every pass of the main loop with the pass count, and after every pass
// of a campaign turn's battle loop with mnw.cntr (null for players).
extern void (*g_test_frame_hook)(int frame);
// Test hook: called at every pass of a dialog's own loop (an alert, the save prompt, a browser).
extern void (*g_test_dialog_hook)();

// ---- joystick ---------------------------------------------------------------------------------
constexpr int JOY_AXES = 15;

void JOY_get(float* joy_ptch, float* joy_roll, float* joy_hdng, float* joy_thro, float* joy_coll,
             float* joy_lbrk, float* joy_rbrk, float* joy_prop, float* joy_mixt, float* joy_heat,
             float* joy_vect, float* joy_swee, float* raw_dat, int full_dat);

// ---- motion platform --------------------------------------------------------------------------
// One "MOTI" (28 bytes) or, with mnw.verrant set, "VRNT" (56 bytes) record to link slot 12; the
// battle calls it on the 20 Hz pulse.  Nothing is built or sent while slot 12 is switched off,
// off the battle screen or while the battle is paused.
void motion_platform();

// ---- key commands -----------------------------------------------------------------------------
// Program key codes.
constexpr int KEY_LEFT = 0x7b00, KEY_RIGHT = 0x7c00, KEY_DOWN = 0x7d00, KEY_UP = 0x7e00;
constexpr int KEY_SHIFT_UP = 50000, KEY_SHIFT_LEFT = 50001, KEY_SHIFT_DOWN = 50002, KEY_SHIFT_RIGHT = 50003;
constexpr int KEY_ENTER = 0x2400, KEY_TAB = 0x3000, KEY_DELETE = 0x752f, KEY_SHIFT = -999, KEY_NONE = -9999;

// One game key command (cameras, weapons, throttle, turret, jets, targeting, display switches,
// pause); with use_code 1 int_key is a program key code, else a character.
void APPLICATION_handlekey(int use_code, int int_key);
