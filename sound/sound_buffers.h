// Sound buffers.
//
// 28 numbered sound buffers (0 ambience, 1 engine, 2 damage alert, 3 jets, 4 coolant purge,
// 5/6 footsteps, 7 splash, 8-17 weapon fire, 18-24 weapon hits, 25 shield hit, 26 music, 27 click),
// each filled from a WAV file (PCM, 22050 Hz) and played by number with a frequency ratio
// (1 = as recorded) and a volume ratio (1 = full).
#pragma once
#include "sound/sound_files.h"  // the buffer numbers SOUND_* and their files

constexpr int SOUND_BUFFERS = 28;

int init_sound();
void fill_buffer(int en, const char* file);
void play_buffer(int en, int loop, float frq_rat, float vol_rat);
void stop_buffer(int en);
void set_frq_vol(float frq_rat, float vol_rat, int en);
void play_engine_wind_rain(int play);
void dispose_sound();

// The device settings of the ratios: volume in hundredths of a decibel (-5000..0) and
// frequency in Hz (100..100000).
int sound_volume_of(float vol_rat);
int sound_frequency_of(float frq_rat);

// 1 from a play_buffer until a stop_buffer of that number (a one-shot that has ended stays 1).
int sound_buffer_playing(int en);
int sound_buffer_inited(int en);

// While set (a battle harness or a test), the sound and speech requests go to this hook instead of
// the device: kind 0 play (en, loop, ratios), 1 stop (en), 2 speak (text; mnw.verbal_string and the
// time-out are still written).  Buffer numbers are checked first, as for the device.
using sound_capture_fn = void (*)(int kind, int en, int loop, float frq_rat, float vol_rat, const char* text);
extern sound_capture_fn sound_capture_hook;
