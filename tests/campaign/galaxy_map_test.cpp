// The galaxy map's parts that need no picture: the atlas cell by kind and environment, the
// camera easing, the supply-link rule and the projection of a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "campaign/campaign.h"
#include "records/game_records.h"

namespace {

TEST(GalaxyMap, AtlasCellByKindAndEnvironmentAtItsLimits) {
    const struct {
        int type;
        float env;
        int cell;
    } table[] = {
        {PLA_TERRAFORM, 0, 0},   {PLA_TERRAFORM, 50, 0},   {PLA_TERRAFORM, 100, 5},  {PLA_TERRAFORM, 104, 5},
        {PLA_TERRAFORM, 105, 6}, {PLA_TERRAFORM, 150, 10}, {PLA_TERRAFORM, 200, 10}, {PLA_ENERGY, 100, 12},
        {PLA_ENERGY, 150, 12},   {PLA_ENERGY, 175, 13},    {PLA_ENERGY, 200, 14},    {PLA_ENERGY, 250, 14},
        {PLA_METAL, 10, 15},     {PLA_METAL, 25, 15},      {PLA_METAL, 112.5f, 16},  {PLA_METAL, 200, 17},
        {PLA_METAL, 300, 17},
    };
    for (const auto& row : table)
        EXPECT_EQ(planet_atlas_cell(row.type, row.env), row.cell) << row.type << " " << row.env;

    float s1, t1, s2, t2;
    planet_atlas_window(0, &s1, &t1, &s2, &t2);
    EXPECT_FLOAT_EQ(s1, 1.0f / 512);
    EXPECT_FLOAT_EQ(t1, 1.0f / 512);
    EXPECT_FLOAT_EQ(s2, 127.0f / 512);
    EXPECT_FLOAT_EQ(t2, 63.0f / 512);
    planet_atlas_window(17, &s1, &t1, &s2, &t2);  // column 2, row 5
    EXPECT_FLOAT_EQ(s1, 257.0f / 512);
    EXPECT_FLOAT_EQ(t1, 416.0f / 512);
    EXPECT_LE(t2, 1.0f);
}

TEST(GalaxyMap, CameraEasingConvergesAndWrapsTheShortWay) {
    struct Case {
        float start, target;
        int angle;
    };
    const Case cases[] = {{350, 10, 1}, {10, 350, 1}, {0, 180, 1}, {100, 480, 0}};
    for (const Case& c : cases) {
        float value = c.start, rate = 0;
        float lowest = value, highest = value;
        bool crossed_zero = false;
        for (int k = 0; k < 400; ++k) {
            const float before = value;
            ease_camera_value(&value, &rate, c.target, 0.05f, c.angle);
            if (c.angle && std::fabs(value - before) > 180) crossed_zero = true;
            if (c.angle) {
                EXPECT_GE(value, 0);
                EXPECT_LE(value, 360);
            }
            lowest = std::fmin(lowest, value);
            highest = std::fmax(highest, value);
        }
        EXPECT_NEAR(value, c.target, 0.05f) << c.start << " -> " << c.target;
        EXPECT_NEAR(rate, 0, 0.05f);
        if (c.angle && std::fabs(c.target - c.start) > 180) {
            EXPECT_TRUE(crossed_zero) << "the short way goes over 0/360";
        }
    }
    // from 350 to 10 the camera never swings back through the long side (180)
    float value = 350, rate = 0;
    for (int k = 0; k < 400; ++k) {
        ease_camera_value(&value, &rate, 10, 0.05f, 1);
        EXPECT_TRUE(value > 300 || value < 60) << value;
    }
}

TEST(GalaxyMap, SupplyLinksJoinEachPlanetOnceWithinReach) {
    memset(pla, 0, sizeof pla);
    sta2.num_pla = 6;
    // a row of human planets 10 apart, then one far away, and an alien planet in the middle
    const float x[6] = {0, 10, 20, 30, 100, 15};
    const int owner[6] = {SIDE_HUMAN, SIDE_HUMAN, SIDE_HUMAN, SIDE_HUMAN, SIDE_HUMAN, SIDE_ALIEN};
    for (int p = 0; p < 6; ++p) {
        pla[p].xyz[0] = x[p];
        pla[p].owner = owner[p];
    }
    sta2.draw_plan_dist[SIDE_HUMAN] = 20;  // reach 22
    static unsigned char link[PLA_MAX][PLA_MAX];
    memset(link, 0, sizeof link);
    static std::vector<std::pair<int, int>> drawn;
    drawn.clear();
    const int made = galaxy_links(SIDE_HUMAN, link, [](int p, int q) { drawn.push_back({p, q}); });
    // 0-1 first; 0-2 (20 apart) too, since 2 has none yet; 1-2 both linked: no; 1-3 (20): 3 has none;
    // 2-3 both linked: no; planet 4 is out of reach; the alien planet takes no part
    const std::vector<std::pair<int, int>> want = {{0, 1}, {0, 2}, {1, 3}};
    EXPECT_EQ(made, 3);
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(link[1][0], 1);
    EXPECT_EQ(link[2][1], 0);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(link[4][p] + link[5][p], 0);
}

TEST(GalaxyMap, ProjectionRejectsPointsBehindTheEyeAndOutsideTheView) {
    // eye at the origin looking down -z; a frustum of near 4, far 1000, 90 degrees wide
    float mv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float n = 4, f = 1000;
    float pr[16] = {0};
    pr[0] = 1;  // 2n / (r - l) with r = -l = n
    pr[5] = 1;
    pr[10] = -(f + n) / (f - n);
    pr[11] = -1;
    pr[14] = -2 * f * n / (f - n);
    const float vp[4] = {100, 50, 800, 600};
    float x, y;
    ASSERT_EQ(project_point(mv, pr, vp, 0, 0, -10, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 500);  // the centre of the viewport
    EXPECT_FLOAT_EQ(y, 350);
    ASSERT_EQ(project_point(mv, pr, vp, 5, -5, -10, &x, &y), 1);
    EXPECT_NEAR(x, 100 + 0.75f * 800, 1e-3);
    EXPECT_NEAR(y, 50 + 0.25f * 600, 1e-3);
    EXPECT_EQ(project_point(mv, pr, vp, 0, 0, 10, &x, &y), 0);     // behind the eye
    EXPECT_EQ(project_point(mv, pr, vp, 0, 0, -2, &x, &y), 0);     // nearer than the near plane
    EXPECT_EQ(project_point(mv, pr, vp, 0, 0, -2000, &x, &y), 0);  // beyond the far plane
    EXPECT_EQ(project_point(mv, pr, vp, 30, 0, -10, &x, &y), 0);   // off to the side
    // the same point behind the eye once the camera is moved past it
    mv[14] = -20;  // the scene moved 20 away: the point at z = 10 is now in front
    EXPECT_EQ(project_point(mv, pr, vp, 0, 0, 10, &x, &y), 1);
}

}  // namespace
