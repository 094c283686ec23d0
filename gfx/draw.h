// The OpenGL drawing layer: state presets, the two projections, the indexed palette, 2-D
// primitives in the logical 1024 x 768 space (relative to the current dialog origin), the
// software canvas mode over scratch_array, texture binding with a per-unit cache, scissor,
// polygon offset, buffer swap and the tiled interface background.
#pragma once
#include "gfx/palette.h"
#include "records/draw_states.h"

extern float col_rgb[PALETTE_SIZE][3];  // palette entries, 0..1 (entries never assigned stay black)
extern int to_array;                    // canvas mode: colours and lines go into scratch_array
extern unsigned char current_rgb[3];    // the canvas colour
extern int num_texes;                   // active texture units 0..4 (1 at start)

// ---- state, projection, binding --------------------------------------------------------------
// Codes (records/draw_states.h): fog FOG_ON/FOG_OFF, tex units 0..4, lit LIT_ON/LIT_OFF, alT
// ALPHA_TEST_ON/OFF, alB BLEND_ON/OFF, deR DEPTH_TEST_ON/OFF, deW DEPTH_WRITE_ON/OFF.
void OGL_setstate(int fog, int tex, int lit, int alT, int alB, int deR, int deW);
inline void OGL_setstate(const draw_state& s) { OGL_setstate(s.fog, s.tex, s.lit, s.alT, s.alB, s.deR, s.deW); }
// dims 2: the interface projection; dims 3: a perspective view in a box given in logical units.
// A larger window shows the logical 1024 x 768 interface at its bottom edge, with the extra width
// mnw.xoff on each side and the extra height mnw.yoff above it.
void OGL_viewport(int dims, float rat_x1, float rat_y1, float rat_x2, float rat_y2, float pix_x1, float pix_y1,
                  float pix_x2, float pix_y2, float near_clip, float far_cip, float zoom);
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
void OGL_2dquad(int tex, int col, float alp, float x1, float y1, float s1, float t1, float x2, float y2, float s2,
                float t2, float x3, float y3, float s3, float t3, float x4, float y4, float s4, float t4, int num_tex,
                int alT, int alB);
void BUF_point(int x, int y);

// ---- screen ----------------------------------------------------------------------------------------
void OGL_scissors(float x1, float y1, float dx, float dy);
void OGL_scissors_end();
void OGL_poly_offset(int amount);
void OGL_sbuf();
// Test switch: called with the finished frame still in the back buffer, just before each swap.
extern void (*g_before_swap_hook)();
void OGL_plot_background();
