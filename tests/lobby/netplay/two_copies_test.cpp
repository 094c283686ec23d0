// Two copies of the game on one machine, each in a process of its own on its own loopback
// address (two of the addresses 127.B.C.x of the test process) with the other's address in its
// preferences: the link, the shared settings, the launch,
// each one's ATAW where the other sees it, a shot that damages on both, a chat line and the end of
// the battle on both; then the same through a relay that loses a fifth of the datagrams.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <set>
#include <sstream>

#include <SDL.h>

#include "copies.h"

using namespace netplay;

namespace {

struct sample {
    double t;
    float x, y, z;  // the own ATAW
    bool seen;
    float sx, sy, sz;  // the other's, as seen here
    float own_integrity, seen_integrity;
};

std::vector<sample> samples(const std::vector<std::string>& lines) {
    std::vector<sample> out;
    for (const std::string& l : lines_of(lines, "pos")) {
        sample s{};
        int seen = 0;
        if (sscanf(l.c_str(), "%lf %f %f %f %d %f %f %f %f %f", &s.t, &s.x, &s.y, &s.z, &seen, &s.sx, &s.sy, &s.sz,
                   &s.own_integrity, &s.seen_integrity) == 10) {
            s.seen = seen != 0;
            out.push_back(s);
        }
    }
    return out;
}

double time_of(const std::vector<std::string>& lines, const std::string& key) {
    auto l = lines_of(lines, key);
    return l.empty() ? -1 : atof(l[0].c_str());
}

// How far the other's ATAW as seen by `viewer` lies from where its owner had it at the same time
// (the owner's place interpolated between its samples), over the time both stand, from half a
// second after the viewer first saw it; samples around a jump of the owner's ATAW are left out.
// Returns the gaps, one per sample compared.
std::vector<double> gaps(const std::vector<sample>& viewer, const std::vector<sample>& owner, double seen_from,
                         double skip_from) {
    std::vector<double> out;
    for (const sample& v : viewer) {
        if (!v.seen || v.t < seen_from + 0.5 || v.own_integrity <= 0 || v.seen_integrity <= 0) continue;
        if (skip_from > 0 && v.t > skip_from - 0.2 && v.t < skip_from + 3) continue;
        const sample* before = nullptr;
        const sample* after = nullptr;
        for (const sample& o : owner) {
            if (o.t <= v.t) before = &o;
            if (o.t >= v.t && !after) after = &o;
        }
        if (!before || !after || after->t - before->t > 2.5 || before->own_integrity <= 0) continue;
        const double f = after->t > before->t ? (v.t - before->t) / (after->t - before->t) : 0;
        const double ox = before->x + f * (after->x - before->x), oz = before->z + f * (after->z - before->z);
        out.push_back(std::sqrt((v.sx - ox) * (v.sx - ox) + (v.sz - oz) * (v.sz - oz)));
    }
    return out;
}

// Within the bound: all but a few samples (the receive ring is handled in buffer order, so a
// record that waited across the ring's wrap can come after a newer one and put the ATAW back to
// an older place for a frame).
void expect_within(const std::vector<double>& g, double bound_m, double allowed_share, const char* what) {
    EXPECT_GE(g.size(), 3u) << what;
    int beyond = 0;
    double worst = 0;
    for (double d : g) {
        beyond += d >= bound_m;
        worst = std::max(worst, d);
    }
    EXPECT_LE(beyond, int(allowed_share * double(g.size())))
        << what << ": " << beyond << " of " << g.size() << " samples beyond " << bound_m << " m, worst " << worst;
}

struct outcome {
    std::vector<std::string> a, b;
    std::string why;
    std::vector<copy> dirs;
    ~outcome() {
        if (!::testing::Test::HasFailure())
            for (const copy& c : dirs) remove_copy(c);
    }
};

outcome play(const std::string& a_own, const std::string& a_peer, const std::string& b_own, const std::string& b_peer,
             const std::function<void(const copy&, const copy&)>& watch = nullptr, const std::string& script = "two") {
    // Generous limits on the wall clock, the only ones: two copies that draw their frames in
    // software beside a busy test run on two cores take a minute or two where one idle machine
    // takes half of one.
    copy A = start_copy(script, "A", a_own, a_peer, 230);
    copy B = start_copy(script, "B", b_own, b_peer, 230);
    const bool a_ended = wait_copy(A, 240, [&] {
        if (watch) watch(A, B);
    });
    const bool b_ended = wait_copy(B, 30);
    outcome o{report_lines(A), report_lines(B), "", {}};
    if (!a_ended) o.why += "copy A did not end\n";
    if (!b_ended) o.why += "copy B did not end\n";
    o.why += "A " + tail_of(A) + "\nB " + tail_of(B);
    o.dirs = {A, B};
    // a settings record of B's that crossed A's choice undid it, and A chose again
    if (const size_t again = lines_of(o.a, "settings_again").size()) printf("settings chosen again: %zu\n", again);
    return o;
}

// What both tests ask of the two copies.
void expect_a_shared_battle(const outcome& o, double bound_m, double allowed_share) {
    for (const auto* r : {&o.a, &o.b}) {
        EXPECT_FALSE(lines_of(*r, "link").empty()) << o.why;
        EXPECT_GT(time_of(*r, "battle"), 0) << "both launch\n" << o.why;
        EXPECT_GT(time_of(*r, "remote_seen"), 0) << "each sees the other's ATAW\n" << o.why;
        for (const std::string& al : lines_of(*r, "alert")) EXPECT_NE(al.substr(0, 2), "16") << al;
    }
    // the settings agree, with the planet and the fleet cap A chose
    const auto sa = lines_of(o.a, "settings"), sb = lines_of(o.b, "settings");
    ASSERT_FALSE(sa.empty()) << o.why;
    ASSERT_FALSE(sb.empty()) << o.why;
    EXPECT_EQ(sa[0], sb[0]);
    EXPECT_EQ(sa[0].substr(0, 15), "ter_h_highland|") << sa[0];
    EXPECT_NE(sa[0].find("|1500000"), std::string::npos) << sa[0];
    // each sees the other's ATAW within the correction's bounds
    const auto pa = samples(o.a), pb = samples(o.b);
    const double moved = time_of(o.a, "moved");
    expect_within(gaps(pa, pb, time_of(o.a, "remote_seen"), -1), bound_m, allowed_share, "B's ATAW as A sees it");
    expect_within(gaps(pb, pa, time_of(o.b, "remote_seen"), moved), bound_m, allowed_share, "A's ATAW as B sees it");
    // the battle ends on both
    EXPECT_GT(time_of(o.a, "alldone"), 0) << o.why;
    EXPECT_GT(time_of(o.b, "alldone"), 0) << o.why;
}

}  // namespace

TEST(TwoCopies, PlayABattleTogether) {
    // two loopback addresses of this test (127.B.C.1 and 127.B.C.2, like 127.0.0.1 and 127.0.0.2)
    const outcome o = play(address(1), address(2), address(2), address(1));
    expect_a_shared_battle(o, 20, 0.05);
    // A's shots damage B's ATAW on both machines (B learns it from its own replay of the shots or,
    // at the latest, from A's record of the kill)
    EXPECT_GT(time_of(o.a, "damaged_seen"), 0) << o.why;
    EXPECT_GT(time_of(o.b, "damaged_own"), 0) << o.why;
    const auto won = lines_of(o.a, "alldone");
    EXPECT_TRUE(!won.empty() && won[0].find("success 1") != std::string::npos) << "A wins";
    // the chat line arrives
    const auto chat = lines_of(o.b, "chat");
    ASSERT_FALSE(chat.empty()) << o.why;
    EXPECT_EQ(chat[0], "Watch your six, B.");
    // On the set-up screen A clicked the address field, then the chat's received line, and typed a
    // line with signs: the chat took the keys, A saw the whole line in its chat field, the address
    // and the link stayed, and B got the line.
    auto first = [](const std::vector<std::string>& r, const char* key) {
        const auto l = lines_of(r, key);
        return l.empty() ? std::string("(none)") : l[0];
    };
    EXPECT_EQ(first(o.a, "address_field"), "0") << o.why;
    EXPECT_EQ(first(o.a, "chat_field"), "1") << "the click on the chat takes the keys\n" << o.why;
    EXPECT_EQ(first(o.a, "chat_typed"), "Got it - A_OK! 100% +=?") << o.why;
    EXPECT_EQ(first(o.a, "after_chat"), "link 2 address " + address(2)) << o.why;
    EXPECT_EQ(first(o.b, "setup_chat"), "Got it - A_OK! 100% +=?") << o.why;
}

// A relay between the copies loses 20 % of the datagrams at random, and the first two records of a
// kill: the handshake, the screen agreement and the settings still get through, the positions stay
// within bounds, and the battle ends on both machines.
TEST(TwoCopies, ALossyLinkHolds) {
    // A at .1 talks to the relay at .3, B at .4 to the relay at .2 (so each hears its peer's address)
    relay r(address(1), address(3), address(4), address(2), 0.2);
    ASSERT_TRUE(r.ok());
    r.lose_kills(2);
    // The screen changes between the link and the battle go through without losses: a forced
    // change tells the other machine only once, and the tests of the screen agreement live with
    // the shell's.  The handshake and the battle run over the lossy link.
    bool linked = false, launched = false;
    const outcome o = play(address(1), address(3), address(4), address(2), [&](const copy& A, const copy& B) {
        auto both = [&](const char* key) {
            return !lines_of(report_lines(A), key).empty() && !lines_of(report_lines(B), key).empty();
        };
        if (!linked && both("team")) {  // written once the link is full
            linked = true;
            r.set_loss(0);
        }
        if (linked && !launched && both("battle")) {
            launched = true;
            r.set_loss(0.2);
        }
    });
    EXPECT_TRUE(linked && launched) << o.why;
    // B ends its battle too, also when A's record of the kill is lost on the way: A repeats it
    // (unless B's own replay of the shots destroyed B first, when B's record tells A)
    expect_a_shared_battle(o, 25, 0.05);
    EXPECT_GT(r.lost(), 5) << "the relay lost datagrams";
    printf("records of the kill lost %d, forwarded %d\n", r.kills_lost(), r.kills_forwarded());
}

// Linked on the set-up screen, A types another machine's address into the address field (on the
// keypad): the link with B is over at once (the screen says nothing is received from the new
// address, and B's heartbeats do not bring the old link back), and the title screen's button
// takes A there without waiting for an answer that nobody will send.
TEST(TwoCopies, ANewAddressEndsTheOldLink) {
    const std::string elsewhere = address(9);
    copy A = start_copy("readdress", "A", address(1), address(2), 60, {{"QR_COPY_NEWPEER", elsewhere}});
    copy B = start_copy("readdress", "B", address(2), address(1), 60);
    const bool a_ended = wait_copy(A, 80);
    wait_copy(B, 0.5);  // B stays on its screen, linked as far as it knows: it is ended here
    const auto a = report_lines(A);
    const std::string why = "A " + tail_of(A) + "\nB " + tail_of(B);
    EXPECT_TRUE(a_ended) << why;
    EXPECT_FALSE(lines_of(a, "link 2").empty()) << "the two link first\n" << why;
    // typed on the keypad, its minus too, which Backspace took back
    const auto slip = lines_of(a, "slip");
    ASSERT_FALSE(slip.empty()) << why;
    EXPECT_EQ(slip[0], elsewhere + "-") << why;
    const auto retyped = lines_of(a, "retyped");
    ASSERT_FALSE(retyped.empty()) << why;
    EXPECT_EQ(retyped[0], elsewhere + " link 0") << why;
    const auto after = lines_of(a, "link_after");
    ASSERT_FALSE(after.empty()) << why;
    EXPECT_EQ(after[0], "0") << "B's heartbeats are no longer heard\n" << why;
    EXPECT_FALSE(lines_of(a, "intro").empty()) << "Intro takes A to the title screen\n" << why;
    if (!HasFailure()) {
        remove_copy(A);
        remove_copy(B);
    }
}

// Both players switch the autopilot on once the other's ATAW is in the battle. Each machine's target fix, where the
// briefing points ("Proceed to target fix.") and where an autopilot without a target walks, is
// where the other machine set its command ATAW down, and the two autopilots close in on each
// other.  Whichever machine launches first, neither starts with the other's ATAW as a wreck nor
// loses its own as it enters.
TEST(TwoCopies, TheTargetFixLeadsToTheOtherMachine) {
    const outcome o = play(address(1), address(2), address(2), address(1), nullptr, "meet");
    struct seen {
        float start_x = 0, start_z = 0;
        std::vector<std::string> meet;
    };
    seen s[2];
    const std::vector<std::string>* reports[2] = {&o.a, &o.b};
    for (int k = 0; k < 2; ++k) {
        const auto start = lines_of(*reports[k], "start");
        ASSERT_FALSE(start.empty()) << o.why;
        ASSERT_EQ(sscanf(start[0].c_str(), "%f %f", &s[k].start_x, &s[k].start_z), 2) << start[0];
        s[k].meet = lines_of(*reports[k], "meet");
        ASSERT_GE(s[k].meet.size(), 10u) << o.why;
        // nobody has shot: both ATAWs stand whole on both machines all along
        for (const sample& p : samples(*reports[k])) {
            ASSERT_GT(p.own_integrity, 0) << (k ? "B" : "A") << " at " << p.t << "\n" << o.why;
            if (p.seen) {
                ASSERT_GT(p.seen_integrity, 0) << (k ? "B" : "A") << " at " << p.t << "\n" << o.why;
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        const seen& me = s[k];
        const seen& other = s[1 - k];
        float t0 = 0, d0 = 0, t1 = 0, d1 = 0;
        for (size_t n = 0; n < me.meet.size(); ++n) {
            float t = 0, d = 0, fx = 0, fz = 0;
            int otto = 0, targ = 0, shown = 0;
            const std::string& l = me.meet[n];
            ASSERT_EQ(sscanf(l.c_str(), "%f otto %d targ %d dist %f fix %f %f", &t, &otto, &targ, &d, &fx, &fz), 6)
                << l;
            EXPECT_EQ(otto, 1) << l;
            // the fix is where the other machine's ATAW was set down
            EXPECT_LT(std::hypot(fx - other.start_x, fz - other.start_z), 60.0f) << l << "\n" << o.why;
            // and the briefing's distance to it is the distance to that point
            const size_t m = l.rfind(" meters.");
            const size_t b = l.rfind(' ', m - 1);
            ASSERT_NE(m, std::string::npos) << l;
            shown = atoi(l.substr(b + 1, m - b - 1).c_str());
            if (n == 0) {
                EXPECT_LT(std::fabs(float(shown) - d), 150.0f) << "the fix lies where the other ATAW stands\n" << l;
                t0 = t, d0 = d;
            }
            t1 = t, d1 = d;
        }
        ASSERT_GT(t1 - t0, 15) << o.why;
        // both walk toward each other: well over 10 m closer each second of the battle
        EXPECT_GT((d0 - d1) / (t1 - t0), 10.0f) << (k ? "B" : "A") << "\n" << o.why;
    }
}

// On the Quick Game screen of a two-machine game either player may choose the time of day: B
// chooses another time than the one both hold, then A, once B's choice has reached it, afternoon;
// each choice reaches the other machine, and A's stays on both while the settings the two send
// each other once a second go back and forth.  Each copy waits on what its machine holds; a
// choice that the other machine's settings record undid on its way is made again, as a player
// clicks again.
TEST(TwoCopies, EitherPlayerChoosesTheTimeOfDay) {
    const outcome o = play(address(1), address(2), address(2), address(1), nullptr, "settings");
    auto first = [&](const std::vector<std::string>& r, const char* key) {
        const auto l = lines_of(r, key);
        return l.empty() ? -1 : atoi(l[0].c_str());
    };
    for (const auto* r : {&o.a, &o.b}) {
        ASSERT_FALSE(lines_of(*r, "done").empty()) << o.why;
        EXPECT_EQ(lines_of(*r, "done")[0], "settings") << o.why;
    }
    // B's choice is another time than the one both held, and it reaches A
    const int start = first(o.b, "start"), b_chose = first(o.b, "chose");
    EXPECT_EQ(first(o.a, "start"), start) << "both held the same time first\n" << o.why;
    EXPECT_TRUE(b_chose == 2 || b_chose == 3) << o.why;
    EXPECT_NE(b_chose, start) << o.why;
    EXPECT_EQ(first(o.a, "held_b"), b_chose) << "B's choice reaches A\n" << o.why;
    // A's afternoon reaches B, and both hold it at the end, after settings records went both ways
    EXPECT_EQ(first(o.a, "chose"), 1) << o.why;
    EXPECT_EQ(first(o.b, "held_a"), 1) << "A's afternoon reaches B\n" << o.why;
    EXPECT_EQ(first(o.a, "end"), 1) << o.why;
    EXPECT_EQ(first(o.b, "end"), 1) << o.why;
    const size_t again = lines_of(o.a, "again").size() + lines_of(o.b, "again").size();
    if (again)
        printf("choices made again: %zu (A %zu, B %zu)\n", again, lines_of(o.a, "again").size(),
               lines_of(o.b, "again").size());
}

// Both players kept the highland at sunset; on the Quick Game screen B chooses afternoon.  Between
// them a link on which every pair of settings records crosses, as two records sent at about the
// same time do: each machine then takes what the other held, and their boxes swap what they show.
// Both battles are drawn at one time of day all the same, on the same planet.
TEST(TwoCopies, BothBattlesAreFoughtAtOneTimeOfDay) {
    relay r(address(1), address(3), address(4), address(2), 0);
    ASSERT_TRUE(r.ok());
    r.cross_settings(1.5);
    const outcome o = play(address(1), address(3), address(4), address(2), nullptr, "dusk");
    for (const auto* c : {&o.a, &o.b}) {
        ASSERT_FALSE(lines_of(*c, "done").empty()) << o.why;
        EXPECT_EQ(lines_of(*c, "done")[0], "dusk") << o.why;
    }
    EXPECT_FALSE(lines_of(o.b, "chose").empty()) << o.why;
    EXPECT_GT(r.settings_crossed(), 0);
    // the time each battle is drawn at, and its planet: one and the same on both, all along
    std::set<std::string> seen;
    for (const auto* c : {&o.a, &o.b}) {
        const auto tods = lines_of(*c, "tod");
        EXPECT_GE(tods.size(), 4u) << o.why;
        for (const std::string& l : tods) seen.insert(l.substr(l.find(' ') + 1));
    }
    EXPECT_EQ(seen.size(), 1u) << "the two battles' times of day and planets: " << [&] {
        std::string all;
        for (const std::string& t : seen) all += "[" + t + "] ";
        return all;
    }() << "\n" << o.why;
    ASSERT_FALSE(seen.empty());
    const std::string agreed = *seen.begin();
    EXPECT_TRUE(agreed == "1 ter_h_highland" || agreed == "2 ter_h_highland") << agreed;
    printf("settings records crossed %d, lost unmet %d; the battles' time of day and planet: %s\n",
           r.settings_crossed(), r.settings_lost(), agreed.c_str());
}

namespace {

// A window of the test's own over the whole screen for a while, then taken away: the windows under
// it are uncovered, as when a player raises another window over the game and closes it again.
bool cover_the_screen(double seconds) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Rect screen{0, 0, 1280, 1024};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Window* w = SDL_CreateWindow("cover", 0, 0, screen.w, screen.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (w) {
        const Uint32 until = SDL_GetTicks() + Uint32(seconds * 1000);
        while (SDL_GetTicks() < until) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_Delay(20);
        }
        SDL_DestroyWindow(w);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return w != nullptr;
}

}  // namespace

// Linked on the set-up screen, A (its window over B's) has the address field selected, as a
// player who has just typed the address; another window is laid over both and taken away again.
// A's window is drawn again, with the address in its field, the field still taking the keys and
// the link up.  In real windows only (the window run under a virtual X server): off the screen
// nothing is ever covered.
TEST(TwoCopies, AnUncoveredWindowKeepsItsFieldAndItsLink) {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!getenv("DISPLAY") || !driver || std::string(driver) != "x11") GTEST_SKIP() << "needs real windows";
    copy B = start_copy("uncover", "B", address(2), address(1), 120);
    bool b_up = false;
    for (int k = 0; k < 600 && !b_up; ++k) {  // B's window first, so that A's opens over it
        b_up = !lines_of(report_lines(B), "title").empty();
        usleep(100000);
    }
    copy A = start_copy("uncover", "A", address(1), address(2), 120);
    bool covered = false;
    const bool a_ended = wait_copy(A, 140, [&] {
        if (!covered && !lines_of(report_lines(A), "ready").empty()) covered = cover_the_screen(1.0);
    });
    wait_copy(B, 0.5);  // B stays linked on its screen: it is ended here
    const auto a = report_lines(A);
    const std::string why = "A " + tail_of(A) + "\nB " + tail_of(B);
    EXPECT_TRUE(b_up) << why;
    EXPECT_TRUE(a_ended) << why;
    EXPECT_TRUE(covered) << "the test's window could not be opened\n" << why;
    const auto ready = lines_of(a, "ready");
    ASSERT_FALSE(ready.empty()) << why;
    EXPECT_NE(ready[0].find(" field 0 address " + address(2) + " link 2"), std::string::npos) << ready[0];
    EXPECT_FALSE(lines_of(a, "repainted").empty()) << "A's window was not uncovered\n" << why;
    const auto after = lines_of(a, "after");
    ASSERT_FALSE(after.empty()) << why;
    EXPECT_EQ(after[0], "field 0 address " + address(2) + " link 2 screen 2") << why;
    if (!HasFailure()) {
        remove_copy(A);
        remove_copy(B);
    }
}

// Both on the Quick Game screen of a linked two-machine game, B quits through File > Quit.  A is
// told once that the other machine has left, and the screen's own button takes it back to Single
// MultiPlay, where the link says nothing is received.
TEST(TwoCopies, WhenTheOtherQuitsTheScreenSaysSoAndItsButtonsWork) {
    copy A = start_copy("leave", "A", address(1), address(2), 100);
    copy B = start_copy("leave", "B", address(2), address(1), 100);
    const bool a_ended = wait_copy(A, 120);
    const bool b_ended = wait_copy(B, 5);
    const auto a = report_lines(A), b = report_lines(B);
    const std::string why = "A " + tail_of(A) + "\nB " + tail_of(B);
    EXPECT_TRUE(a_ended && b_ended) << why;
    EXPECT_FALSE(lines_of(b, "quit").empty()) << why;
    EXPECT_FALSE(lines_of(b, "exit").empty()) << "B's Quit ends it\n" << why;
    const auto told = lines_of(a, "told");
    ASSERT_FALSE(told.empty()) << why;
    EXPECT_NE(told[0].find(" notices 1 link 0"), std::string::npos) << told[0] << "\n" << why;
    const auto lines = lines_of(a, "alert_line");
    ASSERT_EQ(lines.size(), 1u) << why;
    EXPECT_EQ(lines[0], "It has quit, or gone back to its title screen.") << "told by B itself, at once";
    const auto back = lines_of(a, "back");
    ASSERT_FALSE(back.empty()) << why;
    EXPECT_EQ(back[0], "screen 2 link 0 notices 1") << why;
    if (!HasFailure()) {
        remove_copy(A);
        remove_copy(B);
    }
}

// A chooses the energy planet Aurora at day; each copy's battle generator stands where its next
// draws differ from the other's (A's all within the planet's chance of a thunderstorm, B's all
// above it).  Both draw one planet at one time of day alike all the same: the same weather, the
// same world, and previews of one colour from one camera.
TEST(TwoCopies, BothDrawOnePlanetAtOneTimeOfDayAlike) {
    copy A = start_copy("aurora", "A", address(1), address(2), 100);
    copy B = start_copy("aurora", "B", address(2), address(1), 100);
    const bool a_ended = wait_copy(A, 120);
    const bool b_ended = wait_copy(B, 30);
    const auto a = report_lines(A), b = report_lines(B);
    const std::string why = "A " + tail_of(A) + "\nB " + tail_of(B);
    EXPECT_TRUE(a_ended && b_ended) << why;
    const auto la = lines_of(a, "loaded"), lb = lines_of(b, "loaded");
    ASSERT_FALSE(la.empty()) << why;
    ASSERT_FALSE(lb.empty()) << why;
    EXPECT_NE(la[0].find(" planet enrgy_aurora time 0"), std::string::npos) << la[0];
    EXPECT_EQ(la[0], lb[0]) << "the weather and the world";
    const auto pa = lines_of(a, "preview"), pb = lines_of(b, "preview");
    ASSERT_FALSE(pa.empty()) << why;
    ASSERT_FALSE(pb.empty()) << why;
    float ca[3], cb[3];
    ASSERT_EQ(sscanf(pa[0].c_str(), "%f %f %f", &ca[0], &ca[1], &ca[2]), 3) << pa[0];
    ASSERT_EQ(sscanf(pb[0].c_str(), "%f %f %f", &cb[0], &cb[1], &cb[2]), 3) << pb[0];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ca[k], cb[k], 5.0f) << "mean sRGB %: A " << pa[0] << ", B " << pb[0];
    printf("%s\npreviews' mean sRGB %%: A %s, B %s\n", la[0].c_str(), pa[0].c_str(), pb[0].c_str());
    if (!HasFailure()) {
        remove_copy(A);
        remove_copy(B);
    }
}
