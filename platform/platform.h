// Our own thin layer between the game and the machine: clock, folders and file names, the message
// box, the display mode, the one window with its OpenGL context, and the window messages.
// Nothing outside platform/ talks to SDL; the rest of the game sees only what is declared here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- clock ----------------------------------------------------------------------------------
// Milliseconds since the machine started (wraps after 49.7 days), monotonic.  Its value differs
// from run to run, which the start-up relies on to vary the first random draws.
uint32_t plat_tick_ms();

// ---- the environment ------------------------------------------------------------------------
// The value of environment setting `name`, or null when it is not set.
const char* plat_setting(const char* name);
// Whether setting `name` is switched on: set, not empty and not "0".
int plat_setting_on(const char* name);

// ---- folders and file names -----------------------------------------------------------------
// The folder that holds the running program, with its trailing '/'.  Returns 0 when it cannot be
// found (the current folder "./" is given then).
int plat_app_folder(char* out, int cap);
// The folder that holds the game's resources (the folder PLAT_RESOURCES_NAME), with its trailing
// '/': the program folder when they lie beside the program (as in the build folder), else the
// installed place PLAT_INSTALLED_DATA under the program folder's parent (a program in /usr/games/ finds
// them in /usr/share/games/quarrant/), else the program folder, where a missing file is then
// named.  Returns 1 when they are at the installed place: the game is installed, and writes
// nothing beside its program or its resources.
int plat_resource_folder(char* out, int cap);
// The same for a program in the file-system folder `program_folder` (exposed for tests).
int plat_resource_folder_of(const char* program_folder, char* out, int cap);
constexpr const char* PLAT_RESOURCES_NAME = "Quarrant Resources";
constexpr const char* PLAT_INSTALLED_DATA = "share/games/quarrant/";
// The XDG base-directory settings XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME below count
// only when they hold an absolute path: a relative or empty one is taken as unset.
//
// The per-user settings folder for the preferences files, with its trailing '/':
// $QUARRANT_PREFS_DIR when set, else $XDG_CONFIG_HOME/quarrant/ (~/.config/quarrant/).  Created
// when missing.  Returns 0 when it could not be created.
int plat_prefs_folder(char* out, int cap);
// The per-user folder for what the player makes, or its folder `sub` (null or "" for the folder
// itself), with its trailing '/': in $QUARRANT_DATA_DIR when set (the tests' own), else in
// $XDG_DATA_HOME/quarrant/ (~/.local/share/quarrant/).  Created when missing.  Returns 0 when it
// could not be created.
int plat_data_folder(const char* sub, char* out, int cap);
// The per-user folder of what the game keeps about its runs (the installed game's log), with its
// trailing '/': $XDG_STATE_HOME/quarrant/ (~/.local/state/quarrant/).  Created when missing.
// Returns 0 when it could not be created.
int plat_state_folder(char* out, int cap);
// Turns a game path into a file-system path: every ':' and '\' becomes '/', starting after the
// program folder, the resource folder, the settings folder or the data folder when the path
// begins with one of them (those are never touched), else from index 2.  The result is cut to
// cap - 1 characters.
void plat_native_path(const char* in, char* out, int cap);
// Opens a game path (converted as above).  When the exact name is missing, each folder and the
// file name are matched without regard to case, as on the file system the data was made for.
// Writing modes match the folders only and keep the file name as given.  Reading ("r", "rb")
// opens a regular file only, as plat_open_file does; *found (when given) is what it found.
FILE* plat_fopen(const char* path, const char* mode, int* found = nullptr);
// Opens the file-system file `fs_path` for reading when it is a regular file (a symbolic link is
// followed, unless no_link is set), without waiting: a FIFO, a device or a folder in its place is
// refused at once, where a plain open would wait for a FIFO's writer for ever.  *found (when
// given): PLAT_FILE_REGULAR for a regular file (also one its permissions keep closed), else
// PLAT_FILE_MISSING, PLAT_FILE_LINK (only with no_link) or PLAT_FILE_OTHER.
FILE* plat_open_file(const char* fs_path, int no_link = 0, int* found = nullptr);
// Opens the file-system file `fs_path` to be written as the game's own (the log): made when it is
// missing, emptied unless `append`.  A symbolic link or anything but a regular file in its place
// (a FIFO, a device, a folder) is refused and left alone: never written through, never waited
// for; `why` (cap bytes) then says what was there.
FILE* plat_open_own_file(const char* fs_path, int append, char* why, int cap);
// The file-system path that plat_fopen would open for reading (case-insensitive match applied);
// returns 1 when it names an existing regular file.
int plat_resolve_path(const char* path, char* out, int cap);
// Calls each(name, is_folder, ctx) for every entry of the file-system folder `folder` (with or
// without its trailing '/'), "." and ".." included, in the order the file system gives them,
// until each returns 0.  Returns 0 when the folder cannot be opened.
using plat_folder_entry_fn = int (*)(const char* name, int is_folder, void* ctx);
int plat_list_folder(const char* folder, plat_folder_entry_fn each, void* ctx);

// What a file-system path names, without following a symbolic link.
enum { PLAT_FILE_MISSING = 0, PLAT_FILE_REGULAR = 1, PLAT_FILE_LINK = 2, PLAT_FILE_OTHER = 3 };
int plat_file_kind(const char* fs_path);
// Makes `n` bytes the whole new content of the file-system file `fs_path`: written into the
// temporary file `tmp_path` beside it ("<fs_path>.tmp" when null; made afresh, never through a
// link; one left by a write that was cut off is replaced), every write checked and the data
// flushed to the disk, then renamed over `fs_path`.
// A path that names a symbolic link or anything but a regular file is refused and left alone.
// On a failure `fs_path` keeps its old content, the temporary file is removed and `why` (cap
// bytes) says what the system refused.  Returns 1 when the new content is in place.
int plat_replace_file(const char* fs_path, const void* data, size_t n, char* why, int cap,
                      const char* tmp_path = nullptr);
// Moves the regular file `from` to `to` (file-system paths), on another file system by a checked
// copy that is removed again if it fails.  Never replaces anything at `to`.  Returns 1 when the
// file is at its new place only; on a failure it stays where it was and `why` (cap bytes) says why.
int plat_move_file(const char* from, const char* to, char* why, int cap);
// Test seam: while 0 or more, the writes of plat_replace_file find only this many bytes of room
// left on the disk (it counts down as they write).
extern long plat_test_write_room;

// ---- memory -----------------------------------------------------------------------------------
// Marks the program's fixed arrays and a reserve of the heap for large pages, and keeps freed
// heap blocks for reuse (first touches of fresh 4 KB pages dominate a start-up on some machines).
// Called first thing at start-up; later calls do nothing.
void plat_prefer_large_pages();

// ---- termination signals ----------------------------------------------------------------------
// From this call on SIGTERM, SIGINT and SIGHUP are only noted (and cut a wait short), and the
// game answers them at its next event pass; a second one while the first is unanswered ends the
// process at once.  The video system installs no handlers of its own then.  SIGXFSZ is ignored:
// a write beyond the file-size limit fails as on a full disk instead of ending the game.
void plat_catch_termination();
int plat_termination_signal();  // the signal noted, 0 while none came
// Waits until a system event arrives, a termination signal is noted or `ms` milliseconds have
// passed, without using the processor; the event is queued for plat_peek_message.
void plat_wait_message(int ms);

// ---- system message box (before the game's own window can draw) -----------------------------
// Shows a modal information box with one OK button; the text also goes to stderr, so a machine
// without a display still shows it.
void plat_message_box(const char* title, const char* text);
void plat_beep();

// ---- display mode, window, OpenGL context ----------------------------------------------------
// Starts the video system (once; 1 when it is up).  The window it makes has the class (X11) and
// application id (Wayland) that the build names the game by (QR_APP_ID): its desktop entry's.
int plat_video_init();
// 1 when there is no display to show the window on: the video system cannot start, or it found
// only a driver that shows nothing when none was asked for by name (SDL_VIDEODRIVER=offscreen
// asks for the off-screen window); `why` (cap bytes) then says what is missing.
int plat_no_display(char* why, int cap);
// Looks for a display mode of exactly w x h x bpp and, when one is listed, uses it for the window
// (full screen).  Returns 0 when the change is refused, 1 otherwise (no match is no failure).
int plat_set_display_mode(int w, int h, int bpp);
void plat_restore_display_mode();
// Creates the borderless window titled `title` at (0, 0), w x h pixels, with a double-buffered
// compatibility-profile OpenGL context (depth 32 bits, else 24) made current.  Returns 1 on
// success, 0 on failure.  Queues the create message and a first repaint.
int plat_create_window_gl(const char* title, int w, int h, int color_bits);
void* plat_window();  // window handle, null before creation
// The pixels of the window's OpenGL drawing surface (0 x 0 before the window is made).
void plat_drawable_size(int* w, int* h);
void plat_show_cursor(int on);  // the system's pointer over the window (off: the game draws its own)
void plat_swap_buffers();
// The largest display mode the screen can show (desktop or listed); 0 when there is no screen to
// ask (the off-screen driver), which sets no limit.
int plat_display_max(int* w, int* h);
void* plat_gl_proc(const char* name);  // OpenGL entry point by name, may be null
void plat_shutdown();                  // releases the window, the context and the video system

// ---- window messages ---------------------------------------------------------------------------
// Message numbers as the window procedure sees them.
enum : unsigned {
    PLAT_WM_CREATE = 0x0001,
    PLAT_WM_DESTROY = 0x0002,
    PLAT_WM_PAINT = 0x000F,
    PLAT_WM_CLOSE = 0x0010,
    PLAT_WM_KEYDOWN = 0x0100,
    PLAT_WM_KEYUP = 0x0101,
    PLAT_WM_MOUSEMOVE = 0x0200,
    PLAT_WM_LBUTTONDOWN = 0x0201,
    PLAT_WM_LBUTTONUP = 0x0202,
    PLAT_WM_RBUTTONDOWN = 0x0204,
    PLAT_WM_RBUTTONUP = 0x0205,
    PLAT_WM_SOCKET = 0x0400,  // socket notification: lparam 1 data to read, 2 ready to write
};

struct plat_msg {
    unsigned msg;
    unsigned wparam;  // key messages: the virtual-key code
    long lparam;      // pointer messages: x | (y << 16), window pixels, y from the top;
                      // key messages: the PLAT_KEY_* modifiers of that key press
};

// The modifiers a key message carries: those the system gave with the key itself, so a key
// means what was typed however late it is handled (Shift may be up again by then).
constexpr long PLAT_KEY_SHIFT = 1, PLAT_KEY_CTRL = 2, PLAT_KEY_CAPS = 4;

// Removes the next waiting message; returns 0 when none is waiting.  Reads the system's events as
// needed, and reports a readable socket (see below) as PLAT_WM_SOCKET with lparam 1.
int plat_peek_message(plat_msg* m);
// Puts a message at the end of the queue (also used to synthesise messages in tests).
void plat_post_message(unsigned msg, unsigned wparam, long lparam);

// The virtual-key code of an SDL key symbol (0 when it has none); exposed for tests.
unsigned plat_vk_of_sym(int sym, int scancode);

// Socket notification hook: while fd is >= 0, every message pump reports it as readable with
// PLAT_WM_SOCKET (lparam 1), at most 100 times per pump.  -1 switches it off.
void plat_watch_socket(int fd);
