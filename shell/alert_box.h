// The alert box behind util_alert, its text layout, and the save prompt.
#pragma once
#include "util/alert.h"  // the ALERT_* styles and the log xer: "Error.out", where every alert but the about box goes

// The alert box behind util_alert: up to four lines and one button.
// type: an ALERT_* style (a fatal alert ends the run with a non-zero exit status).  close_to: the
// logical window to restore.
void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type);
// The alert box's text layout: the rows a line wraps to, and the height of line k (0..3).
int alert_line_rows(const char* text, float width);
float alert_line_y(const char (*line)[500], int k);
// "Save changes to <name> first?": 1 save first, 2 discard, 3 cancel (only offered with can_cancel).
int MACIBM_nuke_alert(const char* C_name, int can_cancel);

// Test hook: called as an alert box is about to wait for its answer, with its four lines as
// shown and its style.  A nonzero answer closes it at once, as its button would (null for players).
extern int (*g_test_alert_hook)(const char (*line)[500], int type);

// A fatal alert may be raised again (the event pass's clock reset, for tests).
void alert_box_reset_fatal();
