// The radar's picture lights exactly the pixels the renderer's own lines and points light: lines
// of every slope and length, ends on pixel centres, edges and corners (where the rule for a line's
// first and last pixel decides), lines reaching out of the window and behind the eye (which the
// clipping moves in), in the whole window, in a viewport of part of it and under a scissor box;
// the colours as the renderer writes them; and what one frame lit is gone from the next.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/platform.h"
#include "render/radar_canvas.h"
#include "render_fixture.h"

namespace {

using rendertest::RenderTest;

class RadarCanvasTest : public RenderTest {
protected:
    int w = 0, h = 0;
    void SetUp() override {
        RenderTest::SetUp();
        plat_drawable_size(&w, &h);  // the whole drawing surface, larger than the screen the fixture sets
        OGL_setstate(STATE_2D);
        glDisable(GL_SCISSOR_TEST);
    }
    void TearDown() override {
        glDisable(GL_SCISSOR_TEST);
        glPointSize(1);
        RenderTest::TearDown();
    }
    // the window as the renderer left it, a colour a pixel as the picture keeps them (0: unlit)
    std::vector<uint32_t> window() const {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (uint32_t& p : px) p = (p & 0xffffffu) ? (p | 0xff000000u) : 0;
        return px;
    }
    // an orthographic view of the window's pixels
    void window_view() const {
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, 0, h, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    static void clear_window() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // lines (pairs of points) and points drawn by the renderer and into a picture, compared pixel
    // for pixel; returns the number of pixels that differ
    int compare(const std::vector<float>& xyz, const std::vector<unsigned>& ix, const std::vector<float>& points,
                const float* colour, const char* what) {
        float mv[16], pr[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        glGetFloatv(GL_PROJECTION_MATRIX, pr);
        GLint vp[4], box[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        glGetIntegerv(GL_SCISSOR_BOX, box);
        const bool scissor = glIsEnabled(GL_SCISSOR_TEST);

        glDisable(GL_SCISSOR_TEST);
        clear_window();
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glColor4fv(colour);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, xyz.data());
        glDrawElements(GL_LINES, GLsizei(ix.size()), GL_UNSIGNED_INT, ix.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        if (!points.empty()) {
            glPointSize(2);
            glBegin(GL_POINTS);
            for (size_t k = 0; k + 2 < points.size(); k += 3) glVertex3fv(&points[k]);
            glEnd();
            glPointSize(1);
        }
        const std::vector<uint32_t> drawn = window();

        RadarCanvas c;
        radar_canvas_begin(c, w, h, vp, scissor, box);
        const uint32_t rgba = radar_canvas_rgba(colour);
        radar_canvas_lines(c, mv, pr, xyz.data(), ix.data(), ix.size(), rgba);
        radar_canvas_points(c, mv, pr, points.data(), points.size() / 3, 2, rgba);
        int differ = 0, lit = 0;
        for (size_t p = 0; p < drawn.size(); ++p) {
            lit += drawn[p] != 0;
            if (drawn[p] == c.px[p]) continue;
            if (++differ <= 5)
                std::printf("%s: pixel %zu, %zu differs: the renderer %08x, the picture %08x\n", what, p % size_t(w),
                            p / size_t(w), drawn[p], c.px[p]);
        }
        std::printf("%s: %d pixels lit by the renderer, %d differ\n", what, lit, differ);
        EXPECT_GT(lit, 0) << what;
        return differ;
    }
};

// A view of the world like the battle's: 90 degrees wide, near plane 1 m.
void world_view(int x, int y, int vw, int vh) {
    glViewport(x, y, vw, vh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double asp = double(vh) / double(vw);
    glFrustum(-1, 1, -asp, asp, 1, 3111.3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(4, -1, 0, 0);
    glRotatef(33, 0, 1, 0);
    glTranslatef(-12800, -40, 12800);
}

TEST_F(RadarCanvasTest, LightsThePixelsOfTheRenderersOwnLinesAndPoints) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> near(-30, 30), far(-1500, 1500), up(-20, 120);
    // lines round the eye and far off, many reaching out of the view or passing behind the eye
    std::vector<float> xyz;
    std::vector<unsigned> ix;
    auto add = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
        const unsigned b = unsigned(xyz.size() / 3);
        xyz.insert(xyz.end(), {x0, y0, z0, x1, y1, z1});
        ix.insert(ix.end(), {b, b + 1});
    };
    const float ex = 12800, ey = 40, ez = -12800;
    for (int k = 0; k < 1500; ++k) {
        if (k % 3 == 0)
            add(ex + near(rng), ey + near(rng), ez + near(rng), ex + near(rng), ey + near(rng), ez + near(rng));
        else if (k % 3 == 1) add(ex + far(rng), up(rng), ez + far(rng), ex + far(rng), up(rng), ez + far(rng));
        else add(ex + near(rng), ey + near(rng), ez + near(rng), ex + far(rng), up(rng), ez + far(rng));
    }
    // boxes' edges: level and upright lines, as the radar's hit boxes mostly are
    for (int k = 0; k < 200; ++k) {
        const float x = ex + far(rng), z = ez + far(rng), y = up(rng);
        add(x, y, z, x + 25, y, z);
        add(x, y, z, x, y + 40, z);
        add(x, y, z, x, y, z - 25);
    }
    std::vector<float> points;
    for (int k = 0; k < 300; ++k) points.insert(points.end(), {ex + far(rng), up(rng), ez + far(rng)});
    const float colour[4] = {0.3f, 1, 0.3f, 1};

    world_view(0, 0, w, h);
    EXPECT_EQ(compare(xyz, ix, points, colour, "the whole window"), 0);
    world_view(100, 50, w - 300, h - 200);
    EXPECT_EQ(compare(xyz, ix, points, colour, "a viewport of part of the window"), 0);
    world_view(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(150, 120, 500, 400);
    EXPECT_EQ(compare(xyz, ix, points, colour, "under a scissor box"), 0);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(RadarCanvasTest, LinesEndingOnPixelCentresEdgesAndCornersLightTheRenderersEndPixels) {
    // In window coordinates: every end on a grid of quarter pixels round a few pixels, to every
    // direction, short and long.
    window_view();
    std::vector<float> xyz;
    std::vector<unsigned> ix;
    const float steps[] = {0, 0.25f, 0.5f, 0.75f};
    static const int dirs[][2] = {{1, 0},   {0, 1}, {-1, 0}, {0, -1}, {1, 1},   {-1, 1}, {1, -1},
                                  {-1, -1}, {2, 1}, {1, 2},  {-2, 1}, {-1, -2}, {3, 1},  {1, -3}};
    int row = 0;
    for (float fx : steps)
        for (float fy : steps)
            for (const auto& d : dirs)
                for (float len : {0.5f, 1.0f, 1.5f, 3.0f, 7.25f}) {
                    const float x0 = 20 + float(row % 60) * 16 + fx, y0 = 20 + float(row / 60) * 16 + fy;
                    const unsigned b = unsigned(xyz.size() / 3);
                    xyz.insert(xyz.end(), {x0, y0, 0, x0 + d[0] * len, y0 + d[1] * len, 0});
                    ix.insert(ix.end(), {b, b + 1});
                    ++row;
                }
    const float colour[4] = {1, 0.2f, 0.2f, 1};
    EXPECT_EQ(compare(xyz, ix, {}, colour, "ends on quarter pixels"), 0);
}

TEST_F(RadarCanvasTest, ColoursAreTheOnesTheRendererWrites) {
    window_view();
    // every channel value a colour can be given on the way to a byte
    int failed = 0;
    for (int k = 0; k <= 512 && failed < 5; ++k) {
        const float v = float(k) / 512;
        const float colour[4] = {v, 1 - v, float((k * 37) % 513) / 512, 1};
        clear_window();
        glColor4fv(colour);
        glBegin(GL_LINES);
        glVertex2f(10, 10.5f);
        glVertex2f(20, 10.5f);
        glEnd();
        uint32_t px = 0;
        glFinish();
        glReadPixels(12, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px);
        const uint32_t want = (px & 0xffffffu) | 0xff000000u;
        if (radar_canvas_rgba(colour) != want) {
            ++failed;
            ADD_FAILURE() << "colour " << v << ": the renderer wrote " << std::hex << want << ", the picture holds "
                          << radar_canvas_rgba(colour);
        }
    }
}

TEST_F(RadarCanvasTest, WhatAFrameLitIsGoneFromTheNext) {
    world_view(0, 0, w, h);
    float mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    const int vp[4] = {0, 0, w, h}, box[4] = {0, 0, 0, 0};
    const float a[6] = {12800 - 50, 30, -12800 - 300, 12800 + 50, 60, -12800 - 300};
    const float b[6] = {12800 - 50, 10, -12800 - 200, 12800 - 40, 70, -12800 - 200};
    const unsigned pair[2] = {0, 1};
    const float white[4] = {1, 1, 1, 1};
    RadarCanvas c;
    radar_canvas_begin(c, w, h, vp, false, box);
    radar_canvas_lines(c, mv, pr, a, pair, 2, radar_canvas_rgba(white));
    ASSERT_GT(c.lit_tiles, 0u);
    RadarCanvas only_b;
    radar_canvas_begin(only_b, w, h, vp, false, box);
    radar_canvas_lines(only_b, mv, pr, b, pair, 2, radar_canvas_rgba(white));
    // the next frame draws b alone: the picture holds b's pixels and nothing of a's
    radar_canvas_begin(c, w, h, vp, false, box);
    radar_canvas_lines(c, mv, pr, b, pair, 2, radar_canvas_rgba(white));
    EXPECT_EQ(c.px, only_b.px);
    EXPECT_EQ(c.lit, only_b.lit);
    EXPECT_EQ(c.lit_tiles, only_b.lit_tiles);
}

}  // namespace
