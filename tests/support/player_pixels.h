// What a walk-through sees of the picture: the back buffer read into memory, and a few measures
// of it (the view rectangle, the colours a drawn scene has, the colour round a point).
#pragma once
#include <cstddef>
#include <vector>

namespace quicktest {

// A window picture, rows from the bottom, three bytes a pixel.
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

// The whole back buffer, read before anything else lands on it; with QUARRANT_SHOTS set to a
// folder and a name given, the picture is also left there as <name>.png.
Pixels read_back(const char* name);

// The 3-D view rectangle in window pixels.
void view_rect(int* x1, int* y1, int* x2, int* y2);

// Distinct colours in the view rectangle, counted on a coarse grid: a drawn scene has many.
int distinct_colours(const Pixels& p);

// A camera feed (the title screen's live feed, the Quick Game preview) shows a scene: more than a
// dozen colours in its view.  The feed's static darkens the whole picture for a tenth of a second
// or so now and then, on a night planet down to half a dozen colours; a walk-through waits for a
// picture that shows the scene instead of judging the first one it draws.
inline bool feed_shows_scene(const Pixels& p) { return distinct_colours(p) > 12; }

// Mean colour (0..255) of a 7 x 7 block round a window pixel; what lies outside the picture is
// left out.
void block_colour(const Pixels& p, int x, int y, float* c);

// Where the world shows through the cockpit: drawn with world_blanked as the frame's probe
// (plot_scn_probe), the picture is magenta wherever the sky, the terrain, the scenery and the
// clouds are not covered by what is drawn after them (the machines, the shots, the cockpit's
// displays and texts).
extern const unsigned char WORLD_MASK[3];
void world_blanked(int layer);
// The world shows in the whole block of radius r round (x, y) of such a picture.
bool world_open(const Pixels& mask, int x, int y, int r);

}  // namespace quicktest
