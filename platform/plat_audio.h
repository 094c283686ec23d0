// Sound output on OpenAL: numbered static sound buffers (one buffer and one source per number)
// and one streaming voice for speech.
//
// The numbered buffers behave like the game's sound buffers always have: playing a buffer that is
// already playing does not restart it, stopping a buffer keeps its position (the next play goes on
// from there), and a one-shot buffer that has reached its end starts again from the top.
// Volume is given in hundredths of a decibel (0 loudest), frequency in Hz.
#pragma once
#include <cstdint>

namespace plat {

constexpr int AUDIO_BUFFERS = 28;

// Opens the default output device.  1 on success, 0 when there is no usable device.  What the
// sound libraries write on the standard error stream meanwhile (a machine without a sound card
// gets a dozen lines of them) goes to audio_open_messages instead of the player's terminal.
int audio_open();
// What the sound libraries said during the last audio_open, as they wrote it (cut at 4 kB): "" when
// they said nothing.
const char* audio_open_messages();
// Opens OpenAL's loopback device instead (no hardware; samples are pulled with audio_render).
// Output is 16-bit signed mono at `rate` Hz.  1 on success.
int audio_open_loopback(int rate);
// Renders `frames` frames of the loopback device into `out` (mono, 16-bit).
void audio_render(int16_t* out, int frames);
void audio_close();
int audio_is_open();

// Fills buffer n with PCM data.  Returns 0 on success, 1 when the buffer or its source cannot be
// created (or the format is not one the device plays), 2 when the device refuses the data.
// A buffer that already holds data is stopped and replaced.
int audio_load(int n, const void* pcm, uint32_t bytes, int channels, int bits, int rate);
// Starts buffer n (looped when loop is not 0) from its current position.  0 on success.
int audio_play(int n, int loop);
// Pauses buffer n where it is.  0 on success.
int audio_stop(int n);
// 0 on success.
int audio_set_volume(int n, int hundredths_db);
int audio_set_frequency(int n, int hz);
// 1 while buffer n is sounding.
int audio_is_playing(int n);
// Current play position of buffer n, in sample frames.
int audio_position(int n);
// The gain (0..1) and the pitch factor (played rate / recorded rate) last set on buffer n.
float audio_gain(int n);
float audio_pitch(int n);

// Gain of a level in hundredths of a decibel.
float audio_gain_of(int hundredths_db);

// The speech voice: a streaming source fed with 16-bit mono blocks.
int audio_voice_queue(const int16_t* samples, int count, int rate);  // 0 on success
void audio_voice_start();                                            // plays the queued blocks unless already playing
void audio_voice_flush();                                            // stops the voice and drops every queued block
int audio_voice_is_playing();

}  // namespace plat
