// The window and event shell: alerts, save prompt, splash screen and log.
#pragma once

// The one way the game reports a problem or shows a message: up to four lines and one button.
// type 12 language chooser, 14 about box, 15 notice (the caller goes on), 16 fatal (ends the run).
void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type);

// Draws the start-up progress screen with one line of text and shows it at once.
void MACIBM_showinit(const char* text);

// "Save changes to <name> first?": 1 save first, 2 discard, 3 cancel (only offered with can_cancel).
int MACIBM_nuke_alert(const char* C_name, int can_cancel);
void MACIBM_startwind(int new_topwin, const char* from_str);
extern int return_hit;  // Enter was pressed during this pass (set by key translation)
