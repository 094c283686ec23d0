// Class shapes: which primitives, with which values, make each ATAW class.
#include "setup/ataw_shapes.h"

#include <cmath>

#include "setup/ataw_geometry.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

void set3(float* v, float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// ---- mount arms and pods -------------------------------------------------------------------

struct arm_row {
    float m, pw, ph, pl;
    float mount_y[6];
    float mount_z;
    float camera_y_os;
};
// classes 0..9; class 0 has no arms or pods
const arm_row kArms[10] = {
    {0.8f, 0, 0, 0, {1.5f, 1.5f}, -1, 2},
    {2.8f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 0},
    {2.8f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.6f},
    {2.5f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.4f},
    {3.4f, 0.9f, 1.6f, 2, {0.65f, 0.65f, -0.65f, -0.65f}, 0, 1.6f},
    {3.1f, 0.9f, 1.6f, 2, {0.65f, 0.65f, -0.65f, -0.65f}, 0, 2},
    {2.3f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.8f},
    {2.3f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.8f},
    {3.8f, 0.9f, 1.6f, 2, {0.65f, 0.65f, -0.65f, -0.65f}, 0, 2.4f},
    {3.6f, 0.9f, 2.4f, 2, {1.3f, 1.3f, 0, 0, -1.3f, -1.3f}, 0, 0},
};

void build_mounts(int a, int type, int mounts) {
    ata2_struct& g = ata2[a];
    if (is_alien_class(type)) {  // every mount at the turret origin
        g.camera_y_os = 0;
        return;
    }
    const arm_row& r = kArms[type];
    g.camera_y_os = r.camera_y_os;
    for (int k = 0; k < mounts; k++)
        set3(g.xyzwpn_mount[k], (k % 2 == 0) ? -r.m : r.m, r.mount_y[k], r.mount_z);
    if (type == 0) return;

    if (type != 6 && type != 7) build_latcube(a, PART_TURRET, 0, 0, 0, r.m - r.pw, 0.5f, 0.5f);
    const float pw = r.pw, ph = r.ph, pl = r.pl;
    for (int side = 0; side < 2; side++) {
        const float x = side == 0 ? -r.m : r.m;
        build_long_cyl(a, PART_PODS, x, 0, pl + 0.4f, pl, pw - 0.2f, ph - 0.2f, pw, ph, 0.5f, 0.75f,
                       0.5f, 0.55f, 0.5f, 0.5f, 1, 0, 0);
        build_long_cyl(a, PART_PODS, x, 0, pl, -pl, pw, ph, pw, ph, 0.5f, 0.75f, 0.55f, 0.95f,
                       0.5f, 0.5f, 0, 0, 0);
        build_long_cyl(a, PART_PODS, x, 0, -pl, -pl - 0.4f, pw, ph, pw - 0.2f, ph - 0.2f, 0.5f,
                       0.75f, 0.95f, 1.0f, 0.5f, 0.5f, 0, 1, 0);
    }
}

// ---- hulls and turrets ---------------------------------------------------------------------

void build_class0_hull(int a) {
    ata2_struct& g = ata2[a];
    g.tur_dy = 0;
    g.wpnDIM = 2;
    set3(g.xyzvew, 0, 0.3f, -3.5f);
    g.leg_dx = 1.5f;
    g.jet_y = -1.25f;
    static const float z[8] = {3.25f, 3, -1.5f, -1.75f, -2.25f, -2.5f, -3.5f, -4.5f};
    static const float dx[8] = {1.25f, 1.5f, 1.5f, 0.5f, 0.5f, 1, 1, 0.5f};
    static const float dy[8] = {1, 1.25f, 1.25f, 0.5f, 0.5f, 0.75f, 0.75f, 0.25f};
    for (int p = 0; p < 7; p++) {
        const float t1 = (3.25f - z[p]) / 7.75f, t2 = (3.25f - z[p + 1]) / 7.75f;
        build_long_cyl(a, PART_BODY, 0, 0, z[p], z[p + 1], dx[p], dy[p], dx[p + 1], dy[p + 1], 0,
                       0.5f, t1, t2, 0.8f, 0.8f, p == 0, p == 6, 0);
    }
}

struct upright_row {
    float W, h[4], u[4], r[4], tA, tB, eye[3];
    int mounts;
};

void build_upright(int a, const upright_row& c) {
    ata2_struct& g = ata2[a];
    const float W = c.W;
    g.leg_dx = W / 2;
    g.tur_dy = c.h[3] - c.u[0];
    g.jet_y = c.h[0];
    g.wpnDIM = c.mounts;
    set3(g.xyzvew, c.eye[0], c.eye[1], c.eye[2]);

    build_vert_cyl(a, PART_BODY, 0, c.h[0], c.h[1], W / 2, W / 2, W / 2, 0.7f * W, 0.5f, 0.75f,
                   0.25f, 0.5f, 0.7f, 0.7f, 0, 1, 0, 0);
    build_vert_cyl(a, PART_BODY, 0, c.h[1], c.h[2], W / 2, 0.7f * W, W, 0.7f * W, 0.5f, 0.75f,
                   0.25f, 0.5f, 0.7f, 0.7f, 0, 0, 0, 0);
    build_vert_cyl(a, PART_BODY, 0, c.h[2], c.h[3], W, 0.7f * W, W, 0.7f * W, 0.5f, 0.75f, 0.25f,
                   0.5f, 0.7f, 0.7f, 0, 0, 1, 0);

    const float* r = c.r;
    build_vert_cyl(a, PART_TURRET, 0, c.u[0], c.u[1], r[0], 0.7f * r[0], r[1], 0.7f * r[1], 0, 0,
                   0, c.tA, 0.4f, 0.7f, 1, 1, 0, 1);
    build_vert_cyl(a, PART_TURRET, 0, c.u[1], c.u[2], r[1], 0.7f * r[1], r[2], 0.7f * r[2], 0, 0,
                   c.tA, c.tB, 0.4f, 0.7f, 1, 0, 0, 1);
    build_vert_cyl(a, PART_TURRET, 0, c.u[2], c.u[3], r[2], 0.7f * r[2], r[3], 0.7f * r[3], 0, 0,
                   c.tB, 1, 0.4f, 0.7f, 1, 0, 1, 1);

    build_vrtcube(a, PART_TURRET, c.eye[0], c.eye[1] - 0.5f, c.eye[2], 0.5f, 0.75f, 0.5f);
}

struct longturret_row {
    float tur_dy, A, B, P, Q, h, H, T;
    int mounts;
};

void build_longturret(int a, int type, const longturret_row& c) {
    ata2_struct& g = ata2[a];
    g.tur_dy = c.tur_dy;
    g.leg_dx = c.B;
    g.jet_y = -c.H;
    g.wpnDIM = c.mounts;
    set3(g.xyzvew, 0, 0.5f, -3.5f);

    build_vert_cyl(a, PART_BODY, -0.5f, -c.H, -c.h, c.A, c.P, c.B, c.Q, 0.5f, 0.75f, 0.25f, 0.5f,
                   0.8f, 0.8f, 0, 1, 0, 0);
    build_vert_cyl(a, PART_BODY, -0.5f, -c.h, c.h, c.B, c.Q, c.B, c.Q, 0.5f, 0.75f, 0.25f, 0.5f,
                   0.8f, 0.8f, 0, 0, 0, 0);
    build_vert_cyl(a, PART_BODY, -0.5f, c.h, c.H, c.B, c.Q, c.A, c.P, 0.5f, 0.75f, 0.25f, 0.5f,
                   0.8f, 0.8f, 0, 0, 1, 0);

    static const float z[6] = {3, 2.5f, -2.7f, -3.975f, -4.825f, -5.275f};
    static const float sx[6] = {2.55f, 3.4f, 3.4f, 2.98f, 1.7f, 0.85f};
    static const float sy[6] = {1.95f, 2.6f, 2.6f, 2.21f, 1.37f, 0.52f};
    for (int p = 0; p < 5; p++) {
        const float t1 = (3 - z[p]) / 8.275f, t2 = (3 - z[p + 1]) / 8.275f;
        build_long_cyl(a, PART_TURRET, 0, 0, z[p], z[p + 1], c.T * sx[p], c.T * sy[p],
                       c.T * sx[p + 1], c.T * sy[p + 1], 0, 0.5f, t1, t2, 0.4f, 0.4f, p == 0,
                       p == 4, 1);
    }
    if (type == 2 || type == 5)
        build_vert_cyl(a, PART_TURRET, 0, c.H - c.tur_dy, -1, 1, 1, 1, 1, 0.875f, 1, 0.5f, 0.75f,
                       0.4f, 0.4f, 0, 0, 0, 0);
}

void build_class9_hull(int a) {
    ata2_struct& g = ata2[a];
    g.wpnDIM = 6;
    g.tur_dy = 4.5f;
    set3(g.xyzvew, 0, 5, 0);
    g.leg_dx = 1.25f;
    g.jet_y = 0;
    struct band {
        int part;
        float y1, y2, d1, d2, s1, s2, t1, t2;
        int c1, c2, rank;
    };
    static const band bands[10] = {
        {PART_BODY, -1.5f, 1, 1.25f, 1.25f, 0.5f, 0.75f, 0.5f, 0.75f, 1, 0, 0},
        {PART_BODY, 1, 2, 1.25f, 2.5f, 0.5f, 0.75f, 0.5f, 0.75f, 0, 0, 0},
        {PART_BODY, 2, 3, 2.5f, 2.5f, 0.5f, 0.75f, 0.5f, 0.75f, 0, 1, 0},
        {PART_TURRET, -1.5f, 1.5f, 2.2f, 2.2f, 0, 0.5f, 0, 1, 0, 0, 1},
        {PART_BODY, 6, 7, 2.5f, 2.5f, 0.5f, 0.75f, 0.5f, 0.75f, 1, 0, 0},
        {PART_BODY, 7, 8, 2.5f, 1, 0.5f, 0.75f, 0.5f, 0.75f, 0, 0, 0},
        {PART_BODY, 8, 8.5f, 1, 1, 0.5f, 0.75f, 0.5f, 0.75f, 0, 1, 0},
        {PART_TURRET, 4, 4.5f, 1.5f, 2, 0.5f, 0.75f, 0.5f, 0.75f, 1, 0, 0},
        {PART_TURRET, 4.5f, 5.5f, 2, 2, 0.875f, 1, 0.75f, 1, 0, 0, 0},
        {PART_TURRET, 5.5f, 6, 2, 1.5f, 0.5f, 0.75f, 0.5f, 0.75f, 0, 1, 0},
    };
    for (const band& b : bands)
        build_vert_cyl(a, b.part, 0, b.y1, b.y2, b.d1, b.d1, b.d2, b.d2, b.s1, b.s2, b.t1, b.t2,
                       0.55f, 0.55f, 0, b.c1, b.c2, b.rank);
}

void build_alien_hull(int a, int type) {
    ata2_struct& g = ata2[a];
    static const float size_k[6] = {1, 1.25f, 1.5f, 2, 2.5f, 3};
    const float k = size_k[type - FIRST_ALIEN_CLASS];
    g.wpnDIM = 4;
    g.tur_dy = 0;
    set3(g.xyzvew, 0, 0, 0);
    g.jet_y = 0;
    g.leg_dx = 2 * k;
    const float R = 2 * k;
    for (int i = 0; i < 8; i++) {
        const float g1 = (-90 + 22.5f * static_cast<float>(i)) * kDegToRad;
        const float g2 = g1 + 22.5f * kDegToRad;
        const float y1 = R * std::sin(g1), y2 = R * std::sin(g2);
        const float d1 = R * std::cos(g1), d2 = R * std::cos(g2);
        build_vert_cyl(a, PART_BODY, 0, y1, y2, d1, d1, d2, d2, 0, 1, 0, 1, 0.42f, 0.42f, 0, i == 0,
                       i == 7, 0);
    }
    build_latcube(a, PART_BODY, 0, 0, 0, 2 * k, 0.25f * k, 0.25f * k);
}

// ---- legs ----------------------------------------------------------------------------------

struct seg {
    float w, L, d;
};
// human classes 0..9, w / L / d per segment before halving; L 0 marks a missing segment
const seg kHumanLegs[FIRST_ALIEN_CLASS][8] = {
    {{0.5f, 5, 1.4f}, {0, 0, 0}, {0.5f, 5, 0.8f}, {0, 0, 0}, {0.4f, 8.5f, 0.4f}, {1.5f, 0.5f, 2}, {1, 0.5f, 1.5f}, {1.5f, 0.5f, 2}},
    {{1.4f, 6, 1.4f}, {0, 0, 0}, {1.2f, 6, 1.2f}, {0, 0, 0}, {0.8f, 6, 0.8f}, {2, 0.6f, 2}, {1.5f, 0.6f, 1.5f}, {2, 0.6f, 2}},
    {{0.7f, 6, 1.8f}, {0.6f, 7, 0.6f}, {0.6f, 7.5f, 0.6f}, {0.4f, 7.5f, 0.4f}, {0.4f, 7.5f, 0.4f}, {2, 0.6f, 2.4f}, {1.5f, 0.6f, 2}, {2, 0.6f, 2.4f}},
    {{0.6f, 5, 1.2f}, {0, 0, 0}, {0.5f, 10, 1}, {0, 0, 0}, {0.3f, 9, 0.5f}, {1.5f, 0.6f, 2}, {1, 0.6f, 1.5f}, {1.5f, 0.6f, 2}},
    {{1.6f, 6, 1.8f}, {0, 0, 0}, {1.4f, 7, 1.6f}, {0, 0, 0}, {1, 7, 1}, {2.5f, 0.8f, 2.5f}, {2, 0.8f, 2}, {2.5f, 0.8f, 2.5f}},
    {{1, 8, 2.5f}, {0.8f, 8, 0.8f}, {0.8f, 8.5f, 0.8f}, {0.6f, 8.5f, 0.6f}, {0.6f, 8.5f, 0.6f}, {3, 0.8f, 3}, {2, 0.8f, 2}, {3, 0.8f, 3}},
    {{1.2f, 4.5f, 1.4f}, {0, 0, 0}, {1, 5.5f, 1.2f}, {0, 0, 0}, {0.6f, 5.5f, 0.6f}, {1.6f, 0.6f, 1.6f}, {1.2f, 0.6f, 1.2f}, {1.6f, 0.6f, 1.6f}},
    {{1.2f, 4.5f, 1.4f}, {0, 0, 0}, {1, 5.5f, 1.2f}, {0, 0, 0}, {0.6f, 5.5f, 0.6f}, {1.6f, 0.6f, 1.6f}, {1.2f, 0.6f, 1.2f}, {1.6f, 0.6f, 1.6f}},
    {{1.6f, 9, 2}, {0, 0, 0}, {1.4f, 8, 1.6f}, {0, 0, 0}, {1, 8, 1}, {2.5f, 0.8f, 2.5f}, {2, 0.8f, 2}, {2.5f, 0.8f, 2.5f}},
    {{2, 8, 2.6f}, {1.2f, 9, 1.2f}, {1.2f, 9, 1.2f}, {0.8f, 9, 0.8f}, {0.8f, 9, 0.8f}, {3, 0.8f, 3}, {2.5f, 0.8f, 2.5f}, {3, 0.8f, 3}},
};

seg leg_segment(int type, int s) {
    if (is_human_class(type)) return kHumanLegs[type][s];
    static const float jf[6] = {1, 1.5f, 2, 1, 1.5f, 2};
    const float j = jf[type - FIRST_ALIEN_CLASS];
    // segments 1 and 3 absent
    static const seg small[8] = {{1, 10, 1.2f}, {0, 0, 0}, {0.8f, 15, 0.8f}, {0, 0, 0},
                                 {0.4f, 10, 0.4f}, {2, 0.8f, 2}, {1.8f, 0.8f, 1.8f}, {2, 0.8f, 2}};
    static const seg large[8] = {{1, 8, 1}, {0, 0, 0}, {1, 30, 1}, {0, 0, 0},
                                 {0.5f, 30, 0.5f}, {2, 0.8f, 2}, {1.5f, 0.8f, 1.5f}, {2, 0.8f, 2}};
    const seg& r = (type <= 12 ? small : large)[s];
    return {r.w * j, r.L * j, r.d * j};
}

void build_legs(int a, int type) {
    ata2_struct& g = ata2[a];
    const bool alien = is_alien_class(type);
    for (int s = 0; s < 8; s++) {
        const seg t = leg_segment(type, s);
        const float w = t.w / 2, L = t.L / 2, d = t.d / 2;
        g.len_leg[s] = L;
        if (s == 0) g.leg_dx += w;
        if (L <= 0.01f) continue;

        float r;
        if (alien) r = (s == 0) ? 0.75f : 0.55f;
        else r = (s <= 2) ? 0.75f : (s <= 4 ? 0.4f : 0.6f);
        const int cap_far = !(s == 3 || s == 4 || s == 6);
        const int cap_joint = (s != 6);
        float s1 = 0.75f, s2 = 0.875f, t1 = 0, t2 = 1;
        if (s == 5 || s == 7) { s1 = 0.5f; s2 = 0.75f; t2 = 0.25f; }
        if (s == 3 || s == 4 || s == 6) { s1 = 0.875f; s2 = 1; t2 = 0.25f; }

        for (int leg = 0; leg < 2; leg++) {
            const int part = leg_part(s, leg);
            build_vert_cyl(a, part, 0, L, 0, -w, d, -w, d, s1, s2, t1, t2, r, r, 0, cap_far,
                           cap_joint, 0);
            if (s == 7) {  // claws on the sole
                const float depth = 0.7f * w;
                build_claw(a, part, 1.15f * w, L, 0, 0.35f * w, depth, 0.21f * w);
                build_claw(a, part, -1.15f * w, L, 0, 0.35f * w, depth, 0.21f * w);
                build_claw(a, part, 0, L, 0.8f * d + 0.65f * w, 0.39f * w, depth, 0.65f * w);
                build_claw(a, part, 0, L, -(0.8f * d + 0.5f * w), 0.3f * w, depth, 0.5f * w);
            }
        }
    }
}

// ---- weapon shapes -------------------------------------------------------------------------

struct gun_row {
    int type, n;
    float bx, by, za, zb, z1, z2, rad, sA, sB;
};
const gun_row kGuns[] = {
    {1, 1, 0.4f, 0.4f, 2, -3, -3, -5, 0.1f, 0, 0.125f},
    {6, 4, 0.5f, 0.5f, 2, -3, -3, -5, 0.1f, 0, 0.125f},
    {14, 4, 0.5f, 0.5f, 2, -3, -3, -7, 0.1f, 0, 0.125f},
    {4, 1, 0.3f, 0.3f, 2, -2, -2, -3, 0.1f, 0.125f, 0.25f},
    {5, 2, 0.5f, 0.3f, 2, -2, -2, -3, 0.1f, 0.125f, 0.25f},
    {11, 1, 0.4f, 0.4f, 3, -3, -3, -4, 0.15f, 0.125f, 0.25f},
    {12, 2, 0.6f, 0.4f, 3, -3, -3, -4, 0.15f, 0.125f, 0.25f},
    {10, 4, 0.5f, 0.5f, 2, -3, -3, -4, 0.15f, 0.25f, 0.375f},
    {7, 1, 0.5f, 0.5f, 3, -3, -3, -6, 0.2f, 0.375f, 0.5f},
    {13, 1, 0.5f, 0.2f, 1.5f, -1.5f, 2, -3, 0.4f, 0.375f, 0.5f},
    {16, 1, 0.5f, 0.5f, 3, -4, -4, -5, 0.3f, 0, 0.125f},
};

struct pod_row {
    int type;
    float w[4], z[4], sA, sB;
};
const pod_row kPods[] = {
    {2, {0.4f, 0.4f, 0.45f, 0.45f}, {2, -1.9f, -2.1f, -3}, 0.5f, 0.625f},
    {8, {0.5f, 0.5f, 0.55f, 0.55f}, {2.5f, -2.2f, -2.6f, -4}, 0.5f, 0.625f},
    {9, {0.4f, 0.6f, 0.6f, 0.4f}, {3, 2.5f, -2.5f, -3}, 0.75f, 0.875f},
    {15, {0.4f, 0.5f, 0.5f, 0.3f}, {2.5f, 2, -2, -2.5f}, 0.875f, 1},
};

void build_weapon(int a, int part, int type) {
    for (const gun_row& r : kGuns) {
        if (r.type != type) continue;
        build_loncube(a, part, 0, r.bx, r.bx, 0, r.by, r.by, 0, r.za, r.zb, r.sA, r.sB, 0, 0.5f, 1,
                      1);
        for (int i = 0; i < r.n; i++) {
            float x = 0, y = 0;
            if (r.n >= 2) x = static_cast<float>(i % 2) * 0.4f - 0.2f;
            if (r.n == 4) y = static_cast<float>(i / 2) * 0.4f - 0.2f;
            build_wpn_cyl(a, part, x, y, r.z1, r.z2, r.rad, r.sA, r.sB, 0.5f, 1);
        }
        return;
    }
    for (const pod_row& r : kPods) {
        if (r.type != type) continue;
        for (int p = 0; p < 3; p++)
            build_loncube(a, part, 0, r.w[p], r.w[p + 1], 0, r.w[p], r.w[p + 1], 0, r.z[p],
                          r.z[p + 1], r.sA, r.sB, 0, 0.5f, p == 0, p == 2);
        return;
    }
    if (type == 17) {
        build_loncube(a, part, 0, 0.7f, 0.7f, 0, 0.7f, 0.7f, 0, 3, -3, 0.625f, 0.75f, 0, 0.5f, 1, 1);
    } else if (type == 3) {
        build_loncube(a, part, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 3, -3, 0.5f, 0.625f, 0.5f, 1, 1, 1);
        build_wpn_cyl(a, part, 0, 0, -3, -5, 0.1f, 0.625f, 0.75f, 0.5f, 1);
    }
    // none and the alien weapons have no shape
}

}  // namespace

void build_class_shape(int a) {
    ata2_struct& g = ata2[a];
    const int type = g.type;
    static const int kMounts[16] = {2, 2, 2, 2, 4, 4, 2, 2, 4, 6, 4, 4, 4, 4, 4, 4};

    build_mounts(a, type, kMounts[type]);

    static const upright_row kUpright[9] = {
        {}, {1.4f, {-1, 0.25f, 1, 1.5f}, {-2.5f, -1.25f, 1.25f, 2.5f}, {1.25f, 1.75f, 1.75f, 1.25f}, 0.25f, 0.75f, {0, 3.5f, -0.5f}, 2},
        {}, {},
        {2, {-1.25f, 0.5f, 1, 2}, {-3, -1.5f, 1.5f, 3}, {1.75f, 2.25f, 2.25f, 1.75f}, 0.25f, 0.75f, {0, 2.25f, -1.75f}, 4},
        {},
        {1.8f, {-0.75f, 0.5f, 0.6f, 1.5f}, {-1.3f, 1, 1.1f, 1.6f}, {1.5f, 1.5f, 2, 1.75f}, 0.75f, 0.76f, {0, 0.75f, -1.15f}, 2},
        {1.8f, {-0.75f, 0.5f, 0.6f, 1.5f}, {-1.3f, 1, 1.1f, 1.6f}, {1.5f, 1.5f, 2, 1.75f}, 0.75f, 0.76f, {0, 0.75f, -1.15f}, 2},
        {2.2f, {-1.5f, 0.5f, 1, 2}, {-3.5f, -1.75f, 1.75f, 3.5f}, {2, 2.6f, 2.6f, 2}, 0.25f, 0.75f, {0, 2, -1.75f}, 4},
    };
    static const longturret_row kLong2 = {2.5f, 1.5f, 2, 2.5f, 3.5f, 0.5f, 1, 0.5f, 2};
    static const longturret_row kLong3 = {1.5f, 1, 1.5f, 2, 3, 0.5f, 1, 0.4f, 2};
    static const longturret_row kLong5 = {3.25f, 1.5f, 2, 3, 4, 0.75f, 1.5f, 0.6f, 4};

    switch (type) {
        case 0: build_class0_hull(a); break;
        case 1: case 4: case 6: case 7: case 8: build_upright(a, kUpright[type]); break;
        case 2: build_longturret(a, type, kLong2); break;
        case 3: build_longturret(a, type, kLong3); break;
        case 5: build_longturret(a, type, kLong5); break;
        case 9: build_class9_hull(a); break;
        default: build_alien_hull(a, type); break;
    }
    build_legs(a, type);
}

void build_weapon_shapes(int a) {
    ata2_struct& g = ata2[a];
    for (int k = 0; k < g.wpnDIM && k < ATAW_MOUNTS; k++)
        build_weapon(a, PART_MOUNT0 + k, g.wpn_opt[k]);
}
