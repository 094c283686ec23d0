// Speech on espeak-ng.  See plat_speech.h.
#include "platform/plat_speech.h"

#include "platform/plat_audio.h"

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace plat {
namespace {

// Only one thread talks to espeak-ng at a time.
std::mutex g_espeak_mu;
int g_rate_hz = 0;

// Settings, applied before each synthesis.
std::atomic<int> g_volume{100};
std::atomic<int> g_rate{0};
std::string g_voice;  // "" the default voice; guarded by g_espeak_mu
std::atomic<int> g_utterances{0};

// The worker and its one pending text.
std::mutex g_job_mu;
std::condition_variable g_job_cv;
std::thread* g_worker = nullptr;
std::string g_pending;
bool g_has_pending = false;
bool g_quit = false;

// Blocks of the utterance in progress go to the voice only while its generation is current;
// a purge moves the generation on under the same lock.
std::mutex g_feed_mu;
unsigned g_generation = 0;

// Where the synthesis callback puts its samples (set under g_espeak_mu).
struct sink {
    std::vector<int16_t>* out;  // render into memory, or
    unsigned generation;        // feed the voice while this generation is current
};
sink* g_sink = nullptr;

int synth_callback(short* wav, int count, espeak_EVENT*) {
    sink* s = g_sink;
    if (!s || !wav || count <= 0) return 0;
    if (s->out) {
        s->out->insert(s->out->end(), wav, wav + count);
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_feed_mu);
    if (s->generation != g_generation) return 1;  // purged: stop synthesising
    audio_voice_queue(wav, count, g_rate_hz);
    audio_voice_start();
    return 0;
}

int espeak_rate_of(int rate) {
    int wpm = int(std::lround(175.0 * std::pow(3.0, rate / 10.0)));
    return wpm < 80 ? 80 : (wpm > 450 ? 450 : wpm);
}

// Caller holds g_espeak_mu.
int synthesise(const std::string& text, sink* s) {
    espeak_SetParameter(espeakVOLUME, g_volume.load(), 0);
    espeak_SetParameter(espeakRATE, espeak_rate_of(g_rate.load()), 0);
    g_sink = s;
    espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE,
                                  nullptr, nullptr);
    g_sink = nullptr;
    return e == EE_OK ? 0 : 1;
}

void worker_main() {
    for (;;) {
        std::string text;
        unsigned generation;
        {
            std::unique_lock<std::mutex> lock(g_job_mu);
            g_job_cv.wait(lock, [] { return g_quit || g_has_pending; });
            if (g_quit) return;
            text.swap(g_pending);
            g_has_pending = false;
            std::lock_guard<std::mutex> feed(g_feed_mu);
            generation = g_generation;
        }
        std::lock_guard<std::mutex> lock(g_espeak_mu);
        sink s{nullptr, generation};
        synthesise(text, &s);
    }
}

}  // namespace

int speech_open() {
    std::lock_guard<std::mutex> lock(g_espeak_mu);
    if (g_worker) return 1;
    // The library is initialised once for the run and never terminated: its terminate call can
    // wait for ever on a thread of its own.
    if (g_rate_hz <= 0) {
        int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) return 0;
        espeak_SetSynthCallback(synth_callback);
        g_rate_hz = rate;
    }
    if (espeak_SetVoiceByName("en") != EE_OK) return 0;
    g_voice.clear();
    g_volume = 100;
    g_rate = 0;
    g_utterances = 0;
    {
        std::lock_guard<std::mutex> job(g_job_mu);
        g_quit = false;
        g_has_pending = false;
        g_pending.clear();
    }
    g_worker = new std::thread(worker_main);
    static bool closes_at_exit = false;
    if (!closes_at_exit) {
        closes_at_exit = true;
        std::atexit(speech_close);
    }
    return 1;
}

void speech_close() {
    if (!g_worker) return;
    speech_purge();
    {
        std::lock_guard<std::mutex> job(g_job_mu);
        g_quit = true;
    }
    g_job_cv.notify_all();
    g_worker->join();
    delete g_worker;
    g_worker = nullptr;
}

int speech_set_volume(int volume) {
    if (!g_worker || volume < 0 || volume > 100) return 1;
    g_volume = volume;
    return 0;
}

int speech_set_rate(int rate) {
    if (!g_worker || rate < -10 || rate > 10) return 1;
    g_rate = rate;
    return 0;
}

int speech_set_voice(const char* name) {
    if (!g_worker) return 1;
    std::lock_guard<std::mutex> lock(g_espeak_mu);
    const char* want = (name && *name) ? name : "en";
    if (espeak_SetVoiceByName(want) != EE_OK) return 1;
    g_voice = (name && *name) ? name : "";
    return 0;
}

int speech_get_volume(int* volume) {
    if (!g_worker) return 1;
    *volume = g_volume;
    return 0;
}

int speech_get_rate(int* rate) {
    if (!g_worker) return 1;
    *rate = g_rate;
    return 0;
}

int speech_get_voice(std::string* name) {
    if (!g_worker) return 1;
    std::lock_guard<std::mutex> lock(g_espeak_mu);
    *name = g_voice.empty() ? "en" : g_voice;
    return 0;
}

int speech_purge() {
    if (!g_worker) return 1;
    {
        std::lock_guard<std::mutex> job(g_job_mu);
        g_has_pending = false;
        g_pending.clear();
    }
    std::lock_guard<std::mutex> feed(g_feed_mu);
    ++g_generation;
    audio_voice_flush();
    return 0;
}

int speech_speak_async(const char* utf8) {
    if (!g_worker || !utf8) return 1;
    {
        std::lock_guard<std::mutex> job(g_job_mu);
        g_pending = utf8;
        g_has_pending = true;
    }
    ++g_utterances;
    g_job_cv.notify_one();
    return 0;
}

int speech_render(const char* utf8, std::vector<int16_t>* out) {
    if (!g_worker || !utf8) return 0;
    out->clear();
    std::lock_guard<std::mutex> lock(g_espeak_mu);
    sink s{out, 0};
    return synthesise(utf8, &s) == 0 ? g_rate_hz : 0;
}

int speech_utterances() { return g_utterances; }

std::string cp1252_to_utf8(const char* text) {
    // Code points of 0x80..0x9f; 0 marks the five bytes the code page leaves undefined.
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned c = *p;
        if (c >= 0x80 && c < 0xa0) c = high[c - 0x80] ? high[c - 0x80] : ' ';
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

}  // namespace plat
