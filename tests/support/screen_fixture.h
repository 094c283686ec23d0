// Drawing the set-up screens offscreen and reading back what they wrote: every glyph quad of the
// label and text charsets is caught in GL feedback mode and decoded to its character, position and
// colour, so a test can look for a text on the screen and check its colour.
#pragma once
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/gfx_fixture.h"
#include "gfx/draw.h"
#include "setup/init_ataw.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "gfx/atlas_layout.h"
#include "support/fresh_records.h"

namespace quicktest {

struct Glyph {
    float x, y;
    char c;
    float rgb[3];
};

// One run of text: glyphs on one baseline, each within a few cells of the previous one.
struct Text {
    float x, y;
    std::string s;
    float rgb[3];
};

// Decodes a glyph quad of CHARSET_LABEL or CHARSET_TEXT (both 6 x 11 cells of the full map).
inline bool decode(float s, float t, char* c) {
    for (const auto& cs : atlas::CHARSETS) {
        if (cs.charset == CHARSET_MENU) continue;
        const float ds = s - cs.s, dt = t - cs.t;
        if (ds < -0.5f || dt < -0.5f || ds > 21 * 6 || dt > 5 * 11) continue;
        const int cell = int(dt / 11 + 0.5f) * 21 + int(ds / 6 + 0.5f);
        if (cell < 0 || cell >= atlas::CELLS) continue;
        *c = atlas::FULL_MAP[cell];
        return true;
    }
    return false;
}

template <class Fn>
std::vector<Text> texts(Fn fn) {
    std::vector<Glyph> glyphs;
    for (const gfxtest::FeedbackPoly& p : gfxtest::feedback_polygons(fn)) {
        char c;
        if (std::fabs(p.maxx - p.minx - 6) < 0.01f && std::fabs(p.maxy - p.miny - 11) < 0.01f &&
            decode(p.mins, p.mint, &c)) {
            if (!glyphs.empty() && glyphs.back().x == p.minx && glyphs.back().y == p.miny) continue;  // second triangle
            glyphs.push_back({p.minx, p.miny, c, {p.rgb[0], p.rgb[1], p.rgb[2]}});
        }
    }
    // Glyphs come in drawing order (a blank draws a blank cell); a run continues while the next
    // glyph sits at the pen of the previous one.
    std::vector<Text> out;
    for (const Glyph& g : glyphs) {
        if (!out.empty()) {
            Text& t = out.back();
            const float pen = t.x + 6.0f * (float)t.s.size();
            if (t.y == g.y && std::fabs(g.x - pen) < 0.01f) {
                t.s += g.c;
                continue;
            }
        }
        out.push_back({g.x, g.y, std::string(1, g.c), {g.rgb[0], g.rgb[1], g.rgb[2]}});
    }
    for (Text& t : out) {
        const size_t last = t.s.find_last_not_of(' ');
        t.s.erase(last == std::string::npos ? 0 : last + 1);
    }
    return out;
}

// The first run that contains s, or nullptr.
inline const Text* find(const std::vector<Text>& all, const std::string& s) {
    for (const Text& t : all)
        if (t.s.find(s) != std::string::npos) return &t;
    return nullptr;
}

inline int count(const std::vector<Text>& all, const std::string& s) {
    int k = 0;
    for (const Text& t : all)
        if (t.s.find(s) != std::string::npos) k++;
    return k;
}

inline int count_exact(const std::vector<Text>& all, const std::string& s) {
    int k = 0;
    for (const Text& t : all)
        if (t.s == s) k++;
    return k;
}

// Every text drawn, one per line (for failure messages).
inline std::string dump(const std::vector<Text>& all) {
    std::string d;
    for (const Text& t : all) d += std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + ": " + t.s + "\n";
    return d;
}

// Whether a text is drawn in palette colour index.
inline bool in_colour(const Text* t, int index) {
    if (!t) return false;
    for (int k = 0; k < 3; k++)
        if (std::fabs(t->rgb[k] - col_rgb[index][k]) > 0.01f) return false;
    return true;
}

// A set-up test from fresh game records, a quick game and twenty empty slots; the slots are
// emptied and the records made fresh again afterwards.
class SlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_records();
        for (auto& s : ata2) s.type = NO_CLASS;
        sta2.game_type = GAME_QUICK;
        sta1.a = 0;
        sta1.max_flt_ton = 500000.0f;
    }
    void TearDown() override {
        for (int a = 0; a < ATAW_SLOTS; a++) set_ataw_geo(a, NO_CLASS);
        fresh_records();
    }
};

// A set-up screen drawn offscreen: handler is the screen's per-frame routine.
class ScreenTest : public SlotsTest {
protected:
    explicit ScreenTest(void (*handler)()) : handler_(handler) {}
    void SetUp() override {
        gfxtest::open_screen();
        gfxtest::pointer(-500, -500);
        SlotsTest::SetUp();
        mnw.prd = 0.05f;
    }
    void TearDown() override {
        gfxtest::pointer(-500, -500);
        SlotsTest::TearDown();
    }
    // One frame as the shell runs it: the screen, then the rebuild of every occupied slot.
    std::vector<Text> frame() {
        std::vector<Text> t = texts(handler_);
        for (int a = 0; a < ATAW_SLOTS; a++)
            if (ata2[a].type != NO_CLASS) set_ataw_geo(a, ata2[a].type);
        return t;
    }
    void click(float x, float y) {
        gfxtest::pointer(x, y, 1);
        frame();
        gfxtest::pointer(-500, -500);
    }
    void (*handler_)();
};

}  // namespace quicktest
