// Folder listing into the shared listing arrays, and the in-game open/save browser.
#pragma once

constexpr int DIR_MAX_ITEMS = 1000;
constexpr int DIR_NAME_LEN = 40;   // a name slot holds 39 characters and the terminator

// Filled by every GetDirItems call; entries beyond the returned count keep what an earlier
// listing left there.
extern char g_name[DIR_MAX_ITEMS][DIR_NAME_LEN];  // entry name (cut to 39 characters)
extern char g_path[DIR_MAX_ITEMS][500];           // wrk_path + the full name, '/' after a folder
extern char g_is_folder[DIR_MAX_ITEMS];           // 16 for a folder, 0 for a file
extern char g_id[DIR_MAX_ITEMS][5];               // "fold" or "file"

// Listing types: 8 everything but the temporary files of saves (*.tmp), 15 folders and *WAV
// files, 17 folders only.  Names beginning with '.' are never listed.
int takeit(const char* name, int file_type, int is_folder);

// Lists wrk_path (which must end with a folder separator) and returns the number of entries kept.
int GetDirItems(int file_type);

// The full name of listed entry k (the name slot may hold it cut to 39 characters) into out of
// cap bytes; false, with out empty, when it does not fit.
bool dir_item_name(int k, char* out, int cap);


// The modal open (998) or save (999) browser over wrk_path's listing of file_type; file holds the
// name to offer.  Returns 1 with file and path set to the choice, 0 on cancel (both unchanged).
int MACIBM_opensave(int open_save, int file_type, char* file, char* path);
// One pass of the browser with its state kept by the caller: -1 while it stays open, else the
// result MACIBM_opensave would return.
int MACIBM_opensave_pass(int open_save, int file_type, int shortest, int* file_selected, char* file, char* path,
                         int return_win);
