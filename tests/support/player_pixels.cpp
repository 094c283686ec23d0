/*
 * Copies the back buffer into a Pixels and measures it on the CPU. view_rect turns the interface's
 * view into window pixels, and distinct_colours samples inside it. For a mask, world_blanked
 * paints the colour buffer WORLD_MASK during the frame, read_back copies the finished picture, and
 * world_open looks for blocks still exactly that colour.
 */
#include "support/player_pixels.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>

#include "render/plot_frame.h"
#include "records/shell_records.h"
#include "support/png_shot.h"

namespace quicktest {

Pixels read_back(const char* name) {
    Pixels p;
    p.w = int(mnw.xres), p.h = int(mnw.yres);
    p.rgb.resize(size_t(p.w) * p.h * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    // At the default alignment of 4, a 1023-pixel row of 3069 bytes would be padded to 3072, which
    // neither the buffer's size nor at() allows for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.w, p.h, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    if (name)
        if (const char* dir = std::getenv("QUARRANT_SHOTS"))
            if (*dir) png_shot(std::string(dir) + "/" + name + ".png", 0, 0, p.w, p.h);
    return p;
}

void view_rect(int* x1, int* y1, int* x2, int* y2) {
    *x1 = int((vew_x1 + mnw.xoff) * mnw.xy_scale), *y1 = int(vew_y1 * mnw.xy_scale);
    *x2 = *x1 + int(vew_dx * mnw.xy_scale), *y2 = *y1 + int(vew_dy * mnw.xy_scale);
}

int distinct_colours(const Pixels& p) {
    std::vector<int> seen;
    int x1, y1, x2, y2;
    view_rect(&x1, &y1, &x2, &y2);
    for (int y = y1 + 4; y < y2 - 4; y += 7)
        for (int x = x1 + 4; x < x2 - 4; x += 7) {
            if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
            const unsigned char* c = p.at(x, y);
            // Five bits a channel are kept, so close shades count as one: 200 and 207 both give
            // 25.
            const int key = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
            bool found = false;
            for (int s : seen) found = found || s == key;
            if (!found) seen.push_back(key);
        }
    return int(seen.size());
}

void block_colour(const Pixels& p, int x, int y, float* c) {
    c[0] = c[1] = c[2] = 0;
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= p.w || py >= p.h) continue;
            for (int k = 0; k < 3; ++k) c[k] += p.at(px, py)[k];
            ++n;
        }
    for (int k = 0; k < 3; ++k) c[k] /= float(n ? n : 1);
}

const unsigned char WORLD_MASK[3] = {255, 0, 255};

void world_blanked(int layer) {
    if (layer != 3) return;
    float was[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, was);
    glClearColor(WORLD_MASK[0] / 255.0f, WORLD_MASK[1] / 255.0f, WORLD_MASK[2] / 255.0f, 1);
    // Colour alone is cleared; the depths already drawn stay for what is drawn later.
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(was[0], was[1], was[2], was[3]);
}

bool world_open(const Pixels& mask, int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int px = x + dx, py = y + dy;
            // A block that reaches past the picture's edge counts as covered, unlike in
            // block_colour, which skips such pixels.
            if (px < 0 || py < 0 || px >= mask.w || py >= mask.h) return false;
            const unsigned char* c = mask.at(px, py);
            if (c[0] != WORLD_MASK[0] || c[1] != WORLD_MASK[1] || c[2] != WORLD_MASK[2]) return false;
        }
    return true;
}

}  // namespace quicktest
