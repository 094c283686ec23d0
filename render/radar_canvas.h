// The 3-D terrain radar's lines and points drawn by the processor into a picture of the window,
// laid over the frame afterwards in one pass of textured tiles.  A software renderer sets up and
// shades every thin line it is sent in blocks of pixels, most of them empty, and the radar sends
// it thousands a frame; here each line lights just its pixels.  The pixels are the ones the
// renderer itself lights for the same line: its clipping to the view, its mapping to the window,
// its rules for where a one-pixel line starts and ends and for pixels on an edge, and its
// fixed-point steps, followed to the letter (see radar_canvas.cpp).  Nothing here calls OpenGL.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct RadarCanvas {
    // the window (its framebuffer), the view's viewport in it and the scissor box, as OpenGL
    // gives them (origin bottom left); the scissor box only when the scissor test is on
    int fb_w = 0, fb_h = 0;
    int viewport[4] = {0, 0, 0, 0};
    bool scissor = false;
    int scissor_box[4] = {0, 0, 0, 0};
    // the picture: a colour a pixel (red in the lowest byte, alpha 255 where lit, 0 elsewhere),
    // rows from the bottom as OpenGL keeps them
    std::vector<uint32_t> px;
    // tiles of kTile x kTile pixels: lit this frame, and lit in the picture now (to be cleared
    // before the next frame's lines), and the box round a lit tile's lit pixels (its first and
    // last column and row within the tile, the rows from the bottom)
    static constexpr int kTile = 32;
    struct Box {
        uint8_t x0, x1, y0, y1;
    };
    int tiles_x = 0, tiles_y = 0;
    std::vector<uint8_t> lit;
    std::vector<Box> box;
    size_t lit_tiles = 0;
};

// Starts a frame's picture for a window and view: what the last frame lit is cleared.
void radar_canvas_begin(RadarCanvas& c, int fb_w, int fb_h, const int viewport[4], bool scissor,
                        const int scissor_box[4]);
// The lines between the points (x y z, three floats a point) given in pairs of indices, each in
// the colour rgba, under the column-major modelview and projection, drawn in the order given.
void radar_canvas_lines(RadarCanvas& c, const float* modelview, const float* projection, const float* xyz,
                        const unsigned* ix, size_t n_ix, uint32_t rgba);
// Points (x y z each) of a whole number of pixels across, as the renderer draws round points of
// that size that are not sprites.
void radar_canvas_points(RadarCanvas& c, const float* modelview, const float* projection, const float* xyz,
                         size_t n_points, float size, uint32_t rgba);
// The colour a pixel takes from a current colour of red, green, blue and alpha (0 to 1), as the
// renderer writes it to the window, in the picture's byte order.
uint32_t radar_canvas_rgba(const float* colour);
