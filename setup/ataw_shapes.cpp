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
    // m is the sideways distance from the centre to a mount and to the middle of its pod. pl is
    // half the length of the pod's straight section: with pl at 1.5 that runs from z = 1.5 to
    // -1.5, and the 0.4 m tapers at both ends bring the pod to 3.8 m overall.
    float m, pw, ph, pl;
    // Six entries serve the class with the most mounts, so the mount count passed to build_mounts
    // must not exceed six. Entries a row doesn't list are zero.
    float mount_y[6];
    float mount_z;
    float camera_y_os;
    bool pods;  // the arms end in pods (the Genesis carries its weapons on its hull)
    bool beam;  // a beam across the turret joins the pods
};
// The weapon arms of each human class, by class code (the alien classes carry every mount at the
// turret's origin).
const arm_row kArms[] = {
    {0.8f, 0, 0, 0, {1.5f, 1.5f}, -1, 2, false, false},                          // 0 Genesis
    {2.8f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 0, true, true},                          // 1 Atlantic
    {2.8f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.6f, true, true},                       // 2 Olympic
    {2.5f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.4f, true, true},                       // 3 Huron
    {3.4f, 0.9f, 1.6f, 2, {0.65f, 0.65f, -0.65f, -0.65f}, 0, 1.6f, true, true},  // 4 Agamemnon
    {3.1f, 0.9f, 1.6f, 2, {0.65f, 0.65f, -0.65f, -0.65f}, 0, 2, true, true},     // 5 Marathon
    {2.3f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.8f, true, false},                      // 6 Cyclone
    {2.3f, 0.8f, 0.8f, 1.5f, {0, 0}, 0, 1.8f, true, false},                      // 7 Tornado
    {3.8f, 0.9f, 1.6f, 2, {0.65f, 0.65f, -0.65f, -0.65f}, 0, 2.4f, true, true},  // 8 Galaxy
    {3.6f, 0.9f, 2.4f, 2, {1.3f, 1.3f, 0, 0, -1.3f, -1.3f}, 0, 0, true, true},   // 9 Titanic
};
QR_ROWS(kArms, NUM_HUMAN_CLASSES);

void build_mounts(int a, int type, int mounts) {
    ata2_struct& g = ata2[a];
    // The mount positions in xyzwpn_mount are not written here, so an alien slot keeps whatever
    // they held before. The return also has to come before kArms is indexed, as that table has
    // rows for the human classes only.
    if (is_alien_class(type)) {  // every mount at the turret origin
        g.camera_y_os = 0;
        return;
    }
    const arm_row& r = kArms[type];
    g.camera_y_os = r.camera_y_os;
    // Even mounts go to the left and odd ones to the right, so mount_y has to list heights in
    // pairs. The Titanic gets (-3.6, 1.3), (3.6, 1.3), (-3.6, 0), (3.6, 0), (-3.6, -1.3) and (3.6,
    // -1.3).
    for (int k = 0; k < mounts; k++) set3(g.xyzwpn_mount[k], (k % 2 == 0) ? -r.m : r.m, r.mount_y[k], r.mount_z);
    if (!r.pods) return;

    // The beam reaches m - pw to either side, which is where the pods begin: 2.8 - 0.8 = 2.0 m for
    // the Atlantic.
    if (r.beam) build_latcube(a, PART_TURRET, 0, 0, 0, r.m - r.pw, 0.5f, 0.5f);
    const float pw = r.pw, ph = r.ph, pl = r.pl;
    for (int side = 0; side < 2; side++) {
        const float x = side == 0 ? -r.m : r.m;
        // Each pod is three sections in a row: a taper at the back, the straight box and a taper
        // at the front. Only the two outer ends are capped, because neighbouring sections meet
        // with the same width and height.
        build_long_cyl(a, PART_PODS, x, 0, pl + 0.4f, pl, pw - 0.2f, ph - 0.2f, pw, ph, 0.5f, 0.75f, 0.5f, 0.55f, 0.5f,
                       0.5f, 1, 0, 0);
        build_long_cyl(a, PART_PODS, x, 0, pl, -pl, pw, ph, pw, ph, 0.5f, 0.75f, 0.55f, 0.95f, 0.5f, 0.5f, 0, 0, 0);
        build_long_cyl(a, PART_PODS, x, 0, -pl, -pl - 0.4f, pw, ph, pw - 0.2f, ph - 0.2f, 0.5f, 0.75f, 0.95f, 1.0f,
                       0.5f, 0.5f, 0, 1, 0);
    }
}

// ---- hulls and turrets ---------------------------------------------------------------------

void build_genesis_hull(int a) {
    ata2_struct& g = ata2[a];
    g.tur_dy = 0;
    g.wpnDIM = 2;
    set3(g.xyzvew, 0, 0.3f, -3.5f);
    g.leg_dx = 1.5f;
    g.jet_y = -1.25f;
    // Eight stations from back to front bound seven sections. z, dx and dy are read by the same
    // index, so a station has to be added to or removed from all three, and the loop bound and the
    // last cap test changed with them.
    static const float z[8] = {3.25f, 3, -1.5f, -1.75f, -2.25f, -2.5f, -3.5f, -4.5f};
    static const float dx[8] = {1.25f, 1.5f, 1.5f, 0.5f, 0.5f, 1, 1, 0.5f};
    static const float dy[8] = {1, 1.25f, 1.25f, 0.5f, 0.5f, 0.75f, 0.75f, 0.25f};
    for (int p = 0; p < 7; p++) {
        // The texture is spread by distance along the hull: 7.75 is the full length, 3.25 + 4.5.
        // Station z = 3 gets 0.25 / 7.75, about 0.03, and the last one gets exactly 1. Moving an
        // end station means changing both constants.
        const float t1 = (3.25f - z[p]) / 7.75f, t2 = (3.25f - z[p + 1]) / 7.75f;
        build_long_cyl(a, PART_BODY, 0, 0, z[p], z[p + 1], dx[p], dy[p], dx[p + 1], dy[p + 1], 0, 0.5f, t1, t2, 0.8f,
                       0.8f, p == 0, p == 6, 0);
    }
}

struct upright_row {
    // h holds the four heights of the hull's stations in the hull's frame, u the four heights of
    // the turret's in the turret's own frame, and r the turret's half widths at the heights in u.
    // tA and tB are the texture coordinates at u[1] and u[2]; the bottom is fixed at 0 and the top
    // at 1.
    float W, h[4], u[4], r[4], tA, tB, eye[3];
    int mounts;
};

// Stacks three hull bands and three turret bands, each starting with the height and size at which
// the one below it ended, so the surface stays closed with caps only at the top and bottom of each
// stack. Front-to-back sizes follow from the widths by a factor of 0.7, except at the very bottom
// of the hull, where both are W / 2.
void build_upright(int a, const upright_row& c) {
    ata2_struct& g = ata2[a];
    const float W = c.W;
    g.leg_dx = W / 2;
    // Raises the turret so that its lowest station rests on the top of the hull. For the Atlantic
    // this is 1.5 - (-2.5) = 4.
    g.tur_dy = c.h[3] - c.u[0];
    g.jet_y = c.h[0];
    g.wpnDIM = c.mounts;
    set3(g.xyzvew, c.eye[0], c.eye[1], c.eye[2]);

    build_vert_cyl(a, PART_BODY, 0, c.h[0], c.h[1], W / 2, W / 2, W / 2, 0.7f * W, 0.5f, 0.75f, 0.25f, 0.5f, 0.7f, 0.7f,
                   0, 1, 0, 0);
    build_vert_cyl(a, PART_BODY, 0, c.h[1], c.h[2], W / 2, 0.7f * W, W, 0.7f * W, 0.5f, 0.75f, 0.25f, 0.5f, 0.7f, 0.7f,
                   0, 0, 0, 0);
    build_vert_cyl(a, PART_BODY, 0, c.h[2], c.h[3], W, 0.7f * W, W, 0.7f * W, 0.5f, 0.75f, 0.25f, 0.5f, 0.7f, 0.7f, 0,
                   0, 1, 0);

    const float* r = c.r;
    build_vert_cyl(a, PART_TURRET, 0, c.u[0], c.u[1], r[0], 0.7f * r[0], r[1], 0.7f * r[1], 0, 0, 0, c.tA, 0.4f, 0.7f,
                   1, 1, 0, 1);
    build_vert_cyl(a, PART_TURRET, 0, c.u[1], c.u[2], r[1], 0.7f * r[1], r[2], 0.7f * r[2], 0, 0, c.tA, c.tB, 0.4f,
                   0.7f, 1, 0, 0, 1);
    build_vert_cyl(a, PART_TURRET, 0, c.u[2], c.u[3], r[2], 0.7f * r[2], r[3], 0.7f * r[3], 0, 0, c.tB, 1, 0.4f, 0.7f,
                   1, 0, 1, 1);

    // The block hangs half a metre below the viewpoint and takes its position from the same eye
    // values, so moving the eye moves both.
    build_vrtcube(a, PART_TURRET, c.eye[0], c.eye[1] - 0.5f, c.eye[2], 0.5f, 0.75f, 0.5f);
}

struct longturret_row {
    // The hull is symmetrical about y = 0: it has half width B and half depth Q between -h and h,
    // and narrows or changes to A and P at -H and H. T scales the turret's cross-section but not
    // its length.
    float tur_dy, A, B, P, Q, h, H, T;
    int mounts;
    bool drum;  // a drum under the turret
};

// Builds a hull of three bands, centred half a metre forward of the origin, and a long turret
// whose profile is shared by the classes that use it. wpnDIM comes from the row here, while the
// mount positions were placed from the count in kClassShapes, so the two numbers must agree.
void build_longturret(int a, const longturret_row& c) {
    ata2_struct& g = ata2[a];
    g.tur_dy = c.tur_dy;
    g.leg_dx = c.B;
    g.jet_y = -c.H;
    g.wpnDIM = c.mounts;
    set3(g.xyzvew, 0, 0.5f, -3.5f);

    build_vert_cyl(a, PART_BODY, -0.5f, -c.H, -c.h, c.A, c.P, c.B, c.Q, 0.5f, 0.75f, 0.25f, 0.5f, 0.8f, 0.8f, 0, 1, 0,
                   0);
    build_vert_cyl(a, PART_BODY, -0.5f, -c.h, c.h, c.B, c.Q, c.B, c.Q, 0.5f, 0.75f, 0.25f, 0.5f, 0.8f, 0.8f, 0, 0, 0,
                   0);
    build_vert_cyl(a, PART_BODY, -0.5f, c.h, c.H, c.B, c.Q, c.A, c.P, 0.5f, 0.75f, 0.25f, 0.5f, 0.8f, 0.8f, 0, 0, 1, 0);

    static const float z[6] = {3, 2.5f, -2.7f, -3.975f, -4.825f, -5.275f};
    static const float sx[6] = {2.55f, 3.4f, 3.4f, 2.98f, 1.7f, 0.85f};
    static const float sy[6] = {1.95f, 2.6f, 2.6f, 2.21f, 1.37f, 0.52f};
    for (int p = 0; p < 5; p++) {
        // 8.275 is the turret's length, 3 + 5.275, so the texture runs from 0 at the back to 1 at
        // the front. At z = -2.7 it has reached 5.7 / 8.275, about 0.69.
        const float t1 = (3 - z[p]) / 8.275f, t2 = (3 - z[p + 1]) / 8.275f;
        build_long_cyl(a, PART_TURRET, 0, 0, z[p], z[p + 1], c.T * sx[p], c.T * sy[p], c.T * sx[p + 1], c.T * sy[p + 1],
                       0, 0.5f, t1, t2, 0.4f, 0.4f, p == 0, p == 4, 1);
    }
    // H - tur_dy is the top of the hull seen from the turret's frame, so the drum fills the space
    // between them: from -1.5 to -1 on the Olympic and from -1.75 to -1 on the Marathon. It needs
    // no caps, as its foot stands on the hull and its top lies inside the turret, which reaches
    // down to -1.3 and -1.56.
    if (c.drum)
        build_vert_cyl(a, PART_TURRET, 0, c.H - c.tur_dy, -1, 1, 1, 1, 1, 0.875f, 1, 0.5f, 0.75f, 0.4f, 0.4f, 0, 0, 0,
                       0);
}

void build_titanic_hull(int a) {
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
    // The turret bands are in the turret's frame, 4.5 m above the hull's. The ring from -1.5 to
    // 1.5 therefore fills the gap between the two hull blocks, from 3 to 6, and the head that
    // starts at 4 sits on the hull's top at 8.5. A change to tur_dy or to one of these heights has
    // to be carried through to the others.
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
        build_vert_cyl(a, b.part, 0, b.y1, b.y2, b.d1, b.d1, b.d2, b.d2, b.s1, b.s2, b.t1, b.t2, 0.55f, 0.55f, 0, b.c1,
                       b.c2, b.rank);
}

// The alien classes' shapes, by class code from the first alien class: the size of the sphere
// they are, the scale of their legs, and whether these are the long legs of the Terrors.
struct alien_row {
    float size, legs;
    bool long_legs;
};
const alien_row kAliens[] = {
    {1, 1, false},         // 10 Nightmare1
    {1.25f, 1.5f, false},  // 11 Nightmare2
    {1.5f, 2, false},      // 12 Nightmare3
    {2, 1, true},          // 13 Terror1
    {2.5f, 1.5f, true},    // 14 Terror2
    {3, 2, true},          // 15 Terror3
};
QR_ROWS(kAliens, NUM_ALIEN_CLASSES);
// The type must be an alien class: a human class code would give a negative index.
const alien_row& alien_shape(int type) { return kAliens[type - FIRST_ALIEN_CLASS]; }

void build_alien_hull(int a) {
    ata2_struct& g = ata2[a];
    // The class is read from the slot because hull builders are passed only the slot number, so
    // type must already be set.
    const float k = alien_shape(g.type).size;
    g.wpnDIM = 4;
    g.tur_dy = 0;
    set3(g.xyzvew, 0, 0, 0);
    g.jet_y = 0;
    g.leg_dx = 2 * k;
    const float R = 2 * k;
    // Approximates a sphere of radius R with eight bands of 22.5 degrees, from the bottom pole at
    // -90 to the top pole at 90. For size 1, R is 2 and the first band rises from y = -2 with
    // almost no width to y = -1.85 with a half width of 0.77. Only the bands at the poles are
    // capped.
    for (int i = 0; i < 8; i++) {
        const float g1 = (-90 + 22.5f * static_cast<float>(i)) * kDegToRad;
        const float g2 = g1 + 22.5f * kDegToRad;
        const float y1 = R * std::sin(g1), y2 = R * std::sin(g2);
        const float d1 = R * std::cos(g1), d2 = R * std::cos(g2);
        build_vert_cyl(a, PART_BODY, 0, y1, y2, d1, d1, d2, d2, 0, 1, 0, 1, 0.42f, 0.42f, 0, i == 0, i == 7, 0);
    }
    build_latcube(a, PART_BODY, 0, 0, 0, 2 * k, 0.25f * k, 0.25f * k);
}

// ---- legs ----------------------------------------------------------------------------------

struct seg {
    float w, L, d;
};
// The legs of each human class, by class code: w / L / d per segment before halving; L 0 marks a
// missing segment.
const seg kHumanLegs[][8] = {
    {{0.5f, 5, 1.4f},
     {0, 0, 0},
     {0.5f, 5, 0.8f},
     {0, 0, 0},
     {0.4f, 8.5f, 0.4f},
     {1.5f, 0.5f, 2},
     {1, 0.5f, 1.5f},
     {1.5f, 0.5f, 2}},
    {{1.4f, 6, 1.4f},
     {0, 0, 0},
     {1.2f, 6, 1.2f},
     {0, 0, 0},
     {0.8f, 6, 0.8f},
     {2, 0.6f, 2},
     {1.5f, 0.6f, 1.5f},
     {2, 0.6f, 2}},
    {{0.7f, 6, 1.8f},
     {0.6f, 7, 0.6f},
     {0.6f, 7.5f, 0.6f},
     {0.4f, 7.5f, 0.4f},
     {0.4f, 7.5f, 0.4f},
     {2, 0.6f, 2.4f},
     {1.5f, 0.6f, 2},
     {2, 0.6f, 2.4f}},
    {{0.6f, 5, 1.2f},
     {0, 0, 0},
     {0.5f, 10, 1},
     {0, 0, 0},
     {0.3f, 9, 0.5f},
     {1.5f, 0.6f, 2},
     {1, 0.6f, 1.5f},
     {1.5f, 0.6f, 2}},
    {{1.6f, 6, 1.8f},
     {0, 0, 0},
     {1.4f, 7, 1.6f},
     {0, 0, 0},
     {1, 7, 1},
     {2.5f, 0.8f, 2.5f},
     {2, 0.8f, 2},
     {2.5f, 0.8f, 2.5f}},
    {{1, 8, 2.5f},
     {0.8f, 8, 0.8f},
     {0.8f, 8.5f, 0.8f},
     {0.6f, 8.5f, 0.6f},
     {0.6f, 8.5f, 0.6f},
     {3, 0.8f, 3},
     {2, 0.8f, 2},
     {3, 0.8f, 3}},
    {{1.2f, 4.5f, 1.4f},
     {0, 0, 0},
     {1, 5.5f, 1.2f},
     {0, 0, 0},
     {0.6f, 5.5f, 0.6f},
     {1.6f, 0.6f, 1.6f},
     {1.2f, 0.6f, 1.2f},
     {1.6f, 0.6f, 1.6f}},
    {{1.2f, 4.5f, 1.4f},
     {0, 0, 0},
     {1, 5.5f, 1.2f},
     {0, 0, 0},
     {0.6f, 5.5f, 0.6f},
     {1.6f, 0.6f, 1.6f},
     {1.2f, 0.6f, 1.2f},
     {1.6f, 0.6f, 1.6f}},
    {{1.6f, 9, 2},
     {0, 0, 0},
     {1.4f, 8, 1.6f},
     {0, 0, 0},
     {1, 8, 1},
     {2.5f, 0.8f, 2.5f},
     {2, 0.8f, 2},
     {2.5f, 0.8f, 2.5f}},
    {{2, 8, 2.6f},
     {1.2f, 9, 1.2f},
     {1.2f, 9, 1.2f},
     {0.8f, 9, 0.8f},
     {0.8f, 9, 0.8f},
     {3, 0.8f, 3},
     {2.5f, 0.8f, 2.5f},
     {3, 0.8f, 3}},
};
QR_ROWS(kHumanLegs, NUM_HUMAN_CLASSES);

seg leg_segment(int type, int s) {
    if (is_human_class(type)) return kHumanLegs[type][s];
    const alien_row& alien = alien_shape(type);
    const float j = alien.legs;
    // segments 1 and 3 absent
    static const seg small[8] = {{1, 10, 1.2f},    {0, 0, 0},    {0.8f, 15, 0.8f},   {0, 0, 0},
                                 {0.4f, 10, 0.4f}, {2, 0.8f, 2}, {1.8f, 0.8f, 1.8f}, {2, 0.8f, 2}};
    static const seg large[8] = {{1, 8, 1},        {0, 0, 0},    {1, 30, 1},         {0, 0, 0},
                                 {0.5f, 30, 0.5f}, {2, 0.8f, 2}, {1.5f, 0.8f, 1.5f}, {2, 0.8f, 2}};
    const seg& r = (alien.long_legs ? large : small)[s];
    return {r.w * j, r.L * j, r.d * j};
}

void build_legs(int a, int type) {
    ata2_struct& g = ata2[a];
    const bool alien = is_alien_class(type);
    for (int s = 0; s < 8; s++) {
        const seg t = leg_segment(type, s);
        // Halved w and d are distances either side of the segment's axis, but halved L is the
        // whole length built, since the segment runs from 0 to L. A row of {0.5, 5, 1.4} gives a
        // segment 0.5 wide, 2.5 long and 1.4 deep.
        const float w = t.w / 2, L = t.L / 2, d = t.d / 2;
        // Stored before the test for a missing segment, so an absent one is recorded with length 0
        // instead of keeping an old value.
        g.len_leg[s] = L;
        // The hull builder left its own half width in leg_dx; adding half the width of the top
        // segment moves the leg out from the hull's side to the leg's centre line. For the
        // Atlantic that is 0.7 + 0.7 = 1.4. Because this adds to the field, the hull must have set
        // it afresh first.
        if (s == 0) g.leg_dx += w;
        if (L <= 0.01f) continue;

        float r;
        if (alien) r = (s == 0) ? 0.75f : 0.55f;
        else r = (s <= 2) ? 0.75f : (s <= 4 ? 0.4f : 0.6f);
        // Segment 6 is left open at both ends, and segments 3 and 4 at the far end only; the
        // others are closed at both.
        const int cap_far = !(s == 3 || s == 4 || s == 6);
        const int cap_joint = (s != 6);
        float s1 = 0.75f, s2 = 0.875f, t1 = 0, t2 = 1;
        if (s == 5 || s == 7) {
            s1 = 0.5f;
            s2 = 0.75f;
            t2 = 0.25f;
        }
        if (s == 3 || s == 4 || s == 6) {
            s1 = 0.875f;
            s2 = 1;
            t2 = 0.25f;
        }

        for (int leg = 0; leg < 2; leg++) {
            const int part = leg_part(s, leg);
            // Here y runs downwards, from L at the far end to 0 at the joint, unlike the hull and
            // turret bands. That alone would turn the quads inside out, so the width is negated as
            // well, and the two reversals cancel. Change one only together with the other.
            build_vert_cyl(a, part, 0, L, 0, -w, d, -w, d, s1, s2, t1, t2, r, r, 0, cap_far, cap_joint, 0);
            if (s == 7) {  // claws on the sole
                const float depth = 0.7f * w;
                // Offsets are chosen so that a claw's inner edge falls at 0.8 of the sole's half
                // size: 1.15w - 0.35w = 0.8w at the sides, and 0.8d at the front and back. The
                // claws thus overlap the sole and leave no gap.
                build_claw(a, part, 1.15f * w, L, 0, 0.35f * w, depth, 0.21f * w);
                build_claw(a, part, -1.15f * w, L, 0, 0.35f * w, depth, 0.21f * w);
                build_claw(a, part, 0, L, 0.8f * d + 0.65f * w, 0.39f * w, depth, 0.65f * w);
                build_claw(a, part, 0, L, -(0.8f * d + 0.5f * w), 0.3f * w, depth, 0.5f * w);
            }
        }
    }
}

// ---- weapon shapes -------------------------------------------------------------------------

// A gun: its breech and n barrels (1, 2 side by side, or 4 in a square).
struct gun_row {
    // bx and by are the breech's half width and half height, za and zb its back and front. z1, z2
    // and rad describe the barrels, and sA to sB is the texture strip that both share: the breech
    // uses its lower half and the barrels the upper.
    int n;
    float bx, by, za, zb, z1, z2, rad, sA, sB;
};
void build_gun(int a, int part, const gun_row& r) {
    build_loncube(a, part, 0, r.bx, r.bx, 0, r.by, r.by, 0, r.za, r.zb, r.sA, r.sB, 0, 0.5f, 1, 1);
    for (int i = 0; i < r.n; i++) {
        float x = 0, y = 0;
        // Barrels sit 0.2 m either side of the centre. Four of them give (-0.2, -0.2), (0.2,
        // -0.2), (-0.2, 0.2) and (0.2, 0.2). A count of 3 would put the third barrel exactly on
        // the first, as the rows are only split for 4.
        if (r.n >= 2) x = static_cast<float>(i % 2) * 0.4f - 0.2f;
        if (r.n == 4) y = static_cast<float>(i / 2) * 0.4f - 0.2f;
        build_wpn_cyl(a, part, x, y, r.z1, r.z2, r.rad, r.sA, r.sB, 0.5f, 1);
    }
}

// A pod: three boxes along z, widths w at the four stations z.
struct pod_row {
    // Each width serves for both x and y, so the boxes are square in section. Two equal
    // neighbouring widths give a straight box and unequal ones a taper: the Stinger's step from
    // 0.4 to 0.45 happens between z = -1.9 and -2.1.
    float w[4], z[4], sA, sB;
};
void build_pod(int a, int part, const pod_row& r) {
    for (int p = 0; p < 3; p++)
        build_loncube(a, part, 0, r.w[p], r.w[p + 1], 0, r.w[p], r.w[p + 1], 0, r.z[p], r.z[p + 1], r.sA, r.sB, 0, 0.5f,
                      p == 0, p == 2);
}

void build_flame_thrower(int a, int part) {
    build_loncube(a, part, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 3, -3, 0.5f, 0.625f, 0.5f, 1, 1, 1);
    build_wpn_cyl(a, part, 0, 0, -3, -5, 0.1f, 0.625f, 0.75f, 0.5f, 1);
}

void build_torpedo_rack(int a, int part) {
    build_loncube(a, part, 0, 0.7f, 0.7f, 0, 0.7f, 0.7f, 0, 3, -3, 0.625f, 0.75f, 0, 0.5f, 1, 1);
}

// The shape of each weapon type on its mount, by weapon code; none for the empty mount and the
// alien weapons.
using weapon_builder = void (*)(int a, int part);
// Indexed directly by weapon code, so the order of the rows matters. The lambdas must stay without
// captures to convert to plain function pointers, and callers have to test for null before
// calling.
const weapon_builder kWeaponShapes[] = {
    nullptr,  // 0 none
    [](int a, int p) {
        build_gun(a, p, {1, 0.4f, 0.4f, 2, -3, -3, -5, 0.1f, 0, 0.125f});
    },  // 1 Vulcan Autocannon
    [](int a, int p) {
        build_pod(a, p, {{0.4f, 0.4f, 0.45f, 0.45f}, {2, -1.9f, -2.1f, -3}, 0.5f, 0.625f});
    },                    // 2 Stinger 300-pack
    build_flame_thrower,  // 3 Flame Thrower
    [](int a, int p) {
        build_gun(a, p, {1, 0.3f, 0.3f, 2, -2, -2, -3, 0.1f, 0.125f, 0.25f});
    },  // 4 Pulse Laser
    [](int a, int p) {
        build_gun(a, p, {2, 0.5f, 0.3f, 2, -2, -2, -3, 0.1f, 0.125f, 0.25f});
    },  // 5 Pulse Laser 2-pack
    [](int a, int p) {
        build_gun(a, p, {4, 0.5f, 0.5f, 2, -3, -3, -5, 0.1f, 0, 0.125f});
    },  // 6 Quad-Vulcan Cannon
    [](int a, int p) {
        build_gun(a, p, {1, 0.5f, 0.5f, 3, -3, -3, -6, 0.2f, 0.375f, 0.5f});
    },  // 7 Ion Mortar
    [](int a, int p) {
        build_pod(a, p, {{0.5f, 0.5f, 0.55f, 0.55f}, {2.5f, -2.2f, -2.6f, -4}, 0.5f, 0.625f});
    },  // 8 Seeker 80-pack
    [](int a, int p) {
        build_pod(a, p, {{0.4f, 0.6f, 0.6f, 0.4f}, {3, 2.5f, -2.5f, -3}, 0.75f, 0.875f});
    },  // 9 Shield Generator
    [](int a, int p) {
        build_gun(a, p, {4, 0.5f, 0.5f, 2, -3, -3, -4, 0.15f, 0.25f, 0.375f});
    },  // 10 Gatling Laser
    [](int a, int p) {
        build_gun(a, p, {1, 0.4f, 0.4f, 3, -3, -3, -4, 0.15f, 0.125f, 0.25f});
    },  // 11 Hi-Cap Laser
    [](int a, int p) {
        build_gun(a, p, {2, 0.6f, 0.4f, 3, -3, -3, -4, 0.15f, 0.125f, 0.25f});
    },  // 12 Hi-Cap 2-pack
    [](int a, int p) {
        // The one gun whose barrel doesn't start at the front of its breech: it runs from z = 2 to
        // -3, right through a breech that spans 1.5 to -1.5, and is also thicker than the breech
        // is high.
        build_gun(a, p, {1, 0.5f, 0.2f, 1.5f, -1.5f, 2, -3, 0.4f, 0.375f, 0.5f});
    },  // 13 Guided Ion Cannon
    [](int a, int p) {
        build_gun(a, p, {4, 0.5f, 0.5f, 2, -3, -3, -7, 0.1f, 0, 0.125f});
    },  // 14 Guided Machine Gun
    [](int a, int p) {
        build_pod(a, p, {{0.4f, 0.5f, 0.5f, 0.3f}, {2.5f, 2, -2, -2.5f}, 0.875f, 1});
    },  // 15 Cloaking Pod
    [](int a, int p) {
        build_gun(a, p, {1, 0.5f, 0.5f, 3, -4, -4, -5, 0.3f, 0, 0.125f});
    },                   // 16 Lightning Gun
    build_torpedo_rack,  // 17 Torpedo 9-pack
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 18..25 alien weapons
};
QR_ROWS(kWeaponShapes, NUM_WPN_TYPES);

// ---- classes -------------------------------------------------------------------------------

const upright_row kUprightAtlantic = {1.4f,
                                      {-1, 0.25f, 1, 1.5f},
                                      {-2.5f, -1.25f, 1.25f, 2.5f},
                                      {1.25f, 1.75f, 1.75f, 1.25f},
                                      0.25f,
                                      0.75f,
                                      {0, 3.5f, -0.5f},
                                      2};
const upright_row kUprightAgamemnon = {
    2, {-1.25f, 0.5f, 1, 2}, {-3, -1.5f, 1.5f, 3}, {1.75f, 2.25f, 2.25f, 1.75f}, 0.25f, 0.75f, {0, 2.25f, -1.75f}, 4};
// The middle band of both hull and turret is only 0.1 m high, which makes a shelf where the width
// jumps. It gets just 0.01 of the turret's texture, leaving the rest to the tall bands.
const upright_row kUprightCyclone = {
    1.8f, {-0.75f, 0.5f, 0.6f, 1.5f}, {-1.3f, 1, 1.1f, 1.6f}, {1.5f, 1.5f, 2, 1.75f}, 0.75f, 0.76f, {0, 0.75f, -1.15f},
    2};
const upright_row kUprightGalaxy = {
    2.2f, {-1.5f, 0.5f, 1, 2}, {-3.5f, -1.75f, 1.75f, 3.5f}, {2, 2.6f, 2.6f, 2}, 0.25f, 0.75f, {0, 2, -1.75f}, 4};
const longturret_row kLongOlympic = {2.5f, 1.5f, 2, 2.5f, 3.5f, 0.5f, 1, 0.5f, 2, true};
const longturret_row kLongHuron = {1.5f, 1, 1.5f, 2, 3, 0.5f, 1, 0.4f, 2, false};
const longturret_row kLongMarathon = {3.25f, 1.5f, 2, 3, 4, 0.75f, 1.5f, 0.6f, 4, true};

// How each class is built, by class code: the mounts placed on its arms and its hull and turret.
struct class_shape {
    // Must equal the wpnDIM that the hull builder sets: this count decides how many mounts are
    // given a position, and wpnDIM how many are given a weapon shape.
    int mounts;
    void (*hull)(int a);
};
const class_shape kClassShapes[] = {
    {2, build_genesis_hull},                                  // 0 Genesis
    {2, [](int a) { build_upright(a, kUprightAtlantic); }},   // 1 Atlantic
    {2, [](int a) { build_longturret(a, kLongOlympic); }},    // 2 Olympic
    {2, [](int a) { build_longturret(a, kLongHuron); }},      // 3 Huron
    {4, [](int a) { build_upright(a, kUprightAgamemnon); }},  // 4 Agamemnon
    {4, [](int a) { build_longturret(a, kLongMarathon); }},   // 5 Marathon
    {2, [](int a) { build_upright(a, kUprightCyclone); }},    // 6 Cyclone
    {2, [](int a) { build_upright(a, kUprightCyclone); }},    // 7 Tornado, built as the Cyclone
    {4, [](int a) { build_upright(a, kUprightGalaxy); }},     // 8 Galaxy
    {6, build_titanic_hull},                                  // 9 Titanic
    {4, build_alien_hull},                                    // 10 Nightmare1
    {4, build_alien_hull},                                    // 11 Nightmare2
    {4, build_alien_hull},                                    // 12 Nightmare3
    {4, build_alien_hull},                                    // 13 Terror1
    {4, build_alien_hull},                                    // 14 Terror2
    {4, build_alien_hull},                                    // 15 Terror3
};
QR_ROWS(kClassShapes, NUM_CLASSES);

}  // namespace

// Builds everything about a slot that depends only on its class. The slot's type must be set
// beforehand and be a valid class code, since it indexes kClassShapes unchecked. The hull has to
// come before the legs, because build_legs adds to the leg_dx that the hull builder assigns.
void build_class_shape(int a) {
    const int type = ata2[a].type;
    const class_shape& c = kClassShapes[type];
    build_mounts(a, type, c.mounts);
    c.hull(a);
    build_legs(a, type);
}

// Adds a shape to each mount's own part, the parts being numbered on from PART_MOUNT0. It must
// follow build_class_shape, as wpnDIM is set by the hull builder; run earlier, it would work from
// an old count.
void build_weapon_shapes(int a) {
    ata2_struct& g = ata2[a];
    // The second bound keeps k inside the mount arrays whatever wpnDIM holds. In the test below,
    // wpn_ok comes first so that an unfit weapon code is never used as an index, and the null
    // check then skips the empty mount and the alien weapons.
    for (int k = 0; k < g.wpnDIM && k < ATAW_MOUNTS; k++)
        if (wpn_ok(g.wpn_opt[k]) && kWeaponShapes[g.wpn_opt[k]]) kWeaponShapes[g.wpn_opt[k]](a, PART_MOUNT0 + k);
}
