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

// Listing types: 8 everything, 15 folders and *WAV files, 17 folders only.
int takeit(const char* name, int file_type, int is_folder);

// Lists wrk_path (which must end with a folder separator) and returns the number of entries kept.
int GetDirItems(int file_type);

