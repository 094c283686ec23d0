// The occlusion map the scenery is culled by: a box is called hidden only when the walls added so
// far surely cover every pixel it could show, and nearer; and a wall does cover the tiles it fills.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/occlusion_map.h"

namespace {

constexpr int W = 1024, H = 768;
constexpr int T = OcclusionMap::kTile;

// A perspective looking down -z from the origin, as glFrustum builds it (column-major).
struct View {
    float clip[16] = {};
    View() {
        const float n = 1, f = 3000, r = 0.8f, t = 0.6f;
        clip[0] = n / r, clip[5] = n / t, clip[10] = -(f + n) / (f - n), clip[11] = -1, clip[14] = -2 * f * n / (f - n);
    }
    // window coordinates of an eye point
    void window(const float* p, float* x, float* y) const {
        const float w = -p[2];
        *x = (clip[0] * p[0] / w + 1) * 0.5f * W;
        *y = (clip[5] * p[1] / w + 1) * 0.5f * H;
    }
    // the eye point at depth d (metres ahead) that shows at window pixel (x, y)
    void point_at(float x, float y, float d, float* p) const {
        p[0] = (2 * x / W - 1) * d / clip[0];
        p[1] = (2 * y / H - 1) * d / clip[5];
        p[2] = -d;
    }
};

// A quad of window corners (x, y) at one depth d, as eye points.
struct Quad {
    float c[4][3];
    Quad(const View& v, const float xy[4][2], float d) {
        for (int k = 0; k < 4; ++k) v.point_at(xy[k][0], xy[k][1], d, c[k]);
    }
};

// The box round window rectangle x0..x1 x y0..y1 at depths d0 and d1 (an eye-space box, so a
// little larger in the window than the rectangle when d1 is beyond d0).
bool box_hidden(const OcclusionMap& m, const View& v, float x0, float y0, float x1, float y1, float d0, float d1) {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int k = 0; k < 8; ++k) {
        float p[3];
        v.point_at(k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? d1 : d0, p);
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    return m.hidden(lo, hi);
}

// Whether window point (x, y) is inside the quad (either winding), and its least distance to an edge.
float inside_by(const float q[4][2], float x, float y) {
    float area = 0;
    for (int k = 0; k < 4; ++k) area += q[k][0] * q[(k + 1) % 4][1] - q[(k + 1) % 4][0] * q[k][1];
    const float s = area > 0 ? 1.0f : -1.0f;
    float least = 1e30f;
    for (int k = 0; k < 4; ++k) {
        const float* a = q[k];
        const float* b = q[(k + 1) % 4];
        const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
        least = std::min(least, s * ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / len);
    }
    return least;
}

}  // namespace

TEST(OcclusionMap, HidesOnlyWhatIsWhollyBehindAWall) {
    const View v;
    OcclusionMap m;
    m.begin(v.clip, W, H);
    // a wall facing the eye 100 m ahead over window pixels 200..800 x 150..600
    const float wall[4][2] = {{200, 150}, {200, 600}, {800, 600}, {800, 150}};
    m.add_quad(Quad(v, wall, 100).c);
    struct Case {
        const char* what;
        float x0, y0, x1, y1, d0, d1;
        bool hidden;
    };
    const Case cases[] = {
        {"behind it, within its outline", 300, 200, 700, 500, 150, 155, true},
        {"just behind it, close to its edges", 210, 160, 790, 590, 101, 102, true},
        {"in front of it", 300, 200, 700, 500, 60, 70, false},
        {"through it", 300, 200, 700, 500, 80, 120, false},
        {"behind it, reaching past its right edge", 700, 200, 830, 500, 150, 160, false},
        {"behind it, reaching past its bottom edge", 300, 120, 400, 300, 150, 160, false},
        {"behind it, beside it", 850, 200, 950, 500, 150, 160, false},
        {"reaching back from the eye's plane", 300, 200, 700, 500, 0.5f, 160, false},
    };
    for (const Case& c : cases) EXPECT_EQ(box_hidden(m, v, c.x0, c.y0, c.x1, c.y1, c.d0, c.d1), c.hidden) << c.what;

    // a quad is judged by its own corners: flat behind the wall within its outline, slanting back
    // from in front of it, or reaching past its edge
    struct QuadCase {
        const char* what;
        float xy[4][2];
        float d[4];
        bool hidden;
    };
    const QuadCase quads[] = {
        {"behind it, within its outline", {{300, 200}, {300, 500}, {700, 500}, {700, 200}}, {150, 150, 150, 150}, true},
        {"slanting back from in front of it",
         {{300, 200}, {300, 500}, {700, 500}, {700, 200}},
         {90, 90, 160, 160},
         false},
        {"behind it, one corner past its top edge",
         {{300, 200}, {300, 500}, {700, 620}, {700, 200}},
         {150, 150, 150, 150},
         false},
    };
    for (const QuadCase& q : quads) {
        float c[4][3];
        for (int k = 0; k < 4; ++k) v.point_at(q.xy[k][0], q.xy[k][1], q.d[k], c[k]);
        EXPECT_EQ(m.hidden_quad(c), q.hidden) << q.what;
    }

    // a band two tiles high across the window (a bridge's deck far off) hides what lies behind
    // the rows of tiles it fills
    OcclusionMap band;
    band.begin(v.clip, W, H);
    const float deck[4][2] = {{100, 150}, {100, 170}, {900, 170}, {900, 150}};
    band.add_quad(Quad(v, deck, 400).c);
    EXPECT_TRUE(box_hidden(band, v, 300, 155, 700, 163, 600, 601));
    EXPECT_FALSE(box_hidden(band, v, 300, 155, 700, 172, 600, 601));

    // two walls meeting along a slanted seam cover it between them (their parts of the seam's
    // tiles are pooled), and neither does alone
    const float left[4][2] = {{100, 100}, {100, 500}, {430, 500}, {370, 100}};
    const float right[4][2] = {{370, 100}, {430, 500}, {700, 500}, {700, 100}};
    OcclusionMap one, both;
    one.begin(v.clip, W, H), both.begin(v.clip, W, H);
    one.add_quad(Quad(v, left, 50).c);
    both.add_quad(Quad(v, left, 50).c);
    both.add_quad(Quad(v, right, 50).c);
    EXPECT_TRUE(box_hidden(both, v, 350, 150, 450, 450, 60, 62));
    EXPECT_FALSE(box_hidden(one, v, 350, 150, 450, 450, 60, 62));
    // the map starts empty again
    both.begin(v.clip, W, H);
    EXPECT_FALSE(box_hidden(both, v, 350, 150, 450, 450, 60, 62));
}

// Every tile the map calls covered by one wall has all its pixel centres inside the wall, and every
// tile whose pixel centres all lie inside it by more than a twentieth of a pixel is covered: random walls of all sizes
// and slants, from ones reaching far past the window to ones a few tiles across.
TEST(OcclusionMap, CoversExactlyTheTilesAWallFills) {
    const View v;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    int covered_total = 0;
    for (int n = 0; n < 120; ++n) {
        // a convex quad round a centre, its corners at random angles and reaches
        const float cx = -200 + 1400 * u(rng), cy = -200 + 1200 * u(rng);
        const float reach = n % 3 == 0 ? 2000 : 60 + 400 * u(rng);
        float q[4][2];
        const float a0 = 6.2831853f * u(rng);
        for (int k = 0; k < 4; ++k) {
            const float a = a0 + 1.5707963f * (float(k) + 0.6f * (u(rng) - 0.5f));
            const float r = reach * (0.6f + 0.4f * u(rng));
            q[k][0] = cx + r * std::cos(a), q[k][1] = cy + r * std::sin(a);
        }
        if (n % 2) std::swap(q[1], q[3]);         // either winding
        if (inside_by(q, cx, cy) <= 0) continue;  // not convex round its centre
        OcclusionMap m;
        m.begin(v.clip, W, H);
        m.add_quad(Quad(v, q, 20 + 500 * u(rng)).c);
        int covered = 0;
        for (int ty = 0; ty < H / T; ++ty)
            for (int tx = 0; tx < W / T; ++tx) {
                // a small box far behind, at the tile's centre
                const float x = float(tx * T) + T / 2.0f, y = float(ty * T) + T / 2.0f;
                const bool hidden = box_hidden(m, v, x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f, 2900, 2900.5f);
                // how far inside the wall the tile's pixel centres lie, at least (the least of
                // the edges' linear distances over the tile is at one of its corner pixels)
                float least = 1e30f;
                for (int c = 0; c < 4; ++c)
                    least = std::min(least, inside_by(q, float(tx * T + (c & 1) * (T - 1)) + 0.5f,
                                                      float(ty * T + (c >> 1) * (T - 1)) + 0.5f));
                if (hidden) {
                    ++covered;
                    ASSERT_GT(least, -0.01f) << "wall " << n << " tile " << tx << " " << ty;
                }
                if (least > 0.05f) {
                    ASSERT_TRUE(hidden) << "wall " << n << " tile " << tx << " " << ty << " inside by " << least;
                }
            }
        covered_total += covered;
    }
    EXPECT_GT(covered_total, 10000);
}

// An object whose box may_cover turns down adds nothing to the map, whatever flat quad inside the
// box it offers (its face toward the eye, or a slanting cut through it): random boxes of all sizes
// and depths.  The boxes it accepts include the large near ones, and any reaching the eye's plane.
TEST(OcclusionMap, TurnsDownOnlyBoxesWhoseWallsCouldCoverNoTile) {
    const View v;
    OcclusionMap m;
    m.begin(v.clip, W, H);
    struct Case {
        const char* what;
        float lo[3], hi[3];
        bool may;
    };
    const Case cases[] = {
        {"a house 30 m ahead", {-5, -5, -40}, {5, 5, -30}, true},
        {"a house 2 km ahead", {-5, -5, -2010}, {5, 5, -2000}, false},
        {"a tower 2 km ahead, tall but thin", {-2, -200, -2010}, {2, 200, -2000}, false},
        {"a wall 2 km ahead, wide and tall", {-300, -300, -2010}, {300, 300, -2000}, true},
        {"a box round the eye", {-1, -1, -1}, {1, 1, 1}, true},
        {"a small box reaching the eye's plane", {-0.1f, -0.1f, -0.5f}, {0.1f, 0.1f, 0.5f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(m.may_cover(c.lo, c.hi), c.may) << c.what;

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0, 1);
    int turned_down = 0, accepted = 0;
    for (int n = 0; n < 400; ++n) {
        // a box round a point ahead, 20 to 2000 m away, up to 60 m across
        const float d = 20 + 1980 * u(rng) * u(rng);
        float p[3];
        v.point_at(W * u(rng), H * u(rng), d, p);
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            const float half = 0.5f + 30 * u(rng) * u(rng);
            lo[a] = p[a] - half, hi[a] = p[a] + half;
        }
        if (m.may_cover(lo, hi)) {
            ++accepted;
            continue;
        }
        ++turned_down;
        const float face[4][3] = {
            {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
        const float cut[4][3] = {
            {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]}};
        for (const auto* q : {face, cut}) {
            OcclusionMap one;
            one.begin(v.clip, W, H);
            one.add_quad(q);
            // no tile the quad could reach is covered: a small box far behind each stays in sight
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (int k = 0; k < 4; ++k) {
                float x, y;
                v.window(q[k], &x, &y);
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            for (int ty = std::max(0, int(y0) / T); ty <= std::min(H / T - 1, int(y1) / T); ++ty)
                for (int tx = std::max(0, int(x0) / T); tx <= std::min(W / T - 1, int(x1) / T); ++tx) {
                    const float x = float(tx * T) + T / 2.0f, y = float(ty * T) + T / 2.0f;
                    ASSERT_FALSE(box_hidden(one, v, x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f, 2900, 2900.5f))
                        << "box " << n << " tile " << tx << " " << ty;
                }
        }
    }
    EXPECT_GT(turned_down, 50);
    EXPECT_GT(accepted, 50);
}
