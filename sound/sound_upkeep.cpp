// Sound upkeep of the battle frame (engine, jets, ambience) and the spoken game messages.
#include "sound/sound_upkeep.h"
#include "sound/sound_buffers.h"

#include "platform/plat_speech.h"
#include "util/alert.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

#include <cstring>
#include <string>

namespace {

// Steers the engine, jet and ambience buffers from the current battle state, and records, times
// and speaks game messages. maintain_sounds only retunes buffers that play_buffer has already
// started, carrying its drift and last distance in up between calls. speakstring keeps the gap
// between spoken messages in time_we_are_clear, and sound_reset_run_state resets both.
float time_we_are_clear = 0;

// The engine and jet sound's wander and the listener's last distance, kept for the whole run.
struct upkeep_state {
    float rev_frq_rat = 1, rev_frq_rat_del = 0, rev_vol_rat = 1, rev_vol_rat_del = 0, mod_time = 0, o_dis = 0;
};
upkeep_state up;

}  // namespace

// A mod_time or time_we_are_clear left from a longer run would hold back drifts and speech if the
// clock starts again lower.
void sound_reset_run_state() {
    up = upkeep_state();
    time_we_are_clear = 0;
}

void maintain_sounds() {
    float& rev_frq_rat = up.rev_frq_rat;
    float& rev_frq_rat_del = up.rev_frq_rat_del;
    float& rev_vol_rat = up.rev_vol_rat;
    float& rev_vol_rat_del = up.rev_vol_rat_del;
    float& mod_time = up.mod_time;
    float& o_dis = up.o_dis;
    const int a = sta1.a;

    // Jet wander: new drifts every 0.1-0.2 s, each ratio pulled back toward 1.
    if (mod_time < mnw.elapsed_time) {
        mod_time = mnw.elapsed_time + look_fltrand(0.1f, 0.2f);
        rev_frq_rat_del = look_fltrand(-1, 1);
        rev_vol_rat_del = look_fltrand(-1, 1);
    }
    rev_frq_rat = closer_assymp(rev_frq_rat + rev_frq_rat_del * mnw.prd, 1, mnw.prd);
    rev_vol_rat = closer_assymp(rev_vol_rat + rev_vol_rat_del * mnw.prd, 1, mnw.prd);

    // Doppler shift, heard only from the fixed ground spot (sound at 300 m/s).
    const float dis = pythag(con.view_xyz[0] - ata1[a].x, con.view_xyz[1] - ata1[a].y, con.view_xyz[2] - ata1[a].z);
    const float rate = (dis - o_dis) / mnw.prd;
    o_dis = dis;
    float k = 1;
    // Moving away at 30 m/s gives k = 0.9 and closing at 30 m/s gives 1.1; the limits keep k above
    // zero.
    if (con.view_type == VIEW_SPOT) k = 1 - fltlim(rate * 0.00333333333f, -0.999f, 0.999f);

    const float thro = fastfabs(ata2[a].thro_act);
    // At zero throttle the frequency ratio of 0 ends at the 100 Hz floor of sound_frequency_of,
    // and the volume ratio stays at 0.1.
    set_frq_vol(thro * k, 0.9f * thro + 0.1f, SOUND_ENGINE);
    if (ata2[a].jet_mode > JETS_OFF) set_frq_vol(rev_frq_rat, rev_vol_rat, SOUND_JETS);
    // play_engine_wind_rain starts this loop at volume ratio 0, so this call is what raises it.
    set_frq_vol(1, 1, SOUND_AMBIENCE);
}

int initspeechsynth() {
    util_progress("Will init speech synthesis.");
    if (!plat::speech_open()) return 0;
    if (plat::speech_set_volume(100) != 0) return 0;
    if (plat::speech_set_rate(0) != 0) return 0;
    if (plat::speech_set_voice(nullptr) != 0) return 0;
    int volume = 0, rate = 0;
    std::string voice;
    if (plat::speech_get_volume(&volume) != 0) return 0;
    if (plat::speech_get_rate(&rate) != 0) return 0;
    if (plat::speech_get_voice(&voice) != 0) return 0;
    return 1;
}

void speakstring(const char* text) {
    C_to_C(text, mnw.verbal_string);
    // A 40-character message times out after 6 + 5 = 11 s; text and time-out are set before the
    // checks below, so they hold even when nothing is spoken.
    mnw.verbal_timeout = frame_now() + 6 + 0.125f * float(text ? std::strlen(text) : 0);
    if (sound_capture_hook) {
        sound_capture_hook(2, -1, 0, 0, 0, mnw.verbal_string);
        return;
    }

    if (ata1[sta1.a].integrity < 0) return;
    if (mnw.win_mode == SCR_INTRO) return;
    if (frame_now() < time_we_are_clear) return;
    // A message arriving within these 3 s is not spoken later either, and the gap starts even with
    // the voice off.
    time_we_are_clear = frame_now() + 3;

    if (mnw.voice_avail && mnw.voice_on) {
        if (plat::speech_purge() != 0) return;
        plat::speech_speak_async(plat::cp1252_to_utf8(mnw.verbal_string).c_str());
    }
}
