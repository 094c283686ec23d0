// Driver queries and the few fixed-state calls that the shell and the set-up screens make: the
// driver's texts and texture units, the fixed GL state of start-up, the window background tiles,
// a plain clear, and the light, fog and depth set-up of a 3-D scene such as the ATAW preview.
#pragma once

// The driver's vendor, renderer, version and extension texts ("" when the driver gives none).
enum { OGL_TEXT_VENDOR = 0, OGL_TEXT_RENDERER = 1, OGL_TEXT_VERSION = 2, OGL_TEXT_EXTENSIONS = 3 };
const char* OGL_driver_text(int which);
// Texture units the driver reports (0 when it does not answer).
int OGL_texture_units();

// The GL state that stays fixed for the whole run: blending, alpha test, depth test, linear fog,
// clockwise front faces with back-face culling, smooth shading, colour material, byte-aligned rows.
void OGL_fixed_state();

// The twelve window-background tiles (textures 311..322, 256 x 256 each, nearest filtering)
// filled with one colour (0..255).  They have their own pixels: the shared work canvas that the
// loaders fill is left alone.
void OGL_back_texes(unsigned char r, unsigned char g, unsigned char b);

// Clears the colour buffer to r, g, b (0..1).
void OGL_clear_color(float r, float g, float b);

// Makes texture `tex` anew from dx x dy RGB texels (rows packed without padding) with linear
// filtering, entered in the video-memory ledger and wrapped as OGL_load_tex does.
void OGL_new_rgb_tex(const char* path, int tex, int dx, int dy, unsigned char* rgb);

// A lit 3-D scene over what is on the screen: clears the depth buffer (depth writes on), sets
// light 0 (ambient, diffuse, and a position taken through the current model view) and black
// linear fog from fog_start to fog_end.
void OGL_lit_scene(const float ambient[4], const float diffuse[4], const float position[4], float fog_start,
                   float fog_end);

// The lit preview of one ATAW: moves the model view by (x, y, z), then the lit scene above.
void OGL_preview_scene(float x, float y, float z, const float ambient[4], const float diffuse[4],
                       const float position[4], float fog_start, float fog_end);
