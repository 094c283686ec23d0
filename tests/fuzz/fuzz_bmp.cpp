// libFuzzer target for the BMP reader: any bytes as a bitmap file, read in texture or canvas mode
// at any texture level, id and filter.  Built and run by scripts/fuzz.sh.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/bmp_reader.h"
#include "gfx/texture_load.h"
#include "gfx/texture_ids.h"
#include "records/shell_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // four leading bytes choose how the file is read
    const int type = (data[0] & 1) ? BMP_TO_CANVAS : BMP_TO_TEXTURE;
    const int filter = BMP_FILTER_PLAIN - (data[0] >> 1) % BMP_FILTER_COUNT;
    // ids the reader treats apart: the land, the elevation, clouds, the interface, an object
    // texture, the high land ids, a mask
    static const int ids[8] = {TEX_LAND,         TEX_LAND + 5,  TEX_ELEVATION, TEX_CIRRUS, TEX_INTERFACE_ATLAS,
                               OBJTEX_BASE + 50, TEX_LAND_HIGH, TEX_MASK_FIRST};
    const int index = type == BMP_TO_CANVAS ? (data[1] * 4) * 10000 + data[2] * 4 : ids[data[1] % 8];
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
    if (bmp_read_core(in, type, index, filter, "fuzz", max_tex, &r) && type == BMP_TO_TEXTURE) {
        int dx = r.dx, dy = r.dy;
        OGL_filter_tex(index, filter, &dx, &dy, r.bytes, r.packed_width);
    }
    return 0;
}
