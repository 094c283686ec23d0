// The settings start-up puts in place before it reads the two preferences files, from which the
// preferences tests and the preferences fuzz target start every reading.  Header only, on the
// game's records alone, so that the fuzzing build (which has no test support library) can use it
// as well.
#pragma once
#include <cstring>

// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "fresh_records.h"

namespace prefs_defaults {

// Empties the game records as a new program has them, and the display record, then sets
// start-up's values: a 1024 x 768 display of 16-bit colour, the first language, the finest
// textures, the joystick's first two axes, a 0.1 s step, both help screens up, difficulty 3, a
// 500,000 t fleet limit and a medium galaxy.
inline void start_up() {
    quicktest::fresh_game_records();
    std::memset(&mnw, 0, sizeof mnw);
    mnw.xres = mnw.xres_req = 1024;
    mnw.yres = mnw.yres_req = 768;
    mnw.cres = mnw.cres_req = 16;
    mnw.setres = 1;
    mnw.lang = 0;
    mnw.sercom = 1;
    mnw.tres = 5;
    mnw.joy_AXIS_use[0] = 1;
    mnw.joy_AXIS_use[1] = 2;
    mnw.prd = 0.1f;
    set.drive_help_up = set.galaxy_help_up = 1;
    sta1.difficulty = 3;
    sta1.max_flt_ton = 500000;
    sta2.size = 2;
}

}  // namespace prefs_defaults
