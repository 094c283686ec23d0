// The level of detail of the battle frame changes nothing a player could see: the fixed day and
// night frames of bench_battle_frame's battle (10 against 10 on the largest city planet, all
// firing, 1024 x 768) drawn in full and with the level of detail on differ by at most 1 % mean
// absolute difference over the frame, every scenery object that shows 20 pixels or more in the
// full drawing still shows, and so does every ATAW, with nearly the pixels it had and their
// colours, and every box of the 3-D terrain radar that shows 20 pixels or more, with nearly all
// its pixels still lit by the radar's lines as they are drawn.  Which pixels an object or a
// machine shows comes from passes after each frame that draw the scenery and the machines in a
// flat colour each against the frame's depth, the radar's boxes in their owners' colours, and the
// radar's lines as drawn in one colour.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/battle_frame_scene.h"
#include "records/ataw_records.h"
#include "render/ataw_model.h"
#include "render/cockpit.h"
#include "render/land_textures.h"
#include "render/plot_frame.h"
#include "render/plot_objects.h"

namespace {

constexpr int W = 1024, H = 768;

struct Drawing {
    std::vector<unsigned char> rgb;  // the frame as the window shows it
    std::vector<int> shown;          // pixels of each scenery object
    std::vector<int> machine;        // per pixel the ATAW slot that shows there, or -1
    int machine_px[ATAW_SLOTS] = {};
    std::vector<int> radar_px;     // pixels of each radar box: object o, then machine OBJ_MAX + a
    std::vector<int> radar_owner;  // per pixel the radar box (as in radar_px) + 1 that shows there, or 0
    std::vector<char> radar_lit;   // per pixel whether the radar's box lines as drawn light it
};

std::vector<unsigned char> read_window() {
    std::vector<unsigned char> px(size_t(W) * H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Fixed frame k (0 day, 1 night) with the level of detail on or off, and the pixels of each object.
Drawing draw(int k, bool detail) {
    plot_level_of_detail = detail;
    battle_frame_scene::fixed_frame(k);
    Drawing d;
    d.rgb = read_window();
    float clear_was[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_was);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    plot_objects_draw_ids();
    glFinish();
    const std::vector<unsigned char> ids = read_window();
    glClear(GL_COLOR_BUFFER_BIT);
    plot_ataw_draw_ids();
    glFinish();
    const std::vector<unsigned char> machines = read_window();
    glClear(GL_COLOR_BUFFER_BIT);
    plot_terrain_radar_draw_ids();
    glFinish();
    const std::vector<unsigned char> radar = read_window();
    glClear(GL_COLOR_BUFFER_BIT);
    plot_terrain_radar_draw_lines();
    glFinish();
    const std::vector<unsigned char> radar_lines = read_window();
    glClearColor(clear_was[0], clear_was[1], clear_was[2], clear_was[3]);
    d.radar_px.assign(size_t(OBJ_MAX + ATAW_SLOTS), 0);
    d.radar_owner.assign(radar.size() / 3, 0);
    d.radar_lit.assign(radar.size() / 3, 0);
    for (size_t p = 0; p < radar.size(); p += 3) {
        const int id = radar[p] | radar[p + 1] << 8 | radar[p + 2] << 16;
        if (id > 0 && id <= OBJ_MAX + ATAW_SLOTS) ++d.radar_px[size_t(id - 1)], d.radar_owner[p / 3] = id;
        d.radar_lit[p / 3] = char(radar_lines[p] != 0 || radar_lines[p + 1] != 0 || radar_lines[p + 2] != 0);
    }
    d.machine.assign(machines.size() / 3, -1);
    for (size_t p = 0; p < machines.size(); p += 3) {
        const int a = machines[p] - 1;
        if (machines[p + 1] != 0 || machines[p + 2] != 0xa5 || a < 0 || a >= ATAW_SLOTS) continue;
        d.machine[p / 3] = a;
        ++d.machine_px[a];
    }
    plot_level_of_detail = true;
    d.shown.assign(size_t(obj_max_use), 0);
    for (size_t p = 0; p < ids.size(); p += 3) {
        const int id = ids[p] | ids[p + 1] << 8 | ids[p + 2] << 16;
        if (id > 0 && id <= obj_max_use) ++d.shown[size_t(id - 1)];
    }
    return d;
}

// Mean absolute difference of two pictures, 0..1 of full scale.
double mean_abs_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    double sum = 0;
    for (size_t k = 0; k < a.size(); ++k) sum += std::abs(int(a[k]) - int(b[k]));
    return sum / (255.0 * double(a.size()));
}

class FrameDetail : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ready_ = battle_frame_scene::setup(1);
        mnw.prd = 0.05f;
        set.radhud_up = 1;
        set.brief_up = 1;
        // the text panels open over three fixed frames and the cockpit's timers are armed in the
        // first: from then on each fixed frame starts from the same state
        if (ready_)
            for (int k = 0; k < 3; ++k) battle_frame_scene::fixed_frame(0);
    }
    static bool ready_;
};
bool FrameDetail::ready_ = false;

TEST_F(FrameDetail, DayAndNightLookTheSameWithTheLevelOfDetail) {
    ASSERT_TRUE(ready_) << "no OpenGL context or no city planet";
    ASSERT_GT(obj_max_use, 1000) << "the city planet's scenery did not load";
    const char* const names[2] = {"day", "night"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        const Drawing full = draw(k, false);
        // the fixed frame is the same frame each time it is drawn, but for the order of a few
        // effects (their ring of records goes on turning)
        const double repeat = mean_abs_difference(full.rgb, draw(k, false).rgb);
        ASSERT_LT(repeat, 0.0005);
        const Drawing lod = draw(k, true);

        int showing = 0, large = 0, kept = 0;
        std::string lost;
        for (size_t o = 0; o < full.shown.size(); ++o) {
            if (full.shown[o] > 0) ++showing;
            if (full.shown[o] < 20) continue;
            ++large;
            if (lod.shown[o] > 0) {
                ++kept;
            } else {
                lost += " " + std::to_string(o) + " (" + obj_name[o] + ", " + std::to_string(full.shown[o]) + " px)";
            }
        }
        const double mad = mean_abs_difference(full.rgb, lod.rgb);
        int drawn = 0;
        for (int n : lod.shown) drawn += n > 0;
        std::printf(
            "%s: mean absolute difference %.4f %% (a repeat of the full drawing %.4f %%); of the scenery %d "
            "objects show a pixel, %d of them 20 or more, all of which %s; %d show with the level of detail\n",
            names[k], 100 * mad, 100 * repeat, showing, large, kept == large ? "still show" : "do NOT all show", drawn);
        // the pass sees the city: a frame of it shows many objects
        EXPECT_GT(large, 20);
        EXPECT_LE(mad, 0.01);
        EXPECT_EQ(kept, large) << "objects that disappeared:" << lost;

        // the machines: each that shows 20 pixels or more in full keeps nearly all of them, in
        // nearly their colours (the mean absolute difference over the pixels it shows in either)
        int machines = 0;
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            if (full.machine_px[a] < 20) continue;
            ++machines;
            double sum = 0;
            int px = 0;
            for (size_t p = 0; p < full.machine.size(); ++p) {
                if (full.machine[p] != a && lod.machine[p] != a) continue;
                ++px;
                for (int c = 0; c < 3; ++c) sum += std::abs(int(full.rgb[3 * p + c]) - int(lod.rgb[3 * p + c]));
            }
            const double mad_a = sum / (255.0 * 3 * px);
            std::printf("  ATAW %2d: %5d px in full, %5d with the level of detail, mean absolute difference %.3f %%\n",
                        a, full.machine_px[a], lod.machine_px[a], 100 * mad_a);
            EXPECT_GE(lod.machine_px[a], full.machine_px[a] * 9 / 10) << "ATAW " << a << " lost its pixels";
            EXPECT_LE(lod.machine_px[a], full.machine_px[a] * 11 / 10 + 2) << "ATAW " << a;
            EXPECT_LE(mad_a, 0.02) << "ATAW " << a << " changed its colours";
        }
        // the pass sees the battle: most of the 20 machines show
        EXPECT_GE(machines, 15);

        // the radar's boxes: each that shows 20 pixels or more in full still shows, and together
        // they keep nearly all their pixels
        int boxes = 0, boxes_kept = 0;
        long px_full = 0, px_lod = 0;
        std::string boxes_lost;
        for (size_t b = 0; b < full.radar_px.size(); ++b) {
            px_full += full.radar_px[b], px_lod += lod.radar_px[b];
            if (full.radar_px[b] < 20) continue;
            ++boxes;
            if (lod.radar_px[b] > 0) {
                ++boxes_kept;
            } else {
                boxes_lost +=
                    " " +
                    (b < size_t(OBJ_MAX) ? "object " + std::to_string(b) : "ATAW " + std::to_string(b - OBJ_MAX)) +
                    " (" + std::to_string(full.radar_px[b]) + " px)";
            }
        }
        std::printf(
            "  radar: %d boxes show 20 pixels or more in full, %d of them with the level of detail; %ld box pixels "
            "in full, %ld with it\n",
            boxes, boxes_kept, px_full, px_lod);
        EXPECT_GT(boxes, 100) << "the pass sees the radar";
        EXPECT_EQ(boxes_kept, boxes) << "radar boxes that disappeared:" << boxes_lost;
        EXPECT_GE(px_lod, px_full * 97 / 100);

        // and as the lines are drawn, which the owners' pass does not see (it draws each box whole,
        // whatever lines the frame leaves out): the pixels of each box that shows 20 or more in
        // full are nearly all still lit, so are those of all boxes together, and next to no pixel
        // is lit that the full drawing leaves dark
        std::vector<int> still_lit(full.radar_px.size(), 0);
        long lit_full = 0, lit_lod = 0, lit_both = 0;
        for (size_t p = 0; p < full.radar_owner.size(); ++p) {
            lit_full += full.radar_lit[p], lit_lod += lod.radar_lit[p],
                lit_both += full.radar_lit[p] && lod.radar_lit[p];
            if (full.radar_owner[p] > 0 && lod.radar_lit[p]) ++still_lit[size_t(full.radar_owner[p] - 1)];
        }
        long owned = 0, owned_lit = 0;
        double worst = 1;
        std::string worst_box, faded;
        for (size_t b = 0; b < full.radar_px.size(); ++b) {
            owned += full.radar_px[b], owned_lit += still_lit[b];
            if (full.radar_px[b] < 20) continue;
            const double kept_b = double(still_lit[b]) / full.radar_px[b];
            const std::string name =
                (b < size_t(OBJ_MAX) ? "object " + std::to_string(b) : "ATAW " + std::to_string(b - OBJ_MAX)) + " (" +
                std::to_string(still_lit[b]) + " of " + std::to_string(full.radar_px[b]) + " px)";
            if (kept_b < worst) worst = kept_b, worst_box = name;
            if (kept_b < 0.9) faded += " " + name;
        }
        std::printf(
            "  radar lines as drawn: %ld pixels lit in full, %ld with the level of detail, %ld in both; of the "
            "boxes' pixels %ld still lit of %ld; the box that keeps least %s\n",
            lit_full, lit_lod, lit_both, owned_lit, owned, worst_box.c_str());
        // the full drawing's lines light what its boxes show, one by one
        EXPECT_EQ(lit_full, owned);
        EXPECT_TRUE(faded.empty()) << "radar boxes that lost a tenth of their pixels or more:" << faded;
        EXPECT_GE(owned_lit, owned * 97 / 100);
        EXPECT_LE(lit_lod - lit_both, owned / 200)
            << "pixels the level of detail lit that the full drawing leaves dark";
    }
}

// Under a thunderstorm the sky is a field of cumulus billboards, with the level of detail drawn
// as the parts of them that are not clear: the frame looks the same, and where the clouds show
// (the pixels the frame shows otherwise without them) the level of detail changes next to none.
TEST_F(FrameDetail, ThunderstormLooksTheSameWithTheLevelOfDetail) {
    ASSERT_TRUE(ready_) << "no OpenGL context or no city planet";
    ASSERT_TRUE(sta2.has_cumulus) << "the city planet has no cumulus sheet";
    const Drawing full = draw(2, false), again = draw(2, false);
    const double repeat = mean_abs_difference(full.rgb, again.rgb);
    ASSERT_LT(repeat, 0.0005);
    const Drawing lod = draw(2, true);
    sta2.has_cumulus = 0;
    const Drawing clear = draw(2, false);
    sta2.has_cumulus = 1;
    // pixels of b that differ from the full drawing (by more than `trace` levels), of those in `where`
    auto changed = [&](const Drawing& b, int trace, const std::vector<char>* where) {
        int n = 0;
        for (size_t p = 0; p < full.rgb.size(); p += 3) {
            if (where && !(*where)[p / 3]) continue;
            bool moved = false;
            for (int c = 0; c < 3; ++c) moved = moved || std::abs(int(full.rgb[p + c]) - int(b.rgb[p + c])) > trace;
            n += moved;
        }
        return n;
    };
    std::vector<char> cloud(full.rgb.size() / 3, 0);
    int cloud_px = 0;
    for (size_t p = 0; p < full.rgb.size(); p += 3)
        if (std::memcmp(&full.rgb[p], &clear.rgb[p], 3) != 0 && std::memcmp(&full.rgb[p], &again.rgb[p], 3) == 0)
            cloud[p / 3] = 1, ++cloud_px;
    const double mad = mean_abs_difference(full.rgb, lod.rgb);
    const int by_lod = changed(lod, 0, &cloud), by_repeat = changed(again, 2, nullptr);
    std::printf(
        "thunderstorm: mean absolute difference %.4f %% (a repeat %.4f %%); the clouds show in %d pixels, "
        "%d of them changed by the level of detail; %d pixels by more than 2 levels (%d in a repeat)\n",
        100 * mad, 100 * repeat, cloud_px, by_lod, changed(lod, 2, nullptr), by_repeat);
    EXPECT_GT(cloud_px, W * H / 50) << "the storm's clouds did not show";
    EXPECT_LE(mad, 0.002);
    EXPECT_LE(by_lod, cloud_px / 200) << "cloud pixels the level of detail changed";
}

// The sky is drawn behind the opaque world where it shows, instead of first under everything, and
// not at all in the lowest rows that the terrain surely covers: the frames are the same, by day,
// under a thunderstorm, by a night without stars, whose lights and lit windows are blended over the
// sky, and with a hole in the ground round the eye, through which the sky shows.  (On a night with
// stars the sky is still drawn first.)  The frames are drawn with the clock held, so that nothing
// moves between them.
TEST_F(FrameDetail, SkyDrawnBehindTheWorldLeavesTheFrameAsDrawnFirst) {
    ASSERT_TRUE(ready_) << "no OpenGL context or no city planet";
    const float density_was = sta2.density, prd_was = mnw.prd;
    const int tod_was = sta1.time_of_day, storm_was = sta2.tstorm;
    auto still = [](bool sky_first, bool detail) {
        plot_sky_first = sky_first;
        plot_level_of_detail = detail;
        // the game's frame clears neither colour nor depth: what the last one left must not show
        battle_frame_scene::place(0.65f);
        battle_frame_scene::cockpit_camera();
        float clear_was[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_was);
        glDepthMask(GL_TRUE);
        glClearColor(1, 0, 1, 1);
        glClearDepth(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1);
        glClearColor(clear_was[0], clear_was[1], clear_was[2], clear_was[3]);
        plot_scn();
        glFinish();
        plot_sky_first = false;
        plot_level_of_detail = true;
        return read_window();
    };
    // the ground under the eye: with its texture not loaded, the terrain leaves a hole there
    int ground_tex = PLOT_planetex[mnw.ic_plot][mnw.jc_plot];
    if (ground_tex >= BORDER_CELL) ground_tex = BORD_planetex[mnw.ic_plot][mnw.jc_plot][0];
    ASSERT_GE(ground_tex, 0);
    ASSERT_LT(ground_tex, LAND_TEX_SLOTS);
    const int vram_was = ram.vram[ground_tex];
    struct Case {
        const char* name;
        int time_of_day, storm;
        float density;
        bool hole;
    };
    const Case cases[] = {{"day", 0, 0, density_was, false},
                          {"thunderstorm", 0, 1, density_was, false},
                          {"night without stars", 3, 0, 0.6f, false},
                          {"night", 3, 0, density_was, false},
                          {"day, the ground under the eye not drawn", 0, 0, density_was, true},
                          {"night, the ground under the eye not drawn", 3, 0, density_was, true}};
    mnw.prd = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sta1.time_of_day = c.time_of_day, sta2.tstorm = c.storm, sta2.density = c.density;
        ram.vram[ground_tex] = c.hole ? 0 : vram_was;
        for (bool detail : {false, true}) {
            for (int k = 0; k < 3; ++k) still(true, detail);  // a frame keeps a little of the ones before
            const std::vector<unsigned char> first = still(true, detail), again = still(true, detail);
            const std::vector<unsigned char> behind = still(false, detail);
            // a pixel that changes in a repeat is left out
            int unsteady = 0, moved = 0;
            for (size_t p = 0; p < first.size(); p += 3) {
                if (std::memcmp(&first[p], &again[p], 3) != 0) ++unsteady;
                else moved += std::memcmp(&first[p], &behind[p], 3) != 0;
            }
            std::printf("%s%s: %d pixels changed by the sky drawn behind the world (%d unsteady in a repeat)\n", c.name,
                        detail ? "" : " in full", moved, unsteady);
            EXPECT_LE(unsteady, 20) << "the held frame is not the same frame when drawn again";
            EXPECT_EQ(moved, 0) << (detail ? "with the level of detail" : "in full");
        }
    }
    mnw.prd = prd_was, sta1.time_of_day = tod_was, sta2.tstorm = storm_was, sta2.density = density_was;
    ram.vram[ground_tex] = vram_was;
}

}  // namespace
