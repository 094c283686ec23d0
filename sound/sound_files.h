// The sound buffers by number and the WAV file that fills each one (names under the sounds
// folder, ':' between folders).  The game fills the buffers from this table at start-up and the
// resource generator writes exactly these files.
#pragma once

enum {
    SOUND_AMBIENCE = 0, SOUND_ENGINE = 1, SOUND_DAMAGE_ALERT = 2, SOUND_JETS = 3, SOUND_PURGE = 4,
    SOUND_FOOT1 = 5, SOUND_FOOT2 = 6, SOUND_SPLASH = 7,
    SOUND_FIRE_FIRST = 8,   // 8..17 weapon fire
    SOUND_HIT_FIRST = 18,   // 18..24 weapon hits
    SOUND_SHIELD = 25
};

struct sound_file { int en; const char* name; };

// In the order of loading; buffer 26, the music, is filled when a tune starts.
inline constexpr sound_file k_sound_files[] = {
    {0, "ataw:avnc.wav"},           {1, "ataw:engn.wav"},           {2, "ataw:alert.wav"},
    {3, "ataw:jets.wav"},           {4, "ataw:purge.wav"},          {5, "ataw:foot1.wav"},
    {6, "ataw:foot2.wav"},          {7, "ataw:splash.wav"},         {25, "ataw:shield.wav"},
    {8, "weapons:w_vulc.wav"},      {9, "weapons:w_miss.wav"},      {10, "weapons:w_flam.wav"},
    {11, "weapons:w_plas.wav"},     {12, "weapons:w_glas.wav"},     {13, "weapons:w_light1.wav"},
    {14, "weapons:w_light2.wav"},   {15, "weapons:w_hlas.wav"},     {16, "weapons:w_torp.wav"},
    {17, "weapons:w_iong.wav"},     {18, "weapons:w_vulc_hit.wav"}, {19, "weapons:w_miss_hit.wav"},
    {20, "weapons:w_plas_hit.wav"}, {21, "weapons:w_glas_hit.wav"}, {22, "weapons:w_hlas_hit.wav"},
    {23, "weapons:w_torp_hit.wav"}, {24, "weapons:w_iong_hit.wav"}, {27, "click.wav"},
};
inline constexpr int k_sound_file_count = int(sizeof k_sound_files / sizeof k_sound_files[0]);
