// Shell tests of the keys: a key pressed as the press dispatch takes it, and a game key command.
#pragma once

#include "platform/platform.h"
#include "shell/key_commands.h"
#include "shell/key_input.h"
#include "slots_fixture.h"
#include "records/shell_records.h"

struct KeysTest : SlotsTest {
    void SetUp() override {
        SlotsTest::SetUp();
        mnw.win_mode = SCR_BATTLE;
        mnw.top_win = 0;
        con.view_type = 0;
        con.zoom = con.zoom_req = 1;
        sta1.a = 0;
        occupy(0, CLASS_AGAMEMNON, 1);
        ata2[0].targ_a = 0;
        ata2[0].wpnDIM = 6;
        return_hit = arrow_up_hit = arrow_dn_hit = 0;
    }
    static void press(unsigned vk, int shift = 0, int ctrl = 0) {
        return_hit = 0;  // one event pass per key
        MACIBM_handlekey(vk, (shift ? PLAT_KEY_SHIFT : 0) | (ctrl ? PLAT_KEY_CTRL : 0));
    }
    static void game_key(char c) { APPLICATION_handlekey(0, c); }
};
