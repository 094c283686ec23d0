// As a player would: a saved campaign is loaded on the title screen; in it the aliens, who picked
// the human home world as their target before the save, send their ready ATAWs against it. The
// player ends the turn, reads the mission briefing, goes on to Arm ATAW, launches the battle,
// leaves it with Escape, and is back on the planning screen with the home world in alien hands.
// Another run fits the defender out on Arm ATAW, wins, saves, quits, and after a new start loads
// the save and meets the next invasion with that fit-out.
// Pointer and keys go through window messages as a real player's do.  With QUARRANT_SHOTS set to
// a folder, a picture of each screen is written there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "platform/platform.h"
#include "support/player_walk.h"
#include "support/screen_fixture.h"
#include "shell/alert_box.h"
#include "shell/event_pass.h"
#include "shell/file_browser.h"
#include "util/folder_listing.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "gfx/draw.h"
#include "support/png_shot.h"

using namespace quicktest;

namespace {

Walk walk;
int pass = 0;           // event passes seen by the hook, in the main loop and in the battle's loop
float battle_time = 0;  // the battle's clock, the sum of its steps
std::string save_file;
float menu_x = 0, menu_y = 0;
// How the player leaves the turn: 0 the battle to its end (Escape), 1 Quit in the battle, 2 the
// menu's new game from the briefing (back to the title screen), 3 the window closed in the battle
// (the save prompt and its notice answered as a player does), 4 the battle to its end and then
// File, Load Game, which first offers to save the turn just played, 5 a fit-out given on Arm ATAW
// and the battle won, File, Save Game and Quit; then a new start loads the save and goes on to the
// next battle's Arm ATAW.
int ending = 0;
struct Fit {
    int wpn[ATAW_MOUNTS], rac, bat, eng, arm, jet;
    bool operator==(const Fit& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
Fit fit_of(int a) {
    Fit f{};
    for (int k = 0; k < ATAW_MOUNTS; ++k) f.wpn[k] = ata2[a].wpn_opt[k];
    f.rac = ata2[a].rac_rate_i, f.bat = ata2[a].bat_stor_i, f.eng = ata2[a].eng_rate_i;
    f.arm = ata2[a].arm_mass_i, f.jet = ata2[a].jet_time_i;
    return f;
}
Fit fitted{};                      // what the player fitted Earth's Genesis with
bool prompt_offered_stay = false;  // the save prompt showed its Cancel
int prompts_seen = 0;

void next() { walk.next(pass); }

// Clicks the title of the menu that holds the item of `code`; the next step clicks the item.
void open_menu_of(int code, const char* name) {
    float tx = 0, ty = 0;
    walk.check(menu_item(code, &tx, &ty, &menu_x, &menu_y), std::string("the menus have ") + name);
    click(tx, ty);
}

// Straight to step s (a branch of the walk-through).
void go_to(int s) {
    walk.next(pass);
    walk.step = s;
}

void shot(const char* name) {
    const char* dir = std::getenv("QUARRANT_SHOTS");
    if (!dir || !*dir) return;
    glFinish();
    png_shot(std::string(dir) + "/" + name + ".png", 0, 0, int(mnw.xres), int(mnw.yres));
}

// What the screen draws in one more frame, without a click.
template <class Fn>
std::vector<Text> screen_texts(Fn fn) {
    const int clicked = mnw.mouse_clicked;
    mnw.mouse_clicked = 0;
    std::vector<Text> t = texts(fn);
    mnw.mouse_clicked = clicked;
    return t;
}

int browse(int, int, char* file, char* path) {
    std::snprintf(file, 500, "%s", "campaign");
    std::snprintf(path, 500, "%s", save_file.c_str());
    return 1;
}
int dont_save(const char*, int) { return 2; }
// The real save prompt, noting what it offered.
int real_prompt(const char* name, int can_cancel) {
    ++prompts_seen;
    prompt_offered_stay = can_cancel != 0;
    return MACIBM_nuke_alert(name, can_cancel);
}

// The save prompt (WIN_SAVE_PROMPT) and the notices (WIN_ALERT) have loops of their own: they are played
// pass by pass from just before each frame is shown.  Ending 3: the window is closed in the
// battle; Save, whose notice says a turn cannot be saved, answered with Enter; the prompt again:
// Cancel, back in the battle; closed again: Don't Save, and the game ends.
int dialog_step = 0;
unsigned dialog_pass = 0;
float dialog_time = 0;
void dialog_next() {
    ++dialog_step;
    dialog_pass = unsigned(mnw.cntr);
    dialog_time = mnw.elapsed_time;
}
void play_dialogs() {
    const unsigned waited = unsigned(mnw.cntr) - dialog_pass;
    if (waited > 300 && mnw.elapsed_time - dialog_time > 60) {
        walk.problems.push_back("dialog step " + std::to_string(dialog_step) + " timed out on window " +
                                std::to_string(mnw.top_win));
        g_before_swap_hook = nullptr;
        gdone = 1;
        return;
    }
    if (waited < 5) return;
    switch (dialog_step) {
    case 0:  // the prompt: during a turn it offers to stay
        if (mnw.top_win != WIN_SAVE_PROMPT) break;
        walk.check(prompt_offered_stay, "in the battle the prompt offers Cancel");
        click(80, 60);  // Save
        dialog_next();
        break;
    case 1:  // the notice that games are saved between turns: Enter answers it
        if (mnw.top_win != WIN_ALERT) break;
        key(13);
        dialog_next();
        break;
    case 2:  // asked again; the Enter did nothing in the battle
        if (mnw.top_win != WIN_SAVE_PROMPT) break;
        walk.check(prompts_seen == 2, "the prompt asks again after the notice");
        walk.check(set.strat_up == 0, "the Enter that answered the notice left the strategic options shut");
        click(mnw.win_dx - 80, 25);  // Cancel
        dialog_next();
        break;
    case 3:  // staying: the battle goes on
        if (mnw.top_win != 0 || mnw.win_mode != SCR_BATTLE) break;
        walk.check(gdone == 0, "Cancel stays in the game");
        walk.check(set.strat_up == 0, "the strategic options are still shut");
        park_pointer();
        plat_post_message(PLAT_WM_CLOSE, 0, 0);
        dialog_next();
        break;
    case 4:  // closed again: Don't Save ends the game
        if (mnw.top_win != WIN_SAVE_PROMPT) break;
        click(80, 25);
        dialog_next();
        break;
    default: break;
    }
}

// The name the player gives the save in ending 4.
const char kSaveName[] = "A&B_Z-1+1=2";

// Ending 4: the prompt that File, Load Game brings up on the planning screen, answered Save; the
// save browser, where a name is typed and Enter pressed; then the load browser, where that save
// is clicked.
void play_load_prompt() {
    const unsigned waited = unsigned(mnw.cntr) - dialog_pass;
    if (waited < 5) return;
    switch (dialog_step) {
    case 0:
        if (mnw.top_win != WIN_SAVE_PROMPT) break;
        walk.check(!prompt_offered_stay, "between turns the prompt asks save or discard");
        click(80, 60);  // Save
        dialog_next();
        break;
    case 1:
        if (mnw.top_win != WIN_SAVE) break;
        // a name with signs, typed as a player types it: "-1" on the keypad
        type_text("A&B_Z");
        key(109);
        key(97);
        type_text("+1=2");
        key(13);
        dialog_next();
        break;
    case 2: {  // the load browser waits for the player, the save just written in its list
        if (mnw.top_win != WIN_OPEN) break;
        const int count = GetDirItems(8);
        int mine = -1;
        for (int i = 0; i < count; ++i)
            if (std::strcmp(g_name[i], kSaveName) == 0) mine = i;
        walk.check(mine >= 0, std::string("the load browser lists the save just written as \"") + kSaveName + "\"");
        if (mine < 0) {
            g_before_swap_hook = nullptr;
            gdone = 1;
            plat_post_message(PLAT_WM_CLOSE, 0, 0);  // the browser waits for an answer: its close box
            break;
        }
        click(28 + 60, 168.0f - 10 * float(mine - count / 2));
        dialog_next();
        break;
    }
    default: break;
    }
}

// The campaign of the saved game, from fresh records: a fresh smallest galaxy, a Genesis at the
// human home world, a second human colony, four ready alien ATAWs at their home and Earth already
// chosen as target.
void write_campaign() {
    fresh_records();  // nothing an earlier test left is saved with it
    // Earth's slot has never been fitted out: the Genesis arrives with the campaign's own fit-out.
    for (int& w : ata2[0].wpn_opt) w = WPN_NONE;
    sta2.size = 1;
    galaxy_set_dimensions();
    generate_galaxy();
    sta2.game_type = GAME_STRATEGIC;
    sta2.pla_best = 1;
    sta2.pla_launch = 0;
    int colony = -1;
    for (int p = 2; p < sta2.num_pla; ++p) {
        if (pla[p].type == PLA_BLACKHOLE && found_blackhole(pla[0].xyz, pla[1].xyz))
            pla[p].size = 0.01f;  // out of the way
        if (pla[p].owner == SIDE_HUMAN) colony = p;
    }
    for (int p = 2; p < sta2.num_pla && colony < 0; ++p)
        if (pla[p].owner == SIDE_NONE && pla[p].type == PLA_TERRAFORM) colony = p;
    for (int p = 2; p < sta2.num_pla && colony < 0; ++p)  // no plain world free: any free planet
        if (pla[p].owner == SIDE_NONE && pla[p].type != PLA_BLACKHOLE) colony = p;
    ASSERT_GE(colony, 0) << "the galaxy has no planet to settle";
    pla[colony].owner = SIDE_HUMAN;
    pla[colony].pop = 500;
    pla[colony].time_col = 3;
    pla[1].fleet_typ[0] = CLASS_GENESIS;
    pla[1].fleet_ran[0] = 5;
    pla[1].fleet_red[0] = 1;
    for (int a = 0; a < 4; ++a) {
        pla[0].fleet_typ[a] = CLASS_NIGHTMARE1;
        pla[0].fleet_ran[a] = 5;
        pla[0].fleet_red[a] = 1;
    }
    ast[SIDE_ALIEN].enr = 2000;
    ASSERT_EQ(SAVED_write_game(save_file.c_str()), 1);
}

void play(int) {
    ++pass;
    if (mnw.win_mode == SCR_BATTLE) battle_time += mnw.prd;
    const int since = walk.since(pass);  // passes for a click on the menus to be taken
    switch (walk.step) {
    case 0:  // the title screen: File, Load Game...
        if (!walk.shown(SCR_INTRO, pass)) break;
        APPLICATION_handlemenu(CMD_LOAD);
        next();
        break;
    case 1:  // the planning screen of the loaded campaign; the aliens have made their move
        if (!walk.shown(SCR_GALAXY, pass)) break;
        {
            int bound = 0;
            for (int a = 0; a < 5; ++a) bound += pla[0].fleet_typ[a] == CLASS_NIGHTMARE1 && pla[0].fleet_des[a] == 1;
            walk.check(bound == 2, "two alien ATAWs ordered to Earth, not " + std::to_string(bound));
        }
        walk.check(pla[1].owner == SIDE_HUMAN, "Earth is ours");
        shot("1_planning");
        click(892, 14);  // "End turn and Launch Offensives!"
        next();
        break;
    case 2:  // the briefing of the defence of Earth
        if (!walk.shown(SCR_BRIEFING, pass)) break;
        walk.check(sta2.turn_in_progress == 1, "the turn is being resolved");
        {
            const auto t = screen_texts(handle_briefing);
            walk.check(find(t, "We are defending against an invasion force from Centauri") != nullptr,
                       "the trip sentence is shown");
            walk.check(find(t, std::string(briefing_text(2)).substr(0, 40)) != nullptr,
                       "the drop explanation is shown");
        }
        walk.check(std::string(sta1.pla_name).rfind("ter_", 0) == 0, "a terraformable world's scenery");
        shot("2_briefing");
        if (ending == 2) {
            APPLICATION_handlemenu(CMD_NEW);  // File, New: the campaign is left
            go_to(10);
            break;
        }
        click(862 + 72, 14);  // "    Arm ATAW     "
        next();
        break;
    case 3:  // Arm ATAW: the Genesis of Earth against the two arrivals
        if (!walk.shown(SCR_ARMATAW, pass)) break;
        walk.check(sta1.a == 0 && ata2[0].type == CLASS_GENESIS, "the player flies Earth's Genesis");
        {
            int aliens = 0;
            for (int a = 10; a < 20; ++a) aliens += ata2[a].type == CLASS_NIGHTMARE1;
            walk.check(aliens == 2, "two alien attackers, not " + std::to_string(aliens));
        }
        walk.check(ata2[0].config_mass <= 68000, "the Genesis is within its mass limit");
        shot("3_arm_ataw");
        if (ending == 5) {
            go_to(60);
            break;
        }
        click(862 + 72, 14);  // "  Launch ATAWs!  "
        next();
        break;
    case 4:  // the battle: a look after a second of it, then Escape
        if (!walk.shown(SCR_BATTLE, pass) || battle_time < 1) break;
        walk.check(ata1[0].integrity > 0, "the player's ATAW stands");
        shot("4_battle");
        if (ending == 5) {  // the defence holds: both attackers fall
            for (int a = 10; a < 20; ++a)
                if (ata2[a].type != NO_CLASS) ata1[a].integrity = DESTROYED_INTEGRITY;
            go_to(66);
            break;
        }
        if (ending == 1) {
            APPLICATION_handlemenu(CMD_QUIT);  // File, Quit (without saving): the program ends here
            go_to(20);
            break;
        }
        if (ending == 3) {
            saved_game_prompt = real_prompt;
            dialog_step = 0;
            dialog_pass = unsigned(mnw.cntr);
            dialog_time = mnw.elapsed_time;
            g_before_swap_hook = play_dialogs;
            walk.expect_alert("You can only save games between turns.");
            park_pointer();
            plat_post_message(PLAT_WM_CLOSE, 0, 0);  // the window's close box
            go_to(30);
            break;
        }
        key(27);
        next();
        break;
    case 5:  // back on the planning screen, the turn resolved
        if (!walk.shown(SCR_GALAXY, pass)) break;
        walk.check(sta2.turn_in_progress == 0, "the turn is over");
        walk.check(pla[1].owner == SIDE_ALIEN, "Earth fell to the aliens");
        walk.check(pla[1].had_battle == 1, "a battle was fought at Earth");
        walk.check(pla[1].fleet_typ[0] == CLASS_NIGHTMARE1 && pla[1].fleet_typ[1] == CLASS_NIGHTMARE1,
                   "the attackers hold Earth");
        walk.check(sta2.vic_alien == 1 && sta2.vic_human == 0, "the aliens' victory is tallied");
        pla_sel = 1;
        {
            const auto t = screen_texts(handle_galaxy);
            walk.check(find(t, "Earth") != nullptr && find(t, "ALIEN") != nullptr, "the panel names the new owner");
        }
        shot("5_planning_after");
        if (ending == 4) {
            walk.check(msc.game_dirty == 1, "the turn played is not saved yet");
            saved_game_prompt = real_prompt;
            saved_game_browser = MACIBM_opensave;
            dialog_step = 0;
            dialog_pass = unsigned(mnw.cntr);
            g_before_swap_hook = play_load_prompt;
            go_to(40);
            break;
        }
        park_pointer();
        gdone = 1;
        next();
        break;
    case 40:  // File, Load Game: the menu's title, then the item
        if (since < 10) break;
        open_menu_of(CMD_LOAD, "Load Game");
        next();
        break;
    case 41:
        if (since < 5) break;
        click(menu_x, menu_y);
        next();
        break;
    case 42:  // the prompt was answered Save, the turn written, and then loaded
        if (mnw.win_mode != SCR_GALAXY || mnw.top_win != 0 || dialog_step != 3 || since < 10) break;
        walk.check(prompts_seen == 1, "Load Game asked before the campaign was replaced");
        walk.check(msc.game_dirty == 0, "the loaded campaign is unchanged");
        walk.check(pla[1].owner == SIDE_ALIEN && sta2.vic_alien == 1,
                   "the turn just played was saved and is what was loaded");
        walk.check(std::string(msc.saved_game_file) == kSaveName,
                   std::string("the campaign loaded is the one saved as \"") + kSaveName + "\", not \"" +
                       msc.saved_game_file + "\"");
        park_pointer();
        gdone = 1;
        next();
        break;
    case 60:  // Arm ATAW, one choice a step: no weapon on the second mount, the 20 MW reactor,
    case 61:  // the 1500 MW-sec battery, no armour, the 5 s jets
    case 62:
    case 63:
    case 64: {
        if (since < 5) break;
        const float clicks[5][2] = {
            {50 + 150, 690 + 4}, {100, 250 + 4}, {222, 250 - 40 + 4}, {490, 250 + 4}, {620, 130 - 20 + 4}};
        click(clicks[walk.step - 60][0], clicks[walk.step - 60][1]);
        next();
        break;
    }
    case 65:
        if (since < 5) break;
        fitted = fit_of(0);
        walk.check(fitted.wpn[0] == 1 && fitted.wpn[1] == 0 && fitted.rac == 0 && fitted.bat == 2 && fitted.arm == 0 &&
                       fitted.jet == 1,
                   "the Genesis has the fit-out chosen");
        walk.check(ataw_armed(0) && !ataw_over_mass(0), "the Genesis may go into battle so");
        click(862 + 72, 14);  // "  Launch ATAWs!  "
        go_to(4);
        break;
    case 66:  // the battle won, back on the planning screen: File, Save Game
        if (!walk.shown(SCR_GALAXY, pass)) break;
        walk.check(pla[1].owner == SIDE_HUMAN && pla[1].fleet_typ[0] == CLASS_GENESIS, "Earth and its Genesis hold");
        walk.check(sta2.vic_human == 1, "the victory is tallied");
        open_menu_of(CMD_SAVE, "Save Game");
        next();
        break;
    case 67:
    case 69:
        if (since < 5) break;
        click(menu_x, menu_y);
        next();
        break;
    case 68:  // saved: File, Quit
        if (mnw.top_win != 0 || since < 10) break;
        walk.check(msc.game_dirty == 0, "the campaign is saved");
        open_menu_of(CMD_QUIT, "Quit");
        next();
        break;
    case 80:  // a new start: the title screen's battle has its own machines; File, Load Game
        if (!walk.shown(SCR_INTRO, pass)) break;
        APPLICATION_handlemenu(CMD_LOAD);
        next();
        break;
    case 81:  // the saved campaign; the aliens send their last two against Earth
        if (!walk.shown(SCR_GALAXY, pass) || !done_ai) break;
        walk.check(pla[1].owner == SIDE_HUMAN && pla[1].fleet_typ[0] == CLASS_GENESIS && sta2.vic_human == 1,
                   "the saved campaign is loaded");
        for (int a = 0; a < 5; ++a)
            if (pla[0].fleet_typ[a] == CLASS_NIGHTMARE1) pla[0].fleet_des[a] = 1;
        click(892, 14);  // "End turn and Launch Offensives!"
        next();
        break;
    case 82:
        if (!walk.shown(SCR_BRIEFING, pass)) break;
        click(862 + 72, 14);  // "    Arm ATAW     "
        next();
        break;
    case 83:  // Arm ATAW: the Genesis arrives as it was fitted before the save
        if (!walk.shown(SCR_ARMATAW, pass)) break;
        walk.check(sta1.a == 0 && ata2[0].type == CLASS_GENESIS, "the player flies Earth's Genesis again");
        walk.check(fit_of(0) == fitted, "the Genesis has the fit-out it was given before the save");
        shot("6_arm_ataw_after_load");
        park_pointer();
        gdone = 1;
        next();
        break;
    case 10:  // on the title screen: the turn was given up, the alien fleet back home
        if (!walk.shown(SCR_INTRO, pass)) break;
        walk.check(sta2.turn_in_progress == 0, "no turn left in progress");
        {
            int home = 0;
            for (int a = 0; a < 5; ++a) home += pla[0].fleet_typ[a] == CLASS_NIGHTMARE1;
            walk.check(home >= 4, "the alien ATAWs under way are back home");
        }
        walk.check(pla[1].owner == SIDE_HUMAN && pla[1].fleet_typ[0] == CLASS_GENESIS, "Earth untouched");
        gdone = 1;
        go_to(11);
        break;
    default: break;
    }
}

void walk_through(int how, const std::string& folder) {
    walk = Walk();
    pass = 0;
    battle_time = 0;
    ending = how;
    prompts_seen = 0;
    prompt_offered_stay = false;
    dialog_step = 0;
    save_file = folder + "/campaign";
    write_campaign();
    saved_game_browser = browse;
    saved_game_prompt = dont_save;
    EXPECT_EQ(play_game(walk, play), 0);
    if (ending == 5 && walk.step == 70) {  // quit after the save: the game starts anew
        alien_reset_run_state();
        briefing_reset_run_state();
        go_to(80);
        EXPECT_EQ(play_game(walk, play), 0);
    }
    g_before_swap_hook = nullptr;
    saved_game_browser = MACIBM_opensave;
    saved_game_prompt = MACIBM_nuke_alert;
    walk.report();
}

}  // namespace

// Each walk-through writes its campaign in the folder of its own and plays it to an end of its own.
class CampaignPlayer : public WalkTest {
protected:
    void walk_through(int how) { ::walk_through(how, folder().path()); }
};

TEST_F(CampaignPlayer, AnInvasionThroughBriefingArmAtawAndBattle) {
    walk_through(0);
    EXPECT_EQ(walk.step, 6) << "the walk-through stopped early";
}

TEST_F(CampaignPlayer, QuittingInTheBattleEndsTheProgramThere) {
    walk_through(1);
    EXPECT_EQ(walk.step, 20) << "the walk-through stopped early";
    EXPECT_EQ(gdone, 1);
    EXPECT_EQ(pla[1].owner, SIDE_HUMAN);  // nothing of the battle was applied
    EXPECT_EQ(sta2.vic_alien, 0);
}

// A close in the battle: the prompt offers to stay, since a turn cannot be saved; Save only says
// so and asks again; the Enter that answers the notice does not open the battle's options.
TEST_F(CampaignPlayer, ClosingTheWindowInTheBattleEndsInQuittingOrInStaying) {
    walk_through(3);
    EXPECT_EQ(walk.step, 30) << "the walk-through stopped early";
    EXPECT_EQ(dialog_step, 5) << "the prompts stopped early";
    EXPECT_EQ(gdone, 1);
    EXPECT_EQ(pla[1].owner, SIDE_HUMAN);  // nothing of the battle was applied
}

// Load Game after a turn offers to save it first, as Quit and New do.
TEST_F(CampaignPlayer, LoadGameAfterATurnOffersToSaveItFirst) {
    walk_through(4);
    EXPECT_EQ(walk.step, 43) << "the walk-through stopped early";
}

// What Earth's defender was fitted with comes back after Save Game, Quit, a new start and Load Game.
TEST_F(CampaignPlayer, AFitOutOutlastsSaveQuitAndLoad) {
    // What an earlier test may have left in slot 0: its only weapon on the second mount, the one
    // this walk-through takes off.  The campaign saved brings its own fit-out.
    ata2[0].type = CLASS_GENESIS;
    ata2[0].wpn_opt[0] = WPN_NONE;
    ata2[0].wpn_opt[1] = WPN_VULCAN;
    walk_through(5);
    EXPECT_EQ(walk.step, 84) << "the walk-through stopped early";
}

TEST_F(CampaignPlayer, LeavingForTheTitleScreenGivesTheTurnUp) {
    walk_through(2);
    EXPECT_EQ(walk.step, 11) << "the walk-through stopped early";
}
