// What every benchmark program sets up before it times anything: an offscreen GL window (unless
// the caller chose another video driver) and the folders of the generated resource set.
#pragma once
#include <cstdlib>

#include "platform/platform.h"
#include "shell/shell_records.h"
#include "util/kv_string.h"

// An offscreen window of w x h pixels with its GL context; false when there is none.
inline bool bench_gl_window(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return plat_video_init() && plat_create_window_gl("bench", w, h, 32);
}

// The resource folders beside the program, as the game finds them at start-up.
inline void bench_resource_paths() {
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
}
