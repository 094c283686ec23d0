// Sound buffers and speech.
#pragma once

// Declares the calls that set up, fill, play, tune and release numbered sound buffers, plus battle
// upkeep and speech.
int init_sound();
void fill_buffer(int en, const char* file);
void play_buffer(int en, int loop, float frq_rat, float vol_rat);
void stop_buffer(int en);
void set_frq_vol(float frq_rat, float vol_rat, int en);
void play_engine_wind_rain(int play);
void dispose_sound();
void maintain_sounds();
int initspeechsynth();
void speakstring(const char* text);
