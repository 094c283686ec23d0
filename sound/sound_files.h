// The sound buffers by number and the WAV file that fills each one (names under the sounds
// folder, ':' between folders).  The game fills the buffers from this table at start-up and the
// resource generator writes exactly these files.
#pragma once

enum {
    SOUND_AMBIENCE = 0,
    SOUND_ENGINE = 1,
    SOUND_DAMAGE_ALERT = 2,
    SOUND_JETS = 3,
    SOUND_PURGE = 4,
    SOUND_FOOT1 = 5,
    SOUND_FOOT2 = 6,
    SOUND_SPLASH = 7,
    // weapon fire, 8..17 (gun, flame thrower, Gatling laser and lightning gun looped while firing;
    // the lightning gun's second part once its loop ends)
    SOUND_FIRE_FIRST = 8,
    SOUND_FIRE_GUN = 8,
    SOUND_FIRE_MISSILE = 9,
    SOUND_FIRE_FLAME = 10,
    SOUND_FIRE_PULSE = 11,
    SOUND_FIRE_GATLING = 12,
    SOUND_FIRE_LIGHTNING = 13,
    SOUND_LIGHTNING_END = 14,
    SOUND_FIRE_HICAP = 15,
    SOUND_FIRE_TORPEDO = 16,
    SOUND_FIRE_ION = 17,
    // weapon hits, 18..24
    SOUND_HIT_FIRST = 18,
    SOUND_HIT_GUN = 18,
    SOUND_HIT_MISSILE = 19,
    SOUND_HIT_PULSE = 20,
    SOUND_HIT_GATLING = 21,
    SOUND_HIT_HICAP = 22,
    SOUND_HIT_TORPEDO = 23,
    SOUND_HIT_ION = 24,
    SOUND_SHIELD = 25,
    SOUND_MUSIC = 26,
    SOUND_CLICK = 27
};

struct sound_file {
    int en;
    const char* name;
};

// In the order of loading; the music's buffer is filled when a tune starts.
inline constexpr sound_file k_sound_files[] = {
    {SOUND_AMBIENCE, "ataw:avnc.wav"},
    {SOUND_ENGINE, "ataw:engn.wav"},
    {SOUND_DAMAGE_ALERT, "ataw:alert.wav"},
    {SOUND_JETS, "ataw:jets.wav"},
    {SOUND_PURGE, "ataw:purge.wav"},
    {SOUND_FOOT1, "ataw:foot1.wav"},
    {SOUND_FOOT2, "ataw:foot2.wav"},
    {SOUND_SPLASH, "ataw:splash.wav"},
    {SOUND_SHIELD, "ataw:shield.wav"},
    {SOUND_FIRE_GUN, "weapons:w_vulc.wav"},
    {SOUND_FIRE_MISSILE, "weapons:w_miss.wav"},
    {SOUND_FIRE_FLAME, "weapons:w_flam.wav"},
    {SOUND_FIRE_PULSE, "weapons:w_plas.wav"},
    {SOUND_FIRE_GATLING, "weapons:w_glas.wav"},
    {SOUND_FIRE_LIGHTNING, "weapons:w_light1.wav"},
    {SOUND_LIGHTNING_END, "weapons:w_light2.wav"},
    {SOUND_FIRE_HICAP, "weapons:w_hlas.wav"},
    {SOUND_FIRE_TORPEDO, "weapons:w_torp.wav"},
    {SOUND_FIRE_ION, "weapons:w_iong.wav"},
    {SOUND_HIT_GUN, "weapons:w_vulc_hit.wav"},
    {SOUND_HIT_MISSILE, "weapons:w_miss_hit.wav"},
    {SOUND_HIT_PULSE, "weapons:w_plas_hit.wav"},
    {SOUND_HIT_GATLING, "weapons:w_glas_hit.wav"},
    {SOUND_HIT_HICAP, "weapons:w_hlas_hit.wav"},
    {SOUND_HIT_TORPEDO, "weapons:w_torp_hit.wav"},
    {SOUND_HIT_ION, "weapons:w_iong_hit.wav"},
    {SOUND_CLICK, "click.wav"},
};
inline constexpr int k_sound_file_count = int(sizeof k_sound_files / sizeof k_sound_files[0]);
