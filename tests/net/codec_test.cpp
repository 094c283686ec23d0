// The ATAW record codec and the periodic sender.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "net/net_services.h"
#include "net_fixture.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"

using namespace nettest;

namespace {

struct CodecTest : ::testing::Test {
    // The argument is the game type, so each test starts as a two-machine game; the sender test
    // changes it case by case.
    void SetUp() override { fresh_link(2); }
};

// Every configuration field of a packed and unpacked record equals the original.
void expect_same_configuration(const ata2_struct& a, const ata2_struct& b) {
    // These eight fields share the one integer ATA1_ints, so a wrong radix in the packing usually
    // shows up in several of them at once. EXPECT, unlike ASSERT, lets all the mismatches be
    // reported.
    EXPECT_EQ(a.team, b.team);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.rank, b.rank);
    EXPECT_EQ(a.rac_rate_i, b.rac_rate_i);
    EXPECT_EQ(a.bat_stor_i, b.bat_stor_i);
    EXPECT_EQ(a.eng_rate_i, b.eng_rate_i);
    EXPECT_EQ(a.arm_mass_i, b.arm_mass_i);
    EXPECT_EQ(a.jet_time_i, b.jet_time_i);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a.wpn_opt[k], b.wpn_opt[k]) << "mount " << k;
}

}  // namespace

TEST_F(CodecTest, PackedExamplesHaveTheirWireValues) {
    static ata2_struct s, back;
    memset(&s, 0, sizeof s);
    s.team = 1, s.type = CLASS_TITANIC, s.rank = 5, s.rac_rate_i = 7, s.bat_stor_i = 7, s.eng_rate_i = 7,
    s.arm_mass_i = 10, s.jet_time_i = 3;
    s.wpn_opt[0] = 17, s.wpn_opt[5] = 1;
    s.shield_on = 1, s.reverse = 1, s.jet_mode = JETS_FORWARD;
    s.conv_psi = 1.5f, s.conv_the = 2.25f;
    ata1_struct r{};
    ata1_ata2(&r, &s, 1);
    // Mixed radix: team x 3604480, type x 360448, rank x 22528, then the five fit-out values. Here
    // 3604480 + 9 x 360448 + 5 x 22528 + 22527; the last term is the largest the fit-out can reach
    // (8 x 8 x 8 x 11 x 4 - 1), since all five are at their maximum.
    EXPECT_EQ(r.ATA1_ints, 6983679);
    // Six base-18 digits with mount 0 the highest: 17 x 18^5 + 1 = 32122656 + 1.
    EXPECT_EQ(r.ATA2_ints, 32122657);
    // The jet mode fills the low three bits (2 here) and the flags start at bit 3, so shield and
    // reverse add 8 + 16.
    EXPECT_EQ(r.FLIT_ints, 26);
    // Both angles are held in thousandths, the first shifted by four decimal digits: 1500 x 10000
    // + 2250.
    EXPECT_EQ(r.convpsi_convthe, 15002250);

    memset(&back, 0, sizeof back);
    back.cloak_on = back.fail_jet = back.pull_left = 1;  // cleared by the unpacking
    // Unpacking reads this clock: the jet timeout checked below is 50 + 0.1.
    mnw.elapsed_time = 50;
    ata1_ata2(&r, &back, 0);
    expect_same_configuration(s, back);
    EXPECT_EQ(back.shield_on, 1);
    EXPECT_EQ(back.reverse, 1);
    EXPECT_EQ(back.cloak_on + back.fail_jet + back.pull_left, 0);
    EXPECT_EQ(back.jet_mode, JETS_FORWARD);
    EXPECT_EQ(r.FLIT_ints, 2) << "only the jet mode is left in the record";
    EXPECT_FLOAT_EQ(back.jet_timeout, 50.1f);
    EXPECT_FLOAT_EQ(back.conv_psi, 1.5f);
    EXPECT_FLOAT_EQ(back.conv_the, 2.25f);

    // The packed number has a single sign for both angles, so with the first at zero the sign has
    // to come from the second.
    s.conv_psi = 0, s.conv_the = -3.5f;
    ata1_ata2(&r, &s, 1);
    EXPECT_EQ(r.convpsi_convthe, -3500);
    ata1_ata2(&r, &back, 0);
    EXPECT_FLOAT_EQ(back.conv_psi, 0);
    EXPECT_FLOAT_EQ(back.conv_the, -3.5f);
}

// Round trips over every human class and team with fit-outs, weapons and every failure flag.
TEST_F(CodecTest, RoundTripsOverEveryClassAndFitOut) {
    static ata2_struct s, back;
    // The pointers lead into s, which is static and stays in place; the check below turns each
    // into an offset to find the same flag in back.
    int32_t* flags[] = {&s.fail_leg_tot[0], &s.fail_leg_tot[1], &s.pull_left,    &s.pull_right,      &s.pull_up,
                        &s.pull_down,       &s.fail_turret,     &s.fail_jet_rec, &s.fail_jet,        &s.fail_gyro1,
                        &s.fail_gyro2,      &s.fail_rac_50,     &s.fail_bat_50,  &s.fail_leg_syn[0], &s.fail_leg_syn[1],
                        &s.fail_leg_50[0],  &s.fail_leg_50[1],  &s.cloak_on,     &s.shield_on,       &s.reverse};
    // Runs on across teams and classes, so the flag choice shifts from one class to the next. The
    // two indices n % 20 and (7n + 3) % 20 never coincide, because 6n + 3 is odd; n = 0 sets flags
    // 0 and 3.
    int n = 0;
    for (int team = 0; team < 2; ++team)
        for (int type = 0; type < NUM_HUMAN_CLASSES; ++type)
            for (int v = 0; v < 16; ++v, ++n) {
                SCOPED_TRACE(std::to_string(team) + "/" + std::to_string(type) + "/" + std::to_string(v));
                memset(&s, 0, sizeof s);
                // The modulus of each field is its radix in the packed integer, so values stay in
                // range and rank reaches its top digit, 15.
                s.team = team, s.type = type, s.rank = v, s.rac_rate_i = v % 8, s.bat_stor_i = (v + 3) % 8,
                s.eng_rate_i = (7 * v) % 8, s.arm_mass_i = v % 11, s.jet_time_i = (v + type) % 4;
                for (int k = 0; k < 6; ++k) s.wpn_opt[k] = (v * 5 + k * 7 + type) % 18;
                *flags[n % 20] = 1;
                *flags[(n * 7 + 3) % 20] = 1;
                s.jet_mode = v % NUM_JET_MODES;
                // Steps of 0.625 and 0.125 are whole thousandths and stay below 10, so they fit
                // the four digits without rounding: v = 15 gives 9.375 and 1.875, packed as
                // 93751875.
                s.conv_psi = (v % 2 ? 1 : -1) * 0.625f * float(v % 16);
                // Takes the sign of conv_psi, as the packed form cannot hold angles of opposite
                // sign.
                s.conv_the = s.conv_psi >= 0 ? 0.125f * float(v) : -0.125f * float(v);
                // A new record each round, because unpacking strips the flags from FLIT_ints.
                ata1_struct r{};
                ata1_ata2(&r, &s, 1);
                memset(&back, 0, sizeof back);
                ata1_ata2(&r, &back, 0);
                expect_same_configuration(s, back);
                for (int32_t* f : flags) {
                    const size_t off = size_t(reinterpret_cast<char*>(f) - reinterpret_cast<char*>(&s));
                    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&back) + off), *f) << off;
                }
                EXPECT_EQ(back.jet_mode, s.jet_mode);
                EXPECT_FLOAT_EQ(back.conv_psi, s.conv_psi);
                EXPECT_FLOAT_EQ(back.conv_the, s.conv_the);
            }
}

// The sender: ten times a second, only the own fleet of the game type and only in battle; the
// record is carried forward over the lag while the local state is left as it was.
TEST_F(CodecTest, SenderRateSlotsAndLagCarry) {
    net.con_result = 2;
    // Slots 0 to 4 are the own fleet between two machines and only slot 0 is online; 5 and 10 are
    // occupied, so their refusal is not due to an empty slot.
    for (int a : {0, 1, 4, 5, 10}) build(a, CLASS_ATLANTIC);
    ata1[0].x = 1000, ata1[0].z = -2000, ata1[0].cycle = 6.0f;
    ata2[0].vx_wrl_ave = 10;
    ata2[0].omega = 2;
    // The carry is speed x lag: x gains 10 x 0.2 = 2, and the gait phase 2 x 0.2 = 0.4, which
    // takes 6.0 past 2 pi.
    net.lag = 0.2f;

    struct Case {
        int game_type;
        int screen;
        bool pulse;
        int slot;
        bool sent;
    };
    const Case cases[] = {
        {GAME_TWO_MACHINE, SCR_BATTLE, true, 0, true},
        {GAME_TWO_MACHINE, SCR_BATTLE, true, 4, true},
        {GAME_TWO_MACHINE, SCR_BATTLE, true, 5, false},
        {GAME_TWO_MACHINE, SCR_BATTLE, true, 10, false},
        {GAME_TWO_MACHINE, SCR_BATTLE, false, 0, false},
        {GAME_TWO_MACHINE, SCR_QUICKPREFS, true, 0, false},
        {GAME_ONLINE, SCR_BATTLE, true, 0, true},
        {GAME_ONLINE, SCR_BATTLE, true, 1, false},
        {GAME_QUICK, SCR_BATTLE, true, 0, false},
        {GAME_TWO_MACHINE, SCR_BATTLE, true, 2, false},  // slot 2 is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game_type) + " screen " + std::to_string(c.screen) + " slot " +
                     std::to_string(c.slot));
        sta2.game_type = c.game_type;
        mnw.win_mode = c.screen;
        mnw.puff10 = c.pulse;
        send_flit(c.slot);
        std::vector<unsigned char> d = peer_receive(2, c.sent ? 500 : 30);
        // ASSERT ends the whole test here, since the lines below index into d.
        ASSERT_EQ(!d.empty(), c.sent);
        if (!c.sent) continue;
        // 84 bytes of record plus 23 of framing: tag, index and one packaging character before it,
        // one more and the 16-byte address after it.
        ASSERT_EQ(d.size(), 107u);
        EXPECT_EQ(d[4], c.slot);
        ata1_struct r;
        // Copied out because offset 6 is not aligned for the record's floats and integers.
        memcpy(&r, d.data() + 6, sizeof r);
        if (c.slot == 0) {
            EXPECT_FLOAT_EQ(r.x, 1002.0f);
            EXPECT_FLOAT_EQ(r.z, -2000.0f);
            EXPECT_NEAR(r.cycle, 6.4f - 2 * 3.14159265f, 1e-5f);  // wrapped into 0..2 pi
        }
    }
    // Slot 0 is sent twice, between two machines and online, so a carry written back would also
    // show as 1004 in the second record.
    EXPECT_EQ(ata1[0].x, 1000.0f);
    EXPECT_EQ(ata1[0].cycle, 6.0f);
}
