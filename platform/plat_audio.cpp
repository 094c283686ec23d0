// Sound output on OpenAL Soft.  See plat_audio.h.
#include "platform/plat_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace plat {
namespace {

// Plays numbered sounds and one streamed voice through a single OpenAL device and context. An
// opening call, for real output or for a loopback device that renders into memory, must succeed
// before sounds can be loaded, and each sound must be loaded before it can be played or adjusted.
// A numbered sound owns one source and one buffer, while the voice is a source with a queue of
// short-lived buffers, guarded by its own mutex. Closing frees them all and resets the tables, so
// a later opening starts afresh.
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
bool g_loopback = false;
LPALCRENDERSAMPLESSOFT g_render = nullptr;

// A zero name means none exists; a slot's source is made at its first load and kept for later
// loads.
ALuint g_buf[AUDIO_BUFFERS];
ALuint g_src[AUDIO_BUFFERS];
// Sample rate each sound was loaded with, the divisor for its pitch in audio_set_frequency.
int g_rate[AUDIO_BUFFERS];

// The voice is fed from the speech thread and flushed from the game thread.
std::mutex g_voice_mu;
// Stays 0 when the source could not be made; the voice functions then do nothing or report
// failure.
ALuint g_voice_src = 0;

// The context is part of the test, so calls on a closed device are turned away before they reach
// OpenAL.
bool valid(int n) { return n >= 0 && n < AUDIO_BUFFERS && g_context; }

ALenum format_of(int channels, int bits) {
    if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
    if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
    return AL_NONE;
}

void clear_tables() {
    for (int i = 0; i < AUDIO_BUFFERS; ++i) {
        g_buf[i] = 0;
        g_src[i] = 0;
        g_rate[i] = 22050;
    }
    g_voice_src = 0;
}

// Takes over g_device: on failure it closes the device and clears both pointers, so the caller has
// nothing to undo and may try again.
int finish_open(const ALCint* attrs) {
    g_context = alcCreateContext(g_device, attrs);
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        if (g_context) alcDestroyContext(g_context);
        g_context = nullptr;
        alcCloseDevice(g_device);
        g_device = nullptr;
        return 0;
    }
    clear_tables();
    // With no distance model, loudness depends on the gain settings and not on position.
    alDistanceModel(AL_NONE);
    // OpenAL keeps an error until it is read, so an old one is cleared here to let the next check
    // speak for alGenSources alone.
    alGetError();
    alGenSources(1, &g_voice_src);
    // Losing the voice does not fail the opening; the numbered sounds still work.
    if (alGetError() != AL_NO_ERROR) g_voice_src = 0;
    return 1;
}

// The sound libraries' own messages of the last opening.
char g_open_messages[4096];

// While it lives, what is written on the standard error stream (file descriptor 2, the libraries
// write there directly) goes to a temporary file; taken() puts the stream back and gives what was
// written.  Without a temporary file the stream is left as it is.
class stderr_aside {
public:
    stderr_aside() {
        // Text already buffered must go to the real stream before the descriptor is switched.
        fflush(stderr);
        file_ = tmpfile();
        if (!file_) return;
        saved_ = dup(STDERR_FILENO);
        if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
            if (saved_ >= 0) close(saved_);
            saved_ = -1;
            fclose(file_);
            file_ = nullptr;
        }
    }
    // Puts the stream back if taken() was never called; after an earlier call file_ is null and
    // nothing happens.
    ~stderr_aside() { taken(nullptr, 0); }
    stderr_aside(const stderr_aside&) = delete;
    stderr_aside& operator=(const stderr_aside&) = delete;
    void taken(char* out, size_t cap) {
        if (out && cap) out[0] = 0;
        if (!file_) return;
        // Has to come before dup2, while descriptor 2 still leads to the temporary file, or late
        // text would miss it.
        fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        if (out && cap) {
            rewind(file_);
            // One byte is kept for the terminator, so longer output is cut at cap - 1 characters.
            const size_t n = fread(out, 1, cap - 1, file_);
            out[n] = 0;
        }
        fclose(file_);
        file_ = nullptr;
    }

private:
    FILE* file_ = nullptr;
    int saved_ = -1;
};

// Drops the processed blocks of the voice.  Caller holds g_voice_mu.
void reclaim_voice_blocks() {
    // Stopping a playing source marks its whole queue as processed, which is why closing and
    // flushing stop the voice before calling this.
    ALint done = 0;
    alGetSourcei(g_voice_src, AL_BUFFERS_PROCESSED, &done);
    while (done-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(g_voice_src, 1, &b);
        if (b) alDeleteBuffers(1, &b);
    }
}

}  // namespace

// Converts hundredths of a decibel to a linear factor: 0 gives 1.0, -600 (-6 dB) about 0.5 and
// -2000 gives 0.1.
float audio_gain_of(int hundredths_db) { return std::pow(10.0f, float(hundredths_db) / 2000.0f); }

int audio_open() {
    // An open device of either kind counts as success and is kept, along with the messages of its
    // opening.
    if (g_device) return 1;
    stderr_aside aside;
    g_device = alcOpenDevice(nullptr);
    int opened = 0;
    if (g_device) {
        g_loopback = false;
        opened = finish_open(nullptr);
    }
    aside.taken(g_open_messages, sizeof g_open_messages);
    return opened;
}

const char* audio_open_messages() { return g_open_messages; }

int audio_open_loopback(int rate) {
    if (g_device) audio_close();
    auto open_lb =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // These are extension functions, so they are looked up at run time; without both, opening
    // fails.
    g_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open_lb || !g_render) return 0;
    g_device = open_lb(nullptr);
    if (!g_device) return 0;
    // Mono 16-bit output matches the int16_t samples of audio_render, one per frame. The limiter
    // is off so that it does not alter the rendered levels.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,           ALC_FREQUENCY, rate,
                            ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,     0};
    g_loopback = true;
    return finish_open(attrs);
}

// Without a loopback device, out is left untouched.
void audio_render(int16_t* out, int frames) {
    if (g_loopback && g_device && g_render) g_render(g_device, out, frames);
}

void audio_close() {
    if (g_context) {
        {
            std::lock_guard<std::mutex> lock(g_voice_mu);
            if (g_voice_src) {
                alSourceStop(g_voice_src);
                reclaim_voice_blocks();
                alDeleteSources(1, &g_voice_src);
            }
            g_voice_src = 0;
        }
        for (int i = 0; i < AUDIO_BUFFERS; ++i) {
            // The source goes before its buffer, because OpenAL refuses to delete a buffer that is
            // still attached to a source.
            if (g_src[i]) {
                alSourceStop(g_src[i]);
                alDeleteSources(1, &g_src[i]);
            }
            if (g_buf[i]) alDeleteBuffers(1, &g_buf[i]);
        }
        clear_tables();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(g_context);
        g_context = nullptr;
    }
    if (g_device) alcCloseDevice(g_device);
    g_device = nullptr;
    g_loopback = false;
}

int audio_is_open() { return g_context ? 1 : 0; }

// Returns 0 when the sound is ready, 2 when OpenAL refuses the sample data, and 1 for other
// failures. Loading into a used slot replaces its sound.
int audio_load(int n, const void* pcm, uint32_t bytes, int channels, int bits, int rate) {
    if (!valid(n)) return 1;
    const ALenum fmt = format_of(channels, bits);
    if (fmt == AL_NONE || rate <= 0) return 1;
    const uint32_t frame = uint32_t(channels) * uint32_t(bits / 8);
    // For 16-bit stereo a frame is 4 bytes, so 1003 bytes become 1000.
    bytes -= bytes % frame;  // the device takes whole sample frames only
    // ALsizei is signed, so a larger size would turn negative in the cast below.
    if (bytes == 0 || bytes > 0x7fffffffu) return 1;
    alGetError();
    if (!g_src[n]) {
        alGenSources(1, &g_src[n]);
        if (alGetError() != AL_NO_ERROR) {
            g_src[n] = 0;
            return 1;
        }
    }
    alSourceStop(g_src[n]);
    // Detaches the old buffer, which could not be deleted while the source holds it.
    alSourcei(g_src[n], AL_BUFFER, 0);
    if (g_buf[n]) alDeleteBuffers(1, &g_buf[n]);
    g_buf[n] = 0;
    alGetError();
    alGenBuffers(1, &g_buf[n]);
    if (alGetError() != AL_NO_ERROR) {
        g_buf[n] = 0;
        return 1;
    }
    alBufferData(g_buf[n], fmt, pcm, ALsizei(bytes), rate);
    if (alGetError() != AL_NO_ERROR) return 2;
    alSourcei(g_src[n], AL_BUFFER, ALint(g_buf[n]));
    // The source outlives its sound, so volume, pitch and looping left by the previous one are
    // reset.
    alSourcef(g_src[n], AL_GAIN, 1.0f);
    alSourcef(g_src[n], AL_PITCH, 1.0f);
    alSourcei(g_src[n], AL_LOOPING, AL_FALSE);
    // Position zero relative to the listener puts the sound at the listener itself.
    alSourcei(g_src[n], AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(g_src[n], AL_POSITION, 0, 0, 0);
    g_rate[n] = rate;
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int audio_play(int n, int loop) {
    if (!valid(n) || !g_src[n]) return 1;
    alGetError();
    alSourcei(g_src[n], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(g_src[n], AL_SOURCE_STATE, &state);
    // A sound already playing is not restarted; only its loop flag changes.
    if (state != AL_PLAYING) alSourcePlay(g_src[n]);  // a paused source resumes where it stopped
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int audio_stop(int n) {
    if (!valid(n) || !g_src[n]) return 1;
    alGetError();
    ALint state = AL_INITIAL;
    alGetSourcei(g_src[n], AL_SOURCE_STATE, &state);
    // Pausing rather than stopping keeps the position, from which audio_play goes on.
    if (state == AL_PLAYING) alSourcePause(g_src[n]);
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int audio_set_volume(int n, int hundredths_db) {
    if (!valid(n) || !g_src[n]) return 1;
    // Limits the range to -10000..0, a gain of 0.00001 to 1, so a sound is never amplified.
    if (hundredths_db > 0) hundredths_db = 0;
    if (hundredths_db < -10000) hundredths_db = -10000;
    alGetError();
    alSourcef(g_src[n], AL_GAIN, audio_gain_of(hundredths_db));
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int audio_set_frequency(int n, int hz) {
    if (!valid(n) || !g_src[n] || hz <= 0) return 1;
    alGetError();
    // Pitch is a ratio to the loaded rate: 44100 Hz for a sound loaded at 22050 gives 2.0, twice
    // the speed.
    alSourcef(g_src[n], AL_PITCH, float(hz) / float(g_rate[n]));
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int audio_is_playing(int n) {
    if (!valid(n) || !g_src[n]) return 0;
    ALint state = AL_INITIAL;
    alGetSourcei(g_src[n], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? 1 : 0;
}

int audio_position(int n) {
    if (!valid(n) || !g_src[n]) return 0;
    ALint pos = 0;
    // Counted in sample frames, not bytes.
    alGetSourcei(g_src[n], AL_SAMPLE_OFFSET, &pos);
    return pos;
}

float audio_gain(int n) {
    if (!valid(n) || !g_src[n]) return 0;
    ALfloat g = 0;
    alGetSourcef(g_src[n], AL_GAIN, &g);
    return g;
}

float audio_pitch(int n) {
    if (!valid(n) || !g_src[n]) return 0;
    ALfloat p = 0;
    alGetSourcef(g_src[n], AL_PITCH, &p);
    return p;
}

// Appends one mono 16-bit block to the voice. OpenAL copies the samples, so the caller may reuse
// its array at once. Playback is not started here; audio_voice_start does that.
int audio_voice_queue(const int16_t* samples, int count, int rate) {
    std::lock_guard<std::mutex> lock(g_voice_mu);
    if (!g_context || !g_voice_src || count <= 0) return 1;
    // Played blocks must leave the queue, as a source restarted after running dry begins again at
    // the head of its queue.
    reclaim_voice_blocks();
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 1;
    alBufferData(b, AL_FORMAT_MONO16, samples, ALsizei(count * 2), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 1;
    }
    alSourceQueueBuffers(g_voice_src, 1, &b);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 1;
    }
    return 0;
}

void audio_voice_start() {
    std::lock_guard<std::mutex> lock(g_voice_mu);
    if (!g_context || !g_voice_src) return;
    ALint state = AL_INITIAL;
    alGetSourcei(g_voice_src, AL_SOURCE_STATE, &state);
    ALint queued = 0;
    alGetSourcei(g_voice_src, AL_BUFFERS_QUEUED, &queued);
    // A voice that ran dry has stopped, so this call is needed again after new blocks are queued;
    // while it plays, the call changes nothing.
    if (state != AL_PLAYING && queued > 0) alSourcePlay(g_voice_src);
}

void audio_voice_flush() {
    std::lock_guard<std::mutex> lock(g_voice_mu);
    if (!g_context || !g_voice_src) return;
    alSourceStop(g_voice_src);
    reclaim_voice_blocks();
    // Clears the source's queue, leaving it ready for new blocks.
    alSourcei(g_voice_src, AL_BUFFER, 0);
}

int audio_voice_is_playing() {
    std::lock_guard<std::mutex> lock(g_voice_mu);
    if (!g_context || !g_voice_src) return 0;
    ALint state = AL_INITIAL;
    alGetSourcei(g_voice_src, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? 1 : 0;
}

}  // namespace plat
