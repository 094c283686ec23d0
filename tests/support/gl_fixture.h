// A hidden window with a compatibility OpenGL context for pixel tests (SDL offscreen video and
// Mesa), sized like the game window, with the interface projection loaded.
#pragma once

// Opens a 1280 x 1024 context once per test program; later calls reuse it and set the viewport
// to width x height.
// Returns false when no context can be had.
bool gl_fixture_open(int width = 1024, int height = 768);

// Reads one pixel of the back buffer (window pixels, origin bottom left) as 0..255 RGB.
void gl_fixture_read(int x, int y, unsigned char rgb[3]);

// Clears the back buffer to the given colour.
void gl_fixture_clear(float r, float g, float b);

// Sets texel (0, 0) of texture `tex` to a colour no loader writes (1, 2, 3, alpha 77), so that a
// reload of the texture shows as the marker's loss; an alpha-only texture keeps only the alpha.
void gl_fixture_mark_texture(int tex);
// Whether texel (0, 0) of texture `tex` still holds the marker.
bool gl_fixture_texture_marked(int tex);
