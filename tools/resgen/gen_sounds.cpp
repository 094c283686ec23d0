// The game's sound effects, synthesised: battle ambience, engine, jets, alerts, footsteps, splash,
// shield, every weapon's fire and hit, and the interface click.  All are 16-bit mono at 22050 Hz;
// the continuous ones (ambience, engine, jets, gun, flame, Gatling laser, lightning) loop seamlessly.
#include "resgen.h"
#include "synth.h"
#include "sound/sound_files.h"

#include <stdexcept>

#include <string>

namespace resgen {
namespace {

using namespace synth;

// ---- pieces shared by several sounds --------------------------------------------------------------

// A low thump: a sine falling from f0 to f1 Hz, decaying with time constant d.
Buf thump(float seconds, float f0, float f1, float d) {
    Buf b(size_t(samples_of(seconds)));
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float f = f1 + (f0 - f1) * std::exp(-t / (d * 0.5f));
        ph += f / RATE;
        b[i] = std::sin(TWO_PI * ph) * env_ad(t, 0.003f, d);
    }
    return b;
}

// Noise through a low-pass whose cut-off falls from c0 to c1 Hz; decays with time constant d.
Buf noise_burst(uint32_t seed, float seconds, float c0, float c1, float attack, float d) {
    Buf b(size_t(samples_of(seconds)));
    Noise n(seed);
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        if (i % 32 == 0) lp.set(Biquad::LP, c1 + (c0 - c1) * std::exp(-t / d), 0.8f);
        b[i] = lp(n()) * env_ad(t, attack, d);
    }
    return b;
}

// Inharmonic metal ring (partials of a struck plate).
Buf clank(float seconds, float base, float d, uint32_t seed) {
    static const float ratio[] = {1.0f, 2.76f, 5.40f, 8.93f, 1.59f};
    static const float amp[] = {1.0f, 0.6f, 0.35f, 0.2f, 0.5f};
    Buf b(size_t(samples_of(seconds)));
    Noise n(seed);
    for (int k = 0; k < 5; ++k) {
        float f = base * ratio[k] * (1 + 0.01f * n()), ph = n.uni();
        for (size_t i = 0; i < b.size(); ++i) {
            float t = float(i) / RATE;
            b[i] += amp[k] * std::sin(TWO_PI * (ph + f * t)) * env_ad(t, 0.001f, d / (1 + 0.4f * k));
        }
    }
    return b;
}

// A laser "zap": a sine falling from f0 to f1 with a little FM buzz and a fast decay.
Buf zap(float seconds, float f0, float f1, float d, float buzz) {
    Buf b(size_t(samples_of(seconds)));
    float ph = 0, ph2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE, u = t / seconds;
        float f = f0 * std::pow(f1 / f0, u);
        ph2 += f * 0.5f / RATE;
        ph += f * (1 + buzz * std::sin(TWO_PI * ph2)) / RATE;
        b[i] = (0.7f * std::sin(TWO_PI * ph) + 0.3f * saw(ph)) * env_ad(t, 0.002f, d);
    }
    return b;
}

void add(Buf& to, const Buf& src, float gain, long at = 0) {
    for (size_t i = 0; i < src.size() && size_t(at) + i < to.size(); ++i) to[size_t(at) + i] += gain * src[i];
}

// ---- continuous sounds (loops) -----------------------------------------------------------------

// Wind over the battlefield with a distant rumble; 8 s, gusts with whole cycles over the loop.
Buf ambience() {
    const size_t n = size_t(samples_of(8));
    Buf b(n, 0.0f), rumble(n, 0.0f);
    Noise ns(11);
    for (size_t i = 0; i < n; ++i) {
        b[i] = ns();
        rumble[i] = ns();
    }
    // Gusts: the band-pass centre wanders with two slow whole-cycle waves.
    Biquad bp;
    size_t i = 0;
    filter_ring(b, [&](float x) {
        const size_t k = i % n;
        float u = float(k) / float(n);
        if (k % 64 == 0)
            bp.set(Biquad::BP, 380 + 220 * std::sin(TWO_PI * u) + 120 * std::sin(TWO_PI * 3 * u + 1), 1.6f);
        ++i;
        return bp(x);
    });
    LowPass1 lp;
    lp.set(90);
    filter_ring(rumble, [&](float x) { return lp(x); });
    LowPass1 lp2;
    lp2.set(90);
    filter_ring(rumble, [&](float x) { return lp2(x); });
    float rmax = 1e-9f, bmax = 1e-9f;
    for (size_t k = 0; k < n; ++k) {
        rmax = std::fmax(rmax, std::fabs(rumble[k]));
        bmax = std::fmax(bmax, std::fabs(b[k]));
    }
    for (size_t k = 0; k < n; ++k) {
        float u = float(k) / float(n);
        float gust = 0.65f + 0.35f * std::sin(TWO_PI * 2 * u + 0.5f);
        b[k] = gust * b[k] / bmax + 0.8f * rumble[k] / rmax;
    }
    return b;
}

// Engine drone: a turbine-and-gearbox tone; full pitch at full throttle (the game bends it).
// 2 s; every partial has whole cycles in the loop (multiples of 0.5 Hz).
Buf engine() {
    const size_t n = size_t(samples_of(2));
    Buf b(n, 0.0f);
    const float f0 = 82.5f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / RATE;
        float s = 0;
        for (int h = 1; h <= 12; ++h) s += std::sin(TWO_PI * f0 * h * t + h * 0.7f) / float(h) * (h % 2 ? 1.0f : 0.6f);
        float wobble = 1 + 0.15f * std::sin(TWO_PI * 6.0f * t);  // piston beat, 6 Hz
        b[i] = s * wobble + 0.18f * std::sin(TWO_PI * 1320.0f * t) + 0.08f * std::sin(TWO_PI * 1980.5f * t);
    }
    const Buf hum = noise_ring(n, 21, Biquad::BP, 600, 0.9f);
    for (size_t i = 0; i < n; ++i) b[i] += 0.6f * hum[i];
    return b;
}

// Jet roar: broadband rushing noise with a deep rumble; 2 s ring.
Buf jets() {
    const size_t n = size_t(samples_of(2));
    Buf a(n), c(n);
    Noise ns(31);
    for (size_t i = 0; i < n; ++i) {
        a[i] = ns();
        c[i] = ns();
    }
    Biquad lp, hp;
    lp.set(Biquad::LP, 2600, 0.7f);
    hp.set(Biquad::HP, 120, 0.7f);
    filter_ring(a, [&](float x) { return hp(lp(x)); });
    LowPass1 r1, r2;
    r1.set(70);
    r2.set(70);
    filter_ring(c, [&](float x) { return r2(r1(x)); });
    float am = 1e-9f, cm = 1e-9f;
    for (size_t i = 0; i < n; ++i) {
        am = std::fmax(am, std::fabs(a[i]));
        cm = std::fmax(cm, std::fabs(c[i]));
    }
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / RATE;
        float flutter = 1 + 0.12f * std::sin(TWO_PI * 11.0f * t);
        a[i] = flutter * a[i] / am + 0.9f * c[i] / cm;
    }
    return a;
}

// Rapid gun fire: 15 shots a second, 1 s ring.
Buf gun_loop() {
    const size_t n = size_t(RATE);
    const long period = RATE / 15;
    Buf b(n, 0.0f);
    for (int s = 0; s < 15; ++s) {
        Buf shot = noise_burst(100 + s, 0.09f, 5000, 600, 0.0005f, 0.018f);
        Buf body = thump(0.09f, 180, 70, 0.025f);
        add(shot, body, 0.9f);
        mix_ring(b, shot, s * period);
    }
    return b;
}

// Flame thrower: a roaring, crackling gas jet; 2 s ring.
Buf flame_loop() {
    const size_t n = size_t(samples_of(2));
    Buf b(n);
    Noise ns(41);
    for (size_t i = 0; i < n; ++i) b[i] = ns();
    Biquad lp, bp;
    lp.set(Biquad::LP, 900, 0.9f);
    bp.set(Biquad::BP, 260, 1.2f);
    Buf roar = b;
    filter_ring(roar, [&](float x) { return lp(x); });
    filter_ring(b, [&](float x) { return bp(x); });
    Noise cr(42);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / RATE;
        float pop = (cr.uni() < 0.0012f) ? cr() * 4 : 0;
        b[i] = roar[i] * (1 + 0.2f * std::sin(TWO_PI * 7 * t)) + 1.2f * b[i] + pop;
    }
    Biquad soft;
    soft.set(Biquad::LP, 3500, 0.7f);
    filter_ring(b, [&](float x) { return soft(x); });
    return b;
}

// Gatling laser: 12 short zaps a second; 1 s ring.
Buf glas_loop() {
    const size_t n = size_t(RATE);
    const long period = RATE / 12;
    Buf b(n, 0.0f);
    for (int s = 0; s < 12; ++s) mix_ring(b, zap(0.075f, 2400.0f - 30 * (s % 3), 700, 0.025f, 0.3f), s * period);
    return b;
}

// Lightning gun charging: an electric buzz with crackle; 1 s ring, 50 Hz mains-like buzz.
Buf lightning_loop() {
    const size_t n = size_t(RATE);
    Buf b(n, 0.0f);
    Noise ns(51);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / RATE;
        float buzz = 0.5f * saw(100.0f * t + 0.5f) + 0.3f * square(150.0f * t + 0.15f, 0.3f);
        b[i] = buzz * (0.7f + 0.3f * std::sin(TWO_PI * 8 * t));
    }
    Buf crackle(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const bool near_seam = i < 64 || i + 64 > n;  // no spark right where the loop joins
        crackle[i] = (ns.uni() < 0.02f && !near_seam) ? ns() : 0.0f;
    }
    Biquad hp, lp;
    hp.set(Biquad::HP, 2500, 0.7f);
    lp.set(Biquad::LP, 4000, 1.5f);
    filter_ring(crackle, [&](float x) { return hp(x); });
    filter_ring(b, [&](float x) { return lp(x); });
    for (size_t i = 0; i < n; ++i) b[i] += 3.0f * crackle[i];
    return b;
}

// ---- one-shot sounds -------------------------------------------------------------------------------

// Damage alert: a two-tone klaxon, three blasts.
Buf alert() {
    Buf b(size_t(samples_of(1.5f)), 0.0f);
    float ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        int blast = int(t / 0.5f);
        float tb = t - blast * 0.5f;
        float f = tb < 0.2f ? 660.0f : 880.0f;
        ph += f / RATE;
        float on = (tb < 0.42f) ? std::fmin(1.0f, tb / 0.005f) * std::fmin(1.0f, (0.42f - tb) / 0.01f) : 0.0f;
        b[i] = on * (0.6f * square(ph, 0.5f) + 0.4f * saw(ph));
    }
    Biquad lp;
    lp.set(Biquad::LP, 3000, 0.8f);
    for (float& x : b) x = lp(x);
    return b;
}

// Coolant purge: a valve clunk and a long high hiss.
Buf purge() {
    Buf b(size_t(samples_of(2.0f)), 0.0f);
    Noise ns(61);
    Biquad hp, bp;
    hp.set(Biquad::HP, 2500, 0.7f);
    bp.set(Biquad::BP, 6000, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float e = std::fmin(1.0f, t / 0.05f) * std::exp(-std::fmax(0.0f, t - 0.6f) / 0.45f);
        float x = ns();
        b[i] = e * (0.7f * hp(x) + 0.5f * bp(x));
    }
    add(b, clank(0.3f, 310, 0.06f, 62), 0.25f);
    return b;
}

// Footstep of a walking machine: ground thud, hydraulic hiss, metal clank.
Buf footstep(bool damaged) {
    Buf b(size_t(samples_of(damaged ? 0.9f : 0.6f)), 0.0f);
    add(b, thump(0.6f, 95, 38, 0.12f), 1.0f);
    add(b, noise_burst(71, 0.3f, 1500, 200, 0.001f, 0.05f), 0.45f);
    add(b, clank(0.4f, damaged ? 240.0f : 330.0f, 0.08f, 72), 0.18f);
    if (damaged) {
        // Grinding of a failing joint: a rough scrape after the step.
        Noise ns(73);
        Biquad bp;
        float ph = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            float t = float(i) / RATE;
            if (i % 32 == 0) bp.set(Biquad::BP, 700 + 500 * std::sin(TWO_PI * 2.5f * t), 4.0f);
            ph += (55 + 20 * std::sin(TWO_PI * 3 * t)) / RATE;
            float rough = bp(ns()) * (0.6f + 0.4f * square(ph, 0.3f));
            float e = env_ad(t - 0.12f, 0.08f, 0.25f);
            b[i] += 0.9f * rough * e;
        }
    }
    return b;
}

// Touch-down in water: a heavy splash and falling droplets.
Buf splash() {
    Buf b(size_t(samples_of(1.4f)), 0.0f);
    add(b, noise_burst(81, 1.4f, 3500, 500, 0.01f, 0.3f), 1.0f);
    add(b, thump(0.4f, 70, 35, 0.1f), 0.6f);
    Noise ns(82);
    for (int d = 0; d < 26; ++d) {
        long at = long((0.08f + 1.0f * ns.uni() * ns.uni() + 0.05f) * RATE);
        float f0 = 900 + 1600 * ns.uni();
        Buf drop(size_t(samples_of(0.05f)));
        float ph = 0;
        for (size_t i = 0; i < drop.size(); ++i) {
            float t = float(i) / RATE;
            ph += f0 * (1 + 6 * t) / RATE;  // a drop's pitch rises as the bubble closes
            drop[i] = std::sin(TWO_PI * ph) * env_ad(t, 0.001f, 0.012f);
        }
        add(b, drop, 0.25f * (1 - 0.5f * ns.uni()), at);
    }
    return b;
}

// Hit on the shield: a shimmering chord that swells and fades with a quick tremolo.
Buf shield() {
    Buf b(size_t(samples_of(0.9f)), 0.0f);
    const float f[] = {523.25f, 659.26f, 783.99f, 1046.5f, 1318.5f};
    for (int k = 0; k < 5; ++k)
        for (int det = -1; det <= 1; ++det) {
            float fr = f[k] * (1 + 0.004f * det);
            for (size_t i = 0; i < b.size(); ++i) {
                float t = float(i) / RATE;
                float sweep = 1 + 0.08f * t;
                b[i] += std::sin(TWO_PI * fr * sweep * t + k + det) / float(k + 2);
            }
        }
    Noise ns(91);
    Biquad hp;
    hp.set(Biquad::HP, 5000, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float trem = 0.65f + 0.35f * std::sin(TWO_PI * 18 * t);
        b[i] = (b[i] + 0.4f * hp(ns())) * trem * env_ad(t, 0.02f, 0.22f);
    }
    return b;
}

// Missile launch: an ignition pop and a rising rocket whoosh that draws away.
Buf missile() {
    Buf b(size_t(samples_of(1.6f)), 0.0f);
    Noise ns(101);
    Biquad bp, lp;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        if (i % 32 == 0) {
            bp.set(Biquad::BP, 500 + 1800 * std::fmin(1.0f, t / 0.5f) - 400 * t, 0.9f);
            lp.set(Biquad::LP, 4000 - 1800 * t, 0.7f);
        }
        float e = std::fmin(1.0f, t / 0.04f) * std::exp(-t / 0.6f);
        b[i] = lp(bp(ns())) * e;
    }
    add(b, thump(0.3f, 140, 50, 0.06f), 0.8f);
    add(b, noise_burst(102, 0.15f, 6000, 1000, 0.0005f, 0.02f), 0.6f);
    return b;
}

// Pulse laser shot.
Buf pulse_laser() { return zap(0.35f, 2200, 280, 0.11f, 0.5f); }

// Lightning gun discharge: a crack and a rolling rumble.
Buf lightning_crack() {
    Buf b(size_t(samples_of(1.6f)), 0.0f);
    add(b, noise_burst(111, 0.2f, 9000, 2000, 0.0003f, 0.03f), 1.0f);
    add(b, noise_burst(112, 1.6f, 400, 60, 0.02f, 0.45f), 1.1f);
    Noise ns(113);
    for (int k = 0; k < 12; ++k)
        add(b, noise_burst(120 + k, 0.05f, 7000, 2500, 0.0003f, 0.008f), 0.4f, long(ns.uni() * 0.3f * RATE));
    return b;
}

// Hi-cap laser: a short charge whine, then a heavy, deep beam blast.
Buf hicap_laser() {
    Buf b(size_t(samples_of(1.0f)), 0.0f);
    Buf charge(size_t(samples_of(0.25f)));
    float ph = 0;
    for (size_t i = 0; i < charge.size(); ++i) {
        float t = float(i) / RATE;
        ph += (600 + 5000 * t) / RATE;
        charge[i] = std::sin(TWO_PI * ph) * (t / 0.25f);
    }
    add(b, charge, 0.35f);
    Buf beam = zap(0.75f, 900, 110, 0.25f, 1.2f);
    add(b, beam, 1.0f, samples_of(0.25f));
    add(b, noise_burst(131, 0.6f, 5000, 400, 0.001f, 0.12f), 0.5f, samples_of(0.25f));
    return b;
}

// Torpedo launch: a pneumatic thunk and a bubbling, hissing run.
Buf torpedo() {
    Buf b(size_t(samples_of(1.3f)), 0.0f);
    add(b, thump(0.35f, 120, 45, 0.08f), 1.0f);
    add(b, noise_burst(141, 0.25f, 2500, 300, 0.001f, 0.05f), 0.7f);
    Noise ns(142);
    Biquad bp;
    bp.set(Biquad::BP, 1200, 1.2f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        b[i] += 0.5f * bp(ns()) * env_ad(t - 0.1f, 0.15f, 0.4f);
    }
    for (int k = 0; k < 18; ++k) {
        Buf bub(size_t(samples_of(0.04f)));
        float f0 = 300 + 500 * ns.uni(), ph = 0;
        for (size_t i = 0; i < bub.size(); ++i) {
            float t = float(i) / RATE;
            ph += f0 * (1 + 10 * t) / RATE;
            bub[i] = std::sin(TWO_PI * ph) * env_ad(t, 0.002f, 0.01f);
        }
        add(b, bub, 0.3f, long((0.12f + ns.uni() * 0.9f) * RATE));
    }
    return b;
}

// Ion weapon: a wobbling, rising ring-modulated tone.
Buf ion() {
    Buf b(size_t(samples_of(0.8f)));
    float ph = 0, pm = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        ph += (300 + 900 * t) / RATE;
        pm += (37 + 20 * t) / RATE;
        float s = std::sin(TWO_PI * ph) * std::sin(TWO_PI * pm) + 0.3f * tri(ph * 2.01f);
        b[i] = s * (1 + 0.3f * std::sin(TWO_PI * 14 * t)) * env_ad(t, 0.03f, 0.25f);
    }
    return b;
}

// Bullet striking armour: a crack and a ringing ping.
Buf gun_hit() {
    Buf b(size_t(samples_of(0.3f)), 0.0f);
    add(b, noise_burst(151, 0.1f, 7000, 1500, 0.0003f, 0.012f), 1.0f);
    add(b, clank(0.3f, 1900, 0.06f, 152), 0.35f);
    return b;
}

// An explosion: a blast of noise whose brightness dies away, a sub-bass boom and debris.
Buf explosion(uint32_t seed, float seconds, float size) {
    Buf b(size_t(samples_of(seconds)), 0.0f);
    add(b, noise_burst(seed, seconds, 6000 / size, 150 / size, 0.002f, 0.35f * size), 1.0f);
    add(b, thump(seconds, 90 / size, 28, 0.3f * size), 0.9f);
    Noise ns(seed + 1);
    for (int k = 0; k < 10; ++k)
        add(b, noise_burst(seed + 10 + k, 0.06f, 4000, 800, 0.001f, 0.015f), 0.2f,
            long((0.15f + ns.uni() * 0.7f * seconds) * RATE));
    return b;
}

// An energy bolt striking: a sizzle and a short tone.
Buf sizzle(uint32_t seed, float seconds, float tone, float d) {
    Buf b(size_t(samples_of(seconds)), 0.0f);
    Noise ns(seed);
    Biquad hp;
    hp.set(Biquad::HP, 3000, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float crackle = (ns.uni() < 0.3f) ? 1.0f : 0.3f;
        b[i] = hp(ns()) * crackle * env_ad(t, 0.001f, d);
    }
    add(b, zap(seconds, tone, tone * 0.4f, d * 0.6f, 0.8f), 0.5f);
    return b;
}

Buf hicap_hit() {
    Buf b = sizzle(171, 0.9f, 1200, 0.2f);
    add(b, explosion(172, 0.9f, 0.6f), 0.7f);
    return b;
}

// Ion hit: an electric arc that snaps and crackles out.
Buf ion_hit() {
    Buf b(size_t(samples_of(0.7f)), 0.0f);
    Noise ns(181);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        float arc = 0.6f * saw(120 * t + 0.3f * std::sin(TWO_PI * 13 * t)) * ((ns.uni() < 0.5f) ? 1.0f : -0.2f);
        b[i] = arc * env_ad(t, 0.001f, 0.15f);
    }
    Biquad lp;
    lp.set(Biquad::LP, 5000, 1.2f);
    for (float& x : b) x = lp(x);
    add(b, sizzle(182, 0.5f, 2600, 0.1f), 0.7f);
    return b;
}

// The interface click: a very short tick.
Buf click() {
    Buf b(size_t(samples_of(0.03f)));
    Noise ns(191);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / RATE;
        b[i] = (0.7f * std::sin(TWO_PI * 2400 * t) + 0.3f * ns()) * env_ad(t, 0.0003f, 0.004f);
    }
    return b;
}

struct SoundFile {
    int en;  // the buffer it fills: its file name comes from the game's table
    Buf (*make)();
    bool loop;
    float peak;
};

Buf foot1() { return footstep(false); }
Buf foot2() { return footstep(true); }
Buf miss_hit() { return explosion(161, 2.0f, 1.0f); }
Buf torp_hit() { return explosion(165, 2.6f, 1.5f); }
Buf plas_hit() { return sizzle(191, 0.4f, 1600, 0.08f); }
Buf glas_hit() { return sizzle(195, 0.25f, 2200, 0.05f); }

const SoundFile kSounds[] = {
    {0, ambience, true, 0.55f},       {1, engine, true, 0.7f},
    {2, alert, false, 0.6f},          {3, jets, true, 0.75f},
    {4, purge, false, 0.6f},          {5, foot1, false, 0.85f},
    {6, foot2, false, 0.85f},         {7, splash, false, 0.8f},
    {25, shield, false, 0.65f},       {8, gun_loop, true, 0.8f},
    {9, missile, false, 0.8f},        {10, flame_loop, true, 0.75f},
    {11, pulse_laser, false, 0.7f},   {12, glas_loop, true, 0.7f},
    {13, lightning_loop, true, 0.6f}, {14, lightning_crack, false, 0.85f},
    {15, hicap_laser, false, 0.8f},   {16, torpedo, false, 0.8f},
    {17, ion, false, 0.7f},           {18, gun_hit, false, 0.7f},
    {19, miss_hit, false, 0.9f},      {20, plas_hit, false, 0.7f},
    {21, glas_hit, false, 0.65f},     {22, hicap_hit, false, 0.85f},
    {23, torp_hit, false, 0.9f},      {24, ion_hit, false, 0.75f},
    {27, click, false, 0.5f},
};

const char* file_of(int en) {
    for (const sound_file& f : k_sound_files)
        if (f.en == en) return f.name;
    throw std::runtime_error("no sound file for buffer " + std::to_string(en));
}

void generate_sounds(const std::string& root) {
    if (sizeof kSounds / sizeof kSounds[0] != size_t(k_sound_file_count))
        throw std::runtime_error("every sound file of the game needs a maker");
    for (const SoundFile& s : kSounds) {
        Buf b = s.make();
        DcBlock dc;
        if (s.loop) {
            filter_ring(b, dc);
        } else {
            for (float& x : b) x = dc(x);
            fade_ends(b);
        }
        std::string name = file_of(s.en);
        for (char& c : name)
            if (c == ':') c = '/';
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a path a file written
        write_wav16(root + "/sounds/" + name, to_pcm(b, s.peak));
    }
}

}  // namespace

RESGEN_REGISTER(sounds, 60, generate_sounds);

}  // namespace resgen
