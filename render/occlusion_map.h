// A coarse map of the frame's window, in tiles of 8 x 8 pixels, of how near the opaque surfaces
// drawn so far surely cover each tile: once every pixel centre of the tile is inside one surface
// or another, the tile keeps the farthest point of those surfaces over it.  A box that lies behind the map at
// every tile it could reach is hidden and need not be drawn.  Both sides are conservative: a
// surface only covers the tiles it fills whole, and a box counts as reaching every tile its
// corners' outline touches, so a box the map calls hidden could not have shown a pixel.
#pragma once

#include <vector>

class OcclusionMap {
public:
    static constexpr int kTile = 8;
    // Starts an empty map for a window of w x h pixels under the clip matrix (projection x
    // modelview, column-major).
    void begin(const float* clip, int w, int h);
    // A flat convex quad (corners in drawing order) drawn opaque, depth-tested and written, and
    // facing the eye.  Quads reaching the eye's plane are left out.
    void add_quad(const float corner[4][3]);
    // True only when the box (axis-aligned corners lo and hi) lies behind the map wherever it
    // could show; false for a box reaching the eye's plane.
    bool hidden(const float* lo, const float* hi) const;
    // The same for a flat quad (corners in any order): its outline and its nearest point are its
    // corners'.
    bool hidden_quad(const float corner[4][3]) const;
    // False when no quad within the box could cover a tile (add_quad would pass over each of
    // them): the box lies in front of the eye's plane and shows too small in the window.
    bool may_cover(const float* lo, const float* hi) const;

private:
    bool project(const float* p, float* x, float* y, float* inv_w) const;
    // Whether the points lie behind the map at every tile their outline could reach.
    bool points_hidden(const float (*p)[3], int n) const;
    float clip_[16] = {};
    int w_ = 0, h_ = 0, tw_ = 0, th_ = 0;
    // per tile the least 1 / depth of the surfaces that cover it whole (0: not covered), and the
    // pixel centres covered so far by others with the least 1 / depth over them
    std::vector<float> near_;
    std::vector<unsigned long long> part_mask_;
    std::vector<float> part_near_;
    std::vector<unsigned long long> outside_;  // per tile the pixels beyond the window's edge
    int outside_w_ = -1, outside_h_ = -1;
};
