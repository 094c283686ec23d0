// The game's music, composed and played by a small sequencer and synthesiser: a stately theme
// for the strategic set-up (music/intro_0.wav) and two driving title tunes.  Each has a pad, a
// bass line, a lead melody and drums, and is rendered on a ring so that it loops seamlessly.
#include "resgen.h"
#include "synth.h"

#include <cstdlib>
#include <string>

namespace resgen {
namespace {

using namespace synth;

const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

struct Song {
    const char* file;
    int bpm;
    int root;       // MIDI note of the key's tonic (minor)
    int chords[8];  // scale degree (0..6) of each bar's triad, repeating
    int nchords;
    int bars;
    uint32_t seed;
    int drum_style;  // 0 gentle, 1 rock, 2 driving with sixteenth hats
    int bass_style;  // 0 roots on the beat, 1 eighths with octaves, 2 sixteenth pulse
    bool arpeggio;
    float lead_gain;
};

// MIDI note of scale-degree index d (0 = tonic; 7 = an octave up) above `root`.
int degree_note(int root, int d) {
    int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    int k = d - oct * 7;
    return root + 12 * oct + kMinor[k];
}

// ---- instruments -------------------------------------------------------------------------------

Buf kick() {
    Buf b(size_t(samples_of(0.35f)));
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        ph += (45 + 90 * std::exp(-t / 0.03f)) / RATE;
        b[i] = std::sin(TWO_PI * ph) * env_ad(t, 0.002f, 0.11f);
    }
    return b;
}

Buf snare(uint32_t seed) {
    Buf b(size_t(samples_of(0.25f)));
    Noise n(seed);
    Biquad bp;
    bp.set(Biquad::BP, 1800, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        b[i] = 0.8f * bp(n()) * env_ad(t, 0.001f, 0.07f) + 0.5f * std::sin(TWO_PI * 190 * t) * env_ad(t, 0.001f, 0.04f);
    }
    return b;
}

Buf hat(uint32_t seed, float decay) {
    Buf b(size_t(samples_of(decay * 5)));
    Noise n(seed);
    Biquad hp;
    hp.set(Biquad::HP, 7000, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) b[i] = hp(n()) * env_ad(float(i) / RATE, 0.001f, decay);
    return b;
}

// Bass: two slightly detuned saws through a low-pass that opens on each note.
Buf bass_note(float hz, float seconds) {
    Buf b(size_t(samples_of(seconds + 0.05f)));
    Biquad lp;
    float p1 = 0, p2 = 0.3f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        if (i % 16 == 0) lp.set(Biquad::LP, 180 + 900 * std::exp(-t / 0.08f), 1.4f);
        p1 += hz / RATE;
        p2 += hz * 1.005f / RATE;
        float gate = t < seconds ? 1.0f : std::exp(-(t - seconds) / 0.01f);
        b[i] = lp(0.5f * saw(p1) + 0.5f * saw(p2) + 0.4f * std::sin(TWO_PI * p1)) * std::fmin(1.0f, t / 0.004f) * gate;
    }
    return b;
}

// Lead: a pulse and a saw with delayed vibrato, softened by a low-pass.
Buf lead_note(float hz, float seconds) {
    Buf b(size_t(samples_of(seconds + 0.25f)));
    Biquad lp;
    lp.set(Biquad::LP, 2600, 0.9f);
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float vib = 1 + 0.006f * std::fmin(1.0f, t / 0.3f) * std::sin(TWO_PI * 5.5f * t);
        ph += hz * vib / RATE;
        float e = std::fmin(1.0f, t / 0.01f) * (0.75f + 0.25f * std::exp(-t / 0.15f));
        if (t > seconds) e *= std::exp(-(t - seconds) / 0.06f);
        b[i] = lp(0.55f * (square(ph, 0.3f) + 0.4f) + 0.45f * saw(ph * 1.002f)) * e;
    }
    return b;
}

// Pad: a chord of detuned saws with a slow swell.
Buf pad_chord(const int* notes, int count, float seconds) {
    Buf b(size_t(samples_of(seconds + 0.6f)), 0.0f);
    for (int k = 0; k < count; ++k)
        for (int d = -1; d <= 1; ++d) {
            float hz = midi_hz(float(notes[k])) * (1 + 0.003f * d);
            float ph = 0.17f * float(k * 3 + d + 1);
            for (size_t i = 0; i < b.size(); ++i) {
                ph += hz / RATE;
                b[i] += saw(ph);
            }
        }
    Biquad lp;
    lp.set(Biquad::LP, 1100, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float e = std::fmin(1.0f, t / 0.4f);
        if (t > seconds) e *= std::exp(-(t - seconds) / 0.2f);
        b[i] = lp(b[i]) * e / float(count * 3);
    }
    return b;
}

Buf pluck(float hz, float seconds) {
    Buf b(size_t(samples_of(seconds)));
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        ph += hz / RATE;
        b[i] = (0.6f * tri(ph) + 0.4f * (square(ph, 0.25f) + 0.5f) * std::exp(-t / 0.05f)) * env_ad(t, 0.002f, 0.12f);
    }
    return b;
}

// ---- composition -------------------------------------------------------------------------------

// One-bar rhythms of the melody: 1 marks a note start on that sixteenth.
const char* const kRhythms[] = {
    "1000100010001000", "1000001000101000", "1000100000100010", "1010100010000000",
    "1000000010100000", "1000100010101010", "1001001000100000", "1000000000000000",
};

struct Note {
    int step, len, note;
};

// A melody of four-bar phrases in the form A A' B A: chord tones on the beats, steps between.
std::vector<Note> compose_melody(const Song& s, Noise& rnd) {
    std::vector<Note> out;
    const int phrase_bars = 4;
    std::vector<Note> phraseA, phraseB;
    auto make_phrase = [&](int first_bar, int start_deg, bool resolve) {
        std::vector<Note> ph;
        int deg = start_deg;
        for (int bar = 0; bar < phrase_bars; ++bar) {
            const int chord = s.chords[(first_bar + bar) % s.nchords];
            const char* rh = kRhythms[(bar == phrase_bars - 1) ? 7 - int(rnd.uni() * 2) * 3 : int(rnd.uni() * 7)];
            std::vector<int> onsets;
            for (int k = 0; k < 16; ++k)
                if (rh[k] == '1') onsets.push_back(k);
            for (size_t j = 0; j < onsets.size(); ++j) {
                int st = onsets[j];
                int next = j + 1 < onsets.size() ? onsets[j + 1] : 16;
                if (st % 4 == 0) {
                    // nearest chord tone to where the line is, now and then a leap
                    const bool move = rnd.uni() < 0.75f;  // mostly move to another chord tone
                    int best = deg, bd = 99;
                    for (int c = 0; c < 3; ++c)
                        for (int o = 0; o < 3; ++o) {
                            int cand = chord + 2 * c + 7 * o;
                            if (cand < 4 || cand > 14 || (move && cand == deg)) continue;
                            int dist = std::abs(cand - deg) + (rnd.uni() < 0.25f ? int(rnd.uni() * 3) : 0);
                            if (dist < bd) {
                                bd = dist;
                                best = cand;
                            }
                        }
                    deg = best;
                } else {
                    deg += rnd.uni() < 0.5f ? 1 : -1;
                    if (deg < 4) deg = 5;
                    if (deg > 14) deg = 13;
                }
                if (resolve && bar == phrase_bars - 1 && j + 1 == onsets.size()) deg = 7;  // home
                ph.push_back({bar * 16 + st, next - st, deg});
            }
        }
        return ph;
    };
    phraseA = make_phrase(0, 7, true);
    phraseB = make_phrase(phrase_bars, 9, false);
    const int phrases = s.bars / phrase_bars;
    for (int p = 0; p < phrases; ++p) {
        const int form = p % 4;  // A A' B A
        std::vector<Note> ph = (form == 2) ? phraseB : phraseA;
        if (form == 1)  // A': the second half moved up a third
            for (Note& n : ph)
                if (n.step >= 32) n.note += 2;
        for (Note& n : ph) out.push_back({p * phrase_bars * 16 + n.step, n.len, degree_note(s.root, n.note)});
    }
    return out;
}

void render_song(const std::string& root, const Song& s) {
    const long sps = long(RATE * 60.0 / (s.bpm * 4) + 0.5);  // samples per sixteenth
    const long steps = long(s.bars) * 16;
    const size_t n = size_t(steps * sps);
    Buf drums(n, 0.0f), bass(n, 0.0f), pad(n, 0.0f), lead(n, 0.0f), arp(n, 0.0f);
    Noise rnd(s.seed);
    const float step_s = float(sps) / RATE;

    const Buf k = kick();
    Buf sn[4], hh[4], oh = hat(s.seed + 50, 0.12f);
    for (int i = 0; i < 4; ++i) {
        sn[i] = snare(s.seed + 10 + i);
        hh[i] = hat(s.seed + 20 + i, 0.025f);
    }

    for (int bar = 0; bar < s.bars; ++bar) {
        const int chord = s.chords[bar % s.nchords];
        const long b0 = long(bar) * 16 * sps;
        const bool fill = (bar % 8) == 7;

        // drums
        for (int st = 0; st < 16; ++st) {
            const long at = b0 + st * sps;
            bool kk = false, ss = false, h = false;
            switch (s.drum_style) {
            case 0:
                kk = st == 0 || st == 8;
                ss = st == 12 || (st == 4 && bar % 2);
                h = st % 4 == 2;
                break;
            case 1:
                kk = st == 0 || st == 6 || st == 8 || (st == 14 && bar % 2);
                ss = st == 4 || st == 12;
                h = st % 2 == 0;
                break;
            default:
                kk = st % 4 == 0 || st == 10;
                ss = st == 4 || st == 12;
                h = true;
                break;
            }
            if (fill && st >= 12) ss = true;
            if (kk) mix_ring(drums, k, at, 1.0f);
            if (ss) mix_ring(drums, sn[st % 4], at, (fill && st >= 12) ? 0.35f + 0.1f * (st - 12) : 0.6f);
            if (h) mix_ring(drums, (st == 14 && s.drum_style > 0) ? oh : hh[st % 4], at, st % 4 == 0 ? 0.22f : 0.14f);
        }

        // pad: the bar's triad around the tonic octave below middle
        int tri_notes[3] = {degree_note(s.root, chord), degree_note(s.root, chord + 2), degree_note(s.root, chord + 4)};
        mix_ring(pad, pad_chord(tri_notes, 3, 16 * step_s), b0);

        // bass
        const int bn = degree_note(s.root - 24, chord);
        for (int st = 0; st < 16; ++st) {
            const long at = b0 + st * sps;
            switch (s.bass_style) {
            case 0:
                if (st % 8 == 0) mix_ring(bass, bass_note(midi_hz(float(bn)), 7 * step_s), at);
                else if (st == 14) mix_ring(bass, bass_note(midi_hz(float(bn + 7)), 1.5f * step_s), at, 0.7f);
                break;
            case 1:
                if (st % 2 == 0)
                    mix_ring(bass, bass_note(midi_hz(float(st % 8 == 6 ? bn + 12 : bn)), 1.6f * step_s), at);
                break;
            default:
                mix_ring(bass, bass_note(midi_hz(float(st == 10 || st == 11 ? bn + 7 : bn)), 0.8f * step_s), at,
                         st % 4 == 0 ? 1.0f : 0.7f);
                break;
            }
        }

        // arpeggio of the chord in sixteenths
        if (s.arpeggio) {
            static const int pattern[8] = {0, 2, 4, 7, 9, 7, 4, 2};
            for (int st = 0; st < 16; ++st)
                mix_ring(arp, pluck(midi_hz(float(degree_note(s.root + 12, chord + pattern[st % 8]))), 2 * step_s),
                         b0 + st * sps, 0.6f + 0.4f * (st % 4 == 0));
        }
    }

    // The melody plays throughout; the ring wraps its last note's release into the opening bar.
    for (const Note& nt : compose_melody(s, rnd))
        mix_ring(lead, lead_note(midi_hz(float(nt.note)), float(nt.len) * step_s * 0.9f), nt.step * sps);
    echo_ring(lead, 3 * step_s, 0.35f, 0.45f);
    if (s.arpeggio) echo_ring(arp, 3 * step_s, 0.3f, 0.35f);

    auto peak = [](const Buf& b) {
        float m = 1e-9f;
        for (float x : b) m = std::fmax(m, std::fabs(x));
        return m;
    };
    const float gd = 0.9f / peak(drums), gb = 0.75f / peak(bass), gp = 0.45f / peak(pad), gl = s.lead_gain / peak(lead),
                ga = s.arpeggio ? 0.35f / peak(arp) : 0.0f;
    Buf mix(n);
    for (size_t i = 0; i < n; ++i) {
        float x = gd * drums[i] + gb * bass[i] + gp * pad[i] + gl * lead[i] + ga * arp[i];
        mix[i] = std::tanh(0.8f * x);  // gentle bus saturation keeps the peaks round
    }
    DcBlock dc;
    filter_ring(mix, dc);
    write_wav16(root + "/sounds/music/" + s.file, to_pcm(mix, 0.8f));
}

void generate_music(const std::string& root) {
    const Song songs[] = {
        // The strategic set-up: A minor, i VI III VII, unhurried.
        {"intro_0.wav", 84, 57, {0, 5, 2, 6}, 4, 16, 7001, 0, 0, false, 0.55f},
        // Title tune: D minor, i VII VI VII / i iv VI V-ish, a rock beat with eighth-note bass.
        {"title_1.wav", 112, 62, {0, 6, 5, 6, 0, 3, 5, 4}, 8, 24, 7002, 1, 1, false, 0.6f},
        // Title tune: E minor, i VI VII i, driving sixteenths and an arpeggio.
        {"title_2.wav", 128, 64, {0, 5, 6, 0, 3, 5, 6, 6}, 8, 32, 7003, 2, 2, true, 0.5f},
    };
    for (const Song& s : songs) render_song(root, s);
}

}  // namespace

RESGEN_REGISTER(music, 61, generate_music);

}  // namespace resgen
