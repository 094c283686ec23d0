#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ataw_fixture.h"
#include "setup/ataw_geometry.h"
#include "records/catalogue.h"

namespace {

struct v3 {
    double x, y, z;
};
v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
v3 cross(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(v3 a) { return std::sqrt(dot(a, a)); }

v3 corner(const ata2_struct& s, int i, int c) { return {s.xyzG[i][c][0], s.xyzG[i][c][1], s.xyzG[i][c][2]}; }
v3 centre(const ata2_struct& s, int i) {
    v3 m{0, 0, 0};
    for (int c = 0; c < 4; c++) m = m + corner(s, i, c);
    return {m.x / 4, m.y / 4, m.z / 4};
}
// Twice the area vector of the quad (Newell).  Corners that run clockwise seen from outside give
// an area vector that points inward, so "outward" below is the negated area vector.
v3 outward(const ata2_struct& s, int i) {
    v3 n{0, 0, 0};
    for (int c = 0; c < 4; c++) n = n + cross(corner(s, i, c), corner(s, i, (c + 1) % 4));
    return {-n.x, -n.y, -n.z};
}
v3 centroid(const ata2_struct& s, int from, int to) {
    v3 m{0, 0, 0};
    for (int i = from; i < to; i++) m = m + centre(s, i);
    const double n = to - from;
    return {m.x / n, m.y / n, m.z / n};
}
bool flat(const ata2_struct& s, int from, int to) {
    const v3 n0 = outward(s, from);
    for (int i = from + 1; i < to; i++) {
        const v3 n = outward(s, i);
        if (len(cross(n0, n)) > 1e-6 * len(n0) * len(n) + 1e-12) return false;
    }
    return true;
}

constexpr int kProbe = 19;

void clear_probe() { std::memset(&ata2[kProbe], 0, sizeof ata2[kProbe]); }

// Every quad of the primitive just built faces away from the primitive's centre, and its stored
// normal agrees with its winding.  inward_from: quads from that index on face inward by design.
void expect_outward_primitive(const char* what, int inward_from = -1) {
    const ata2_struct& s = ata2[kProbe];
    const v3 mid = centroid(s, 0, s.geo_max);
    for (int i = 0; i < s.geo_max; i++) {
        const v3 o = outward(s, i);
        if (len(o) < 1e-9) continue;
        const double sense = (inward_from >= 0 && i >= inward_from) ? -1 : 1;
        EXPECT_GT(sense * dot(o, centre(s, i) - mid), 0) << what << " quad " << i;
        const v3 n{s.xyzN[i][0], s.xyzN[i][1], s.xyzN[i][2]};
        EXPECT_NEAR(len(n), 1, 1e-5) << what << " quad " << i;
        EXPECT_GT(dot(n, o) / len(o), 0.99) << what << " quad " << i;
    }
}

}  // namespace

using Geometry = AtawTest;

TEST_F(Geometry, PrimitiveQuadCountsAndWinding) {
    struct row {
        const char* what;
        void (*build)();
        int quads;
        int inward_from;
    };
    const int a = kProbe;
    (void)a;
    const row rows[] = {
        {"latcube", [] { build_latcube(kProbe, 2, 1, 2, 3, 2, 0.5f, 0.7f); }, 4, -1},
        {"vrtcube", [] { build_vrtcube(kProbe, 3, 0, 1.75f, -1.75f, 0.5f, 0.75f, 0.5f); }, 6, -1},
        {"claw +x", [] { build_claw(kProbe, 18, 1.15f, 0.3f, 0, 0.35f, 0.7f, 0.21f); }, 6, -1},
        {"claw -z", [] { build_claw(kProbe, 18, 0, 0.3f, -1.2f, 0.3f, 0.7f, 0.5f); }, 6, -1},
        {"claw centre", [] { build_claw(kProbe, 18, 0, 0.3f, 0, 0.3f, 0.7f, 0.5f); }, 6, -1},
        {"loncube", [] { build_loncube(kProbe, 20, 0, 0.4f, 0.45f, 0, 0.4f, 0.45f, 0, 2, -3, 0, 0.5f, 0, 0.5f, 0, 0); },
         4, -1},
        {"loncube capped",
         [] { build_loncube(kProbe, 20, 0, 0.5f, 0.5f, 0, 0.3f, 0.3f, 0, 2, -2, 0, 0.5f, 0, 0.5f, 1, 1); }, 6, -1},
        {"long_cyl",
         [] {
             build_long_cyl(kProbe, 2, 0, 0, 3.25f, 3, 1.25f, 1, 1.5f, 1.25f, 0, 0.5f, 0, 0.1f, 0.8f, 0.8f, 0, 0, 0);
         },
         10, -1},
        {"long_cyl capped",
         [] {
             build_long_cyl(kProbe, 26, -2.8f, 0, 1.9f, 1.5f, 0.6f, 0.6f, 0.8f, 0.8f, 0.5f, 0.75f, 0.5f, 0.55f, 0.5f,
                            0.5f, 1, 1, 0);
         },
         16, -1},
        {"wpn_cyl", [] { build_wpn_cyl(kProbe, 21, 0.2f, -0.2f, -3, -5, 0.1f, 0, 0.125f, 0.5f, 1); }, 36, 18},
        {"vert_cyl",
         [] {
             build_vert_cyl(kProbe, 2, 0, -1, 0.25f, 0.7f, 0.7f, 0.7f, 0.98f, 0.5f, 0.75f, 0.25f, 0.5f, 0.7f, 0.7f, 0,
                            0, 0, 0);
         },
         8, -1},
        {"vert_cyl it",
         [] {
             build_vert_cyl(kProbe, 3, 0, -2.5f, -1.25f, 1.25f, 0.875f, 1.75f, 1.225f, 0, 0, 0, 0.25f, 0.4f, 0.7f, 1, 0,
                            0, 1);
         },
         10, -1},
        {"vert_cyl capped",
         [] {
             build_vert_cyl(kProbe, 2, -0.5f, -1, -0.5f, 1.5f, 2.5f, 2, 3.5f, 0.5f, 0.75f, 0.25f, 0.5f, 0.8f, 0.8f, 0,
                            1, 1, 0);
         },
         14, -1},
        {"leg segment",
         [] {
             build_vert_cyl(kProbe, 4, 0, 2.5f, 0, -0.25f, 0.7f, -0.25f, 0.7f, 0.75f, 0.875f, 0, 1, 0.75f, 0.75f, 0, 1,
                            1, 0);
         },
         14, -1},
    };
    for (const row& r : rows) {
        clear_probe();
        r.build();
        EXPECT_EQ(ata2[kProbe].geo_max, r.quads) << r.what;
        expect_outward_primitive(r.what, r.inward_from);
    }
    clear_probe();
    build_octo(kProbe, 2, 1, 0, 0, 0.7f, 0.7f, 0, 0, 1, 0, -0.7f, 0.7f, 0, -1, 0, 0, -0.7f, -0.7f, 0, 0, -1, 0, 0.7f,
               -0.7f, 0);
    EXPECT_EQ(ata2[kProbe].geo_max, 3);
}

TEST_F(Geometry, QuadStoreFlagsTextureAndBoxes) {
    clear_probe();
    build_loncube(kProbe, 20, 1, 0.5f, 0.5f, 2, 0.3f, 0.3f, 3, 2, 1, 0.1f, 0.2f, 0.3f, 0.4f, 1, 0);
    build_loncube(kProbe, 21, 1, 0.5f, 0.5f, 2, 0.3f, 0.3f, 3, 2, 1, 0.1f, 0.2f, 0.3f, 0.4f, 0, 0);
    const ata2_struct& s = ata2[kProbe];
    ASSERT_EQ(s.geo_max, 9);
    // corner order of the texture: (s1,t1) (s1,t2) (s2,t2) (s2,t1), alternating s along the ring
    const float st0[4][2] = {{0.1f, 0.3f}, {0.1f, 0.4f}, {0.2f, 0.4f}, {0.2f, 0.3f}};
    const float st1[4][2] = {{0.2f, 0.3f}, {0.2f, 0.4f}, {0.1f, 0.4f}, {0.1f, 0.3f}};
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(s.st[0][c][k], st0[c][k]);
            EXPECT_EQ(s.st[1][c][k], st1[c][k]);
        }
    const int str_start[9] = {1, 0, 0, 0, 1, 1, 0, 0, 0};
    const int str_finis[9] = {0, 0, 0, 1, 1, 0, 0, 0, 0};   // the last is marked by the builder
    const int bod_start[9] = {-1, 0, 0, 0, 0, 1, 0, 0, 0};  // quad 0 depends on the last build
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(s.is_str_start[i], str_start[i]) << i;
        EXPECT_EQ(s.is_str_finis[i], str_finis[i]) << i;
        if (bod_start[i] >= 0) {
            EXPECT_EQ(s.is_bod_start[i], bod_start[i]) << i;
        }
        EXPECT_EQ(s.body[i], i < 5 ? 20 : 21);
    }
    // boxes start at zero, so they reach the frame's origin although the geometry lies away
    const float* b = s.bnd_box[20];
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 1.5f);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 2.3f);
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[5], 5);
}

namespace {

struct loadout {
    int type;
    std::vector<int> weapons;
};

std::string name_of(const loadout& l) {
    std::string n = class_name[l.type];
    for (int w : l.weapons) n += " " + std::to_string(w);
    return n;
}

bool box_holds(const float* b, v3 p, double tol = 1e-4) {
    return p.x >= b[0] - tol && p.x <= b[1] + tol && p.y >= b[2] - tol && p.y <= b[3] + tol && p.z >= b[4] - tol &&
           p.z <= b[5] + tol;
}

void expect_sound_machine(int a, const std::string& what) {
    const ata2_struct& s = ata2[a];
    SCOPED_TRACE(what);
    ASSERT_GT(s.geo_max, 0);
    ASSERT_LE(s.geo_max, 1999);
    EXPECT_EQ(s.is_bod_start[0], 1);
    EXPECT_EQ(s.is_str_start[0], 1);
    EXPECT_EQ(s.is_str_finis[s.geo_max - 1], 1);

    // every box finite; the whole machine, the shield and every built part non-empty
    std::vector<int> quads_of(ATAW_PARTS, 0);
    for (int i = 0; i < s.geo_max; i++) {
        ASSERT_TRUE(s.body[i] >= 2 && s.body[i] <= 26) << "quad " << i;
        quads_of[s.body[i]]++;
    }
    for (int p = 0; p < ATAW_PARTS; p++) {
        const float* b = s.bnd_box[p];
        for (int k = 0; k < 6; k++) EXPECT_TRUE(std::isfinite(b[k])) << "part " << p;
        if (p < 2 || quads_of[p] > 0) {
            EXPECT_LT(b[0], b[1]) << "part " << p;
            EXPECT_LT(b[2], b[3]) << "part " << p;
            EXPECT_LT(b[4], b[5]) << "part " << p;
        }
        EXPECT_TRUE(box_holds(b, {0, p == 1 ? s.shield_y : 0.0, 0})) << "part " << p;
    }
    // each quad inside its part's box, with a unit normal
    for (int i = 0; i < s.geo_max; i++) {
        for (int c = 0; c < 4; c++) EXPECT_TRUE(box_holds(s.bnd_box[s.body[i]], corner(s, i, c))) << "quad " << i;
        const v3 n{s.xyzN[i][0], s.xyzN[i][1], s.xyzN[i][2]};
        EXPECT_NEAR(len(n), 1, 1e-5) << "quad " << i;
    }
    // the mounts in use sit inside the turret frame's geometry (turret and pods); the Genesis,
    // whose turret frame is its body frame and which has no turret, carries them on top of its hull
    for (int k = 0; k < s.wpnDIM; k++) {
        const v3 m{s.xyzwpn_mount[k][0], s.xyzwpn_mount[k][1], s.xyzwpn_mount[k][2]};
        if (s.type == CLASS_GENESIS) {
            const float* h = s.bnd_box[PART_BODY];
            EXPECT_TRUE(box_holds(h, {m.x, h[3], m.z})) << "mount " << k;
            EXPECT_GE(m.y, h[3]) << "mount " << k;
            EXPECT_LE(m.y, h[3] + 0.5) << "mount " << k;
        } else {
            EXPECT_TRUE(box_holds(s.bnd_box[PART_TURRET], m) || box_holds(s.bnd_box[PART_PODS], m)) << "mount " << k;
        }
    }
    // the shield sphere encloses the whole-machine box centre line
    EXPECT_GT(s.shield_rad, 0);
    EXPECT_GE(s.bnd_box[0][3], s.bnd_box[PART_BODY][3]);

    // outward faces, strip by strip: a tube's side wall faces away from its own centre line, a
    // flat cap away from the wall it closes; the inner layer of a barrel faces in by design
    int wall_from = -1, wall_to = -1;
    int prev_from = -1, prev_to = -1;
    for (int i = 0; i < s.geo_max;) {
        int j = i + 1;
        while (j < s.geo_max && !s.is_str_start[j] && s.body[j] == s.body[i]) j++;
        ASSERT_EQ(s.is_str_finis[j - 1], 1) << "strip " << i;
        const bool is_flat = flat(s, i, j);
        bool inner = false;
        if (prev_from >= 0 && prev_to - prev_from == j - i && j - i == 18) {
            const v3 d = corner(s, i, 0) - corner(s, prev_from, 1);
            inner = len(d) < 1e-6;  // same facet as the strip before, ends exchanged
        }
        v3 mid = centroid(s, i, j);
        if (is_flat) {
            if (wall_from < 0 || s.body[wall_from] != s.body[i]) {
                ADD_FAILURE() << "cap without a wall, strip " << i;
            } else {
                mid = centroid(s, wall_from, wall_to);
            }
        }
        for (int q = i; q < j; q++) {
            const v3 o = outward(s, q);
            if (len(o) < 1e-6) continue;
            const double sense = inner ? -1 : 1;
            EXPECT_GT(sense * dot(o, centre(s, q) - mid), 0) << "quad " << q << " part " << s.body[q];
            // the stored normal agrees with the winding wherever its two edges are real
            const v3 e1 = corner(s, q, 0) - corner(s, q, 3), e2 = corner(s, q, 0) - corner(s, q, 1);
            if (len(e1) > 1e-3 && len(e2) > 1e-3) {
                const v3 n{s.xyzN[q][0], s.xyzN[q][1], s.xyzN[q][2]};
                EXPECT_GT(dot(n, o) / len(o), 0.9) << "quad " << q << " part " << s.body[q];
            }
        }
        if (!is_flat) {
            wall_from = i;
            wall_to = j;
        }
        prev_from = i;
        prev_to = j;
        i = j;
    }
}

}  // namespace

TEST_F(Geometry, EveryClassBuildsASoundMesh) {
    std::vector<loadout> cases;
    cases.reserve(NUM_CLASSES);
    for (int c = 0; c < NUM_CLASSES; c++) cases.push_back({c, {}});
    // a few loadouts: every weapon shape somewhere, the largest mesh, mixed pods and guns
    cases.push_back({CLASS_GENESIS, {1, 3}});
    cases.push_back({CLASS_ATLANTIC, {4, 5}});
    cases.push_back({CLASS_AGAMEMNON, {6, 7, 8, 9}});
    cases.push_back({CLASS_GALAXY, {10, 11, 12, 13}});
    cases.push_back({CLASS_MARATHON, {14, 15, 16, 17}});
    cases.push_back({CLASS_TITANIC, {14, 14, 14, 14, 14, 14}});
    cases.push_back({CLASS_TITANIC, {2, 9, 15, 17, 3, 6}});
    cases.push_back({CLASS_NIGHTMARE3, {1, 1, 1, 1}});  // replaced by the alien weapons, which have no shape
    for (const loadout& l : cases) {
        reset_slots();
        ata2[6].type = NO_CLASS;
        ata2[6].eng_rate_i = 0;
        for (size_t k = 0; k < l.weapons.size(); k++) ata2[6].wpn_opt[k] = l.weapons[k];
        set_ataw_geo(6, l.type);
        expect_sound_machine(6, name_of(l));
    }
}

TEST_F(Geometry, ClassShapeValues) {
    struct row {
        int type;
        float tur_dy, leg_dx, jet_y, cam;
    };
    const row rows[] = {
        // leg_dx: the class's hip spacing plus the halved half-width of leg segment 0
        {CLASS_GENESIS, 0, 1.5f + 0.25f, -1.25f, 2},
        {CLASS_ATLANTIC, 4, 0.7f + 0.7f, -1, 0},
        {CLASS_AGAMEMNON, 5, 1 + 0.8f, -1.25f, 1.6f},
        {CLASS_CYCLONE, 2.8f, 0.9f + 0.6f, -0.75f, 1.8f},
        {CLASS_TORNADO, 2.8f, 0.9f + 0.6f, -0.75f, 1.8f},
        {CLASS_GALAXY, 5.5f, 1.1f + 0.8f, -1.5f, 2.4f},
        {CLASS_OLYMPIC, 2.5f, 2 + 0.35f, -1, 1.6f},
        {CLASS_TITANIC, 4.5f, 1.25f + 1, 0, 0},
        {CLASS_NIGHTMARE1, 0, 2 + 0.5f, 0, 0},
        {CLASS_TERROR3, 0, 6 + 1, 0, 0},
    };
    for (const row& r : rows) {
        build_slot(1, r.type);
        const ata2_struct& s = ata2[1];
        EXPECT_FLOAT_EQ(s.tur_dy, r.tur_dy) << r.type;
        EXPECT_FLOAT_EQ(s.leg_dx, r.leg_dx) << r.type;
        EXPECT_FLOAT_EQ(s.jet_y, r.jet_y) << r.type;
        EXPECT_FLOAT_EQ(s.camera_y_os, r.cam) << r.type;
    }

    // the Genesis: two mounts on the hull, no arms, no pods, no insignia
    build_slot(0, CLASS_GENESIS, {1, 1});
    const ata2_struct& g = ata2[0];
    const float m[2][3] = {{-0.8f, 1.5f, -1}, {0.8f, 1.5f, -1}};
    for (int k = 0; k < 2; k++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(g.xyzwpn_mount[k][c], m[k][c]);
    for (int i = 0; i < g.geo_max; i++) {
        EXPECT_NE(g.body[i], PART_PODS);
        EXPECT_NE(g.body[i], PART_TURRET);
        EXPECT_EQ(g.has_rank[i], 0);
    }
    // missing leg segments have no length and no quads
    EXPECT_EQ(g.len_leg[1], 0);
    EXPECT_EQ(g.len_leg[3], 0);
    EXPECT_EQ(g.len_leg[0], 2.5f);
    for (int i = 0; i < g.geo_max; i++) {
        EXPECT_NE(g.body[i], leg_part(1, 0));
        EXPECT_NE(g.body[i], leg_part(3, 1));
    }

    // aliens: four mounts at the turret origin, no weapon shapes, no insignia
    build_slot(0, CLASS_TERROR1);
    const ata2_struct& t = ata2[0];
    for (int k = 0; k < 4; k++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(t.xyzwpn_mount[k][c], 0);
    for (int i = 0; i < t.geo_max; i++) {
        EXPECT_TRUE(t.body[i] < PART_MOUNT0 || t.body[i] == PART_PODS) << i;
        EXPECT_EQ(t.has_rank[i], 0);
    }

    // the Titanic carries the insignia only on its lower turret ring
    build_slot(0, CLASS_TITANIC, {1, 1, 1, 1, 1, 1});
    const ata2_struct& ti = ata2[0];
    int ranked = 0;
    for (int i = 0; i < ti.geo_max; i++)
        if (ti.has_rank[i]) {
            ranked++;
            EXPECT_EQ(ti.body[i], PART_TURRET);
            EXPECT_GE(ti.xyzG[i][0][1], -1.5f);
            EXPECT_LE(ti.xyzG[i][0][1], 1.5f);
        }
    EXPECT_EQ(ranked, 8);
}

TEST_F(Geometry, TheStoreHoldsAtMost1999Quads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    clear_probe();
    for (int n = 0; n < 666; n++)  // 3 quads each
        build_octo(kProbe, 2, 1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0, -1, 0, 0, -1, -1, 0, 0, -1, 0, 1, -1, 0);
    ASSERT_EQ(ata2[kProbe].geo_max, 1998);
    add_poly(kProbe, 0, 2, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0);
    EXPECT_EQ(ata2[kProbe].geo_max, 1999);
    EXPECT_EXIT(
        add_poly(kProbe, 0, 2, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0),
        [](int status) { return status != 0; }, "Too many polys on ATAW!");
}

namespace {

// Expected side quads of a tube: ring points as (u, v) offsets in units of the end's half-sizes,
// an s value per ring point, and which ring edges are built.
struct tube_case {
    const char* what;
    void (*build)();
    float ou[10], ov[10];  // ring point offsets
    float s[10];           // s at each ring point (used when per_point_s)
    bool per_point_s;      // else the built quads alternate s1..s2 and s2..s1
    int skip_a, skip_b;    // ring edges not built (-1 none)
    int has_rank;
};

}  // namespace

TEST_F(Geometry, TubeRingsAndTextureCoordinates) {
    // long_cyl about (1, 2) from z 3 (half-sizes 1, 0.5) to z -1 (2, 1), s 0.2..0.6, t 0.1..0.9,
    // r_x 0.5, r_y 0.25; vert_cyl about z 0.5 from y -1 (half-sizes 1, 0.5) to y 2 (2, 1), same s,
    // t and rounding as r_x, r_z
    const tube_case cases[] = {
        {"long_cyl",
         [] { build_long_cyl(kProbe, 2, 1, 2, 3, -1, 1, 0.5f, 2, 1, 0.2f, 0.6f, 0.1f, 0.9f, 0.5f, 0.25f, 0, 0, 1); },
         {1, 1, 0.5f, 0, -0.5f, -1, -1, -0.5f, 0, 0.5f},
         {0.25f, -0.25f, -1, -1, -1, -0.25f, 0.25f, 1, 1, 1},
         {0.4f, 0.6f, 0.85f, 1, 0.85f, 0.6f, 0.4f, 0.15f, 0, 0.15f},
         true,
         -1,
         -1,
         1},
        {"vert_cyl",
         [] { build_vert_cyl(kProbe, 3, 0.5f, -1, 2, 1, 0.5f, 2, 1, 0.2f, 0.6f, 0.1f, 0.9f, 0.5f, 0.25f, 0, 0, 0, 0); },
         {-0.5f, 0.5f, 1, 1, 1, 0.5f, -0.5f, -1, -1, -1},
         {1, 1, 0.25f, 0, -0.25f, -1, -1, -0.25f, 0, 0.25f},
         {},
         false,
         3,
         8,
         0},
        {"vert_cyl it",
         [] { build_vert_cyl(kProbe, 3, 0.5f, -1, 2, 1, 0.5f, 2, 1, 0.2f, 0.6f, 0.1f, 0.9f, 0.5f, 0.25f, 1, 0, 0, 1); },
         {-0.5f, 0.5f, 1, 1, 1, 0.5f, -0.5f, -1, -1, -1},
         {1, 1, 0.25f, 0, -0.25f, -1, -1, -0.25f, 0, 0.25f},
         {0.3f, 0.2f, 0.075f, 0, 0.075f, 0.2f, 0.3f, 0.425f, 0.5f, 0.425f},
         true,
         -1,
         -1,
         1},
    };
    for (const tube_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_probe();
        c.build();
        const ata2_struct& s = ata2[kProbe];
        const bool along_z = c.what[0] == 'l';
        // corner of ring point k at end e (0 end 1, 1 end 2)
        auto point = [&](int k, int e) -> v3 {
            const double du = e ? 2 : 1, dv = e ? 1 : 0.5;
            if (along_z) return {1 + c.ou[k] * du, 2 + c.ov[k] * dv, e ? -1.0 : 3.0};
            return {c.ou[k] * du, e ? 2.0 : -1.0, 0.5 + c.ov[k] * dv};
        };
        int q = 0;
        for (int k = 0; k < 10; k++) {
            if (k == c.skip_a || k == c.skip_b) continue;
            ASSERT_LT(q, s.geo_max);
            const int k1 = (k + 1) % 10;
            const v3 want[4] = {point(k, 0), point(k, 1), point(k1, 1), point(k1, 0)};
            for (int n = 0; n < 4; n++) {
                const v3 d = corner(s, q, n) - want[n];
                EXPECT_LT(len(d), 1e-5) << "edge " << k << " corner " << n;
            }
            float sa, sb;
            if (c.per_point_s) {
                const bool scaled = along_z;  // long_cyl scales f into s1..s2; `it` uses s as given
                sa = scaled ? 0.2f + 0.4f * c.s[k] : c.s[k];
                sb = scaled ? 0.2f + 0.4f * c.s[k1] : c.s[k1];
            } else {
                sa = (q % 2) ? 0.6f : 0.2f;
                sb = (q % 2) ? 0.2f : 0.6f;
            }
            const float st[4][2] = {{sa, 0.1f}, {sa, 0.9f}, {sb, 0.9f}, {sb, 0.1f}};
            for (int n = 0; n < 4; n++) {
                EXPECT_NEAR(s.st[q][n][0], st[n][0], 1e-6) << "edge " << k << " corner " << n;
                EXPECT_NEAR(s.st[q][n][1], st[n][1], 1e-6) << "edge " << k << " corner " << n;
            }
            EXPECT_EQ(s.has_rank[q], c.has_rank) << "edge " << k;
            EXPECT_EQ(s.is_str_start[q], q == 0 ? 1 : 0) << "edge " << k;
            q++;
        }
        EXPECT_EQ(q, s.geo_max);
    }

    // wpn_cyl: facet f spans angles 20 f .. 20 f + 20 degrees at (xc + rad sin g, yc + rad cos g);
    // layer 1 repeats each facet with the ends exchanged; t1 always at z1; s starts s2..s1 and
    // alternates facet by facet
    clear_probe();
    build_wpn_cyl(kProbe, 21, 0.2f, -0.2f, -3, -5, 0.1f, 0.1f, 0.3f, 0.5f, 1);
    const ata2_struct& s = ata2[kProbe];
    ASSERT_EQ(s.geo_max, 36);
    for (int layer = 0; layer < 2; layer++)
        for (int f = 0; f < 18; f++) {
            const int q = layer * 18 + f;
            const double g0 = f * 20 * M_PI / 180, g1 = (f * 20 + 20) * M_PI / 180;
            const double za = layer ? -5 : -3, zb = layer ? -3 : -5;
            const v3 want[4] = {{0.2 + 0.1 * std::sin(g0), -0.2 + 0.1 * std::cos(g0), za},
                                {0.2 + 0.1 * std::sin(g0), -0.2 + 0.1 * std::cos(g0), zb},
                                {0.2 + 0.1 * std::sin(g1), -0.2 + 0.1 * std::cos(g1), zb},
                                {0.2 + 0.1 * std::sin(g1), -0.2 + 0.1 * std::cos(g1), za}};
            const float sa = (f % 2) ? 0.1f : 0.3f, sb = (f % 2) ? 0.3f : 0.1f;
            for (int n = 0; n < 4; n++) {
                EXPECT_LT(len(corner(s, q, n) - want[n]), 1e-5) << "layer " << layer << " facet " << f;
                EXPECT_EQ(s.st[q][n][0], n < 2 ? sa : sb) << "layer " << layer << " facet " << f;
                const bool at_z1 = std::fabs(s.xyzG[q][n][2] - -3.0f) < 1e-6f;
                EXPECT_EQ(s.st[q][n][1], at_z1 ? 0.5f : 1.0f) << "layer " << layer << " facet " << f;
            }
            EXPECT_EQ(s.is_str_start[q], f == 0 ? 1 : 0);
        }
}
