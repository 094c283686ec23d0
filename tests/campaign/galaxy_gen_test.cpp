// Galaxy generation over every size and many seeds of the game's random generator.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "campaign/campaign.h"
#include "records/game_records.h"
#include "shell/saved_game.h"
#include "util/random.h"
#include "support/temp_dir.h"

namespace {

// Leaves one galaxy in the globals the tests read: pla, ast and sta2. The order matters: the
// random state is set first, because generation draws from it, and the size is set before
// galaxy_set_dimensions, which derives num_pla and gal_maxDIM from it for generate_galaxy to work
// with.
void make_galaxy(int size, uint32_t seed) {
    rand_set_state(seed);
    sta2.size = size;
    galaxy_set_dimensions();
    generate_galaxy();
}

bool black_hole_name(const char* s) {
    // The length is tested first, so the indexes 3 to 8 below stay inside the string. "BH ABC123"
    // passes, while "BH AB1234" fails at its sixth character.
    if (strlen(s) != 9 || strncmp(s, "BH ", 3) != 0) return false;
    for (int k = 3; k < 6; ++k)
        if (!isupper((unsigned char)s[k])) return false;
    for (int k = 6; k < 9; ++k)
        if (!isdigit((unsigned char)s[k])) return false;
    return true;
}

TEST(GalaxyGen, CountAndRadiusOfEverySize) {
    const struct {
        int size, planets;
        float radius;
    } table[] = {
        {1, 9, 40},        {2, 20, 53.3333f}, {3, 31, 66.6667f}, {4, 42, 80},
        {5, 53, 93.3333f}, {6, 64, 106.667f}, {7, 75, 120},
    };
    // Both columns grow linearly: 11 planets and 40/3 of radius a size, so size 4 has 9 + 33 = 42
    // planets and a radius of 40 + 40 = 80.
    for (const auto& row : table) {
        sta2.size = row.size;
        galaxy_set_dimensions();
        EXPECT_EQ(sta2.num_pla, row.planets) << "size " << row.size;
        EXPECT_NEAR(sta2.gal_maxDIM, row.radius, 1e-3) << "size " << row.size;
    }
}

// Every rule a generated galaxy keeps, for all seven sizes over many seeds (the generation ending
// at all is the loop's own test).
TEST(GalaxyGen, RulesHoldOverSizesAndSeeds) {
    for (int size = 1; size <= 7; ++size) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // The factor spreads the seeds out, from 7919 to 316760, and each size goes through
            // the same forty.
            make_galaxy(size, seed * 7919u);
            SCOPED_TRACE(testing::Message() << "size " << size << " seed " << seed);
            const int n = sta2.num_pla;
            const float D = sta2.gal_maxDIM;
            // An ASSERT, because n bounds the loops over pla below; a wrong count ends the test
            // here.
            ASSERT_EQ(n, 9 + 11 * (size - 1));
            EXPECT_FLOAT_EQ(sta2.date, 2154.2f);

            // home worlds
            const pla_struct& al = pla[HOME_ALIEN];
            const pla_struct& hu = pla[HOME_HUMAN];
            EXPECT_EQ(al.owner, SIDE_ALIEN);
            EXPECT_EQ(hu.owner, SIDE_HUMAN);
            EXPECT_EQ(al.type, PLA_TERRAFORM);
            EXPECT_EQ(hu.type, PLA_TERRAFORM);
            EXPECT_FLOAT_EQ(al.xyz[0], -0.95f * D);
            EXPECT_FLOAT_EQ(hu.xyz[0], 0.95f * D);
            EXPECT_FLOAT_EQ(al.env, 110);
            EXPECT_FLOAT_EQ(hu.env, 100);
            for (const pla_struct* h : {&al, &hu}) {
                EXPECT_FLOAT_EQ(h->size, 100);
                EXPECT_FLOAT_EQ(h->time_col, 2);
                EXPECT_FLOAT_EQ(h->pop, 10000);
                EXPECT_FLOAT_EQ(h->maxpop, 10000);
                EXPECT_FLOAT_EQ(h->met, 5);
                EXPECT_FLOAT_EQ(h->enr, 2);
            }
            EXPECT_STREQ(al.name, "Centauri");
            EXPECT_STREQ(hu.name, "Earth");
            // The alien home starts with ships in its first two slots and the human home with
            // none; the other slots must hold NO_CLASS, not leftovers of the galaxy generated
            // before.
            for (int a = 0; a < PLA_FLEET_SLOTS; ++a) {
                EXPECT_EQ(al.fleet_typ[a], a < 2 ? FIRST_ALIEN_CLASS : NO_CLASS);
                EXPECT_EQ(hu.fleet_typ[a], NO_CLASS);
            }
            EXPECT_EQ(al.fleet_ran[0], 5);
            EXPECT_EQ(al.fleet_red[1], 1);

            // accounts
            EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].cre, 1000);
            EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].met, 250);
            EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].enr, 100);
            EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 1);
            EXPECT_FLOAT_EQ(ast[SIDE_ALIEN].cre, 1000);
            EXPECT_FLOAT_EQ(ast[SIDE_ALIEN].met, 200);
            EXPECT_FLOAT_EQ(ast[SIDE_ALIEN].enr, 100);
            EXPECT_EQ(ast[SIDE_ALIEN].tech_wpn, 2);
            EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].spenrat_cre, 0);

            // kinds in their halves, resources by kind
            int energy = 0, metal = 0;
            for (int p = 0; p < n; ++p) {
                const pla_struct& pl = pla[p];
                if (pl.type == PLA_ENERGY) {
                    ++energy;
                    // The halves split at n / 2 in whole numbers. With 9 planets, energy may stand
                    // at 2 to 4 and metal at 5 to 8; with 20, at 2 to 10 and 11 to 19.
                    EXPECT_TRUE(p >= 2 && p <= n / 2) << p;
                    EXPECT_GE(pl.env, 150);
                    EXPECT_FLOAT_EQ(pl.maxpop, 0.01f);
                }
                if (pl.type == PLA_METAL) {
                    ++metal;
                    EXPECT_TRUE(p > n / 2 && p < n) << p;
                    // The forbidden band is open: exactly 100 or 110 passes.
                    EXPECT_FALSE(pl.env > 100 && pl.env < 110) << pl.env;
                }
                if (pl.type == PLA_BLACKHOLE) {
                    EXPECT_TRUE(black_hole_name(pl.name)) << pl.name;
                    EXPECT_TRUE(pl.size >= 10 && pl.size <= 20);
                    EXPECT_EQ(pl.owner, SIDE_NONE);
                } else if (p >= 2) {
                    EXPECT_STRNE(pl.name, "");
                }
                if (p >= 2 && pl.owner != SIDE_NONE) {  // a starting colony on its own side of the galaxy
                    EXPECT_EQ(pl.type, PLA_TERRAFORM);
                    // The sign of x decides the side, and x = 0 counts as human.
                    EXPECT_EQ(pl.owner, pl.xyz[0] < 0 ? SIDE_ALIEN : SIDE_HUMAN);
                    // A colony starts with at most a hundredth of its maximum population; the 1e-3
                    // absorbs float rounding.
                    EXPECT_LE(pl.pop, 0.01f * pl.maxpop + 1e-3f);
                }
                // in the disc, or (a planet moved to its half) in the square around it
                EXPECT_LE(std::fabs(pl.xyz[0]), D * 1.0001f);
                EXPECT_LE(std::fabs(pl.xyz[2]), D * 1.0001f);
                // The galaxy is flattened: at a radius of 40, heights stay within 24 either way.
                EXPECT_LE(std::fabs(pl.xyz[1]), 0.6f * D * 1.0001f);
            }
            EXPECT_GE(energy, 2);
            EXPECT_GE(metal, 2);

            // spacing of every pair
            for (int p = 1; p < n; ++p)
                for (int q = 0; q < p; ++q) EXPECT_GE(planet_dis(p, q), galaxy_spacing(p, q)) << p << " near " << q;

            // the map's stars: every third in the disc, the others in the wider box
            for (int i = 0; i < GAL_STARS; i += 97) {
                const float* s = starxyz_gal[i];
                // The step of 97 leaves 1 when divided by 3, so successive samples take the
                // remainders 0, 1, 2 in turn and both bounds are exercised.
                const float bound = i % 3 == 0 ? D : 2 * D;
                EXPECT_LE(std::fabs(s[0]), bound * 1.0001f);
                EXPECT_LE(std::fabs(s[2]), bound * 1.0001f);
            }
        }
    }
}

TEST(GalaxyGen, SpacingRuleOfBlackHoles) {
    sta2.num_pla = 3;
    pla[0].type = PLA_TERRAFORM;
    pla[1].type = PLA_BLACKHOLE;
    pla[1].size = 12;
    pla[2].type = PLA_BLACKHOLE;
    pla[2].size = 17;
    EXPECT_FLOAT_EQ(galaxy_spacing(2, 0), 17);  // p a black hole
    EXPECT_FLOAT_EQ(galaxy_spacing(0, 1), 12);  // q a black hole
    // The order of the arguments counts when both are black holes: q's size of 12 wins over p's
    // 17. The pair loop above passes the lower index as q, so there the lower one's size rules.
    EXPECT_FLOAT_EQ(galaxy_spacing(2, 1), 12);  // both: q's rule
    pla[1].type = PLA_METAL;
    pla[2].type = PLA_ENERGY;
    // Without a black hole the spacing is a fixed 25, although the sizes 12 and 17 are still set.
    EXPECT_FLOAT_EQ(galaxy_spacing(2, 1), 25);
}

TEST(GalaxyGen, NamesAndFreshGalaxies) {
    // Called directly, since generation renames black holes and could replace a name checked here.
    // Index 74 is the last planet of the largest galaxy.
    set_planet_names();
    EXPECT_STREQ(pla[7].name, "Wolf 359");
    EXPECT_STREQ(pla[59].name, "Psygnos");
    EXPECT_STREQ(pla[74].name, "Entropy");

    make_galaxy(3, 12345);
    float first[3];
    // A copy is needed because the next generation overwrites pla.
    memcpy(first, pla[5].xyz, sizeof first);
    generate_galaxy();  // the generator goes on, so the next galaxy differs
    EXPECT_NE(memcmp(first, pla[5].xyz, sizeof first), 0);
}

TEST(GalaxyGen, SaveChangeLoadRestoresEveryPlanetAndAccount) {
    sta2.game_type = GAME_STRATEGIC;
    make_galaxy(4, 4242);
    // These edits come after generation, which would overwrite them, and differ from a fresh
    // galaxy's values, so a load that merely generated the galaxy again would fail.
    pla[1].fleet_typ[0] = CLASS_HURON;  // a campaign under way: an ATAW ordered to a neighbour
    pla[1].fleet_ran[0] = 7;
    pla[1].fleet_red[0] = 1;
    pla[1].fleet_sel[0] = 1;
    pla[1].fleet_des[0] = 5;
    ast[SIDE_HUMAN].enr = 37.5f;
    static pla_struct pla_saved[PLA_MAX];
    ast_struct ast_saved[2];
    memcpy(pla_saved, pla, sizeof pla);
    memcpy(ast_saved, ast, sizeof ast);
    const std::string path = make_temp_dir("galaxy") + "galaxy_roundtrip";
    ASSERT_EQ(SAVED_write_game(path.c_str()), 1);

    make_galaxy(6, 99);  // another campaign entirely
    // Without this difference the comparisons after the load would prove nothing.
    ASSERT_NE(memcmp(pla_saved, pla, sizeof pla), 0);

    static unsigned char image[SAVED_GAME_BYTES];
    char why[500] = "";
    // The check fills image, which is applied only once the check has returned 1; on failure the
    // ASSERT ends the test and prints why.
    ASSERT_EQ(SAVED_check_game(path.c_str(), image, why), 1) << why;
    SAVED_apply_game(image);
    // The count must come back from the 64 planets of size 6 to the 42 of size 4.
    EXPECT_EQ(sta2.num_pla, 42);
    // The loop runs to PLA_MAX, not num_pla, so it also covers slots 42 to 63, which the other
    // campaign filled.
    for (int p = 0; p < PLA_MAX; ++p)
        EXPECT_EQ(memcmp(&pla_saved[p], &pla[p], sizeof(pla_struct)), 0) << "planet " << p;
    EXPECT_EQ(memcmp(ast_saved, ast, sizeof ast), 0);
    remove(path.c_str());
}

}  // namespace
