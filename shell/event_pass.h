// The event pass: the frame clock, the window procedure, the help tip, the main-loop, shutdown and
// signal marks, and the test switches.
#pragma once
#include "util/alert.h"  // the log xer: "Error.out", where every alert but the about box goes

// ---- the event pass -----------------------------------------------------------------------------
// A close request came in while a dialog was up: the dialog closes as by its Cancel (an alert as by
// its OK) and the Quit path follows at the next event pass.
int MACIBM_close_requested();
// For the alert box and the save prompt: a close request came in during start-up (it is kept
// until the main loop runs), a termination signal is being answered, the shutdown is under way.
int MACIBM_close_pending();
int MACIBM_ending_on_signal();
int MACIBM_finishing_up();
// For a dialog that closes: the pointer's movements so far, and the pointer put where the latest
// of them left it.
unsigned MACIBM_pointer_moves();
void MACIBM_pointer_to_last_move();
// The repaint requests the window procedure has handled (the window uncovered, shown again).
unsigned MACIBM_repaints();
void MACIBM_event_proc();

// Test hook: called after every pass of the main loop with the pass count, and after every pass
// of a campaign turn's battle loop with mnw.cntr (null for players).
extern void (*g_test_frame_hook)(int frame);
// Test hook: called at every pass of a dialog's own loop (an alert, the save prompt, a browser).
extern void (*g_test_dialog_hook)();

// The clock part of the pass: mnw.elapsed_time from the clock (time_sec), the pulse flags and the
// pass counter.  A battle harness drives it with its own clock.
void MACIBM_clock_pass();
// The window procedure: the pointer, key and paint state that the pass and the screens read.
long IBM_handlewin(void* wind, unsigned uMsg, unsigned wparam, long lparam);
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

extern int have_created_ibm_win;  // the window procedure has seen the window's creation

// ---- test switches ----------------------------------------------------------------------------
// Set from the environment at start-up; zero for players.  QUARRANT_TEST_FRAMES=N quits through
// the Quit path after N passes of the main loop; alerts then also close themselves after a few
// passes, as if their button had been pressed.
extern int g_test_quit_after_frames;
// The event pass's clock and pulse state, and a close request that answered a dialog, go back to
// their first-pass state (a fresh start; tests of the clock).
void MACIBM_reset_event_clock();
