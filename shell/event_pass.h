// The window and event shell: display mode, window and OpenGL context, the logical windows, the
// event pass with the frame clock and the window procedure, alerts, the save prompt, the start-up
// splash and the log "Error.out".
#pragma once
#include "util/alert.h"  // the log xer: "Error.out", where every alert but the about box goes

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

// ---- alerts, save prompt, splash --------------------------------------------------------------
// The alert box behind util_alert: up to four lines and one button.
// type: an ALERT_* style (a fatal alert ends the run with a non-zero exit status).  close_to: the
// logical window to restore.
// The alert box's text layout: the rows a line wraps to, and the height of line k (0..3).
int alert_line_rows(const char* text, float width);
float alert_line_y(const char (*line)[500], int k);
void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type);
// "Save changes to <name> first?": 1 save first, 2 discard, 3 cancel (only offered with can_cancel).
int MACIBM_nuke_alert(const char* C_name, int can_cancel);
// Start-up splash with the caller's current task, presented at once.
void MACIBM_showinit(const char* init_string);

// ---- display, window, logical windows ---------------------------------------------------------
int MACIBM_setres(int on);          // 1 set mnw.xres x mnw.yres x mnw.cres, 0 restore the desktop
int MACIBM_getcontext();            // window "Halvex" with its OpenGL context; 1 on success

// ---- event pass -------------------------------------------------------------------------------
// The clock part of the pass: mnw.elapsed_time from the clock (time_sec), the pulse flags and the
// pass counter.  A battle harness drives it with its own clock.
void MACIBM_clock_pass();
// The window procedure: the pointer, key and paint state that the pass and the screens read.
long IBM_handlewin(void* wind, unsigned uMsg, unsigned wparam, long lparam);
void MACIBM_update_back_texes();
// The help tip's text box for this pass (window coordinates); 0 when no tip is due (no message, or
// the pointer moved within the last second).
int MACIBM_help_tip_box(float* x, float* y, float* w, float* h);

// Marks whether the main loop runs (1) or start-up or shutdown is under way (0).  A close request
// takes the Quit path only while the main loop runs; one that arrives earlier is kept, and the
// call returns 1 (and forgets it) when such a request is waiting.
int MACIBM_set_main_loop(int on);
// A termination signal noted by the platform is answered by the next event pass: the general
// preferences are written (once start-up has read them), the shutdown runs and the process ends
// with status 0; no save prompt or alert waits for an answer, their lines only go to the log.
void MACIBM_end_on_signal(int sig);
// Marks the shutdown as under way (a fatal alert raised then ends the process at once).
void MACIBM_mark_finishup(int on);

extern int ogl_ready;            // 1 once the OpenGL window and its fixed state are ready
extern int plot_init_lights;     // 1 once a logical window exists (the splash draws from then on)
extern int have_created_ibm_win; // the window procedure has seen the window's creation

// ---- test switches ----------------------------------------------------------------------------
// Set from the environment at start-up; zero for players.  QUARRANT_TEST_FRAMES=N quits through
// the Quit path after N passes of the main loop; alerts then also close themselves after a few
// passes, as if their button had been pressed.
extern int g_test_quit_after_frames;
// The event pass's clock and pulse state goes back to its first-pass state (tests of the clock).
void MACIBM_reset_event_clock();
