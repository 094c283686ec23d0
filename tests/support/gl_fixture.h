// A hidden window with a compatibility OpenGL context for pixel tests (SDL offscreen video and
// Mesa), sized like the game window, with the interface projection loaded.
#pragma once

// Opens a 1280 x 1024 context once per test program; later calls reuse it and set the viewport
// to width x height.  A test that ran the game's own start-up and shutdown in this process took the
// window and its context with it: the next call opens a new one, without the textures of the old
// (the world built before is forgotten, so that its next load brings its land textures again).
// Returns false when no context can be had.
bool gl_fixture_open(int width = 1024, int height = 768);

// Closes the test window and its context, as a fresh process has none: the game's start-up run in
// this process then makes its own window as it does for a player, and the messages of its making
// start the game's event clock.
void gl_fixture_close();

// Counts the contexts gl_fixture_open has made: a fixture that loads textures once keeps the count
// it loaded them under and loads them again when the count moved on.
int gl_fixture_context();

// Reads one pixel of the back buffer (window pixels, origin bottom left) as 0..255 RGB.
void gl_fixture_read(int x, int y, unsigned char rgb[3]);

// Clears the back buffer to the given colour.
void gl_fixture_clear(float r, float g, float b);

// Sets texel (0, 0) of texture `tex` to a colour no loader writes (1, 2, 3, alpha 77), so that a
// reload of the texture shows as the marker's loss; an alpha-only texture keeps only the alpha.
void gl_fixture_mark_texture(int tex);
// Whether texel (0, 0) of texture `tex` still holds the marker.
bool gl_fixture_texture_marked(int tex);
