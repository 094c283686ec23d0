// The Quick Game screen's fly-by camera, planet choice and two-machine fleet mass line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/palette.h"
#include "records/catalogue.h"
#include "setup/quickprefs.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/world_records.h"
#include "util/folder_listing.h"
#include "util/random.h"

namespace {

// ---- Fly-by ----------------------------------------------------------------------------------

struct CourseCase {
    const char* where;
    float x, z;
    float lo, hi;  // the new course is drawn from this range
};

TEST(QuickFlyBy, EdgesAndCornersTurnTheCourseInward) {
    // past an edge the course leads back inward; in a corner inward across both edges
    const CourseCase cases[] = {
        {"west edge", 1000, -12800, 0, 180},           {"east edge", 24000, -12800, 180, 360},
        {"north edge", 12800, -1000, 270, 450},        {"south edge", 12800, -24000, 90, 270},
        {"north-west corner", 1000, -1000, 360, 450},  {"south-west corner", 1000, -24000, 90, 180},
        {"north-east corner", 24000, -1000, 270, 360}, {"south-east corner", 24000, -24000, 180, 270},
    };
    for (const CourseCase& c : cases) {
        SCOPED_TRACE(c.where);
        for (int k = 0; k < 200; k++) {
            const float term = quick_tour_course(c.x, c.z, -999.0f);
            ASSERT_GE(term, c.lo);
            ASSERT_LE(term, c.hi);
        }
    }
    // inside all four edges the course stays, and nothing is drawn
    const uint32_t before = rand_state();
    EXPECT_EQ(quick_tour_course(12800, -12800, 123.0f), 123.0f);
    EXPECT_EQ(quick_tour_course(2500, -2500, 45.0f), 45.0f);  // the edges themselves are inside
    EXPECT_EQ(quick_tour_course(23100, -23100, 45.0f), 45.0f);
    EXPECT_EQ(rand_state(), before);
}

class QuickFlyByStep : public ::testing::Test {
protected:
    void SetUp() override {
        saved_con = con;
        saved_density = sta2.density;
        con.degtorad = 3.14159265f / 180.0f;
        con.view_phi = 0.0f;
        con.view_type = 0;
        sta2.density = 0.0f;
        // flat zero terrain under the whole flight, whatever world an earlier test left
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j) {
                planexyz[i][j][0] = 50.0f * i, planexyz[i][j][1] = 0, planexyz[i][j][2] = -50.0f * j;
                planenrml[i][j][0] = 0, planenrml[i][j][1] = 1, planenrml[i][j][2] = 0;
            }
    }
    void TearDown() override {
        con = saved_con;
        sta2.density = saved_density;
    }
    cons_struct saved_con;
    float saved_density;
};

TEST_F(QuickFlyByStep, FliesTurnsAndBanks) {
    quick_tour_t tour = {0.0f, 90.0f, 200.0f};
    con.view_xyz[0] = 12800.0f;
    con.view_xyz[2] = -12800.0f;
    quick_tour_step(&tour, 0.05f);
    // heading 0 flies towards -z at 200 m/s
    EXPECT_NEAR(con.view_xyz[0], 12800.0f, 1e-3f);
    EXPECT_NEAR(con.view_xyz[2], -12810.0f, 1e-3f);
    // the heading closes the 90 degree gap at 90 degrees per second; the camera banks into the turn
    // by a fifth of the remaining gap, through the first-order lag
    EXPECT_NEAR(tour.psi, 4.5f, 1e-4f);
    EXPECT_NEAR(con.view_phi, 0.05f * 18.0f, 1e-4f);
    EXPECT_EQ(con.view_the, 0.0f);
    EXPECT_EQ(con.view_psi, tour.psi);
    EXPECT_EQ(con.view_type, 10);

    // the gap shrinks exponentially: after 5 s of small steps about e^-5 of it is left
    for (int k = 0; k < 500; k++) quick_tour_step(&tour, 0.01f);
    EXPECT_NEAR(tour.psi, 90.0f, 90.0f * 0.01f);
    EXPECT_GT(con.view_xyz[0], 12800.0f + 500.0f);  // now flying east
}

TEST_F(QuickFlyByStep, TurnsTheShortWayAcrossNorth) {
    quick_tour_t tour = {350.0f, 20.0f, 200.0f};
    con.view_xyz[0] = 12800.0f;
    con.view_xyz[2] = -12800.0f;
    quick_tour_step(&tour, 0.1f);
    EXPECT_NEAR(tour.psi, 353.0f, 1e-3f);           // +30 degrees to go, not -330
    EXPECT_NEAR(con.view_phi, 0.1f * 6.0f, 1e-4f);  // banks to the right
    quick_tour_t back = {20.0f, 350.0f, 200.0f};
    con.view_phi = 0.0f;
    quick_tour_step(&back, 0.1f);
    EXPECT_NEAR(back.psi, 17.0f, 1e-3f);
    EXPECT_NEAR(con.view_phi, -0.6f, 1e-4f);

    // a course of 360 met from just above 0, or of 0 from just below 360, is reached: past the west
    // edge the next course is drawn
    const quick_tour_t met[] = {{0.0001f, 360.0f, 200.0f}, {359.9999f, 0.0f, 200.0f}};
    for (quick_tour_t t : met) {
        con.view_xyz[0] = 1000.0f;
        con.view_xyz[2] = -12800.0f;
        const float course = t.psi_term;
        quick_tour_step(&t, 0.02f);
        EXPECT_NE(t.psi_term, course) << "course " << course << " met at " << t.psi;
        EXPECT_GE(t.psi_term, 0.0f);
        EXPECT_LE(t.psi_term, 180.0f);
    }
}

TEST_F(QuickFlyByStep, HeightAboveGroundByDensity) {
    // over flat zero terrain the camera flies 110 m up in thin air and 60 m in thick air
    const float density[] = {0.0f, 0.25f, 0.5f, 1.0f};
    const float height[] = {110.0f, 85.0f, 60.0f, 60.0f};
    for (int i = 0; i < 4; i++) {
        quick_tour_t tour = {0.0f, 0.0f, 200.0f};
        sta2.density = density[i];
        con.view_xyz[0] = 12800.0f;
        con.view_xyz[2] = -12800.0f;
        quick_tour_step(&tour, 0.01f);
        EXPECT_NEAR(con.view_xyz[1], height[i], 1e-3f) << density[i];
    }
}

TEST_F(QuickFlyByStep, StaysOverTheMiddleOfTheTerrain) {
    // Twenty-minute flights at the slowest and fastest frame steps and one between never leave the
    // terrain's middle.  The courses are drawn from the generator, whose state is set for each
    // flight (an earlier test's draws must not decide the outcome); the states are spread over its
    // range and take in the flights whose corner turns once carried the camera 2 km beyond an
    // edge, off the terrain, and one whose course of 360 was never taken as reached.
    const float steps[] = {0.001f, 0.02f, 0.08f};
    const uint32_t states[] = {1, 131, 423, 530, 584, 773, 1504, 2954};
    const uint32_t before = rand_state();
    for (float prd : steps)
        for (uint32_t state : states) {
            if (prd < 0.01f && state > 131) continue;  // a million frames a flight: two flights
            rand_set_state(state * 2654435761u);
            quick_tour_t tour = {0.0f, 0.0f, 200.0f};
            con.view_xyz[0] = 12800.0f;
            con.view_xyz[2] = -12800.0f;
            float lo_x = 1e9f, hi_x = -1e9f, lo_z = 1e9f, hi_z = -1e9f;
            for (int k = 0, frames = int(1200.0f / prd); k < frames; k++) {
                quick_tour_step(&tour, prd);
                lo_x = std::fmin(lo_x, con.view_xyz[0]), hi_x = std::fmax(hi_x, con.view_xyz[0]);
                lo_z = std::fmin(lo_z, con.view_xyz[2]), hi_z = std::fmax(hi_z, con.view_xyz[2]);
            }
            EXPECT_TRUE(lo_x > 500 && hi_x < 25100 && lo_z > -25100 && hi_z < -500)
                << "frame step " << prd << ", generator state " << state << ": x " << lo_x << " to " << hi_x << ", z "
                << lo_z << " to " << hi_z;
        }
    rand_set_state(before);
}

// ---- Planet choice ---------------------------------------------------------------------------

TEST(QuickPlanets, FollowsTheNamedPlanetAndStaysInTheListing) {
    char saved[150];
    std::memcpy(saved, sta1.pla_name, sizeof saved);
    const char* names[4] = {"alpha", "beta", "gamma", "stale_from_before"};
    for (int k = 0; k < 4; k++) {
        std::strcpy(g_name[k], names[k]);
        std::snprintf(g_path[k], sizeof g_path[k], "/planets/%s/", names[k]);  // the whole name is taken from here
    }

    int index = 0;
    std::strcpy(sta1.pla_name, "gamma");
    EXPECT_EQ(quick_planet_entry(3, &index), 2);
    std::strcpy(sta1.pla_name, "gam");  // exact names only
    index = 1;
    EXPECT_EQ(quick_planet_entry(3, &index), 1);
    // a remembered position past the end of a shorter listing is pulled back inside it
    std::strcpy(sta1.pla_name, "stale_from_before");
    index = 7;
    EXPECT_EQ(quick_planet_entry(3, &index), 2);
    EXPECT_EQ(index, 2);
    index = -4;
    EXPECT_EQ(quick_planet_entry(3, &index), 0);
    // an empty listing offers no planet at all
    index = 2;
    EXPECT_EQ(quick_planet_entry(0, &index), -1);
    std::memcpy(sta1.pla_name, saved, sizeof saved);
}

// ---- Fleet mass of the two-machine game ------------------------------------------------------

TEST(QuickFleetMass, ColoursAndWarningsAtTheCap) {
    const float cap = 500000.0f;
    const float titanic = max_mass[CLASS_TITANIC] * 0.99f;
    const float huron = max_mass[CLASS_HURON] * 0.99f;
    struct {
        const char* what;
        float m;
        int colour;
        const char* starts;
    } rows[] = {
        {"one Titanic", titanic, COL_YELLOW, ""},
        {"two Hurons", 2 * huron, COL_YELLOW, "You have selected a total fleet weight that is well below"},
        {"two Hurons and a Titanic", 2 * huron + titanic, COL_LIGHT_RED,
         "You have selected too many or too heavy ATAWs."},
        {"exactly the cap", cap, COL_YELLOW, ""},
        {"just below 85 percent", 0.849f * cap, COL_YELLOW, "You have selected a total fleet weight"},
        {"at 85 percent", 0.85f * cap, COL_YELLOW, ""},
    };
    EXPECT_FLOAT_EQ(titanic, 495000.0f);
    EXPECT_FLOAT_EQ(2 * huron, 158400.0f);
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(quick_fleet_colour(r.m, cap), r.colour);
        const char* w = quick_fleet_warning(r.m, cap);
        if (r.starts[0] == 0) EXPECT_STREQ(w, "");
        else EXPECT_EQ(std::strncmp(w, r.starts, std::strlen(r.starts)), 0) << w;
    }
}

}  // namespace
