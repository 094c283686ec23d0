// As a player would: on the Quick Game screen Titanics in wings 1 and 2, the other wings empty,
// night, and the next planet of the list (the Down arrow); back to the title screen, whose own
// battle runs a while on the same slots; Quick Game again finds the player's choices, not the
// title battle's.  Then Arm ATAW, a gun on the Titanic copied to the other, the battle, the Up
// arrow and Escape in it: back on Quick Game the planet is the one chosen before.  Quit, a new
// start: Quick Game still holds the Titanics, their guns, night and the planet.
#include <cstdio>
#include <string>

#include "support/player_walk.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/folder_listing.h"
#include "util/game_strings.h"

using namespace quicktest;

namespace {

Walk walk;
std::string planet_chosen, planet_first, title_fleet;
int second_run_checked = 0;

// The player's choices, as the Quick Game screen shows them.
void check_choices(const std::string& when, bool with_gun) {
    for (int i = 0; i < 2; ++i)
        walk.check(ata2[i].type == CLASS_TITANIC, when + ": wing " + std::to_string(i + 1) +
                                                      " holds a Titanic (class " + std::to_string(ata2[i].type) + ")");
    for (int i = 2; i < 5; ++i)
        walk.check(ata2[i].type == NO_CLASS, when + ": wing " + std::to_string(i + 1) + " stays empty");
    walk.check(sta1.time_of_day == 3, when + ": night");
    walk.check(planet_chosen == sta1.pla_name, when + ": the planet " + planet_chosen + ", not " + sta1.pla_name);
    if (with_gun) walk.check(ata2[0].wpn_opt[0] == 1 && ata2[1].wpn_opt[0] == 1, when + ": the Vulcans on mount 1");
}

void first_run(int frame) {
    if (walk.timed_out(frame, 400, 120)) return;
    const int since = walk.since(frame);
    const float seconds = mnw.elapsed_time - walk.step_time;
    switch (walk.step) {
    case 0:  // the title screen: Quick Game
        if (mnw.win_mode != SCR_INTRO || since < 10) break;
        click(28 + 72, 320);
        walk.next(frame);
        break;
    case 1:  // wing 1 Titanic
        if (mnw.win_mode != SCR_QUICKPREFS || since < 5) break;
        planet_first = sta1.pla_name;
        click(50, 480 + 4);
        walk.next(frame);
        break;
    case 2:  // wing 2 Titanic
        if (since < 2) break;
        click(150, 480 + 4);
        walk.next(frame);
        break;
    case 3:
    case 4:
    case 5:  // wings 3 to 5 "none"
        if (since < 2) break;
        click(50 + 100.0f * float(walk.step - 1), 680 + 4);
        walk.next(frame);
        break;
    case 6:  // night
        if (since < 2) break;
        click(920, 360 + 4);
        walk.next(frame);
        break;
    case 7:  // the next planet of the list (the one before, at the list's end)
        if (since < 2) break;
        {
            C_to_C(pla_path, wrk_path);
            const int count = GetDirItems(17);
            int at = -1;
            for (int k = 0; k < count; ++k)
                if (planet_first == g_name[k]) at = k;
            key(at >= 0 && at + 1 >= count ? 38 : 40);  // Up or Down
        }
        walk.next(frame);
        break;
    case 8:  // the choices stand; back to the title screen
        if (since < 5) break;
        planet_chosen = sta1.pla_name;
        walk.check(planet_chosen != planet_first, "the Down arrow chose another planet");
        check_choices("as chosen", false);
        click(732 + 72, 14);  // "     Intro       "
        walk.next(frame);
        break;
    case 9:  // the title battle on the same slots for ten seconds of the game's clock
        if (mnw.win_mode != SCR_INTRO || seconds < 10) break;
        for (int i = 0; i < 5; ++i) title_fleet += std::to_string(ata2[i].type) + " ";
        click(28 + 72, 320);
        walk.next(frame);
        break;
    case 10:  // Quick Game again: the player's choices, not the title battle's
        if (mnw.win_mode != SCR_QUICKPREFS || since < 5) break;
        check_choices("after the title screen (its battle's wings: " + title_fleet + ")", false);
        click(862 + 72, 14);  // "    Arm ATAW     "
        walk.next(frame);
        break;
    case 11:  // Arm ATAW: a Vulcan on mount 1
        if (mnw.win_mode != SCR_ARMATAW || since < 5) break;
        walk.check(sta1.a == 0 && ata2[0].type == CLASS_TITANIC, "the Titanic is armed");
        click(50, 690 - 20 * 1 + 4);
        walk.next(frame);
        break;
    case 12:  // the same on the other Titanic
        if (since < 5) break;
        walk.check(ata2[0].wpn_opt[0] == 1, "the Vulcan is on mount 1");
        click(144, 14);  // "Copy Config to others of same type."
        walk.next(frame);
        break;
    case 13:
        if (since < 5) break;
        walk.check(ata2[1].wpn_opt[0] == 1, "the Vulcan is copied to the other Titanic");
        walk.check(fleet_may_launch(), "the fleet may launch");
        click(862 + 72, 14);  // "  Launch ATAWs!  "
        walk.next(frame);
        break;
    case 14:  // in the battle: the Up arrow (a weapon key here)
        if (mnw.win_mode != SCR_BATTLE || seconds < 2) break;
        walk.check(planet_chosen == sta1.pla_name, "the battle is on the chosen planet");
        key(38);
        walk.next(frame);
        break;
    case 15:  // then Escape
        if (since < 5) break;
        key(27);
        walk.next(frame);
        break;
    case 16:  // back on Quick Game: the planet list did not move
        if (mnw.win_mode != SCR_QUICKPREFS || since < 10) break;
        check_choices("after the battle", true);
        park_pointer();
        plat_post_message(PLAT_WM_CLOSE, 0, 0);  // the Quit path keeps the choices for the next start
        walk.next(frame);
        break;
    default: break;
    }
}

void second_run(int frame) {
    if (walk.timed_out(frame, 400, 120)) return;
    switch (walk.step) {
    case 0:
        if (mnw.win_mode != SCR_INTRO || walk.since(frame) < 10) break;
        click(28 + 72, 320);
        walk.next(frame);
        break;
    case 1:
        if (mnw.win_mode != SCR_QUICKPREFS || walk.since(frame) < 5) break;
        check_choices("after a new start", true);
        second_run_checked = 1;
        walk.finish(frame);
        break;
    default: break;
    }
}

}  // namespace

using QuickArmPlayer = quicktest::WalkTest;

TEST_F(QuickArmPlayer, QuickGameChoicesOutlastTheTitleBattleTheBattleKeysAndARestart) {
    play_walk(walk, first_run, 17);

    walk = Walk();
    play_walk(walk, second_run);
    EXPECT_EQ(second_run_checked, 1) << "the second run stopped early";
}
