// Sound upkeep of the battle frame and the spoken, recorded game messages.
#include "platform/plat_audio.h"
#include "platform/plat_speech.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "sound/sound_buffers.h"
#include "sound/sound_upkeep.h"
#include "sound_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sound_test;

namespace {

// Runs maintain_sounds against a loopback device with the player in slot 0, then reads pitch and
// gain back from the device. Buffer 0 is the ambience, 1 the engine and 3 the jets.
class Upkeep : public testing::Test {
protected:
    // The order matters: the device is opened before init_sound, and sound_avail and sound_on are
    // set before the buffers are filled and played, because filling does nothing without a device
    // and playing does nothing with sound off.
    void SetUp() override {
        set_sound_paths();
        ASSERT_TRUE(plat::audio_open_loopback(22050));
        mnw.win_mode = SCR_BATTLE;
        mnw.sound_avail = init_sound();
        mnw.sound_on = 1;
        // The frame time in seconds; the Doppler test divides its changes of distance by it.
        mnw.prd = 0.1f;
        mnw.elapsed_time = 50;
        sta1.a = 0;
        ata1[0].x = 1000;
        ata1[0].y = 0;
        ata1[0].z = -1000;
        ata1[0].integrity = 100;
        fill_buffer(0, "ataw:avnc.wav");
        fill_buffer(1, "ataw:engn.wav");
        fill_buffer(3, "ataw:jets.wav");
        play_engine_wind_rain(1);
        play_buffer(3, 1, 1, 1);
    }
    void TearDown() override {
        play_engine_wind_rain(0);
        plat::audio_close();
    }
    // Places the camera dis metres north of the player's ATAW.
    static void camera_at(float dis) {
        con.view_xyz[0] = ata1[0].x;
        con.view_xyz[1] = ata1[0].y;
        con.view_xyz[2] = ata1[0].z - dis;
    }
};

TEST_F(Upkeep, EngineFollowsTheThrottle) {
    con.view_type = 0;
    camera_at(20);
    ata2[0].jet_mode = JETS_OFF;
    ata2[0].thro_act = 0;
    maintain_sounds();
    EXPECT_NEAR(plat::audio_pitch(1), 100.0f / 22050, 1e-5f);  // ratio 0 is held at 100 Hz
    EXPECT_NEAR(plat::audio_gain(1), plat::audio_gain_of(sound_volume_of(0.1f)), 1e-6f);
    ata2[0].thro_act = -0.5f;  // reverse sounds like forward
    maintain_sounds();
    EXPECT_NEAR(plat::audio_pitch(1), 0.5f, 1e-3f);
    // Both gains fit 0.1 + 0.9 * |throttle|: 0.1 at rest, and 0.1 + 0.45 = 0.55 at half throttle.
    EXPECT_NEAR(plat::audio_gain(1), plat::audio_gain_of(sound_volume_of(0.55f)), 1e-6f);
    // The ambience stays at unity.
    EXPECT_NEAR(plat::audio_pitch(0), 1.0f, 1e-6f);
    EXPECT_NEAR(plat::audio_gain(0), plat::audio_gain_of(-907), 1e-6f);
}

TEST_F(Upkeep, DopplerShiftOnlyFromTheGroundSpot) {
    ata2[0].thro_act = 1;
    con.view_type = 9;
    camera_at(103);
    // This first pass leaves a distance of 103 for the next one to compare with.
    maintain_sounds();
    camera_at(100);  // closing at 30 m/s
    maintain_sounds();
    // 3 m in 0.1 s is 30 m/s, and the pitch rises by 30 / 300. Below, 6 m the other way is 60 m/s
    // and lowers it by 0.2.
    EXPECT_NEAR(plat::audio_pitch(1), 1.1f, 1e-3f);
    camera_at(106);  // drawing away at 60 m/s
    maintain_sounds();
    EXPECT_NEAR(plat::audio_pitch(1), 0.8f, 1e-3f);
    // The same 6 m approach would give 1.2 if this view were shifted too.
    con.view_type = 8;
    camera_at(100);
    maintain_sounds();
    EXPECT_NEAR(plat::audio_pitch(1), 1.0f, 1e-6f);
}

TEST_F(Upkeep, JetsWanderAroundUnityWhileTheyBurn) {
    con.view_type = 0;
    camera_at(20);
    ata2[0].thro_act = 1;
    ata2[0].jet_mode = JETS_OFF;
    // A frequency far below the range the burning jets reach, so a write by the upkeep would show.
    plat::audio_set_frequency(3, 5000);
    maintain_sounds();
    EXPECT_NEAR(plat::audio_pitch(3), 5000.0f / 22050, 1e-4f);  // jets off: left alone
    ata2[0].jet_mode = JETS_FORWARD;
    // Both start outside the expected range, so the first reading replaces them.
    float lo = 10, hi = 0;
    for (int i = 0; i < 200; ++i) {
        // The clock has to move with each pass: 200 steps of 0.1 s cover 20 s of wandering.
        mnw.elapsed_time += mnw.prd;
        maintain_sounds();
        lo = std::fmin(lo, plat::audio_pitch(3));
        hi = std::fmax(hi, plat::audio_pitch(3));
    }
    EXPECT_GT(lo, 0.6f);
    EXPECT_LT(hi, 1.4f);
    EXPECT_GT(hi - lo, 0.01f);  // it does wander
}

// Checks speakstring on two separate results: the text and timeout recorded in mnw, and the count
// of utterances handed to the speech engine. Counts are compared with one taken at the start of
// the test, since the engine is opened once for the whole suite.
class Speaking : public testing::Test {
protected:
    static void SetUpTestSuite() {
        mnw.voice_avail = initspeechsynth();
        mnw.voice_on = 1;
    }
    void SetUp() override {
        ASSERT_EQ(mnw.voice_avail, 1);
        sound_reset_run_state();  // no message of an earlier test still holds the voice
        mnw.win_mode = SCR_BATTLE;
        // The player is slot 3 here, so the integrity that matters is that of ata1[3].
        sta1.a = 3;
        ata1[3].integrity = 50;
    }
};

TEST_F(Speaking, TwoMessagesASecondApartAreBothRecordedButOnlyTheFirstSpoken) {
    const int before = plat::speech_utterances();
    mnw.elapsed_time = 1000;
    speakstring("Enemy destroyed.");
    EXPECT_STREQ(mnw.verbal_string, "Enemy destroyed.");
    // The text stays for 6 s plus an eighth of a second per character: 16 characters give 8 s, so
    // until 1008.
    EXPECT_FLOAT_EQ(mnw.verbal_timeout, 1000 + 6 + 0.125f * 16);
    EXPECT_EQ(plat::speech_utterances(), before + 1);
    mnw.elapsed_time = 1001;
    speakstring("Shields down.");
    EXPECT_STREQ(mnw.verbal_string, "Shields down.");
    EXPECT_FLOAT_EQ(mnw.verbal_timeout, 1001 + 6 + 0.125f * 13);
    EXPECT_EQ(plat::speech_utterances(), before + 1);
    // The window runs from the spoken message at 1000. Had the unspoken one at 1001 restarted it,
    // it would last until 1004 and this message would be silent.
    mnw.elapsed_time = 1003.5f;  // the 3 s are over
    speakstring("Jets failing.");
    EXPECT_EQ(plat::speech_utterances(), before + 2);
}

TEST_F(Speaking, SilentWhileDestroyedAndOnTheTitleScreen) {
    const int before = plat::speech_utterances();
    mnw.elapsed_time = 2000;
    ata1[3].integrity = DESTROYED_INTEGRITY;
    speakstring("A message of forty characters, exactly..");
    EXPECT_STREQ(mnw.verbal_string, "A message of forty characters, exactly..");
    EXPECT_FLOAT_EQ(mnw.verbal_timeout, 2000 + 11);
    EXPECT_EQ(plat::speech_utterances(), before);
    mnw.win_mode = SCR_INTRO;
    // Integrity is restored so that the title screen alone keeps this message silent.
    ata1[3].integrity = 50;
    speakstring("Title.");
    EXPECT_STREQ(mnw.verbal_string, "Title.");
    EXPECT_EQ(plat::speech_utterances(), before);
    // Neither silent message started the 3 s window.
    mnw.win_mode = SCR_BATTLE;
    // Within 3 s of both silent messages, so being heard proves that neither opened a window.
    mnw.elapsed_time = 2000.5f;
    speakstring("Now heard.");
    EXPECT_EQ(plat::speech_utterances(), before + 1);
    // Speech switched off: recorded only.
    mnw.voice_on = 0;
    // Well past the window opened at 2000.5, which leaves voice_on as the reason for the silence.
    mnw.elapsed_time = 2010;
    speakstring("Not heard.");
    EXPECT_STREQ(mnw.verbal_string, "Not heard.");
    EXPECT_EQ(plat::speech_utterances(), before + 1);
    // Only the suite's set-up turns the voice on, so it is put back for tests that follow.
    mnw.voice_on = 1;
}

}  // namespace
