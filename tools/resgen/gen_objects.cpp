// Scenery objects: the building files of the "objects" folder that the automatic city, the monorail
// and the mission files name, and their textures "t_objects:<word>" (sides, roofs and night windows),
// plus the lander texture.
//
// An object file is plain text: sections one after another, each starting with its kind on a line
// of its own (1 point, 2 line, 4 or 8 strip).  A strip gives its top and bottom cap flags, three
// texture words (side, cap, night; "0" none), then ring 0 and ring 1 of n vertices.  Rings run
// east -> south -> west -> north around the outline (clockwise on a north-up map), so the faces
// point outward.
#include "resgen.h"
#include "texel_paint.h"
#include "world_noise.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace resgen {
namespace {

// Coordinates are metres: x grows to the east, y is up and z grows to the south, so a smaller z is
// further north.
struct V3 {
    float x, y, z;
};

// Builds the text of one object file in s. The drawing methods append whole sections in call order
// and nothing is reordered or checked later, so s can be written out as it stands once the
// building function returns.
struct ObjFile {
    std::string s;
    // Puts a space before the number, so consecutive calls stay separated. Two decimals keep
    // centimetres: 38 * sin(3.14), about 0.0605, is written as 0.06.
    void num(float v) {
        char b[32];
        snprintf(b, sizeof b, " %.2f", double(v));
        s += b;
    }
    // The two rings must have the same number of vertices and the same corner order, since vertex
    // i of r1 stands over vertex i of r0; neither is checked. The texture words must not be empty
    // or hold spaces, because spaces separate them in the file.
    void strip(const std::vector<V3>& r0, const std::vector<V3>& r1, bool top, bool bottom, const char* side,
               const char* cap, const char* night) {
        // The vertex count doubles as the section's kind, so only rings of 4 or 8 give a valid
        // strip; a ring of 1 or 2 would announce a point or a line instead.
        s += std::to_string(r0.size()) + "\tstrip\n";
        s += std::string(top ? "1" : "0") + " " + (bottom ? "1" : "0") + "\n";
        s += std::string(side) + " " + cap + " " + night + "\n";
        // Walks pointers to the two rings, which avoids copying the vectors; ring 0 has to come
        // out first.
        for (const auto* r : {&r0, &r1}) {
            for (const V3& v : *r) {
                num(v.x);
                num(v.y);
                num(v.z);
                s += "\n";
            }
        }
    }
    // Box x0..x1, z0..z1 (x0 < x1, z0 < z1), y0..y1; ring corners north-west, north-east,
    // south-east, south-west.
    void box(float x0, float z0, float x1, float z1, float y0, float y1, const char* side, const char* cap,
             const char* night = "0", bool top = true, bool bottom = false) {
        // Swapping x0 with x1, or z0 with z1, mirrors the ring and turns the outline
        // anticlockwise, so the faces would point inward. By default the underside is left out;
        // slabs that can be seen from below pass bottom = true.
        strip({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
              {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, top, bottom, side, cap, night);
    }
    // Box with a broken top: each top corner at its own height.
    void broken(float x0, float z0, float x1, float z1, float y0, const float yt[4], const char* side, const char* cap,
                const char* night = "0") {
        // yt follows the ring order: north-west, north-east, south-east, south-west. With {48, 30,
        // 52, 41} the north-west corner stands at 48 and the south-east one at 52. The base stays
        // level at y0, so a piece with a tilted underside has to call strip() directly.
        strip({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
              {{x0, yt[0], z0}, {x1, yt[1], z0}, {x1, yt[2], z1}, {x0, yt[3], z1}}, true, false, side, cap, night);
    }
    // Eight-sided tube about (cx, cz) from radius r0 at y0 to r1 at y1.
    void cyl(float cx, float cz, float r0, float y0, float r1, float y1, const char* side, const char* cap,
             const char* night = "0", bool top = true, bool bottom = false) {
        std::vector<V3> a, b;
        for (int k = 0; k < 8; ++k) {
            // The half step of 22.5 degrees puts flat faces, not corners, toward east, south, west
            // and north. A face lies at r * cos(22.5), so a radius of 55 reaches only about 50.8 m
            // along the axes. Both rings use the same angle, which keeps the sides untwisted.
            float ang = (k * 45.f + 22.5f) * 3.14159265f / 180.f;  // east, then toward south (+z)
            a.push_back({cx + r0 * std::cos(ang), y0, cz + r0 * std::sin(ang)});
            b.push_back({cx + r1 * std::cos(ang), y1, cz + r1 * std::sin(ang)});
        }
        strip(a, b, top, bottom, side, cap, night);
    }
    // Colour comes first, as fractions of 1, then the position, all six numbers on one line.
    void point(float r, float g, float b, float x, float y, float z) {
        s += "1\tlight\n";
        num(r);
        num(g);
        num(b);
        num(x);
        num(y);
        num(z);
        s += "\n";
    }
    // Nine numbers on one line: the colour, then both end points.
    void line(float r, float g, float b, V3 p, V3 q) {
        s += "2\tline\n";
        num(r);
        num(g);
        num(b);
        num(p.x);
        num(p.y);
        num(p.z);
        num(q.x);
        num(q.y);
        num(q.z);
        s += "\n";
    }
    // One red light over each corner of a rectangle. The callers pass a y one metre above their
    // roof, such as 63 over a roof at 62, so that the lights stand clear of the cap.
    void roof_lights(float x0, float z0, float x1, float z1, float y) {
        point(1, 0.1f, 0.1f, x0, y, z0);
        point(1, 0.1f, 0.1f, x1, y, z0);
        point(1, 0.1f, 0.1f, x1, y, z1);
        point(1, 0.1f, 0.1f, x0, y, z1);
    }
};

// ---------------------------------------------------------------------------------------------
// The buildings.

ObjFile vaskor() {
    // The stacked tubes share their heights: each starts where the one below ends (36, 250, 272,
    // 300). Changing one height means changing its neighbour and the lights, which sit one metre
    // above the tops at 272, 300 and 380.
    ObjFile o;
    o.cyl(0, 0, 48, 0, 40, 36, "tower_base", "roof_metal", "win_night");
    o.cyl(0, 0, 30, 36, 26, 250, "tower_wall", "roof_metal", "tower_night");
    o.cyl(0, 0, 38, 250, 38, 272, "steel_wall", "roof_metal", "win_night2");
    o.cyl(0, 0, 20, 272, 10, 300, "steel_wall", "roof_metal");
    o.cyl(0, 0, 4, 300, 0.6f, 380, "steel_wall", "roof_metal");
    for (int k = 0; k < 4; ++k) {
        // Quarter turns: k = 0 gives the pier to the east, x 38..50 and z -6..6, and k = 1 the one
        // to the south. The piers are square, so moving their centre is enough and no rotation is
        // needed.
        float a = k * 1.5707963f;
        o.box(-6 + 44 * std::cos(a), -6 + 44 * std::sin(a), 6 + 44 * std::cos(a), 6 + 44 * std::sin(a), 0, 60,
              "conc_wall", "roof_tar");
    }
    o.point(1, 0.2f, 0.2f, 0, 381, 0);
    o.point(1, 1, 1, 0, 301, 0);
    for (int k = 0; k < 8; ++k) o.point(1, 0.3f, 0.2f, 38 * std::cos(k * 0.785f), 273, 38 * std::sin(k * 0.785f));
    return o;
}

ObjFile block1() {
    ObjFile o;
    o.box(-60, -40, 60, 40, 0, 62, "conc_wall", "roof_tar", "win_night");
    o.box(-20, -15, 15, 15, 62, 70, "steel_wall", "roof_metal");
    o.roof_lights(-60, -40, 60, 40, 63);
    return o;
}

ObjFile block2() {
    // Two towers stand on a podium whose roof at 22 is their base. The mast rises from the roof of
    // the taller one, at 152, and the corner lights mark the lower one.
    ObjFile o;
    o.box(-75, -70, 75, 70, 0, 22, "brick_wall", "roof_tar", "win_night2");
    o.box(-62, -55, -12, -5, 22, 112, "glass_wall", "roof_metal", "win_night");
    o.box(8, 5, 62, 58, 22, 152, "glass_wall", "roof_metal", "win_night");
    o.line(0.8f, 0.8f, 0.8f, {35, 152, 31}, {35, 190, 31});
    o.point(1, 0.1f, 0.1f, 35, 191, 31);
    o.roof_lights(-62, -55, -12, -5, 113);
    return o;
}

ObjFile block3() {
    // Each tier starts at the top of the tier below and is narrower, so the lower roofs stay
    // visible as terraces.
    ObjFile o;
    o.box(-72, -72, 72, 72, 0, 30, "conc_wall", "roof_tar", "win_night2");
    o.box(-52, -52, 52, 52, 30, 62, "conc_wall", "roof_tar", "win_night");
    o.box(-34, -34, 34, 34, 62, 100, "glass_wall", "roof_metal", "win_night");
    o.box(-16, -16, 16, 16, 100, 134, "steel_wall", "roof_metal");
    o.point(1, 1, 1, 0, 135, 0);
    return o;
}

ObjFile circle() {
    ObjFile o;
    o.cyl(0, 0, 55, 0, 55, 14, "conc_wall", "roof_tar", "win_night2");
    o.cyl(0, 0, 44, 14, 44, 96, "glass_wall", "roof_metal", "win_night");
    o.cyl(0, 0, 30, 96, 24, 108, "steel_wall", "roof_metal");
    // 0.785 is about 45 degrees and 0.39 about half of that, which sets the lights over the
    // corners of the glass drum; cyl() places its first corner at 22.5 degrees.
    for (int k = 0; k < 8; ++k)
        o.point(0.3f, 0.6f, 1, 44 * std::cos(k * 0.785f + 0.39f), 97, 44 * std::sin(k * 0.785f + 0.39f));
    return o;
}

ObjFile table(float leg_h, float slab, float topbox) {
    // Shared by "table" and "tabletall", which differ in leg height and top box. With (40, 14, 18)
    // the slab spans 40..54, the box ends at 72 and the slab's corner lights stand at 55.
    ObjFile o;
    const float L = 52;
    // Both signs step from -1 to 1, giving four legs. They are centred 52 m out and 7 m to a side,
    // so their outer faces at 59 stay 9 m inside the slab's edge at 68.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            o.box(sx * L - 7, sz * L - 7, sx * L + 7, sz * L + 7, 0, leg_h, "pylon_conc", "roof_tar");
    o.box(-68, -68, 68, 68, leg_h, leg_h + slab, "steel_wall", "roof_tar", "win_night2", true, true);
    // A topbox of zero or less leaves the slab bare, instead of writing a box without height.
    if (topbox > 0)
        o.box(-40, -30, 40, 30, leg_h + slab, leg_h + slab + topbox, "glass_wall", "roof_metal", "win_night");
    o.roof_lights(-68, -68, 68, 68, leg_h + slab + 1);
    return o;
}

ObjFile platforms1() {
    // One core carries three slabs, 36 m apart in height and shifted to different sides. They hang
    // free, so they need their bottom caps as well.
    ObjFile o;
    o.box(-14, -14, 14, 14, 0, 130, "conc_wall", "roof_metal", "win_night");
    o.box(-70, -40, 20, 40, 30, 44, "steel_wall", "roof_tar", "win_night2", true, true);
    o.box(-20, -60, 70, 20, 66, 80, "steel_wall", "roof_tar", "win_night2", true, true);
    o.box(-50, -10, 40, 65, 102, 116, "steel_wall", "roof_tar", "win_night2", true, true);
    o.point(1, 0.1f, 0.1f, 0, 131, 0);
    return o;
}

ObjFile platforms2() {
    ObjFile o;
    o.cyl(0, 0, 16, 0, 16, 140, "conc_wall", "roof_metal", "win_night");
    o.cyl(0, 0, 60, 40, 60, 50, "steel_wall", "roof_tar", "win_night2", true, true);
    o.cyl(0, 0, 48, 80, 48, 90, "steel_wall", "roof_tar", "win_night2", true, true);
    o.cyl(0, 0, 36, 118, 36, 126, "steel_wall", "roof_tar", "0", true, true);
    o.point(1, 1, 0.6f, 0, 141, 0);
    return o;
}

ObjFile suspended() {
    ObjFile o;
    o.box(-98, -9, -80, 9, 0, 130, "pylon_conc", "roof_metal");
    o.box(80, -9, 98, 9, 0, 130, "pylon_conc", "roof_metal");
    o.box(-70, -26, 70, 26, 62, 104, "glass_wall", "roof_metal", "win_night", true, true);
    // s mirrors the east pylon to the west. The cables run from the middle of the pylon top (89,
    // 130) to the two near upper corners of the hanging body (70, 104, at z -26 and 26), so moving
    // either box means moving these ends.
    for (int s = -1; s <= 1; s += 2) {
        o.line(0.6f, 0.6f, 0.6f, {s * 89.f, 130, 0}, {s * 70.f, 104, -26});
        o.line(0.6f, 0.6f, 0.6f, {s * 89.f, 130, 0}, {s * 70.f, 104, 26});
        o.point(1, 0.1f, 0.1f, s * 89.f, 131, 0);
    }
    return o;
}

ObjFile boookends() {
    ObjFile o;
    o.box(-98, -50, -74, 50, 0, 150, "conc_wall", "roof_tar", "win_night");
    o.box(74, -50, 98, 50, 0, 150, "conc_wall", "roof_tar", "win_night");
    // The bridge spans exactly between the inner faces of the two slabs at -74 and 74, and shows
    // its underside, hence the bottom cap.
    o.box(-74, -20, 74, 20, 70, 92, "glass_wall", "roof_metal", "win_night2", true, true);
    o.roof_lights(-98, -50, -74, 50, 151);
    o.roof_lights(74, -50, 98, 50, 151);
    return o;
}

// The monorail: pylons and beams 4 cells (200 m) apart, 50 m above the line's start block.
ObjFile monopylon() {
    // The head overlaps the shaft from 80 to 84 and ends at 86. That height is shared: the beam of
    // monotrack() starts there and the deck of station() ends there, so the three must change
    // together.
    ObjFile o;
    o.box(-4, -4, 4, 4, 0, 84, "pylon_conc", "roof_tar");
    o.box(-9, -5, 9, 5, 80, 86, "pylon_conc", "roof_tar", "0", true, true);
    return o;
}
ObjFile monotrack() {
    ObjFile o;
    // The beam is 200 m long, the full distance between pylons, so neighbouring beams meet end to
    // end. It runs along z when unrotated.
    o.box(-3, -100, 3, 100, 86, 92, "rail_beam", "rail_beam", "0", true, true);
    o.point(0.2f, 1, 0.3f, 0, 92.5f, 0);
    return o;
}
ObjFile station() {
    ObjFile o;
    // Columns at z = -60, -20, 20 and 60, each 8 m thick, ending at the underside of the deck.
    for (int z = -60; z <= 60; z += 40) o.box(-16, z - 4.f, 16, z + 4.f, 0, 82, "pylon_conc", "roof_tar");
    o.box(-26, -75, 26, 75, 82, 86, "conc_wall", "roof_tar", "0", true, true);
    // The side walls leave x -14..14 open between deck and roof, which lets the beam, 6 m wide and
    // 86..92 high, pass through the hall.
    o.box(-24, -70, -14, 70, 86, 104, "station_wall", "roof_metal", "win_night");
    o.box(14, -70, 24, 70, 86, 104, "station_wall", "roof_metal", "win_night");
    o.box(-26, -75, 26, 75, 104, 110, "steel_wall", "roof_metal", "0", true, true);
    o.roof_lights(-26, -75, 26, 75, 111);
    return o;
}

// Ruins.
ObjFile block1_des() {
    ObjFile o;
    // The two halves fill the footprint of block1() and meet at x = 0 with different heights: 30
    // against 22 at the north end, 52 against 28 at the south. That leaves a jagged step along the
    // joint.
    const float a[4] = {48, 30, 52, 41}, b[4] = {22, 35, 12, 28};
    o.broken(-60, -40, 0, 40, 0, a, "ruin_wall", "ruin_cap", "win_night2");
    o.broken(0, -40, 60, 40, 0, b, "ruin_wall", "ruin_cap");
    o.box(10, 45, 55, 60, 0, 8, "ruin_wall", "ruin_cap");
    return o;
}
ObjFile block2_des() {
    ObjFile o;
    o.box(-75, -70, 75, 70, 0, 18, "ruin_wall", "ruin_cap");
    const float t[4] = {84, 58, 96, 70};
    // The broken towers keep the footprints they have in block2(), but start from a lower podium,
    // at 18 instead of 22.
    o.broken(8, 5, 62, 58, 18, t, "ruin_wall", "ruin_cap", "win_night2");
    const float u[4] = {40, 26, 32, 44};
    o.broken(-62, -55, -12, -5, 18, u, "ruin_wall", "ruin_cap");
    o.strip({{-70, 0, 20}, {-20, 0, 20}, {-20, 0, 60}, {-70, 0, 60}},
            {{-70, 14, 20}, {-20, 4, 20}, {-20, 4, 60}, {-70, 14, 60}}, true, false, "ruin_wall", "ruin_cap", "0");
    return o;
}
ObjFile seven_des() {
    ObjFile o;
    o.box(30, -15, 55, 15, 0, 110, "ruin_wall", "ruin_cap", "win_night2");
    // The top falls from 110 on the north side to 96 on the south. The arm meets the standing
    // block at x = 30, where its north edge is level with that block's roof.
    const float t[4] = {110, 110, 96, 96};
    o.broken(-50, -15, 30, 15, 84, t, "ruin_wall", "ruin_cap");
    const float f[4] = {16, 6, 10, 20};
    o.broken(-60, 20, -10, 45, 0, f, "ruin_wall", "ruin_cap");
    return o;
}
ObjFile tabletall_des() {
    ObjFile o;
    const float L = 52;
    // The legs stand where table() puts them, broken to 100, 100, 62 and 24 in ring order from the
    // north-west.
    o.box(-L - 7, -L - 7, -L + 7, -L + 7, 0, 100, "pylon_conc", "ruin_cap");
    o.box(L - 7, -L - 7, L + 7, -L + 7, 0, 100, "pylon_conc", "ruin_cap");
    o.box(L - 7, L - 7, L + 7, L + 7, 0, 62, "pylon_conc", "ruin_cap");
    o.box(-L - 7, L - 7, -L + 7, L + 7, 0, 24, "pylon_conc", "ruin_cap");
    // The fallen slab dips to the south-west: its underside is at 85 along the north edge, 50 at
    // the south-east and 8 at the south-west. Both rings tilt, which broken() can't express, so
    // the strip is written by hand in the same corner order.
    o.strip({{-68, 85, -68}, {68, 85, -68}, {68, 50, 68}, {-68, 8, 68}},
            {{-68, 100, -68}, {68, 100, -68}, {68, 64, 68}, {-68, 22, 68}}, true, true, "ruin_wall", "ruin_cap", "0");
    return o;
}
ObjFile block3_des() {
    ObjFile o;
    o.box(-72, -72, 72, 72, 0, 28, "ruin_wall", "ruin_cap");
    const float t[4] = {58, 40, 62, 34};
    o.broken(-52, -52, 52, 52, 28, t, "ruin_wall", "ruin_cap", "win_night2");
    const float u[4] = {84, 70, 66, 78};
    o.broken(-34, -34, 10, 20, 40, u, "ruin_wall", "ruin_cap");
    return o;
}
ObjFile tablewide_des() {
    ObjFile o;
    for (int sx = -1; sx <= 1; sx += 2) {
        o.box(sx * 80.f - 8, -48, sx * 80.f + 8, -32, 0, 40, "pylon_conc", "ruin_cap");
        // Only the south-east leg is short, 14 instead of 40; the slab below follows it by
        // dropping that corner.
        o.box(sx * 80.f - 8, 32, sx * 80.f + 8, 48, 0, sx < 0 ? 40.f : 14.f, "pylon_conc", "ruin_cap");
    }
    // Top and bottom fall together at the south-east corner, from 40..52 to 12..24, so the slab
    // stays 12 m thick.
    o.strip({{-95, 40, -55}, {95, 40, -55}, {95, 12, 55}, {-95, 40, 55}},
            {{-95, 52, -55}, {95, 52, -55}, {95, 24, 55}, {-95, 52, 55}}, true, true, "ruin_wall", "ruin_cap", "0");
    return o;
}

// ---------------------------------------------------------------------------------------------
// Textures, 256 x 256 (one repeat covers 50 m of wall).

using wn::Rgb;

// floors and cols divide the sheet into cells, and win_w and win_h are fractions of one cell.
// Whole counts let the pattern repeat without a cut window: 12 floors over 50 m make storeys of
// about 4.2 m.
Image window_wall(Rgb wall, Rgb glass, int floors, int cols, float win_w, float win_h, uint32_t seed, bool ruined) {
    const int S = 256;
    return paint(S, S, [&](float u, float v) {
        float fu = std::fmod(u * cols, 1.f), fv = std::fmod(v * floors, 1.f);
        // The pane is centred slightly off the middle, at 0.55 of the storey. night_windows() uses
        // the same centre, which is what lets its lit panes fall on these windows when the grid
        // and sizes agree.
        bool win = std::fabs(fu - 0.5f) < win_w * 0.5f && std::fabs(fv - 0.55f) < win_h * 0.5f;
        float n = wn::tile_fbm(u, v, 8, seed, 3);
        Rgb c;
        if (win) {
            // The brightness climbs with fv across the pane, and the hash takes whole cell
            // numbers, so a pane gets one offset throughout instead of speckles.
            float refl = 0.7f + 0.5f * (fv - 0.3f) + 0.2f * wn::hashf(int(u * cols), int(v * floors), seed);
            c = wn::scale(glass, refl);
        } else {
            c = wn::scale(wall, 0.85f + 0.3f * n);
            // A thin dark line at the start of every storey, about one texel with 12 floors.
            if (fv < 0.06f) c = wn::scale(c, 0.75f);
        }
        if (ruined) {
            // The offset seed makes the burnt patches independent of the wall's grain. Noise below
            // 0.45 leaves the colour alone; above 0.7 it keeps only 30 percent.
            float burn = wn::smoothstep(0.45f, 0.7f, wn::tile_fbm(u, v, 4, seed + 9, 4));
            c = wn::scale(c, 1.f - 0.7f * burn);
            // Comes after the burning so that a lost pane is plain near-black whatever the patch
            // around it. The choice is made per cell, so the whole pane goes.
            if (win && wn::hashf(int(u * cols), int(v * floors), seed + 3) > 0.5f) c = {12, 10, 10};
        }
        return c;
    });
}

// Black except for the lit panes. To lie over the windows of a wall texture, the sheet needs that
// wall's floors, cols and window sizes; lit is the threshold that decides how many panes glow.
Image night_windows(int floors, int cols, float win_w, float win_h, float lit, uint32_t seed) {
    const int S = 256;
    return paint(S, S, [&](float u, float v) {
        int cu = int(u * cols), cv = int(v * floors);
        float fu = u * cols - cu, fv = v * floors - cv;
        bool win = std::fabs(fu - 0.5f) < win_w * 0.5f && std::fabs(fv - 0.55f) < win_h * 0.5f;
        // The cell's hash decides for the pane as a whole. Colour and brightness below use seed +
        // 1 and seed + 2, so they don't depend on how narrowly a pane passed this test.
        if (!win || wn::hashf(cu, cv, seed) > lit) return Rgb{0, 0, 0};
        float t = wn::hashf(cu, cv, seed + 1);
        // The hash picks warm white below 0.6, cool white from there to 0.85 and amber above.
        Rgb c = t < 0.6f ? Rgb{255, 220, 150} : t < 0.85f ? Rgb{230, 240, 255} : Rgb{255, 180, 90};
        c = wn::scale(c, 0.75f + 0.25f * wn::hashf(cu, cv, seed + 2));
        return c;
    });
}

Image panel_texture(Rgb base, int panels, uint32_t seed, float stripe) {
    const int S = 256;
    return paint(S, S, [&](float u, float v) {
        float fu = std::fmod(u * panels, 1.f), fv = std::fmod(v * panels, 1.f);
        float n = wn::tile_fbm(u, v, 8, seed, 4);
        float k = 0.8f + 0.3f * n + 0.1f * wn::hashf(int(u * panels), int(v * panels), seed);
        // Grooves along two sides of a panel are enough, since the next panel supplies the other
        // two, also across the sheet's edge.
        if (fu < 0.03f || fv < 0.03f) k *= 0.65f;
        Rgb c = wn::scale(base, k);
        // stripe is half the band's height: 0.06 covers v 0.44..0.56, and 0 leaves it out. The
        // band replaces the shaded colour, grooves included. Its 16 blocks are an even number, so
        // the two colours still alternate where the sheet repeats.
        if (stripe > 0 && std::fabs(v - 0.5f) < stripe) c = (int(u * 16) % 2) ? Rgb{220, 180, 40} : Rgb{40, 40, 40};
        return c;
    });
}

Image roof_texture(Rgb base, uint32_t seed, bool ruined) {
    const int S = 256;
    return paint(S, S, [&](float u, float v) {
        float n = wn::tile_fbm(u, v, 6, seed, 5);
        float k = 0.75f + 0.4f * n;
        // Distance to the nearest edge of the sheet; the test below brightens a rim of about 10
        // texels.
        float edge = std::min({u, v, 1 - u, 1 - v});
        if (edge < 0.04f) k *= 1.2f;
        // Dark squares in the middle of a 4 x 4 grid, roughly 8 texels wide; ruined roofs go
        // without them.
        if (!ruined && std::fabs(std::fmod(u * 4, 1.f) - 0.5f) < 0.06f &&
            std::fabs(std::fmod(v * 4, 1.f) - 0.5f) < 0.06f)
            k *= 0.6f;
        // Soot takes away up to 60 percent, in larger patches than the grain because of the
        // coarser noise.
        if (ruined) k *= 1.f - 0.6f * wn::smoothstep(0.5f, 0.7f, wn::tile_fbm(u, v, 3, seed + 4, 4));
        Rgb c = wn::scale(base, k);
        return c;
    });
}

// The lander sheet, laid out for the lander model: s runs along each piece, t around it.
//   s 0..0.5,  t 0.5..1  nose (tip at s 0), t 1 on the bay side
//   s 0..0.25, t 0..0.5  hull, tail at s 0.25, with the base disc on its last column
//   s 0.25..0.5, t 0..0.5  wings (root at s 0.25, chord along t)
//   s 0.5..0.75, t 0..0.5  forward fins
//   s 0.75..1, t 0..0.5  the open bay inside
//   s 0.5..1,  t 0.5..1  boosters (nose cone at s 0.5, nozzle at s 1)
Image lander_texture() {
    const int S = 256;
    Image img(S, S);
    const Rgb hull{222, 224, 228}, tile{44, 46, 52}, red{186, 36, 30}, blue{32, 62, 150}, soot{58, 54, 50};
    // Every texel starts as shaded hull paint, and then the branch for its region paints over it.
    // Within a branch the later tests win, so their order decides which marking covers which.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Samples the middle of the texel, so the borders at 0.25, 0.5 and 0.75 fall between
            // columns and no texel belongs to two regions.
            const float u = (x + 0.5f) / S, v = (y + 0.5f) / S;
            const float n = wn::tile_fbm(u, v, 8, 901, 4);
            Rgb c = wn::scale(hull, 0.9f + 0.15f * n);
            if (v >= 0.5f && u < 0.5f) {   // nose
                // Rescales the piece's own part of the sheet to 0..1, so the bands are given as
                // fractions of its length: the red one at 0.77..0.83 takes roughly columns 99 to
                // 105.
                const float a = u / 0.5f;  // 0 tip .. 1 shoulder
                if (a < 0.06f) c = tile;
                else if (std::fabs(a - 0.8f) < 0.03f) c = red;
                else if (std::fabs(a - 0.87f) < 0.012f) c = blue;
                if (std::fmod(a * 9, 1.f) < 0.04f) c = wn::scale(c, 0.8f);
                // Painted after the bands and seams so that the tiles cover them; the tip is left
                // out because it already has the tile colour.
                if (v < 0.56f && a > 0.1f) c = wn::scale(tile, 1 + 0.3f * n);  // heat tiles on the back
            } else if (v >= 0.5f) {                                            // boosters
                const float a = (u - 0.5f) / 0.5f;                             // 0 nose cone .. 1 nozzle
                if (a < 0.12f) c = red;
                else if (a > 0.9f) c = wn::scale(soot, 0.8f + 0.4f * n);
                else if (std::fabs(a - 0.5f) < 0.02f) c = tile;
                // Multiplies the colour chosen above, so the seams also show on the red cone and
                // the soot.
                if (std::fmod(a * 12, 1.f) < 0.05f) c = wn::scale(c, 0.8f);
            } else if (u < 0.25f) {         // hull and base
                const float a = u / 0.25f;  // 0 waist .. 1 tail
                if (std::fabs(a - 0.3f) < 0.04f) c = blue;
                if (std::fabs(a - 0.38f) < 0.015f) c = red;
                if (v < 0.08f) c = wn::scale(tile, 1 + 0.3f * n);  // tiles on the back
                if (std::fmod(v * 16, 1.f) < 0.05f || std::fmod(a * 10, 1.f) < 0.04f) c = wn::scale(c, 0.82f);
                // Has to stay last in this branch: it covers the markings, tiles and seams on the
                // final four columns, including the one the base disc uses.
                if (a > 0.93f) c = wn::scale(soot, 0.7f + 0.5f * n);  // scorched tail
            } else if (u < 0.75f) {                                   // wings and fins
                const bool wing = u < 0.5f;
                // Wings and fins share this branch; subtracting each one's own root gives span 0
                // there. On a wing, u = 0.425 gives span 0.7, the middle of the red stripe. Only
                // wings carry stripes, and these stop short of the tiles at both edges.
                const float span = (u - (wing ? 0.25f : 0.5f)) / 0.25f, chord = v / 0.5f;
                if (chord < 0.08f) c = wn::scale(tile, 1.1f);             // leading edge
                if (chord > 0.85f) c = wn::scale(tile, 0.9f + 0.3f * n);  // trailing tiles
                if (wing && std::fabs(span - 0.7f) < 0.05f && chord > 0.2f && chord < 0.8f) c = red;
                if (wing && std::fabs(span - 0.79f) < 0.02f && chord > 0.2f && chord < 0.8f) c = blue;
                if (std::fmod(span * 6, 1.f) < 0.04f) c = wn::scale(c, 0.85f);
            } else {  // the bay inside: ribs and work lights
                const float a = (u - 0.75f) / 0.25f;
                // Replaces the hull paint completely. The rib test that follows darkens one column
                // in eight.
                c = wn::scale({120, 124, 130}, 0.75f + 0.3f * n);
                if (std::fmod(a * 8, 1.f) < 0.12f) c = wn::scale(c, 0.6f);
                if (std::fmod(a * 8, 1.f) > 0.5f && std::fmod(a * 8, 1.f) < 0.56f && std::fabs(v - 0.25f) < 0.2f)
                    c = {250, 230, 160};
            }
            img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
        }
    return img;
}

// Writes the object files first and then their textures. The two halves are tied together only by
// name: a texture word used in a strip needs a sheet of the same name below.
void gen_objects(const std::string& root) {
    const std::string od = root + "/objects/";
    struct Named {
        const char* name;
        ObjFile f;
    };
    // The names are what mission lines refer to, so their spelling and case must stay: the outpost
    // lists of the planets use "Vaskor" and "block4", for example, and "block4" is the station.
    const Named files[] = {
        {"Vaskor", vaskor()},
        {"block1", block1()},
        {"block2", block2()},
        {"block3", block3()},
        {"circle", circle()},
        {"table", table(40, 14, 18)},
        {"tabletall", table(100, 14, 26)},
        {"platforms1", platforms1()},
        {"platforms2", platforms2()},
        {"suspended", suspended()},
        {"boookends", boookends()},
        {"block4", station()},
        {"monopylon2", monopylon()},
        {"monotrack2", monotrack()},
        {"block1_des", block1_des()},
        {"block2_des", block2_des()},
        {"seven_des", seven_des()},
        {"tabletall_des", tabletall_des()},
        {"block3_des", block3_des()},
        {"tablewide_des", tablewide_des()},
    };
    // Object files have no extension; the name alone is the file name.
    for (const Named& n : files) write_text(od + n.name, n.f.s);

    const std::string td = root + "/bitmaps/t_objects/";
    // The sheets get different seeds, so their grain doesn't match where two materials meet.
    write_bmp24(td + "conc_wall.BMP", window_wall({170, 166, 158}, {60, 80, 100}, 12, 10, 0.6f, 0.5f, 1, false));
    write_bmp24(td + "glass_wall.BMP", window_wall({70, 90, 110}, {90, 130, 170}, 12, 16, 0.9f, 0.8f, 2, false));
    write_bmp24(td + "brick_wall.BMP", window_wall({150, 90, 70}, {50, 60, 70}, 10, 8, 0.5f, 0.5f, 3, false));
    write_bmp24(td + "tower_wall.BMP", window_wall({120, 126, 140}, {70, 110, 160}, 14, 20, 0.8f, 0.7f, 4, false));
    write_bmp24(td + "tower_base.BMP", window_wall({150, 150, 156}, {50, 70, 90}, 6, 8, 0.7f, 0.55f, 5, false));
    write_bmp24(td + "station_wall.BMP", window_wall({190, 190, 196}, {80, 110, 140}, 4, 12, 0.8f, 0.6f, 6, false));
    write_bmp24(td + "ruin_wall.BMP", window_wall({130, 124, 116}, {40, 45, 50}, 12, 10, 0.6f, 0.5f, 7, true));
    // The grid and window sizes repeat those of conc_wall; win_night2 repeats brick_wall and
    // tower_night repeats tower_wall. Change such a pair together, or the lights slide off the
    // windows.
    write_bmp24(td + "win_night.BMP", night_windows(12, 10, 0.6f, 0.5f, 0.45f, 11));
    write_bmp24(td + "win_night2.BMP", night_windows(10, 8, 0.5f, 0.5f, 0.3f, 12));
    write_bmp24(td + "tower_night.BMP", night_windows(14, 20, 0.8f, 0.7f, 0.55f, 13));
    write_bmp24(td + "steel_wall.BMP", panel_texture({120, 126, 132}, 6, 21, 0));
    write_bmp24(td + "pylon_conc.BMP", panel_texture({160, 156, 150}, 2, 22, 0));
    write_bmp24(td + "rail_beam.BMP", panel_texture({110, 112, 118}, 4, 23, 0.06f));
    write_bmp24(td + "roof_tar.BMP", roof_texture({70, 70, 72}, 31, false));
    write_bmp24(td + "roof_metal.BMP", roof_texture({120, 124, 130}, 32, false));
    write_bmp24(td + "ruin_cap.BMP", roof_texture({90, 84, 78}, 33, true));
    write_bmp24(td + "lander.BMP", lander_texture());
}

}  // namespace

RESGEN_REGISTER(objects, 41, gen_objects);

}  // namespace resgen
