// The OpenGL drawing layer: state presets, the two projections, the indexed palette, 2-D
// primitives in the logical 1024 x 768 space (relative to the current dialog origin), the
// software canvas mode over scratch_array, texture binding with a per-unit cache, scissor,
// polygon offset, buffer swap, the sky band with scene light and fog, billboard trees,
// range-mapped 3-D quads and the tiled interface background; and the bitmap-font text.
#pragma once
#include "gfx/charsets.h"
#include "gfx/palette.h"
#include "records/draw_states.h"

extern float col_rgb[PALETTE_SIZE][3];  // palette entries, 0..1 (entries never assigned stay black)
extern int to_array;                    // canvas mode: colours and lines go into scratch_array
extern unsigned char current_rgb[3];    // the canvas colour
extern int num_texes;                   // active texture units 0..4 (1 at start)
// Rotations saved by the battle view set-up, read by the sky band.
extern float view_phi_pre_cockpit_rot, view_the_pre_cockpit_rot, view_psi_pre_cockpit_rot;

// ---- state, projection, binding --------------------------------------------------------------
// Codes (records/draw_states.h): fog FOG_ON/FOG_OFF, tex units 0..4, lit LIT_ON/LIT_OFF, alT
// ALPHA_TEST_ON/OFF, alB BLEND_ON/OFF, deR DEPTH_TEST_ON/OFF, deW DEPTH_WRITE_ON/OFF.
void OGL_setstate(int fog, int tex, int lit, int alT, int alB, int deR, int deW);
inline void OGL_setstate(const draw_state& s) { OGL_setstate(s.fog, s.tex, s.lit, s.alT, s.alB, s.deR, s.deW); }
// dims 2: the interface projection; dims 3: a perspective view in a box given in logical units.
// A larger window shows the logical 1024 x 768 interface at its bottom edge, with the extra width
// mnw.xoff on each side and the extra height mnw.yoff above it.
void OGL_viewport(int dims, float rat_x1, float rat_y1, float rat_x2, float rat_y2, float pix_x1,
                  float pix_y1, float pix_x2, float pix_y2, float near_clip, float far_cip, float zoom);
void OGL_bindtex(int tex, int unit);
// Forgets what the bind cache holds for tex on every unit (a texture was loaded under that id).
void OGL_bindtex_forget(int tex);
// The same for a texture made afresh under the id for drawing alone (the radar's picture of the
// window): it counts as no image loaded (see OGL_tex_loads).
void OGL_bindtex_unbound(int tex);
// How many images have been loaded under an id so far (each load calls OGL_bindtex_forget): what
// is kept of a texture's contents is stale once this has moved on.
int OGL_tex_loads();

// ---- colour ------------------------------------------------------------------------------------
void OGL_assigncolor(int index, float r, float g, float b);
void OGL_setcolorINDEX(int index, float a);
// The colour OGL_setcolorINDEX would make current (alpha 1 from 0.99 up), without making it
// current; false in canvas mode, where only the canvas colour is set.
bool OGL_colorINDEX_value(int index, float a, float rgba[4]);
void OGL_setcolorRGBA(float r, float g, float b, float a, int is_light);
// Writes the start-up palette (the 91 fixed entries) and re-assigns the pulsing entries
// COL_PULSE_FIRST..COL_PULSE_LAST.
void OGL_init_palette();
void OGL_pulse_palette(float t);

// ---- 2-D primitives ------------------------------------------------------------------------------
void OGL_line(int color, float alpha, float x1, float y1, float x2, float y2);
void OGL_fillrect(int color, float alpha, float x, float y, float dx, float dy);
void OGL_framerect(int color, float alpha, float x, float y, float dx, float dy);
void OGL_framecircle(int color, float x, float y, float r);
void OGL_grayrect(float x1, float y1, float x2, float y2, float rat);
void OGL_2dquad(int tex, int col, float alp, float x1, float y1, float s1, float t1, float x2, float y2,
                float s2, float t2, float x3, float y3, float s3, float t3, float x4, float y4, float s4,
                float t4, int num_tex, int alT, int alB);
void BUF_point(int x, int y);

// ---- 3-D helpers ---------------------------------------------------------------------------------
void OGL_3dquad_range(const float* xyz1, const float* xyz2, const float* xyz3, const float* xyz4, float xmin,
                      float zmin, float xrange, float zrange, float s1, float t1, float s2, float t2);
// One line list (GL_LINES) through n points (n / 2 segments), xyz holding 3 floats a point, in the
// caller's render state and colour.
void OGL_3dlines(const float* xyz, int n);
void OGL_setspec(float spec);
// The corner pairs of the sky's sheet as OGL_dome draws it (a quad strip, the eye at the origin,
// before the camera's move), bottom row first.
void OGL_dome_sheet(float dome_rad, float v[15][2][3]);
// The sky band in three steps: OGL_dome_turn turns the view from the cockpit; OGL_dome_sky draws the
// sheet, the eye at the origin (over everything, or when behind_drawn only where nothing drawn
// before stands nearer, leaving ties to what is there); OGL_dome_light moves the view to the eye's
// place and sets the sun and the fog.  OGL_dome does all three in that order.
void OGL_dome_turn();
void OGL_dome_sky(float dome_rad, int use_under_ocast_col, float under_ocast_r, float under_ocast_g,
                  float under_ocast_b, bool behind_drawn);
void OGL_dome_light(const float* lgt_amb, const float* lgt_dif, float lgt_azi, float lgt_dec, float fog_near,
                    float fog_far);
void OGL_dome(float dome_rad, int use_under_ocast_col, float under_ocast_r, float under_ocast_g,
              float under_ocast_b, const float* lgt_amb, const float* lgt_dif, float lgt_azi, float lgt_dec,
              float fog_near, float fog_far);
// Where the linear fog leaves colours as they are: its factor is 1 short of its start, so what lies
// wholly nearer may be drawn with the fog off for the same pixels, sparing the renderer the fog's
// work.  The fog goes by the eye's depth, whose row of the modelview current when it is taken is
// kept here; `on` is false unless the fog is linear, by depth, and starts ahead of the eye.  near()
// says whether a point lies a little short of the start.
struct FogClearDepth {
    bool on = false;
    float row[4] = {};  // depth in the eye = row . (x, y, z, 1)
    float reach = 0;
    bool near(const float* p) const {
        const float z = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3];
        return z < reach && -z < reach;
    }
};
FogClearDepth OGL_fog_clear_depth();
void OGL_tree(float x, float y, float z, int t);
// The eight corners of OGL_tree's two quads (x, y, z, s, t), for callers that keep trees in arrays.
void OGL_tree_quads(float x, float y, float z, int t, float out[8][5]);

// ---- screen ----------------------------------------------------------------------------------------
void OGL_scissors(float x1, float y1, float dx, float dy);
void OGL_scissors_end();
void OGL_poly_offset(int amount);
void OGL_sbuf();
// Test switch: called with the finished frame still in the back buffer, just before each swap.
extern void (*g_before_swap_hook)();
void OGL_plot_background();

// ---- text --------------------------------------------------------------------------------------------
// Charsets CHARSET_FIRST..CHARSET_LAST (gfx/charsets.h).  Lines are 10 units apart.
void OGL_char(float x, float y, int n, int charset);
// A text from (x, y), wrapped at its breaks to the width dx; TEXT_NO_WRAP (or wider) never wraps.
constexpr float TEXT_NO_WRAP = 9999;
void OGL_string(int color, float x, float y, const char* input, float dx, int charset);
void OGL_number(int color, float x, float y, float input, int dig, int dec, int sign, int charset);
// A text run: from OGL_text_run_begin to OGL_text_run_end the glyphs of OGL_string and OGL_number
// are gathered, each with its text's colour, and go out in their order in one draw for each
// stretch of the same font texture; the picture is the same as drawn text by text.  Nothing but
// text may be drawn inside a run.  The end leaves the last text's colour current, as before.
void OGL_text_run_begin();
void OGL_text_run_end();
// The glyph cell that character code n takes in a charset's map (CHARSET_DOUBLE_BYTE: n itself).
int OGL_char_cell(int n, int charset);
// Texture and advance of a charset; 0 for charsets outside CHARSET_FIRST..CHARSET_LAST.
int OGL_charset_texture(int charset);
int OGL_charset_advance(int charset);
