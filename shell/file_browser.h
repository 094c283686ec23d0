// The in-game open/save file browser: a modal dialog over a folder listing, with its own loop of
// event passes.
#pragma once

// The modal open (WIN_OPEN) or save (WIN_SAVE) browser over wrk_path's listing of file_type; file holds the
// name to offer.  Returns 1 with file and path set to the choice, 0 on cancel (both unchanged).
int MACIBM_opensave(int open_save, int file_type, char* file, char* path);
// One pass of the browser with its state kept by the caller: -1 while it stays open, else the
// result MACIBM_opensave would return.
int MACIBM_opensave_pass(int open_save, int file_type, int shortest, int* file_selected, char* file, char* path,
                         int return_win);
