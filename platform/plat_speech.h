// Speech on espeak-ng: text is synthesised into memory on a worker thread and played through the
// sound layer's streaming voice (plat_audio.h), so it follows the same device and also works on a
// loopback or silent device.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

int speech_open();  // 1 when the synthesiser is ready
void speech_close();

// Settings on the scale the game uses: volume 0..100 (100 the highest), rate -10..10 (0 normal),
// voice by name (nullptr or "" for the default voice).  Each returns 0 on success.
int speech_set_volume(int volume);
int speech_set_rate(int rate);
int speech_set_voice(const char* name);
int speech_get_volume(int* volume);
int speech_get_rate(int* rate);
int speech_get_voice(std::string* name);

// Stops and discards whatever is being said.  0 on success.
int speech_purge();
// Queues UTF-8 text to be spoken and returns at once.  0 on success.
int speech_speak_async(const char* utf8);
// Synthesises UTF-8 text into memory with the current settings (blocking).  Returns the sample
// rate, or 0 on failure.
int speech_render(const char* utf8, std::vector<int16_t>* out);
// Texts handed to speech_speak_async since the synthesiser was opened.
int speech_utterances();

// Code page 1252 text (the game's texts) as UTF-8.  Bytes the code page leaves undefined become
// spaces.
std::string cp1252_to_utf8(const char* text);

}  // namespace plat
