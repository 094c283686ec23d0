// The OpenGL drawing layer (see draw.h).
#include "gfx/draw.h"

#include <cstdint>
#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

#include "platform/platform.h"
#include "gfx/display_state.h"
#include "gfx/texture_ids.h"
#include "records/shell_records.h"
#include "util/numeric.h"

// Turns the game's drawing calls into OpenGL calls or, in canvas mode, writes lines and filled
// rectangles into scratch_array. A primitive sets its state first and its colour second, because
// OGL_setstate ends by making white current, and only then sends vertices. The calls share the
// palette, the count of texture units in use and a cache of the texture bound on each unit. That
// cache holds true only while binds go through OGL_bindtex or are reported as forgotten. Unit 1 is
// left active after each change, and both the state and the binding code rely on that.
float col_rgb[PALETTE_SIZE][3];
int to_array = 0;
unsigned char current_rgb[3];
int num_texes = 1;

namespace {

// Indexed by unit 1..4, so slot 0 just stays -1. The value -1 means nothing is known of that unit,
// and the next bind goes through to OpenGL.
int bind_cache[5] = {-1, -1, -1, -1, -1};
float flicker_start = 0, flicker_end = 0;

// The flicker of the interface's glowing text draws from a generator of its own: how often the
// start-up splash is drawn depends on the machine's speed, and the world a load builds meanwhile
// must not depend on it through the game's shared generator.
uint32_t flicker_state = 12345;
// Steps the generator once and takes 16 bits from its middle. Dividing by 65535 lets both lo and
// hi come up.
float flicker_rand(float lo, float hi) {
    flicker_state = flicker_state * 1103515245u + 12345u;
    return lo + (hi - lo) * float((flicker_state >> 8) & 0xFFFFu) / 65535.0f;
}

// Rounds half away from zero.
float round_away(float v) { return v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f); }

// Expects 0..1, as nothing here clamps the value; 0.5 gives 127.5, which rounds to 128.
unsigned char to_byte(float c) { return (unsigned char)round_away(c * 255.0f); }

// Units count from 1 here and from 0 in OpenGL, so unit 1 is GL_TEXTURE0.
void select_unit(int unit) { glActiveTexture(GL_TEXTURE0 + unsigned(unit - 1)); }

void set_enable(GLenum cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

}  // namespace

// ---- state ---------------------------------------------------------------------------------------

void OGL_setstate(int fog, int tex, int lit, int alT, int alB, int deR, int deW) {
    // Texturing is queried on the active unit, which must be unit 1 for the answer to be right.
    // When it is off the old count is 0, whatever num_texes says.
    int old_tex = glIsEnabled(GL_TEXTURE_2D) ? num_texes : 0;
    struct Switch {
        GLenum cap;
        int on_code, off_code, want;
    };
    // Each switch has its own pair of codes, such as 2 for fog on and 3 for fog off.
    const Switch sw[] = {
        {GL_FOG, 2, 3, fog},   {GL_LIGHTING, 4, 5, lit},     {GL_ALPHA_TEST, 6, 7, alT},
        {GL_BLEND, 8, 9, alB}, {GL_DEPTH_TEST, 10, 11, deR},
    };
    for (const auto& s : sw) {
        // The old state is asked of OpenGL rather than remembered, so a switch changed directly
        // elsewhere is still noticed. A code that is neither of the pair turns the switch off.
        int old_code = glIsEnabled(s.cap) ? s.on_code : s.off_code;
        if (s.want == old_code) continue;
        bool want_on = s.want == s.on_code;
        set_enable(s.cap, want_on);
        // The one light follows the lighting switch, since lighting without it would leave only
        // ambient and emitted colour.
        if (s.cap == GL_LIGHTING) set_enable(GL_LIGHT0, want_on);
    }
    if (tex != old_tex) set_enable(GL_TEXTURE_2D, tex > 0);
    glDepthMask(deW == 12 ? GL_TRUE : GL_FALSE);
    if (tex != old_tex) {
        num_texes = tex;
        // With at most one unit before and after, the switch of unit 1 above was enough. Otherwise
        // units up to tex go on and those up to old_tex go off: from 3 to 1, unit 1 is enabled, 2
        // and 3 are disabled and 4 is not touched.
        if (tex > 1 || old_tex > 1) {
            for (int unit = 1; unit <= 4; ++unit) {
                if (unit <= tex) {
                    select_unit(unit);
                    glEnable(GL_TEXTURE_2D);
                } else if (unit <= old_tex) {
                    select_unit(unit);
                    glDisable(GL_TEXTURE_2D);
                }
            }
            select_unit(1);
        }
    }
    // This replaces the current colour on every call, even when no state changed, so callers must
    // set their own colour afterwards. In canvas mode it is current_rgb that turns white.
    OGL_setcolorINDEX(COL_UNLIT_WHITE, 1);
}

// Both matrices are replaced and the modelview is left as identity, so a caller's own transforms
// must come after this call. The zoom divides the visible extent: 2 shows half the width and
// height. It must not be zero.
void OGL_viewport(int dims, float rat_x1, float rat_y1, float rat_x2, float rat_y2, float pix_x1, float pix_y1,
                  float pix_x2, float pix_y2, float near_clip, float far_cip, float zoom) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float bx, by, bw, bh;
    if (dims == 2) {
        // The rat values shift the edges of the logical space. With all four at 0 and xoff 128, x
        // runs from -128 to 1152 across the whole window.
        double l = rat_x1 - mnw.xoff, r = 1024 + mnw.xoff + rat_x2, b = rat_y1, t = 768 + mnw.yoff + rat_y2;
        glOrtho(l / zoom, r / zoom, b / zoom, t / zoom, -1, 1);
        bx = 0, by = 0, bw = mnw.xres, bh = mnw.yres;
    } else {
        // The box goes from logical units to window pixels. Only x gets a margin added, because
        // the extra height lies above the interface and y 0 is still the bottom edge.
        float x1 = (pix_x1 + mnw.xoff) * mnw.xy_scale, x2 = (pix_x2 + mnw.xoff) * mnw.xy_scale;
        float y1 = pix_y1 * mnw.xy_scale, y2 = pix_y2 * mnw.xy_scale;
        bx = x1, by = y1, bw = x2 - x1, bh = y2 - y1;
        if (dims == 3) {
            // The rat values are slopes from the view axis, made into near-plane edges by n. The
            // vertical ones are also scaled by the box's shape: a 400 by 300 box gives 0.75, so a
            // rat_y2 of 1 becomes 0.75 n. An empty box uses 1 to avoid dividing by zero.
            double n = near_clip, asp = bw != 0 ? double(bh) / bw : 1.0;
            glFrustum(rat_x1 * n / zoom, rat_x2 * n / zoom, rat_y1 * n * asp / zoom, rat_y2 * n * asp / zoom, n,
                      far_cip);
        }
    }
    glViewport(GLint(bx), GLint(by), GLsizei(bw), GLsizei(bh));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Skips the OpenGL call when the unit already holds tex. A unit outside 1..4 is ignored, which
// also keeps the cache index in range.
void OGL_bindtex(int tex, int unit) {
    if (unit < 1 || unit > 4) return;
    if (bind_cache[unit] == tex) return;
    bind_cache[unit] = tex;
    // With one unit in use, the active unit is already the one wanted and no switch is made.
    if (num_texes == 1) {
        glBindTexture(GL_TEXTURE_2D, GLuint(tex));
        return;
    }
    if (unit > 1) select_unit(unit);
    glBindTexture(GL_TEXTURE_2D, GLuint(tex));
    // Back to unit 1, where OGL_setstate reads its old state and the next plain bind lands.
    if (unit > 1) select_unit(1);
}

namespace {
int tex_loads = 0;  // images loaded under any id so far
}  // namespace

void OGL_bindtex_forget(int tex) {
    // The id may be the same as before while its texture is new, so a cached match would wrongly
    // skip the next bind.
    for (int& c : bind_cache)
        if (c == tex) c = -1;
    ++tex_loads;
}

void OGL_bindtex_unbound(int tex) {
    for (int& c : bind_cache)
        if (c == tex) c = -1;
}

int OGL_tex_loads() { return tex_loads; }

// ---- colour -------------------------------------------------------------------------------------

void OGL_assigncolor(int index, float r, float g, float b) {
    // A bad index is dropped here, while looking one up gives COL_BLACK instead.
    if (index < 0 || index >= PALETTE_SIZE) return;
    col_rgb[index][0] = r;
    col_rgb[index][1] = g;
    col_rgb[index][2] = b;
}

bool OGL_colorINDEX_value(int index, float a, float rgba[4]) {
    if (index < 0 || index >= PALETTE_SIZE) index = COL_BLACK;
    float r = col_rgb[index][0], g = col_rgb[index][1], b = col_rgb[index][2];
    // The canvas takes the plain palette colour, with no lighting factor or flicker, and rgba is
    // left unwritten. A caller must therefore test the result before using it.
    if (to_array) {
        current_rgb[0] = to_byte(r);
        current_rgb[1] = to_byte(g);
        current_rgb[2] = to_byte(b);
        return false;
    }
    // Entries from PALETTE_LIT_END up keep their palette values whatever the lighting factors are.
    if (index < PALETTE_LIT_END) {
        r *= r_manual_lighting;
        g *= g_manual_lighting;
        b *= b_manual_lighting;
    }
    if (index == COL_HUD_GREEN && mnw.win_mode != SCR_BATTLE) {
        float t = mnw.elapsed_time;
        // Once the last burst is over, the next is planned: it starts up to 0.7 later and lasts up
        // to 0.1. At time 10, draws of 0.35 and 0.05 give a burst from 10.35 to 10.40.
        if (t > flicker_end) {
            flicker_start = t + flicker_rand(0, 0.7f);
            flicker_end = flicker_start + flicker_rand(0, 0.1f);
        }
        if (flicker_start <= t && t <= flicker_end) {
            // Each channel draws its own factor, so the tint shifts as well as the brightness, and
            // two calls in one frame can differ.
            r *= flicker_rand(0.8f, 1.0f);
            g *= flicker_rand(0.8f, 1.0f);
            b *= flicker_rand(0.8f, 1.0f);
        }
    }
    rgba[0] = r, rgba[1] = g, rgba[2] = b, rgba[3] = a > 0.99f ? 1 : a;
    return true;
}

void OGL_setcolorINDEX(int index, float a) {
    float c[4];
    if (!OGL_colorINDEX_value(index, a, c)) return;
    // glColor3f sets alpha to 1, matching the rounded-up value in c[3].
    if (a > 0.99f) glColor3f(c[0], c[1], c[2]);
    else glColor4f(c[0], c[1], c[2], c[3]);
}

// A nonzero is_light skips the lighting factors. Unlike the indexed call, this one goes to OpenGL
// whatever to_array says and passes alpha on as given.
void OGL_setcolorRGBA(float r, float g, float b, float a, int is_light) {
    if (!is_light) {
        r *= r_manual_lighting;
        g *= g_manual_lighting;
        b *= b_manual_lighting;
    }
    glColor4f(r, g, b, a);
}

void OGL_init_palette() {
    struct E {
        int i;
        float r, g, b;
    };
    // Lets the steel entries be written as byte-sized channel values: 65 * k is about 0.254.
    const float k = 1.0f / 256.0f;
    const E fixed[] = {
        {COL_WHITE, 1, 1, 1},
        {1, 0.3f, 1, 0.3f},
        {2, 1, 0.2f, 0.2f},
        {3, 1, 1, 0.2f},
        {4, 0.4f, 0.4f, 1},
        {COL_LIGHT_GREY, 0.8f, 0.8f, 0.8f},
        {COL_GREEN, 0, 1, 0},
        {COL_RED, 1, 0, 0},
        {8, 1, 1, 0},
        {COL_BLUE, 0, 0, 1},
        {10, 0.6f, 0.6f, 0.6f},
        {11, 0, 0.8f, 0},
        {COL_DARK_RED, 0.8f, 0, 0},
        {13, 0.6f, 0.6f, 0},
        {14, 0, 0, 0.6f},
        {COL_GREY_40, 0.4f, 0.4f, 0.4f},
        {16, 0, 0.6f, 0},
        {17, 0.6f, 0, 0},
        {18, 0.2f, 0.2f, 0.2f},
        {19, 0, 0.4f, 0},
        {20, 0.4f, 0, 0},
        {21, 0.1f, 0.1f, 0.1f},
        {22, 0, 0.2f, 0},
        {23, 0.2f, 0, 0},
        {COL_BLACK, 0, 0, 0},
        {25, 0, 0.1f, 0},
        {26, 0.1f, 0, 0},
        {27, 1, 0.8f, 0.2f},
        {28, 0.2f, 0.2f, 0.6f},
        {29, 0.11f, 0.22f, 0.55f},
        {30, 0.08f, 0.16f, 0.4f},
        {31, 0.66f, 0.44f, 0.22f},
        {32, 0.48f, 0.32f, 0.16f},
        {33, 0.9f, 0.9f, 0.95f},
        {34, 1, 0, 1},
        {35, 0, 0, 0},
        {COL_STEEL_LIGHT, 65 * k, 83 * k, 89 * k},
        {COL_STEEL_HIGHLIGHT, 65 * k, 83 * k, 89 * k},
        {COL_STEEL, 53 * k, 64 * k, 68 * k},
        {COL_STEEL_SHADOW, 33 * k, 41 * k, 44 * k},
        {40, 1, 1, 1},
        {41, 1, 1, 0.6f},
        {42, 0.6f, 0.6f, 1},
        {43, 0.8f, 0.8f, 0.8f},
        {44, 1, 1, 0.2f},
        {45, 0.2f, 0.2f, 1},
        {46, 0.6f, 0.6f, 0.6f},
        {47, 0.8f, 0.8f, 0},
        {48, 0, 0, 0.8f},
        {49, 0, 0, 0},
        {50, 0, 0.9f, 0},
        {51, 0, 0.5f, 0},
        {52, 1, 1, 0},
        {53, 1, 0, 0},
        {COL_UNLIT_WHITE, 1, 1, 1},
        {COL_UNLIT_LIGHT_GREY, 0.8f, 0.8f, 0.8f},
        {COL_UNLIT_GREY, 0.5f, 0.5f, 0.5f},
        {COL_UNLIT_DARK_GREY, 0.2f, 0.2f, 0.2f},
        {COL_UNLIT_BLACK, 0, 0, 0},
        {COL_HUD_GREEN, 0.1f, 1, 0.1f},
        {COL_HUD_GREEN_80, 0, 0.8f, 0},
        {COL_HUD_GREEN_60, 0, 0.6f, 0},
        {COL_HUD_GREEN_40, 0, 0.4f, 0},
        {COL_HUD_GREEN_20, 0, 0.2f, 0},
        {COL_HUD_GREEN_10, 0, 0.1f, 0},
        {COL_LIGHT_RED, 1, 0.4f, 0.4f},
        {COL_ORANGE, 1, 0.3f, 0},
        {COL_ORANGE_60, 0.6f, 0.2f, 0},
        {COL_SAND_LIGHT, 0.92f, 0.87f, 0.67f},
        {COL_SAND, 0.67f, 0.61f, 0.42f},
        {COL_SAND_DARK, 0.49f, 0.43f, 0.24f},
        {COL_SAND_DARKER, 0.35f, 0.3f, 0.11f},
        {COL_SAND_DARKEST, 0.17f, 0.12f, 0},
        {COL_GOLD, 1, 0.88f, 0.49f},
        {81, 1, 0.5f, 0},
        {82, 0.5f, 0.3f, 0},
        {83, 0.38f, 0.07f, 0.38f},
        {COL_PALE_YELLOW, 1, 1, 0.6f},
        {COL_YELLOW, 1, 1, 0.2f},
        {COL_PURE_YELLOW, 1, 1, 0},
        {COL_DARK_YELLOW, 0.6f, 0.6f, 0},
        {88, 0.6f, 0.6f, 1},
        {COL_LIGHT_BLUE, 0.4f, 0.4f, 1},
        {COL_DARK_BLUE, 0.2f, 0.2f, 0.8f},
        {91, 0.15f, 0.15f, 0.6f},
        {92, 1, 0.2f, 1},
        {94, 1, 1, 0.9f},
        {95, 0.5f, 0.5f, 0.4f},
        {96, 0.8f, 0.8f, 0.6f},
        {110, 0.5f, 0.5f, 0.4f},
        {111, 1, 0.3f, 0},
    };
    // Catches a row added or lost by accident. It counts rows only, so a repeated index would pass
    // and the later row would win.
    static_assert(sizeof(fixed) / sizeof(fixed[0]) == 91, "91 fixed palette entries");
    for (const auto& e : fixed) OGL_assigncolor(e.i, e.r, e.g, e.b);
}

// The colours move only when this is called again with a new t. c1 swings between 0.6 and 1, c2
// between 0.4 and 1 and c3 between 0.2 and 1. c1 and c3 share a rate and so brighten together,
// while c2 runs two and a half times as fast.
void OGL_pulse_palette(float t) {
    float c1 = 0.8f + 0.2f * std::sin(10 * t), c2 = 0.7f + 0.3f * std::sin(25 * t), c3 = 0.6f + 0.4f * std::sin(10 * t);
    OGL_assigncolor(COL_PULSE_GREEN, 0.2f * c1, c1, 0.2f * c1);
    OGL_assigncolor(COL_PULSE_GREEN_FAST, 0.2f * c2, c2, 0.2f * c2);
    OGL_assigncolor(COL_PULSE_RED, c1, 0.2f * c1, 0.2f * c1);
    OGL_assigncolor(COL_PULSE_RED_FAST, c2, 0.2f * c2, 0.2f * c2);
    OGL_assigncolor(COL_PULSE_GREY, c3, c3, c3);
    OGL_assigncolor(COL_PULSE_AMBER, c3, 0.9f * c3, 0.5f * c3);
}

// ---- 2-D primitives -----------------------------------------------------------------------------

void BUF_point(int x, int y) {
    if (x < 0 || y < 0 || x > 1023 || y > 1023) return;  // the canvas ends there
    // Four bytes a texel and 1024 texels a row: x 3, y 2 starts at byte 4 * (2048 + 3) = 8204.
    unsigned char* p = &scratch_array[4 * (1024 * size_t(y) + size_t(x))];
    p[0] = current_rgb[0];
    p[1] = current_rgb[1];
    p[2] = current_rgb[2];
    // A canvas texel is written fully opaque, so the alpha given to a line or rectangle has no
    // effect there.
    p[3] = 255;
}

void OGL_line(int color, float alpha, float x1, float y1, float x2, float y2) {
    x1 += mnw.win_x, x2 += mnw.win_x, y1 += mnw.win_y, y2 += mnw.win_y;
    OGL_setstate(FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, alpha < 0.99f ? BLEND_ON : BLEND_OFF, DEPTH_TEST_OFF,
                 DEPTH_WRITE_OFF);
    OGL_setcolorINDEX(color, alpha);
    if (to_array) {
        float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
        // A line of no length becomes one point, which also avoids dividing by zero below.
        if (len <= 0) {
            BUF_point(int(round_away(x1)), int(round_away(y1)));
            return;
        }
        float ux = dx / len, uy = dy / len;
        // Steps one texel at a time and includes both ends: a length of 3 gives k 0..3, four
        // points.
        for (int k = 0; k < len + 0.5f; ++k) BUF_point(int(round_away(x1 + ux * k)), int(round_away(y1 + uy * k)));
        return;
    }
    glBegin(GL_LINES);
    // The half moves the line from the edge between pixels to their centres (at a scale of 1), so
    // that it does not waver between two rows or columns.
    glVertex2f(x1 + 0.5f, y1 + 0.5f);
    glVertex2f(x2 + 0.5f, y2 + 0.5f);
    glEnd();
}

void OGL_fillrect(int color, float alpha, float x, float y, float dx, float dy) {
    x += mnw.win_x, y += mnw.win_y;
    OGL_setstate(STATE_2D_BLEND);
    OGL_setcolorINDEX(color, alpha);
    if (to_array) {
        // Both edges are rounded and the far one is left out: x 2 with dx 3 fills columns 2, 3 and
        // 4. Rectangles that share an edge thus neither overlap nor leave a gap, and a size of
        // zero or less fills nothing.
        int sx0 = int(round_away(x)), sx1 = int(round_away(x + dx));
        int sy0 = int(round_away(y)), sy1 = int(round_away(y + dy));
        for (int sy = sy0; sy < sy1; ++sy)
            for (int sx = sx0; sx < sx1; ++sx) BUF_point(sx, sy);
        return;
    }
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x, y + dy);
    glVertex2f(x + dx, y + dy);
    glVertex2f(x + dx, y);
    glEnd();
}

// The outline runs through x + dx and y + dy themselves, so it reaches one unit further than
// OGL_fillrect with the same numbers: x 10 and dx 20 put the right side at 30.5, while the fill
// ends at 30. The fifth vertex closes the strip.
void OGL_framerect(int color, float alpha, float x, float y, float dx, float dy) {
    x += mnw.win_x + 0.5f, y += mnw.win_y + 0.5f;
    OGL_setstate(FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, alpha < 0.99f ? BLEND_ON : BLEND_OFF, DEPTH_TEST_OFF,
                 DEPTH_WRITE_OFF);
    OGL_setcolorINDEX(color, alpha);
    glBegin(GL_LINE_STRIP);
    glVertex2f(x, y);
    glVertex2f(x, y + dy);
    glVertex2f(x + dx, y + dy);
    glVertex2f(x + dx, y);
    glVertex2f(x, y);
    glEnd();
}

void OGL_framecircle(int color, float x, float y, float r) {
    x += mnw.win_x, y += mnw.win_y;
    OGL_setstate(STATE_2D);
    OGL_setcolorINDEX(color, 1);
    glBegin(GL_LINE_STRIP);
    // Steps of 5 make 73 points. Index 360 is used to come back to the start, so both tables need
    // an entry there.
    for (int a = 0; a <= 360; a += 5) glVertex2f(x + r * lookup_sin[a] + 0.5f, y + r * lookup_cos[a] + 0.5f);
    glEnd();
}

// Takes two opposite corners rather than a size. rat is the alpha of the black laid over the
// picture.
void OGL_grayrect(float x1, float y1, float x2, float y2, float rat) {
    x1 += mnw.win_x, x2 += mnw.win_x, y1 += mnw.win_y, y2 += mnw.win_y;
    OGL_setstate(STATE_2D_BLEND);
    OGL_setcolorINDEX(COL_BLACK, rat);
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x1, y2);
    glVertex2f(x2, y2);
    glVertex2f(x2, y1);
    glEnd();
}

void OGL_2dquad(int tex, int col, float alp, float x1, float y1, float s1, float t1, float x2, float y2, float s2,
                float t2, float x3, float y3, float s3, float t3, float x4, float y4, float s4, float t4, int num_tex,
                int alT, int alB) {
    float ox = mnw.win_x, oy = mnw.win_y;
    // The state comes before the bind because it sets num_texes, by which OGL_bindtex chooses its
    // path.
    OGL_setstate(FOG_OFF, num_tex, LIT_OFF, alT, alB, DEPTH_TEST_OFF, DEPTH_WRITE_OFF);
    // A tex of 0 or less leaves the current binding alone, as for a quad drawn with num_tex 0.
    if (tex > 0) OGL_bindtex(tex, 1);
    OGL_setcolorINDEX(col, alp);
    glBegin(GL_QUADS);
    glTexCoord2f(s1, t1), glVertex2f(x1 + ox, y1 + oy);
    glTexCoord2f(s2, t2), glVertex2f(x2 + ox, y2 + oy);
    glTexCoord2f(s3, t3), glVertex2f(x3 + ox, y3 + oy);
    glTexCoord2f(s4, t4), glVertex2f(x4 + ox, y4 + oy);
    glEnd();
}

// ---- screen ---------------------------------------------------------------------------------------

void OGL_scissors(float x1, float y1, float dx, float dy) {
    glEnable(GL_SCISSOR_TEST);
    // glScissor works in window pixels and ignores the projection, so the offsets and the scale
    // are applied by hand. With win_x 0, xoff 128 and a scale of 1.5, x1 100 gives (100 + 128) *
    // 1.5 = 342. The clip stays on until OGL_scissors_end.
    glScissor(GLint((mnw.win_x + x1 + mnw.xoff) * mnw.xy_scale), GLint((mnw.win_y + y1) * mnw.xy_scale),
              GLsizei(dx * mnw.xy_scale), GLsizei(dy * mnw.xy_scale));
}

void OGL_scissors_end() { glDisable(GL_SCISSOR_TEST); }

void OGL_poly_offset(int amount) {
    if (amount == 0) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        return;
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A positive amount gives a negative factor, which pulls filled polygons nearer in depth: 2
    // gives -10. With the second argument 0 the shift grows with the polygon's slope, and one
    // facing the viewer squarely is not moved.
    glPolygonOffset(-5.0f * amount, 0);
}

void (*g_before_swap_hook)() = nullptr;

void OGL_sbuf() {
    OGL_setcolorINDEX(COL_UNLIT_WHITE, 1);
    if (g_before_swap_hook) g_before_swap_hook();
    plat_swap_buffers();
}

void OGL_plot_background() {
    bool margins = mnw.xoff > 0.5f || mnw.yoff > 0.5f;
    // The margin colour is left out only in SCR_BATTLE with no top window.
    if (margins && (mnw.top_win != 0 || mnw.win_mode != SCR_BATTLE)) {
        OGL_setstate(STATE_2D);
        OGL_setcolorRGBA(r_back / 255, g_back / 255, b_back / 255, 1, 0);
        glBegin(GL_QUADS);
        // One quad covers the whole window, middle included, so it must be drawn before the tiles.
        // It starts at y 0 because there is no margin below the interface.
        glVertex2f(-mnw.xoff, 0);
        glVertex2f(-mnw.xoff, 768 + mnw.yoff);
        glVertex2f(1024 + mnw.xoff, 768 + mnw.yoff);
        glVertex2f(1024 + mnw.xoff, 0);
        glEnd();
    }
    OGL_setstate(STATE_2D_KEYED);
    OGL_setcolorINDEX(COL_WHITE, 1);
    for (int i = 0; i < TEX_BACKGROUND_COLUMNS; ++i)
        for (int j = 0; j < TEX_BACKGROUND_ROWS; ++j) {
            // Texture ids run along each row, from the bottom row up: column 1 of row 2 is the
            // first id plus two rows plus 1, drawn at (256, 512).
            OGL_bindtex(TEX_BACKGROUND_FIRST + TEX_BACKGROUND_COLUMNS * j + i, 1);
            float x0 = 256.0f * i, y0 = 256.0f * j;
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0), glVertex2f(x0, y0);
            glTexCoord2f(0, 1), glVertex2f(x0, y0 + 256);
            glTexCoord2f(1, 1), glVertex2f(x0 + 256, y0 + 256);
            glTexCoord2f(1, 0), glVertex2f(x0 + 256, y0);
            glEnd();
        }
}
