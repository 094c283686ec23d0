// libFuzzer target for the WAV reader: any bytes at all must give a result without reading
// outside them, and an accepted file's samples must lie inside the bytes.
#include "sound/wav_reader.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so the address sanitiser sees any read past the end.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    wav_info info;
    wav_result r = wav_parse(copy, size, &info);
    if (r == WAV_OK) {
        if (info.bytes == 0 || info.data < copy || info.data + info.bytes > copy + size) std::abort();
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < info.bytes; ++i) sum = uint8_t(sum + info.data[i]);
        (void)sum;
    } else if (r >= WAV_RESULT_COUNT) {
        std::abort();
    }
    const char* lines[4];
    wav_alert_lines(r, "path", lines);
    for (const char* l : lines)
        if (!l) std::abort();
    std::free(copy);
    return 0;
}
