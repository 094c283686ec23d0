// The 28 sound buffers: device set-up, WAV loading, play, stop, volume and frequency, the battle
// loops and the release at shutdown.
#include "sound/sound_buffers.h"

#include "platform/plat_audio.h"
#include "platform/plat_speech.h"
#include "platform/platform.h"
#include "util/alert.h"
#include "records/shell_records.h"
#include "sound/wav_reader.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/game_strings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

sound_capture_fn sound_capture_hook = nullptr;

namespace {

int ds_obj8 = 0;  // the device is open
int buffer_inited[SOUND_BUFFERS];
int buffer_playing[SOUND_BUFFERS];

// Every alert of the sound module is fatal; the caller returns without touching the device.
void sound_alert(const char* l1, const char* l2, const char* l3, const char* l4) {
    util_alert(0, l1, l2, l3, l4, ALERT_FATAL);
}

// False (after the fatal alert) when en is not a buffer number.
bool checkrange(int en) {
    if (en < 0) {
        sound_alert("checkrange sound out of range lo!", "", "", "");
        return false;
    }
    if (en > SOUND_BUFFERS - 1) {
        sound_alert("checkrange sound out of range hi!", "", "", "");
        return false;
    }
    return true;
}

bool title_blocks(int en) { return mnw.win_mode == SCR_INTRO && en != SOUND_MUSIC && en != SOUND_CLICK; }

// The size of the open file, -1 when it cannot be told.
long file_size(FILE* f) {
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    return size;
}

// Reads the whole file into memory: as many bytes as its size, and one more, which tells a file
// that grew meanwhile (the reader refuses one that grew beyond the largest sound).  A read error
// ends the bytes there, as it ends the tag search.
uint8_t* read_file(FILE* f, size_t size, size_t* n, bool* out_of_memory) {
    *n = 0;
    *out_of_memory = false;
    uint8_t* buf = static_cast<uint8_t*>(std::malloc(size + 1));
    if (!buf) {
        *out_of_memory = true;
        return nullptr;
    }
    *n = std::fread(buf, 1, size + 1, f);
    return buf;
}

// What the sound libraries said while the device was opened, one log line each (a few of them:
// without a sound card they say the same thing a dozen ways).
void log_library_messages(const char* said) {
    for (const char* p = said; *p;) {
        const char* end = std::strchr(p, '\n');
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        if (n > 0) {
            char line[STR_LEN];
            std::snprintf(line, sizeof line, "The sound library said: %.*s", int(n < 400 ? n : 400), p);
            for (char* c = line; *c; ++c)
                if ((unsigned char)*c < 0x20) *c = ' ';
            util_log_kind("sound library", line);
        }
        p += n;
        if (*p == '\n') ++p;
    }
}

}  // namespace

int sound_volume_of(float vol_rat) {
    float x = std::sqrt(fltmax2(0.67f * vol_rat, 0.0f));  // a negative ratio counts as 0
    float v = fltlim(interp(0, -5000, 1, 0, x, 0), -5000, 0);
    return int(v);
}

int sound_frequency_of(float frq_rat) {
    float hz = frq_rat * 22050.0f;
    if (!(hz >= 100.0f)) return 100;  // also catches NaN
    if (hz > 100000.0f) return 100000;
    return intlim(int(hz), 100, 100000);
}

int sound_buffer_playing(int en) { return (en >= 0 && en < SOUND_BUFFERS) ? buffer_playing[en] : 0; }
int sound_buffer_inited(int en) { return (en >= 0 && en < SOUND_BUFFERS) ? buffer_inited[en] : 0; }

int init_sound() {
    for (int i = 0; i < SOUND_BUFFERS; ++i) {
        buffer_inited[i] = 0;
        buffer_playing[i] = 0;
    }
    util_progress("Will init sound.");
    util_progress("Will create direct sound 8.");
    const int opened = plat::audio_open();
    log_library_messages(plat::audio_open_messages());
    if (!opened) {
        // Said once, in the log and in the terminal the game was started from; the sound
        // libraries' own lines about it went to the log alone.
        const char* const line = "No sound device could be opened: the game runs silent.";
        util_log(line);
        if (xer.is_open()) fprintf(stderr, "quarrant: %s\n", line);
        return 0;
    }
    util_progress("Will set coop sound level.");
    ds_obj8 = 1;
    return 1;
}

void fill_buffer(int en, const char* file) {
    if (!checkrange(en)) return;
    if (!mnw.sound_avail) return;

    char path[STR_LEN];
    const size_t app_len = std::strlen(app_path);
    if (app_len > 0 && std::strncmp(file, app_path, app_len) == 0) C_to_C(file, path);
    else C_plus_C(wav_path, file, path);
    set_dir_chars(path);

    FILE* f = plat_fopen(path, "rb");
    if (!f) {
        sound_alert("Cannot open a certain sound file!", path, "", "");
        return;
    }
    // A file larger than any sound the game plays is refused before it is read.
    const long size = file_size(f);
    if (size < 0 || size_t(size) > WAV_MAX_FILE_BYTES) {
        std::fclose(f);
        const char* lines[4];
        wav_alert_lines(size < 0 ? WAV_DATA_UNREADABLE : WAV_TOO_LARGE, path, lines);
        sound_alert(lines[0], lines[1], lines[2], lines[3]);
        return;
    }
    size_t n = 0;
    bool out_of_memory = false;
    uint8_t* bytes = read_file(f, size_t(size), &n, &out_of_memory);
    std::fclose(f);
    if (out_of_memory) {
        sound_alert("Out of memory opening sound.", path, "", "");
        return;
    }

    wav_info wav;
    const wav_result r = wav_parse(bytes, n, &wav);
    if (r != WAV_OK) {
        std::free(bytes);
        const char* lines[4];
        wav_alert_lines(r, path, lines);
        sound_alert(lines[0], lines[1], lines[2], lines[3]);
        return;
    }
    const int made = plat::audio_load(en, wav.data, wav.bytes, wav.fmt.nChannels, wav.fmt.wBitsPerSample,
                                      int(wav.fmt.nSamplesPerSec));
    std::free(bytes);
    // The device's refusals name the file too: the format it has no buffer for is the file's.
    if (made == 1) {
        sound_alert("Direct Sound Buffer Creation Failed", path, "", "");
        return;
    }
    if (made == 2) {
        sound_alert("Lock Failed", path, "", "");
        return;
    }
    buffer_inited[en] = 1;
}

void play_buffer(int en, int loop, float frq_rat, float vol_rat) {
    if (!checkrange(en)) return;
    if (sound_capture_hook) {
        sound_capture_hook(0, en, loop, frq_rat, vol_rat, nullptr);
        return;
    }
    if (!mnw.sound_avail || !buffer_inited[en] || !mnw.sound_on) return;
    if (title_blocks(en)) return;
    buffer_playing[en] = 1;
    set_frq_vol(frq_rat, vol_rat, en);
    if (plat::audio_play(en, loop) != 0) sound_alert("Can't play buffer!", "", "", "");
}

void stop_buffer(int en) {
    if (!checkrange(en)) return;
    if (sound_capture_hook) {
        sound_capture_hook(1, en, 0, 0, 0, nullptr);
        return;
    }
    if (!mnw.sound_avail || !buffer_inited[en] || !buffer_playing[en]) return;
    buffer_playing[en] = 0;
    if (plat::audio_stop(en) != 0) sound_alert("Can't stop buffer!", "", "", "");
}

void set_frq_vol(float frq_rat, float vol_rat, int en) {
    if (!checkrange(en)) return;
    if (!mnw.sound_avail || !buffer_inited[en] || !buffer_playing[en] || !mnw.sound_on) return;
    if (title_blocks(en)) return;
    plat::audio_set_volume(en, sound_volume_of(vol_rat));        // a refusal is ignored
    plat::audio_set_frequency(en, sound_frequency_of(frq_rat));  // likewise
}

void play_engine_wind_rain(int play) {
    if (play == 1) {
        play_buffer(SOUND_AMBIENCE, 1, 1, 0);
        play_buffer(SOUND_ENGINE, 1, 1, 0);
    } else if (play == 0) {
        for (int i = 0; i < SOUND_BUFFERS; ++i) stop_buffer(i);
    }
}

void dispose_sound() {
    if (!mnw.sound_avail) return;
    if (mnw.voice_avail) plat::speech_close();
    if (ds_obj8) {
        plat::audio_close();
        ds_obj8 = 0;
    }
    // The buffers went with the device: a later play finds no sound rather than a buffer the
    // device no longer has (whose failure would be the fatal "Can't play buffer!").
    for (int i = 0; i < SOUND_BUFFERS; ++i) {
        buffer_inited[i] = 0;
        buffer_playing[i] = 0;
    }
    mnw.sound_avail = 0;
    mnw.voice_avail = 0;
}
