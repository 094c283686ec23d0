// Speech: synthesis into memory, the spoken voice on the loopback device, and the code page.
#include "platform/plat_audio.h"
#include "platform/plat_speech.h"
#include "sound_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Speech, SynthesisesAudibleSpeechOfPlausibleLength) {
    ASSERT_EQ(plat::speech_open(), 1);
    std::vector<int16_t> pcm;
    const int rate = plat::speech_render("All systems nominal.", &pcm);
    ASSERT_GT(rate, 0);
    const double seconds = double(pcm.size()) / rate;
    EXPECT_GT(seconds, 0.8);  // five or six syllables at a normal rate
    EXPECT_LT(seconds, 4.0);
    EXPECT_GT(sound_test::rms(pcm), 300.0);
    // A faster rate says the same in less time.
    ASSERT_EQ(plat::speech_set_rate(10), 0);
    std::vector<int16_t> fast;
    plat::speech_render("All systems nominal.", &fast);
    EXPECT_LT(fast.size(), pcm.size() * 3 / 4);
    ASSERT_EQ(plat::speech_set_rate(0), 0);
    int v = -1, r = -1;
    std::string voice;
    EXPECT_EQ(plat::speech_get_volume(&v), 0);
    EXPECT_EQ(plat::speech_get_rate(&r), 0);
    EXPECT_EQ(plat::speech_get_voice(&voice), 0);
    EXPECT_EQ(v, 100);
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(voice.empty());
    EXPECT_NE(plat::speech_set_volume(101), 0);
    plat::speech_close();
}

TEST(Speech, SpeaksThroughTheSoundDeviceAndPurgeSilences) {
    ASSERT_TRUE(plat::audio_open_loopback(22050));
    ASSERT_EQ(plat::speech_open(), 1);
    ASSERT_EQ(plat::speech_speak_async("Enemy in range."), 0);
    // The worker synthesises while we render; the voice starts within a moment.
    std::vector<int16_t> heard;
    for (int i = 0; i < 100 && sound_test::rms(heard) < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        heard.assign(2205, 0);
        plat::audio_render(heard.data(), int(heard.size()));
    }
    EXPECT_GT(sound_test::rms(heard), 100.0);
    plat::speech_purge();
    std::vector<int16_t> after(4410);
    plat::audio_render(after.data(), int(after.size()));
    after.assign(4410, 0);
    plat::audio_render(after.data(), int(after.size()));
    EXPECT_LT(sound_test::rms(after), 1.0);
    EXPECT_EQ(plat::audio_voice_is_playing(), 0);
    plat::speech_close();
    plat::audio_close();
}

TEST(Speech, CodePage1252BecomesUtf8) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Feu!", "Feu!"},
        {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},  // été
        {"Stra\xdf"
         "e",
         "Stra\xc3\x9f"
         "e"},                             // Straße
        {"\x80", "\xe2\x82\xac"},          // euro sign
        {"\x9f", "\xc5\xb8"},              // Y with diaeresis
        {"\x8a\x9a", "\xc5\xa0\xc5\xa1"},  // S and s with caron
        {"\x85", "\xe2\x80\xa6"},          // ellipsis
        {"a\x81"
         "b",
         "a b"},  // undefined in the code page
        {"\xff", "\xc3\xbf"},
    };
    for (auto& c : cases) EXPECT_EQ(plat::cp1252_to_utf8(c.in), c.out) << c.in;
    EXPECT_EQ(plat::cp1252_to_utf8(nullptr), "");
}

}  // namespace
