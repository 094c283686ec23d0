/*
 * Reads a rectangle of pixels back from OpenGL and writes it as an uncompressed RGB PNG, built
 * whole in memory before the file is opened. The rows are flipped, wrapped in a zlib stream and
 * framed as chunks with a length and a checksum. A GL context must be current, and the pack
 * alignment stays changed afterwards.
 */
#include "png_shot.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

uint32_t crc_table[256];

uint32_t crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    // Entry 1 is nonzero once the table is built, so it serves as the built mark; entry 0 is zero
    // either way.
    if (!crc_table[1])
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t v = k;
            for (int b = 0; b < 8; ++b) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            crc_table[k] = v;
        }
    for (size_t i = 0; i < n; ++i) c = crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

void be32(std::vector<uint8_t>& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the type and the data but not the length, and crc() leaves the final
    // inversion to its caller.
    be32(out, crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

bool png_shot(const std::string& path, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    glFinish();
    // With the default alignment of 4, a width of 5 would take 16 bytes a row instead of 15, out
    // of step with px.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    // rows top first, each led by filter byte 0
    std::vector<uint8_t> raw;
    raw.reserve(size_t(w * 3 + 1) * h);
    for (int r = h - 1; r >= 0; --r) {
        raw.push_back(0);
        const auto row = px.begin() + std::ptrdiff_t(size_t(r) * w * 3);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(size_t(w) * 3));
    }
    // zlib stream of stored blocks
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    for (size_t at = 0; at < raw.size() || at == 0;) {
        // A stored block's length has 16 bits, so 70000 bytes make a block of 65535 and a last one
        // of 4465, which carries the final flag.
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (n == 0) break;
    }
    be32(z, (b << 16) | a);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    be32(ihdr, uint32_t(w)), be32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a short write, and buffered data may fail only at the close.
    return fclose(f) == 0 && ok;
}
