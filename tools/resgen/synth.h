// A small synthesiser kit for the generated sounds and music: a repeatable noise source, one-pole
// and biquad filters, oscillators, envelopes and helpers that make loops seamless.
//
// Looped sounds are built on a ring: every voice is mixed in at (start + i) mod N, and filters and
// echoes are run round the ring twice so that their state at the start equals their state at the
// end.  The last sample then leads into the first as any two neighbours do.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace resgen {
namespace synth {

constexpr int RATE = 22050;
constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 6.28318530717959f;

using Buf = std::vector<float>;

// Repeatable white noise in -1..1.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 12345u) {
        if (!s) s = 1;
    }
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float operator()() { return float(next() >> 8) / 8388608.0f - 1.0f; }
    float uni() { return float(next() >> 8) / 16777216.0f; }  // 0..1
};

// One-pole low-pass with cut-off in Hz.
struct LowPass1 {
    float y = 0, a = 1;
    void set(float hz) { a = 1.0f - std::exp(-TWO_PI * hz / RATE); }
    float operator()(float x) {
        y += a * (x - y);
        return y;
    }
};

// Biquad (RBJ cookbook): low-pass, high-pass and band-pass (constant peak gain).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    enum Kind { LP, HP, BP };
    void set(Kind k, float hz, float q) {
        if (hz > RATE * 0.45f) hz = RATE * 0.45f;
        if (hz < 10) hz = 10;
        float w = TWO_PI * hz / RATE, c = std::cos(w), s = std::sin(w), al = s / (2 * q);
        float a0 = 1 + al;
        if (k == LP) {
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
        } else if (k == HP) {
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
        } else {
            b0 = al;
            b1 = 0;
            b2 = -al;
        }
        a1 = -2 * c;
        a2 = 1 - al;
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }
    float operator()(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Removes the DC offset (a high-pass at about 17 Hz).
struct DcBlock {
    float x1 = 0, y1 = 0;
    float operator()(float x) {
        float y = x - x1 + 0.995f * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

// Phase-accumulating oscillators; phase in cycles 0..1.
inline float saw(float ph) { return 2.0f * (ph - std::floor(ph)) - 1.0f; }
inline float square(float ph, float duty = 0.5f) { return (ph - std::floor(ph)) < duty ? 1.0f : -1.0f; }
inline float tri(float ph) {
    float f = ph - std::floor(ph);
    return f < 0.5f ? 4 * f - 1 : 3 - 4 * f;
}

inline float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Attack-decay envelope: linear rise over a seconds, then exponential fall with time constant d.
inline float env_ad(float t, float a, float d) {
    if (t < 0) return 0;
    if (t < a) return t / a;
    return std::exp(-(t - a) / d);
}

inline int samples_of(float seconds) { return int(seconds * RATE + 0.5f); }

// Mixes src into the ring buf from start, wrapping round.
inline void mix_ring(Buf& buf, const Buf& src, long start, float gain = 1) {
    const long n = long(buf.size());
    for (size_t i = 0; i < src.size(); ++i) buf[size_t(((start + long(i)) % n + n) % n)] += gain * src[i];
}

// Runs a stateful filter round the ring twice, keeping the second pass.
template <class F>
void filter_ring(Buf& buf, F&& f) {
    for (float x : buf) (void)f(x);
    for (float& x : buf) x = f(x);
}

// n samples of repeatable noise through one biquad, as a ring.
inline Buf noise_ring(size_t n, uint32_t seed, Biquad::Kind kind, float hz, float q) {
    Buf b(n);
    Noise ns(seed);
    for (float& x : b) x = ns();
    Biquad f;
    f.set(kind, hz, q);
    filter_ring(b, [&](float x) { return f(x); });
    return b;
}

// A feedback echo round the ring: each echo delay seconds later, fb times as loud.
inline void echo_ring(Buf& buf, float delay, float fb, float wet) {
    const size_t n = buf.size(), d = size_t(delay * RATE);
    if (d == 0 || d >= n) return;
    Buf dry = buf, line(n, 0.0f);
    for (int pass = 0; pass < 8; ++pass)
        for (size_t i = 0; i < n; ++i) line[i] = dry[(i + n - d) % n] + fb * line[(i + n - d) % n];
    for (size_t i = 0; i < n; ++i) buf[i] = dry[i] + wet * line[i];
}

// Scales to the given peak (0..1 of full scale) and converts to 16-bit.
inline std::vector<int16_t> to_pcm(const Buf& buf, float peak) {
    float m = 1e-9f;
    for (float x : buf) m = std::fmax(m, std::fabs(x));
    const float g = peak * 32767.0f / m;
    std::vector<int16_t> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        float v = std::round(buf[i] * g);
        out[i] = int16_t(v > 32767 ? 32767 : (v < -32767 ? -32767 : v));
    }
    return out;
}

// Fades the first and last few milliseconds of a one-shot sound so it starts and ends at rest.
inline void fade_ends(Buf& buf, float in_s = 0.002f, float out_s = 0.02f) {
    const size_t a = size_t(in_s * RATE), b = size_t(out_s * RATE);
    for (size_t i = 0; i < a && i < buf.size(); ++i) buf[i] *= float(i) / float(a);
    for (size_t i = 0; i < b && i < buf.size(); ++i) buf[buf.size() - 1 - i] *= float(i) / float(b);
}

}  // namespace synth
}  // namespace resgen
