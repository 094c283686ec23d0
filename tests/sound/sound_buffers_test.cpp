// The sound buffers on OpenAL's loopback device: what is heard at each frequency and volume,
// stop and replay, the rules of play and stop, the alerts of fill_buffer, and every generated WAV.
#include "platform/plat_audio.h"
#include "records/shell_records.h"
#include "sound/sound_buffers.h"
#include "sound/wav_reader.h"
#include "util/alert.h"
#include "sound_test_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace sound_test;

namespace {

constexpr int kOutRate = 44100;

struct Alert {
    std::string l[4];
};
std::vector<Alert> g_alerts;
void catch_alert(int, const char* a, const char* b, const char* c, const char* d, int) {
    g_alerts.push_back({{a, b, c, d}});
}

std::vector<int16_t> sine(float hz, float seconds, float amp = 0.8f) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(amp * 32767 * std::sin(6.2831853 * hz * double(i) / 22050));
    return s;
}

std::vector<int16_t> render(float seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kOutRate));
    plat::audio_render(out.data(), int(out.size()));
    return out;
}

// What is heard once a change has settled (the device ramps gains over a few milliseconds).
std::vector<int16_t> settled(float seconds) {
    render(0.1f);
    return render(seconds);
}

class SoundBuffers : public testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() {
        set_sound_paths();
        // Each test program writes its own files: ctest runs several of them at once.
        dir = std::string(app_path) + "sound_test_files_" + std::to_string(getpid()) + "/";
        mkdir(dir.c_str(), 0755);
        // 441 Hz fits the one-second buffer in whole cycles, so the loop is seamless.
        write_bytes(dir + "tone.wav", make_wav(sine(441, 1)));
        write_bytes(dir + "long.wav", make_wav(sine(300, 3)));
        write_bytes(dir + "hz44100.wav", make_wav(sine(441, 0.1f), 44100));
    }
    static void TearDownTestSuite() {
        for (const char* f : {"tone.wav", "long.wav", "hz44100.wav"}) std::remove((dir + f).c_str());
        rmdir(dir.c_str());
    }
    void SetUp() override {
        ASSERT_TRUE(plat::audio_open_loopback(kOutRate));
        mnw.win_mode = SCR_QUICKPREFS;
        mnw.sound_avail = init_sound();
        ASSERT_EQ(mnw.sound_avail, 1);
        mnw.sound_on = 1;
        g_alerts.clear();
        util_alert_hook = catch_alert;
    }
    void TearDown() override {
        util_alert_hook = nullptr;
        plat::audio_close();
    }
    static void fill(int en, const char* name) { fill_buffer(en, (dir + name).c_str()); }
};
std::string SoundBuffers::dir;

TEST(SoundConversions, VolumeAndFrequency) {
    struct {
        float vol;
        int hdb;
    } vols[] = {{1, -907}, {0, -5000}, {-1, -5000}, {4, 0}, {0.25f, -2953}};
    for (auto& v : vols) EXPECT_EQ(sound_volume_of(v.vol), v.hdb) << v.vol;
    struct {
        float frq;
        int hz;
    } frqs[] = {{1, 22050},           {0, 100},      {0.5f, 11025}, {10, 100000}, {-3, 100}, {1e30f, 100000},
                {std::nanf(""), 100}, {0.004f, 100}, {2, 44100}};
    for (auto& f : frqs) EXPECT_EQ(sound_frequency_of(f.frq), f.hz) << f.frq;
    EXPECT_NEAR(plat::audio_gain_of(-5000), 0.00316f, 1e-4f);  // -50 dB is quiet but not silent
    EXPECT_FLOAT_EQ(plat::audio_gain_of(0), 1.0f);
}

TEST_F(SoundBuffers, FrequencyRatioTwoDoublesTheZeroCrossings) {
    fill(5, "tone.wav");
    ASSERT_TRUE(g_alerts.empty());
    play_buffer(5, 1, 1, 1);
    const int zc1 = zero_crossings(settled(0.5f));
    set_frq_vol(2, 1, 5);
    const int zc2 = zero_crossings(settled(0.5f));
    EXPECT_NEAR(zc1, 441, 10);
    EXPECT_NEAR(double(zc2) / zc1, 2.0, 0.05);
}

TEST_F(SoundBuffers, AQuarterVolumeIsQuieterAndAStoppedBufferIsSilent) {
    fill(8, "tone.wav");
    play_buffer(8, 1, 1, 1);
    const double full = rms(settled(0.3f));
    set_frq_vol(1, 0.25f, 8);
    const double quarter = rms(settled(0.3f));
    EXPECT_GT(full, 1000);
    EXPECT_LT(quarter, 0.2 * full);  // -29.5 dB against -9.1 dB
    EXPECT_GT(quarter, 0.05 * full);
    stop_buffer(8);
    EXPECT_EQ(sound_buffer_playing(8), 0);
    EXPECT_LT(rms(settled(0.3f)), 1.0);
}

TEST_F(SoundBuffers, PlayWhilePlayingGoesOnAndStopKeepsThePosition) {
    fill(9, "long.wav");
    play_buffer(9, 0, 1, 1);
    render(0.5f);
    const int p1 = plat::audio_position(9);
    EXPECT_NEAR(p1, 11025, 1500);
    play_buffer(9, 0, 1, 1);  // already playing: not restarted
    EXPECT_GE(plat::audio_position(9), p1);
    render(0.5f);
    const int p2 = plat::audio_position(9);
    EXPECT_NEAR(p2, 22050, 1500);
    stop_buffer(9);
    render(0.3f);
    EXPECT_EQ(plat::audio_position(9), p2);
    play_buffer(9, 0, 1, 1);  // goes on where it stopped
    render(0.2f);
    EXPECT_GT(plat::audio_position(9), p2);
    EXPECT_NEAR(plat::audio_position(9), p2 + 4410, 1500);
    render(2.5f);  // a one-shot that ran out starts again from the top
    EXPECT_EQ(plat::audio_is_playing(9), 0);
    EXPECT_EQ(sound_buffer_playing(9), 1);
    play_buffer(9, 0, 1, 1);
    render(0.1f);
    EXPECT_LT(plat::audio_position(9), 4000);
}

TEST_F(SoundBuffers, RulesOfPlayAndStop) {
    fill(2, "tone.wav");
    fill(26, "tone.wav");
    fill(27, "tone.wav");
    // Sound switched off: play does nothing, stop still stops.
    play_buffer(2, 1, 1, 1);
    mnw.sound_on = 0;
    stop_buffer(2);
    EXPECT_EQ(sound_buffer_playing(2), 0);
    EXPECT_EQ(plat::audio_is_playing(2), 0);
    play_buffer(2, 1, 1, 1);
    EXPECT_EQ(sound_buffer_playing(2), 0);
    EXPECT_EQ(plat::audio_is_playing(2), 0);
    mnw.sound_on = 1;
    // On the title screen only the music and the click sound.
    mnw.win_mode = SCR_INTRO;
    play_buffer(2, 1, 1, 1);
    play_buffer(26, 1, 1, 1);
    play_buffer(27, 0, 1, 1);
    EXPECT_EQ(plat::audio_is_playing(2), 0);
    EXPECT_EQ(plat::audio_is_playing(26), 1);
    EXPECT_EQ(plat::audio_is_playing(27), 1);
    // An unfilled buffer does nothing.
    mnw.win_mode = SCR_QUICKPREFS;
    play_buffer(14, 1, 1, 1);
    EXPECT_EQ(sound_buffer_playing(14), 0);
    // Out-of-range numbers are fatal.
    play_buffer(-1, 0, 1, 1);
    stop_buffer(28);
    ASSERT_EQ(g_alerts.size(), 2u);
    EXPECT_EQ(g_alerts[0].l[0], "checkrange sound out of range lo!");
    EXPECT_EQ(g_alerts[1].l[0], "checkrange sound out of range hi!");
}

// Closing the sound at shutdown takes the buffers with the device: a sound asked for afterwards
// (another start of the game in the same process) plays nothing and raises no alert.
TEST_F(SoundBuffers, AfterDisposeNothingPlaysAndNothingIsFatal) {
    fill(27, "tone.wav");
    play_buffer(27, 1, 1, 1);
    ASSERT_EQ(plat::audio_is_playing(27), 1);
    dispose_sound();
    EXPECT_EQ(mnw.sound_avail, 0);
    EXPECT_FALSE(plat::audio_is_open());
    EXPECT_EQ(sound_buffer_inited(27), 0);
    EXPECT_EQ(sound_buffer_playing(27), 0);
    play_buffer(27, 0, 1, 1);
    stop_buffer(27);
    EXPECT_TRUE(g_alerts.empty()) << g_alerts[0].l[0];
}

TEST_F(SoundBuffers, BattleLoopsStartQuietAndLeavingStopsEverything) {
    fill(0, "tone.wav");
    fill(1, "tone.wav");
    fill(26, "tone.wav");
    play_buffer(26, 1, 1, 1);
    play_engine_wind_rain(1);
    EXPECT_EQ(plat::audio_is_playing(0), 1);
    EXPECT_EQ(plat::audio_is_playing(1), 1);
    render(0.1f);
    set_frq_vol(1, 0, 26);  // the music down to -50 dB too: what is left is quiet
    EXPECT_LT(rms(settled(0.2f)), 200.0);
    play_engine_wind_rain(0);
    for (int i = 0; i < SOUND_BUFFERS; ++i) EXPECT_EQ(sound_buffer_playing(i), 0) << i;
    EXPECT_LT(rms(settled(0.2f)), 1.0);
}

// A file plays with its own channel count and sample width: stereo and 8-bit tones sound at
// their pitch; a PCM width or a channel count the device has no format for is refused when the
// buffer is made, and the alert names the file.
TEST_F(SoundBuffers, EachFileKeepsItsOwnFormat) {
    struct FormatCase {
        const char* name;
        uint16_t channels, bits;
        bool plays;
    } cases[] = {{"stereo16.wav", 2, 16, true}, {"mono8.wav", 1, 8, true},    {"stereo8.wav", 2, 8, true},
                 {"mono24.wav", 1, 24, false},  {"mono12.wav", 1, 12, false}, {"nochannels.wav", 0, 16, false}};
    for (const FormatCase& c : cases) {
        const std::vector<int16_t> tone = sine(441, 1);
        // 12-bit samples lie in 16 bits; a file of no channels still holds the samples of one
        const int stored = c.channels > 0 ? c.channels : 1, width = c.bits == 12 ? 16 : c.bits;
        const uint32_t bytes = uint32_t(tone.size()) * stored * width / 8;
        WavBytes w;
        w.tag("RIFF").u32(36 + bytes).tag("WAVE").tag("fmt ").u32(16).fmt16(1, c.channels, 22050, c.bits);
        w.tag("data").u32(bytes);
        for (size_t i = 0; i < tone.size(); ++i)
            for (int ch = 0; ch < stored; ++ch) {
                if (width == 8) w.b.push_back(uint8_t(128 + tone[i] / 256));  // 8-bit samples are unsigned
                else if (width == 16) w.u16(uint16_t(tone[i]));
                else w.b.insert(w.b.end(), {0, uint8_t(tone[i]), uint8_t(tone[i] >> 8)});
            }
        write_bytes(dir + c.name, w.b);
        g_alerts.clear();
        fill(6, c.name);
        std::remove((dir + c.name).c_str());
        if (!c.plays) {
            ASSERT_EQ(g_alerts.size(), 1u) << c.name;
            EXPECT_EQ(g_alerts[0].l[0], "Direct Sound Buffer Creation Failed") << c.name;
            EXPECT_EQ(g_alerts[0].l[1], dir + c.name);
            continue;
        }
        ASSERT_TRUE(g_alerts.empty()) << c.name;
        ASSERT_EQ(sound_buffer_inited(6), 1) << c.name;
        play_buffer(6, 1, 1, 1);
        const std::vector<int16_t> heard = settled(0.5f);
        EXPECT_NEAR(zero_crossings(heard), 441, 10) << c.name;
        EXPECT_GT(rms(heard), 1000) << c.name;
        stop_buffer(6);
    }
}

TEST_F(SoundBuffers, BadFilesGiveTheirFatalAlerts) {
    fill(3, "missing.wav");
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts[0].l[0], "Cannot open a certain sound file!");
    EXPECT_EQ(g_alerts[0].l[1], dir + "missing.wav");
    fill(3, "hz44100.wav");
    ASSERT_EQ(g_alerts.size(), 2u);
    EXPECT_EQ(g_alerts[1].l[0].rfind("This sound is not saved at 22050 hz!", 0), 0u);
    EXPECT_EQ(g_alerts[1].l[3], dir + "hz44100.wav");
    EXPECT_EQ(sound_buffer_inited(3), 0);
    // A folder listed as a tune is no file to open.
    fill(26, "");
    ASSERT_EQ(g_alerts.size(), 3u);
    EXPECT_EQ(g_alerts[2].l[0], "Cannot open a certain sound file!");
    // Without a device nothing is loaded and nothing is said.
    mnw.sound_avail = 0;
    fill(4, "missing.wav");
    EXPECT_EQ(g_alerts.size(), 3u);
}

// A sound file of `file_bytes` bytes, 16-bit stereo at 22050 Hz: its headers, then silence to its
// end (written sparse, so a large one takes no room on the disk).
void write_silence(const std::string& path, size_t file_bytes) {
    const std::vector<uint8_t> head = WavBytes()
                                          .tag("RIFF")
                                          .u32(uint32_t(file_bytes - 8))
                                          .tag("WAVE")
                                          .tag("fmt ")
                                          .u32(16)
                                          .fmt16(1, 2, 22050, 16)
                                          .tag("data")
                                          .u32(uint32_t(file_bytes - 44))
                                          .b;
    write_bytes(path, head);
    ASSERT_EQ(truncate(path.c_str(), off_t(file_bytes)), 0);
}

// A sound is read whole only when it is no larger than the largest sound the game plays, which its
// size tells before anything is read; a FIFO in a sound's place is refused at once, as is a file
// that cannot be opened (it waited for ever for a writer).
TEST_F(SoundBuffers, AFileLargerThanAnySoundOrNoFileIsRefusedBeforeItIsRead) {
    struct Case {
        const char* name;
        size_t bytes;
        const char* alert;
    } cases[] = {
        {"largest.wav", WAV_MAX_FILE_BYTES, ""},
        {"byte_more.wav", WAV_MAX_FILE_BYTES + 1, "This sound file is too large to play!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_silence(dir + c.name, c.bytes);
        g_alerts.clear();
        fill(SOUND_MUSIC, c.name);
        std::remove((dir + c.name).c_str());
        ASSERT_EQ(g_alerts.size(), c.alert[0] ? 1u : 0u);
        if (!c.alert[0]) continue;
        EXPECT_EQ(g_alerts[0].l[0], c.alert);
        EXPECT_EQ(g_alerts[0].l[1], dir + c.name);
        EXPECT_EQ(g_alerts[0].l[2], "A sound may last two minutes at most (at 22050 hz, 16-bit stereo: 10 MB).");
    }
    fifo_trap fifo(dir + "click.wav");
    g_alerts.clear();
    fill(SOUND_CLICK, "click.wav");
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_EQ(g_alerts[0].l[0], "Cannot open a certain sound file!");
    EXPECT_EQ(g_alerts[0].l[1], dir + "click.wav");
}

// The alert of a sound that finds no memory for its samples says so in words.  In a process of its
// own, whose address space is held to a little more than it has.
TEST_F(SoundBuffers, ASoundWithoutMemoryForItIsToldInWords) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an address space without limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer needs an address space without limit";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_silence(dir + "eight_mb.wav", size_t(8) << 20);
    EXPECT_EXIT(
        {
            long pages = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 20);
            if (pages <= 0 || setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(2);
            g_alerts.clear();
            fill(5, "eight_mb.wav");
            const bool told = g_alerts.size() == 1 && g_alerts[0].l[0] == "Out of memory opening sound." &&
                              g_alerts[0].l[1] == dir + "eight_mb.wav";
            std::_Exit(told ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::remove((dir + "eight_mb.wav").c_str());
}

// The files start-up loads, by buffer number.
const char* const kStartupSounds[][2] = {
    {"0", "ataw:avnc.wav"},           {"1", "ataw:engn.wav"},           {"2", "ataw:alert.wav"},
    {"3", "ataw:jets.wav"},           {"4", "ataw:purge.wav"},          {"5", "ataw:foot1.wav"},
    {"6", "ataw:foot2.wav"},          {"7", "ataw:splash.wav"},         {"25", "ataw:shield.wav"},
    {"8", "weapons:w_vulc.wav"},      {"9", "weapons:w_miss.wav"},      {"10", "weapons:w_flam.wav"},
    {"11", "weapons:w_plas.wav"},     {"12", "weapons:w_glas.wav"},     {"13", "weapons:w_light1.wav"},
    {"14", "weapons:w_light2.wav"},   {"15", "weapons:w_hlas.wav"},     {"16", "weapons:w_torp.wav"},
    {"17", "weapons:w_iong.wav"},     {"18", "weapons:w_vulc_hit.wav"}, {"19", "weapons:w_miss_hit.wav"},
    {"20", "weapons:w_plas_hit.wav"}, {"21", "weapons:w_glas_hit.wav"}, {"22", "weapons:w_hlas_hit.wav"},
    {"23", "weapons:w_torp_hit.wav"}, {"24", "weapons:w_iong_hit.wav"}, {"27", "click.wav"},
};

std::vector<std::string> music_files() {
    std::vector<std::string> out;
    const std::string folder = bin_folder() + "Quarrant Resources/sounds/music/";
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

TEST_F(SoundBuffers, EveryGeneratedSoundLoadsThroughFillBuffer) {
    for (const auto& s : kStartupSounds) fill_buffer(std::atoi(s[0]), s[1]);
    EXPECT_TRUE(g_alerts.empty()) << (g_alerts.empty() ? "" : g_alerts[0].l[0] + " " + g_alerts[0].l[1]);
    for (int i = 0; i < SOUND_BUFFERS; ++i) EXPECT_EQ(sound_buffer_inited(i), i == 26 ? 0 : 1) << i;
    const std::vector<std::string> music = music_files();
    for (const std::string& m : music) {
        stop_buffer(26);
        fill_buffer(26, (std::string(app_path) + "Quarrant Resources:sounds:music:" + m).c_str());
        EXPECT_TRUE(g_alerts.empty()) << m;
    }
    fill_buffer(26, "music:intro_0.wav");
    EXPECT_TRUE(g_alerts.empty());
    EXPECT_EQ(sound_buffer_inited(26), 1);
}

TEST(GeneratedSounds, FormatMusicAndSeamlessLoops) {
    const std::string root = bin_folder() + "Quarrant Resources/sounds/";
    struct Loop {
        const char* name;
        bool loop;
    };
    const std::string loops[] = {"ataw:avnc.wav",       "ataw:engn.wav",      "ataw:jets.wav",
                                 "weapons:w_vulc.wav",  "weapons:w_flam.wav", "weapons:w_glas.wav",
                                 "weapons:w_light1.wav"};
    std::vector<Loop> files;
    for (const auto& s : kStartupSounds)
        files.push_back({s[1], std::find(std::begin(loops), std::end(loops), s[1]) != std::end(loops)});
    const std::vector<std::string> music = music_files();
    std::vector<std::string> music_names;
    music_names.reserve(music.size());
    for (const std::string& m : music) music_names.push_back("music:" + m);
    for (const std::string& m : music_names) files.push_back({m.c_str(), true});

    int tunes = 0;
    bool has_intro = false;
    for (const Loop& f : files) {
        std::string path = root + f.name;
        for (size_t i = root.size(); i < path.size(); ++i)
            if (path[i] == ':') path[i] = '/';
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
        ASSERT_TRUE(S_ISREG(st.st_mode)) << path << " (no sub-folders)";
        std::vector<uint8_t> b = read_bytes(path);
        wav_info info;
        ASSERT_EQ(wav_parse(b.data(), b.size(), &info), WAV_OK) << path;
        // PCM 16-bit mono, a 16-byte format chunk and nothing but the data after it.
        EXPECT_EQ(b[16], 16) << path;
        EXPECT_EQ(info.fmt.nChannels, 1) << path;
        EXPECT_EQ(info.fmt.wBitsPerSample, 16) << path;
        EXPECT_EQ(b.size(), 44u + info.bytes) << path;
        const size_t n = info.bytes / 2;
        auto at = [&](size_t i) { return int(int16_t(info.data[2 * i] | info.data[2 * i + 1] << 8)); };
        int peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(at(i)));
        EXPECT_GT(peak, 8000) << path << " is too quiet";
        if (f.loop) {
            double mean_step = 0;
            for (size_t i = 1; i < n; ++i) mean_step += std::abs(at(i) - at(i - 1));
            mean_step /= double(n - 1);
            EXPECT_LE(std::abs(at(0) - at(n - 1)), 4 * mean_step + 64) << path << " clicks where it loops";
        } else {
            EXPECT_LE(std::abs(at(0)), 64) << path << " starts with a click";
            EXPECT_LE(std::abs(at(n - 1)), 64) << path << " ends with a click";
        }
        if (std::string(f.name).rfind("music:", 0) == 0) {
            const double seconds = double(n) / 22050;
            EXPECT_GE(seconds, 30) << path;
            EXPECT_LE(seconds, 90) << path;
            if (std::string(f.name) == "music:intro_0.wav") has_intro = true;
            else ++tunes;
        }
    }
    EXPECT_TRUE(has_intro);
    EXPECT_GE(tunes, 2);
}

}  // namespace

namespace {

// A machine without a usable sound device runs silent: init_sound gives 0, nothing loads and
// nothing plays, and no alert is raised.  Run in a fresh process so that the sound library
// sees the missing device from its first call.
TEST(NoSoundDevice, TheGameRunsSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
            set_sound_paths();
            g_alerts.clear();
            util_alert_hook = catch_alert;
            mnw.win_mode = SCR_QUICKPREFS;
            mnw.sound_avail = init_sound();
            mnw.sound_on = mnw.sound_avail;
            fill_buffer(27, "click.wav");
            fill_buffer(5, "no such file.wav");
            play_buffer(27, 0, 1, 1);
            stop_buffer(27);
            play_engine_wind_rain(1);
            dispose_sound();
            const bool ok = mnw.sound_avail == 0 && g_alerts.empty() && !sound_buffer_inited(27) &&
                            !sound_buffer_playing(27) && !plat::audio_is_open();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
