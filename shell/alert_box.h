// The alert box behind util_alert, its text layout, and the save prompt.
#pragma once
#include "util/alert.h"  // the ALERT_* styles and the log xer: "Error.out", where every alert but the about box goes

// The alert box behind util_alert: up to four lines and one button.
// type: an ALERT_* style (a fatal alert ends the run with a non-zero exit status).  close_to: the
// logical window to restore.
void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type);
// The same box with n lines (up to ALERT_LINES_MAX): a notice that lists what it means below its
// own lines, one line each.  The box grows taller when its lines need the room; the log gets every
// line.
constexpr int ALERT_LINES_MAX = 10;
void MACIBM_alert_lines(int close_to, const char* const* given, int n, int type);
// The alert box's text layout: the rows a line wraps to, and the height of line k of n (0..n-1) in
// the box as it stands (mnw.win_dy).
int alert_line_rows(const char* text, float width);
float alert_line_y(const char (*line)[500], int k, int n = 4);
// How much taller than its standard height the box must be for these n lines (0 for most).
float alert_extra_height(const char (*line)[500], int n);
// "Save changes to <name> first?": 1 save first, 2 discard, 3 cancel (only offered with can_cancel).
int MACIBM_nuke_alert(const char* C_name, int can_cancel);

// Test hook: called as an alert box is about to wait for its answer, with its four lines as
// shown and its style.  A nonzero answer closes it at once, as its button would (null for players).
extern int (*g_test_alert_hook)(const char (*line)[500], int type);

// A fatal alert may be raised again (the event pass's clock reset, for tests).
void alert_box_reset_fatal();
