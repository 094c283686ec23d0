// libFuzzer target for the BMP reader: any bytes as a bitmap file, read in texture or canvas mode
// at any texture level, id and filter.  Built and run by scripts/fuzz.sh.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/bmp_reader.h"
#include "gfx/texture_load.h"
#include "records/shell_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // four leading bytes choose how the file is read
    const int type = (data[0] & 1) ? -101 : -100;
    const int filter = -104 - (data[0] >> 1) % 6;
    static const int ids[8] = {0, 5, 50, 133, 300, 400, 1000, 4000};
    const int index = type == -101 ? (data[1] * 4) * 10000 + data[2] * 4 : ids[data[1] % 8];
    mnw.tres = data[2] % 6;
    const int max_tex = (data[3] & 1) ? 1024 : 256;
    data += 4, size -= 4;

    // the rest is the file, read through a memory stream ("empty" when nothing is left)
    static const uint8_t none[1] = {0};
    FILE* f = fmemopen(const_cast<uint8_t*>(size ? data : none), size ? size : 1, "rb");
    if (!f) return 0;
    if (!size) fgetc(f);
    xstream in;
    in.adopt(f);
    BmpResult r;
    if (bmp_read_core(in, type, index, filter, "fuzz", max_tex, &r) && type == -100) {
        int dx = r.dx, dy = r.dy;
        OGL_filter_tex(index, filter, &dx, &dy, r.bytes, r.packed_width);
    }
    return 0;
}
