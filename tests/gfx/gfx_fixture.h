// Shared set-up of the graphics tests: the offscreen GL context with the interface projection,
// the palette, the generated atlas loaded as TEX_INTERFACE_ATLAS, a plain reader of the generated atlas
// file (to compare drawn pixels with the texels the layout table names), a fake pointer, and a
// capture of the glyph quads that text calls emit (GL feedback mode).
#pragma once
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "shell/qrt_main.h"
#include "records/shell_records.h"
#include "support/gl_fixture.h"
#include "util/game_strings.h"

namespace gfxtest {

// Ids the tests load pictures of their own under: object textures' ids (which repeat, and are
// reduced and mipmapped as most are), and no test of this floor loads a world's objects.
constexpr int TEX_TEST = 400;
constexpr int TEX_TEST_RELOAD = 500;
constexpr int TEX_TEST_UNITS = 601;

inline std::string resources() {
    char app[500];
    plat_app_folder(app, sizeof app);
    return std::string(app) + "Quarrant Resources/";
}

// A 24-bit BMP read with nothing but the file format (rows bottom-up).
struct Bmp {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    bool magenta(int x, int y) const {
        const uint8_t* p = at(x, y);
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
};

inline Bmp read_bmp(const std::string& path) {
    Bmp b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return b;
    uint8_t h[54];
    if (fread(h, 1, 54, f) != 54) {
        fclose(f);
        return b;
    }
    b.w = h[18] | (h[19] << 8);
    b.h = h[22] | (h[23] << 8);
    int row = (b.w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> data(size_t(row) * b.h);
    size_t got = fread(data.data(), 1, data.size(), f);
    fclose(f);
    if (got != data.size()) {
        b.w = b.h = 0;
        return b;
    }
    b.rgb.resize(size_t(b.w) * b.h * 3);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            for (int k = 0; k < 3; ++k) b.rgb[(size_t(y) * b.w + x) * 3 + k] = data[size_t(y) * row + x * 3 + 2 - k];
    return b;
}

inline const Bmp& atlas_file() {
    static Bmp b = read_bmp(resources() + "bitmaps/general_interface.BMP");
    return b;
}

// The interface screen at the given window size, palette and atlas ready.
inline void open_screen(int w = 1024, int h = 768) {
    ASSERT_TRUE(gl_fixture_open(w, h));
    mnw.xres = float(w), mnw.yres = float(h), mnw.xy_scale = 1;
    mnw.xoff = w > 1024 ? (w - 1024) / 2.0f : 0;
    mnw.yoff = h > 768 ? float(h - 768) : 0;
    mnw.win_x = mnw.win_y = 0;
    mnw.win_dx = 1024, mnw.win_dy = 768;
    mnw.win_mode = SCR_BATTLE;  // the battle screen: no flicker of COL_HUD_GREEN
    mnw.top_win = 0;
    mnw.tres = 5;
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
    tex_clamp_avail = 1;
    to_array = 0;
    OGL_init_palette();
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    static int atlas_context = 0;  // the context the atlas was loaded into
    if (atlas_context != gl_fixture_context()) {
        int dx = 0, dy = 0;
        ASSERT_EQ(OGL_texbmp(BMP_TO_TEXTURE, TEX_INTERFACE_ATLAS, BMP_FILTER_KEYED, "general_interface", &dx, &dy), 1);
        ASSERT_EQ(dx, 512);
        atlas_context = gl_fixture_context();
    }
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    gl_fixture_clear(0, 0, 0);
}

// The pointer record for one pass.
inline void pointer(float x, float y, int clicked = 0, int held = 0) {
    mnw.mx = x, mnw.my = y;
    mnw.mouse_clicked = clicked;
    mnw.now_dragging = held;
    mnw.help_message[0] = 0;
}

inline void px(int x, int y, uint8_t out[3]) { gl_fixture_read(x, y, out); }

// One textured quad as the text and widget calls emit it: lower-left window position and
// lower-left texel of the atlas.
struct Quad {
    float x, y, s, t, w, h;
};

// One polygon as GL feedback mode reports it: its window box, the lowest atlas texel it maps and
// the colour of its first vertex.
struct FeedbackPoly {
    float minx, miny, maxx, maxy, mins, mint, rgb[3];
};

// Runs fn in feedback mode and returns every polygon it drew, in drawing order.
template <class Fn>
std::vector<FeedbackPoly> feedback_polygons(Fn fn) {
    static GLfloat buf[1 << 21];
    glFeedbackBuffer(GLsizei(sizeof buf / sizeof buf[0]), GL_3D_COLOR_TEXTURE, buf);
    glRenderMode(GL_FEEDBACK);
    fn();
    const int n = glRenderMode(GL_RENDER);
    std::vector<FeedbackPoly> polys;
    const int vsize = 3 + 4 + 4;  // x y z, rgba, strq
    for (int i = 0; i >= 0 && i < n;) {
        const int token = int(buf[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const int count = int(buf[i++]);
            FeedbackPoly p{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, {buf[i + 3], buf[i + 4], buf[i + 5]}};
            for (int v = 0; v < count; ++v, i += vsize) {
                p.minx = std::min(p.minx, buf[i]), p.miny = std::min(p.miny, buf[i + 1]);
                p.maxx = std::max(p.maxx, buf[i]), p.maxy = std::max(p.maxy, buf[i + 1]);
                p.mins = std::min(p.mins, buf[i + 7] * 512), p.mint = std::min(p.mint, buf[i + 8] * 512);
            }
            polys.push_back(p);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 2 * vsize;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            i += vsize;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            break;
        }
    }
    return polys;
}

// Runs fn in feedback mode and returns every quad it drew (the two triangles of a quad merged).
template <class Fn>
std::vector<Quad> capture(Fn fn) {
    std::vector<Quad> quads;
    for (const FeedbackPoly& p : feedback_polygons(fn)) {
        Quad q{p.minx, p.miny, p.mins, p.mint, p.maxx - p.minx, p.maxy - p.miny};
        if (!quads.empty()) {
            const Quad& b = quads.back();
            if (b.x == q.x && b.y == q.y && b.s == q.s && b.t == q.t) {
                quads.back().w = std::max(b.w, q.w), quads.back().h = std::max(b.h, q.h);
                continue;
            }
        }
        quads.push_back(q);
    }
    return quads;
}

// The glyph cells of a 6 x 11 charset at base (s, t) that a list of quads shows, in order.
inline std::vector<int> cells(const std::vector<Quad>& quads, float base_s, float base_t) {
    std::vector<int> out;
    out.reserve(quads.size());
    for (const auto& q : quads) out.push_back(int((q.t - base_t) / 11 + 0.5f) * 21 + int((q.s - base_s) / 6 + 0.5f));
    return out;
}

}  // namespace gfxtest
