// Folder listing into the shared listing arrays (the shell's file browser shows them).
#pragma once

constexpr int DIR_MAX_ITEMS = 1000;
constexpr int DIR_NAME_LEN = 40;  // a name slot holds 39 characters and the terminator

// Filled by every GetDirItems call; entries beyond the returned count keep what an earlier
// listing left there.
extern char g_name[DIR_MAX_ITEMS][DIR_NAME_LEN];  // entry name (cut to 39 characters)
extern char g_path[DIR_MAX_ITEMS][500];           // wrk_path + the full name, '/' after a folder
extern char g_is_folder[DIR_MAX_ITEMS];           // 16 for a folder, 0 for a file
extern char g_id[DIR_MAX_ITEMS][5];               // "fold" or "file"

// Listing types: 8 everything (the saved games), 15 folders and *WAV files, 17 folders only.
// Names beginning with '.' are never listed (a save's temporary file is one of them).
int takeit(const char* name, int file_type, int is_folder);

// Lists wrk_path (which must end with a folder separator) and returns the number of entries kept.
int GetDirItems(int file_type);

// The full name of listed entry k (the name slot may hold it cut to 39 characters) into out of
// cap bytes; false, with out empty, when it does not fit.
bool dir_item_name(int k, char* out, int cap);
