// Posting pointer moves and clicks as window messages, so that an as-a-player test drives the
// game along the same path as a real mouse.
#pragma once
#include <cmath>

#include "platform/platform.h"
#include "shell/kv_types.h"

namespace quicktest {

// Logical interface position to window pixels (y from the top), as the window procedure reads them.
inline long pixel(float x, float y)
{
    const int px = (int)std::lround((x + mnw.win_x + mnw.xoff) * mnw.xy_scale);
    const int py = (int)std::lround(mnw.yres - (y + mnw.win_y) * mnw.xy_scale);
    return (long)px | ((long)py << 16);
}

inline void click(float x, float y)
{
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(x, y));
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, pixel(x, y));
    plat_post_message(PLAT_WM_LBUTTONUP, 0, pixel(x, y));
}

inline void park_pointer() { plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(-1, -1)); }

}  // namespace quicktest
