// The display mode, the one window with its OpenGL context, the system message box and the window
// messages, on SDL2.
#include <SDL.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <deque>

#include "platform/platform.h"

namespace {

SDL_Window* g_win = nullptr;
SDL_GLContext g_ctx = nullptr;
bool g_video = false;
bool g_mode_matched = false;
SDL_DisplayMode g_mode{};
std::deque<plat_msg> g_queue;
int g_socket_fd = -1;
int g_socket_reports = 0;            // socket messages given out in the current pump
volatile sig_atomic_t g_box_up = 0;  // the system's message box holds the thread

// The name the desktop knows the game by: its desktop entry's, its icon's and its window's class
// (the build gives it, the same for all of them).
#ifndef QR_APP_ID
#error "the build names the game's desktop id (QR_APP_ID)"
#endif
constexpr const char* PLAT_APP_ID = QR_APP_ID;

bool g_vsync = false;
bool g_frame_cap = false;
double g_frame_period = 1.0 / 60;

// The drivers without a screen: nothing is shown, so nothing waits for a refresh (the tests
// draw through them as fast as they can).
bool offscreen_driver() {
    const char* drv = SDL_GetCurrentVideoDriver();
    return drv && (strcmp(drv, "offscreen") == 0 || strcmp(drv, "dummy") == 0);
}

bool env_set(const char* name) {
    const char* v = getenv(name);
    return v && *v && strcmp(v, "0") != 0;
}

// The software renderer (Mesa's llvmpipe, where there is no graphics card) fills pixels on threads
// of its own, one per processor unless told otherwise, and they take each batch the frame hands
// over all together, waiting at its start and end until the last of them gets a processor.  The
// game's own thread and the helper that works out the frame's scenery and radar keep up to two
// processors busy meanwhile; with a thread of the renderer on each of the others it never waits
// for one.  Machines of four processors or fewer keep them all for the renderer (its pixels are
// most of the frame there), of five to seven they leave it one.  The count asked for in
// LP_NUM_THREADS stands.
int renderer_threads(int processors) {
    const int spare = processors <= 4 ? 0 : processors < 8 ? 1 : 2;
    return processors - spare;
}

void choose_renderer_threads() {
    if (getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = int(std::thread::hardware_concurrency());
    if (n <= 0) return;
    char v[16];
    snprintf(v, sizeof v, "%d", renderer_threads(n));
    setenv("LP_NUM_THREADS", v, 0);
}

long pack_xy(int x, int y) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    return long((unsigned(x) & 0xFFFFu) | ((unsigned(y) & 0xFFFFu) << 16));
}

long key_mods(const SDL_Keysym& k) {
    return ((k.mod & KMOD_SHIFT) ? PLAT_KEY_SHIFT : 0) | ((k.mod & KMOD_CTRL) ? PLAT_KEY_CTRL : 0) |
           ((k.mod & KMOD_CAPS) ? PLAT_KEY_CAPS : 0);
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: plat_post_message(PLAT_WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            plat_post_message(PLAT_WM_PAINT, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE) plat_post_message(PLAT_WM_CLOSE, 0, 0);
        break;
    case SDL_KEYDOWN: {
        unsigned vk = plat_vk_of_sym(e.key.keysym.sym, e.key.keysym.scancode);
        if (vk) plat_post_message(PLAT_WM_KEYDOWN, vk, key_mods(e.key.keysym));  // repeats arrive as further key-downs
        break;
    }
    case SDL_KEYUP: {
        unsigned vk = plat_vk_of_sym(e.key.keysym.sym, e.key.keysym.scancode);
        if (vk) plat_post_message(PLAT_WM_KEYUP, vk, key_mods(e.key.keysym));
        break;
    }
    case SDL_MOUSEMOTION: plat_post_message(PLAT_WM_MOUSEMOVE, 0, pack_xy(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        unsigned m;
        if (e.button.button == SDL_BUTTON_LEFT) m = down ? PLAT_WM_LBUTTONDOWN : PLAT_WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT) m = down ? PLAT_WM_RBUTTONDOWN : PLAT_WM_RBUTTONUP;
        else break;
        plat_post_message(m, 0, pack_xy(e.button.x, e.button.y));
        break;
    }
    default: break;
    }
}

bool socket_readable() {
    if (g_socket_fd < 0) return false;
    struct pollfd p {
        g_socket_fd, POLLIN, 0
    };
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace

unsigned plat_vk_of_sym(int sym, int scancode) {
    if (sym >= 'a' && sym <= 'z') return unsigned(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9') return unsigned(sym);
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_1: return 97;
    case SDL_SCANCODE_KP_2: return 98;
    case SDL_SCANCODE_KP_3: return 99;
    case SDL_SCANCODE_KP_4: return 100;
    case SDL_SCANCODE_KP_5: return 101;
    case SDL_SCANCODE_KP_6: return 102;
    case SDL_SCANCODE_KP_7: return 103;
    case SDL_SCANCODE_KP_8: return 104;
    case SDL_SCANCODE_KP_9: return 105;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_ENTER: return 13;
    default: break;
    }
    switch (sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_F1: return 112;
    case SDLK_F2: return 113;
    case SDLK_F3: return 114;
    case SDLK_F4: return 115;
    case SDLK_F5: return 116;
    case SDLK_F6: return 117;
    case SDLK_F7: return 118;
    case SDLK_F8: return 119;
    case SDLK_F9: return 120;
    case SDLK_F10: return 121;
    case SDLK_F11: return 122;
    case SDLK_F12: return 123;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
    }
}

void plat_message_box(const char* title, const char* text) {
    fprintf(stderr, "%s\n\n%s\n", title, text);
    fflush(stderr);
    // The box itself needs a display; under the offscreen driver there is none to show it on.
    const char* drv = getenv("SDL_VIDEODRIVER");
    if (drv && (strcmp(drv, "offscreen") == 0 || strcmp(drv, "dummy") == 0)) return;
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) return;
    g_box_up = 1;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr);
    g_box_up = 0;
}

void plat_beep() {
    if (isatty(2)) {
        fputc('\a', stderr);
        fflush(stderr);
    }
}

int plat_video_init() {
    if (g_video) return 1;
    choose_renderer_threads();
    // The window's class (X11) and application id (Wayland) are the desktop entry's name, so the
    // desktop's taskbar and switcher match the window to its menu entry and icon.  A class set
    // in the environment stands.
    setenv("SDL_VIDEO_X11_WMCLASS", PLAT_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", PLAT_APP_ID, 0);
    // Started again in one process (the tests' second start of the game), the X11 driver now and
    // then finds no display at its first try (one start in a dozen here) and finds it at the
    // next: it is asked three times before there is taken to be none.
    for (int attempt = 0; attempt < 3 && !g_video; ++attempt) g_video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return g_video ? 1 : 0;
}

int plat_no_display(char* why, int cap) {
    if (cap > 0) why[0] = 0;
    if (!plat_video_init()) {
        snprintf(why, size_t(cap > 0 ? cap : 0), "%s", SDL_GetError());
        return 1;
    }
    // With no screen to be had, the video system falls back on a driver that shows nothing; one
    // asked for by name (the tests' off-screen window) is meant.
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (offscreen_driver() && !(asked && *asked)) {
        snprintf(why, size_t(cap > 0 ? cap : 0), "neither DISPLAY nor WAYLAND_DISPLAY names one");
        return 1;
    }
    return 0;
}

int plat_set_display_mode(int w, int h, int bpp) {
    // Test switch: behave as a display that refuses every mode change.
    if (env_set("QUARRANT_TEST_REFUSE_MODE")) return 0;
    if (!plat_video_init()) return 0;
    g_mode_matched = false;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        // A mode of 24 colour bits stored in 4 bytes is what the system calls a 32-bit mode.
        int bits = int(SDL_BITSPERPIXEL(m.format));
        if (bits == 24 && SDL_BYTESPERPIXEL(m.format) == 4) bits = 32;
        if (m.w == w && m.h == h && bits == bpp) {
            g_mode = m;
            g_mode_matched = true;
            if (g_win) {
                if (SDL_SetWindowDisplayMode(g_win, &g_mode) != 0) return 0;
                if (SDL_SetWindowFullscreen(g_win, SDL_WINDOW_FULLSCREEN) != 0) return 0;
            }
            break;
        }
    }
    return 1;
}

void plat_restore_display_mode() {
    if (g_win && g_mode_matched) SDL_SetWindowFullscreen(g_win, 0);
    g_mode_matched = false;
}

int plat_display_max(int* w, int* h) {
    *w = *h = 0;
    // Test switch: behave as a display whose largest mode is W x H.
    if (const char* t = getenv("QUARRANT_TEST_DISPLAY_MAX"))
        if (sscanf(t, "%dx%d", w, h) == 2 && *w > 0 && *h > 0) return 1;
    if (!plat_video_init() || offscreen_driver()) return 0;
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) == 0) *w = m.w, *h = m.h;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; i++)
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w >= *w && m.h >= *h) *w = m.w, *h = m.h;
    return *w > 0 && *h > 0;
}

int plat_create_window_gl(const char* title, int w, int h, int color_bits) {
    if (g_win) return 1;
    if (!plat_video_init()) return 0;
    // A window larger than any mode of the display cannot be shown whole (its lower part and the
    // buttons there are out of reach): that is a failure to set up the graphics.
    int max_w = 0, max_h = 0;
    if (plat_display_max(&max_w, &max_h) && (w > max_w || h > max_h)) return 0;
    int depth_try[2] = {32, 24};
    for (int attempt = 0; attempt < 2 && !g_ctx; attempt++) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        int c = color_bits <= 16 ? 5 : 8;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, c);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, color_bits <= 16 ? 6 : 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, c);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth_try[attempt]);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
        g_win = SDL_CreateWindow(title, 0, 0, w, h, flags);
        if (!g_win) continue;
        // The display mode chosen before the window existed is set now; a refusal is a failure.
        if (g_mode_matched && (SDL_SetWindowDisplayMode(g_win, &g_mode) != 0 ||
                               SDL_SetWindowFullscreen(g_win, SDL_WINDOW_FULLSCREEN) != 0)) {
            SDL_DestroyWindow(g_win);
            g_win = nullptr;
            g_mode_matched = false;
            return 0;
        }
        g_ctx = SDL_GL_CreateContext(g_win);
        if (!g_ctx) {
            SDL_DestroyWindow(g_win);
            g_win = nullptr;
        }
    }
    if (!g_ctx) return 0;
    if (SDL_GL_MakeCurrent(g_win, g_ctx) != 0) return 0;
    // Frames follow the display: the swap waits for its refresh where the driver can, and the
    // swap routine holds a frame to the refresh period where it cannot (an idle screen must not
    // keep the processor busy drawing frames nobody sees).  The step adaptation follows the
    // resulting frame time.
    g_vsync = SDL_GL_SetSwapInterval(1) == 0;
    // Copies of the game that tests start beside each other (QUARRANT_TEST_FRAME_CAP) keep a
    // player's frame rate in the offscreen window too, leaving the processor to the other copy.
    g_frame_cap = !offscreen_driver() || env_set("QUARRANT_TEST_FRAME_CAP");
    g_frame_period = 1.0 / 60;
    SDL_DisplayMode dm;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(g_win), &dm) == 0 && dm.refresh_rate >= 30 &&
        dm.refresh_rate <= 500)
        g_frame_period = 1.0 / dm.refresh_rate;
    SDL_RaiseWindow(g_win);
    plat_post_message(PLAT_WM_CREATE, 0, 0);
    plat_post_message(PLAT_WM_PAINT, 0, 0);  // the system may send no first repaint
    return 1;
}

void* plat_window() { return g_win; }

void plat_drawable_size(int* w, int* h) {
    *w = *h = 0;
    if (g_win) SDL_GL_GetDrawableSize(g_win, w, h);
}

void plat_show_cursor(int on) {
    if (g_video) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void plat_swap_buffers() {
    if (!g_win) return;
    SDL_GL_SwapWindow(g_win);
    if (!g_frame_cap) return;
    using clock = std::chrono::steady_clock;
    static clock::time_point last{};
    clock::time_point now = clock::now();
    if (last != clock::time_point{}) {
        const auto due =
            last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(g_frame_period));
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = due;
        }
    }
    last = now;
}

void* plat_gl_proc(const char* name) { return g_video ? SDL_GL_GetProcAddress(name) : nullptr; }

void plat_shutdown() {
    plat_restore_display_mode();
    if (g_ctx) SDL_GL_DeleteContext(g_ctx);
    if (g_win) SDL_DestroyWindow(g_win);
    g_ctx = nullptr;
    g_win = nullptr;
    if (g_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_video = false;
    g_queue.clear();
}

int plat_peek_message(plat_msg* m) {
    if (g_queue.empty() && g_video) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e);
    }
    if (g_queue.empty()) {
        if (g_socket_reports < 100 && socket_readable()) {
            g_socket_reports++;
            m->msg = PLAT_WM_SOCKET;
            m->wparam = unsigned(g_socket_fd);
            m->lparam = 1;
            return 1;
        }
        g_socket_reports = 0;
        return 0;
    }
    *m = g_queue.front();
    g_queue.pop_front();
    return 1;
}

void plat_post_message(unsigned msg, unsigned wparam, long lparam) { g_queue.push_back({msg, wparam, lparam}); }

void plat_watch_socket(int fd) {
    g_socket_fd = fd;
    g_socket_reports = 0;
}

namespace {
volatile sig_atomic_t g_term_signal = 0;

void on_termination(int sig) {
    if (g_term_signal) _exit(128 + sig);  // the first one went unanswered: the system wants us gone
    // The system's box runs its own loop, which no event pass breaks into; what it tells has been
    // written before it was shown (the log, a settings file made good), so the game ends here.
    if (g_box_up) _exit(0);
    g_term_signal = sig;
}
}  // namespace

void plat_catch_termination() {
    g_term_signal = 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_termination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a wait in progress returns at once
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    // A limit on the size of files is a disk that refuses, not an order to end: the write that
    // passes it fails (EFBIG) and the game says so, as it does for a full disk, instead of dying
    // without a word.
    signal(SIGXFSZ, SIG_IGN);
}

int plat_termination_signal() { return int(g_term_signal); }

void plat_wait_message(int ms) {
    if (!g_queue.empty() || g_term_signal) return;
    if (g_video && !offscreen_driver()) {
        // In slices: the system's wait goes on through a signal, which is looked at between them.
        SDL_Event e;
        for (int left = ms; left > 0 && !g_term_signal; left -= 100)
            if (SDL_WaitEventTimeout(&e, left < 100 ? left : 100)) {
                translate(e);
                return;
            }
        return;
    }
    // No screen to send events: nothing to wait for but the time (a signal ends the sleep).
    struct timespec t {
        ms / 1000, long(ms % 1000) * 1000000L
    };
    nanosleep(&t, nullptr);
}
