// Menu commands (about, new, load, save, quit, hover help) and the saved strategic game.
//
// A saved game is the data-file header ('i' and SAVED_VERSION) followed by starxyz_gal, sta2, ast,
// pla, msc, set, scn and ata1[0..19], each exactly as it lies in memory: 125457 bytes.  The
// records of the player's fleet (slots 0..4) carry each place's fit-out in their configuration
// integers, packed there by the save and taken back by the load.
#pragma once
#include <cstddef>

constexpr size_t SAVED_GAME_BYTES = 125457;
// The saved game's version, the int after the 'i'.  A save holds codes of the catalogue and the
// campaign (the classes of the fleets, research levels, the planets' owners and kinds, and each
// fit-out as the link record's digits: weapon codes in base 18, the steps of reactor, battery,
// engine, armour and jets): a change to any of them raises the version, as
// tests/shell/saved_game_codes_test.cpp asks, so that no save is read by codes it was not written
// in.  The load refuses a save of any other version with its reason.
constexpr int SAVED_VERSION = 1;

// The menu command codes, as the menu files hold them.
enum {
    CMD_ABOUT = 0,
    CMD_SAVE = 100,
    CMD_LOAD = 101,
    CMD_NEW = 103,
    CMD_QUIT = 104,
    CMD_HELP_ON = 200,
    CMD_HELP_OFF = 201
};

// Carries out one menu command code (CMD_*).
void APPLICATION_handlemenu(int code);

// The settings Quit writes: the general preferences and the kept Quick Game choices.
void SAVED_write_settings();

// The save command (code 100): returns 1 only when the file was written.
int SAVED_save_command();

// Writes the running campaign to path (through the temporary file ".NAME (saving…)" beside it,
// renamed over the old one).  Returns 1 when the whole file was written.
int SAVED_write_game(const char* path);

// Removes from folder (a game path) the temporary files that saves cut off midway left behind
// (".NAME (saving…)", empty or beginning as a saved game does); other files stay, saved games
// of any name among them.  Returns how many went.  Start-up and every save call it.
int SAVED_remove_stale_temporaries(const char* folder);

// Moves the saved games of old_folder (the saved-games folder of earlier builds, inside the
// program's resources) into new_folder, one line in the log for each (its names as the file
// system writes them, control characters shown by their escapes); a saved game whose name is
// taken in new_folder stays where it is, and the log says so.  A saved game is a regular file
// with the saved game's own header and size; every other file stays, and nothing is taken
// through a symbolic link (the folder itself or a file in it).  Returns how many were moved.
int SAVED_move_old_saves(const char* old_folder, const char* new_folder);

// Reads and checks a saved game without touching the running campaign: fills image with the
// file's bytes and returns 1 when it is whole and sound, else 0 with the reason in why (500 bytes).
int SAVED_check_game(const char* path, unsigned char* image, char* why);
// Copies a checked image into the campaign records.
void SAVED_apply_game(const unsigned char* image);

// The dialogs the commands use; tests replace them.
using saved_browser_fn = int (*)(int window, int file_type, char* file, char* path);
using saved_prompt_fn = int (*)(const char* name, int can_cancel);
extern saved_browser_fn saved_game_browser;  // the open/save browser
extern saved_prompt_fn saved_game_prompt;    // "Save changes to ... first?"
