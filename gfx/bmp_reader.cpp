// Reading BMP files without OpenGL (see bmp_reader.h).
#include "gfx/bmp_reader.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "gfx/display_state.h"
#include "gfx/texture_ids.h"
#include "records/shell_records.h"
#include "util/numeric.h"

namespace {

constexpr size_t SCRATCH = sizeof(scratch_array);
const char* const SIZE_LINE1 =
    "OGL_mini_me: Trying to create a texture either less than 1 or greater than 1024 in dimension!";

int fail_with(BmpResult* out, const char* l1, const char* l2, const char* l3, const char* l4) {
    out->line[0] = l1, out->line[1] = l2, out->line[2] = l3, out->line[3] = l4;
    return 0;
}

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
int32_t le32(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

bool is_magenta(const unsigned char* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

// The reduction for the texture level setting (texture mode).
double level_scale(int index, int tres) {
    static const double most[6] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 1};
    static const double land[6] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1};
    int k = intlim(tres, 0, 5);
    // the land's ids (those below the elevation's) and those from TEX_LAND_HIGH on
    return (index < TEX_ELEVATION || index >= TEX_LAND_HIGH) ? land[k] : most[k];
}

// Whole-block path: the pixel block read at once and converted in place.
void convert_block(unsigned char* texels, int width, int height, int row_bytes, int bytes) {
    if (bytes == 3) {
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                const unsigned char* s = &texels[size_t(r) * row_bytes + size_t(c) * 3];
                unsigned char b = s[0], g = s[1], red = s[2];
                unsigned char* d = &texels[(size_t(r) * width + c) * 3];
                d[0] = red, d[1] = g, d[2] = b;
            }
        return;
    }
    for (int r = height - 1; r >= 0; --r)
        for (int c = width - 1; c >= 0; --c) {
            const unsigned char* s = &texels[size_t(r) * row_bytes + size_t(c) * 3];
            unsigned char b = s[0], g = s[1], red = s[2];
            unsigned char* d = &texels[(size_t(r) * width + c) * 4];
            d[0] = red, d[1] = g, d[2] = b, d[3] = 255;
        }
}

// n texels of a file's rows (blue, green, red) as RGB or RGBA texels (alpha 255) at d; returns
// the end of what it wrote.
unsigned char* bgr_to_rgb(const unsigned char* p, size_t n, unsigned char* d, int bytes) {
    if (bytes == 3)
        for (size_t k = 0; k < n; ++k, p += 3, d += 3) d[0] = p[2], d[1] = p[1], d[2] = p[0];
    else
        for (size_t k = 0; k < n; ++k, p += 3, d += 4) d[0] = p[2], d[1] = p[1], d[2] = p[0], d[3] = 255;
    return d;
}

// Averages blocks of step x step texels, ignoring magenta ones; mostly magenta blocks stay magenta.
void reduce_block(unsigned char* texels, int width, int height, int step, int bytes) {
    int out_w = width / step, out_h = height / step;
    size_t o = 0;
    for (int bi = 0; bi < out_h; ++bi)
        for (int bj = 0; bj < out_w; ++bj, ++o) {
            int count = 0, sum[3] = {0, 0, 0};
            for (int r = bi * step; r < bi * step + step; ++r)
                for (int c = bj * step; c < bj * step + step; ++c) {
                    const unsigned char* s = &texels[(size_t(r) * width + c) * bytes];
                    if (is_magenta(s)) continue;
                    ++count;
                    sum[0] += s[0], sum[1] += s[1], sum[2] += s[2];
                }
            unsigned char* d = &texels[o * bytes];
            if (count < (step * step) / 2) {
                d[0] = 255, d[1] = 0, d[2] = 255;
            } else {
                d[0] = (unsigned char)(sum[0] / count);
                d[1] = (unsigned char)(sum[1] / count);
                d[2] = (unsigned char)(sum[2] / count);
            }
            if (bytes == 4) d[3] = 255;
        }
}

// A third of a sum of three bytes, cut to a whole number, by a multiplication (the compiler left
// a division at every texel of a sprite's brightness pass).
constexpr unsigned third(unsigned s) { return (s * 43691u) >> 17; }
constexpr bool third_exact() {
    for (unsigned s = 0; s <= 3 * 255; ++s)
        if (third(s) != s / 3) return false;
    return true;
}
static_assert(third_exact(), "a third of every sum of three bytes");

void texel_passes(unsigned char* texels, int index, int filter_type, int type, int dx, int dy, int bytes,
                  int packed_width) {
    const bool keyed = bytes == 4 && (filter_type == BMP_FILTER_KEYED || filter_type == BMP_FILTER_KEYED_MIPMAPPED);
    const bool bright =
        bytes == 4 && (filter_type == BMP_FILTER_BRIGHTNESS || filter_type == BMP_FILTER_BRIGHTNESS_MIPMAPPED);
    const bool clouds = type == BMP_TO_TEXTURE && (index == TEX_CIRRUS || index == TEX_CUMULUS);
    if (!keyed && !bright && !clouds) return;
    // one pass after the other over each row (each touches a texel's own bytes alone)
    for (int r = 0; r < dy; ++r) {
        unsigned char* row = &texels[size_t(r) * packed_width * bytes];
        if (keyed)
            for (unsigned char* p = row; p < row + size_t(dx) * 4; p += 4) {
                if (is_magenta(p)) p[0] = p[1] = p[2] = 128, p[3] = 0;
                else p[3] = 255;
            }
        if (bright)
            for (unsigned char* p = row; p < row + size_t(dx) * 4; p += 4)
                p[3] = (unsigned char)(third(unsigned(p[0]) + p[1] + p[2]));
        if (clouds)
            for (unsigned char* p = row; p < row + size_t(dx) * bytes; p += bytes)
                for (int k = 0; k < 3; ++k) p[k] = (unsigned char)(p[k] / 4 + 192);
    }
}

}  // namespace

// ---- binary file layer ------------------------------------------------------------------------

int FILE_open(const char* full_path, FILE** file, int* found) {
    *file = plat_fopen(full_path, "rb", found);
    return *file ? 1 : 0;
}

int FILE_readbytes(FILE* file, int count, void* buffer) {
    if (!file || count < 0) return 0;
    return fread(buffer, 1, size_t(count), file) == size_t(count) ? count : 0;
}

void FILE_close(FILE* file) {
    if (file) fclose(file);
}

xstream::~xstream() { FILE_close(file_); }

void xstream::open(const char* path) {
    FILE_close(file_);
    if (!FILE_open(path, &file_, &found_)) fail_ = 1;
}

void xstream::adopt(FILE* file) {
    FILE_close(file_);
    file_ = file;
    if (!file_) fail_ = 1;
}

void xstream::read(void* buffer, int size) {
    if (!file_) return;
    if (FILE_readbytes(file_, size, buffer) != size) fail_ = 1;
}

int xstream::read_some(void* buffer, int size) {
    if (!file_ || size < 0) return 0;
    const size_t n = fread(buffer, 1, size_t(size), file_);
    if (n != size_t(size)) fail_ = 1;
    return int(n);
}

void xstream::skip(long count) {
    unsigned char sink[4096];
    while (file_ && count > 0 && !fail_) {
        const int n = int(std::min(count, long(sizeof sink)));
        count -= read_some(sink, n);
    }
}

// ---- the reading core ----------------------------------------------------------------------------

int bmp_read_core(xstream& in, int type, int index, int filter_type, const char* path, int max_tex_size, CoreTarget& to,
                  BmpResult* out) {
    unsigned char* const texels = to.texels;
    const bool canvas = type == BMP_TO_CANVAS;
    const int off_x = canvas ? index / 10000 : 0, off_y = canvas ? index % 10000 : 0;
    const int bytes = (canvas || bmp_filter_alpha(filter_type)) ? 4 : 3;
    out->bytes = bytes;

    // The file header (14 bytes) and the first 40 bytes of the information header: a longer one
    // (written by many programs) holds the same fields there and more after them.
    unsigned char h[54];
    memset(h, 0, sizeof h);
    const int header_got = in.read_some(h, 54);
    const int32_t pixels_at = le32(h + 10), info_size = le32(h + 14);
    const int32_t width = le32(h + 18), height = le32(h + 22);
    const int bits = le16(h + 28);
    const int32_t compression = le32(h + 30);
    if (le16(h) != 0x4D42) return fail_with(out, "Trying to read a texture bitmap that is not a bitmap", "", "", path);
    if (header_got >= 18 && info_size == 12)
        return fail_with(out, "Bitmap has the old 12-byte header!",
                         "Save it again as a 24-bit bitmap with a header of 40 bytes or more.", "", path);
    if (header_got >= 18 && info_size < 40)
        return fail_with(out, "Bitmap header is too short!",
                         "The information header of a bitmap must hold 40 bytes or more.", "", path);
    if (width > 1024) return fail_with(out, "Bitmap too wide! (max is 1024)", "", "", path);
    if (height > 1024) return fail_with(out, "Bitmap too tall! (max is 1024)", "", "", path);
    if (bits != 24) return fail_with(out, "Wrong bitmap color depth for texture!", "We need 24-bit color.", "", path);
    if (compression != 0) return fail_with(out, "Bitmap is compressed!", "", "", path);
    if (in.fail()) return fail_with(out, "File-scanning error!", "grf_inf.fail", "file:", path);
    // A size below one texel would divide by zero below: refuse it before anything uses it.
    if (width < 1 || height < 1) return fail_with(out, SIZE_LINE1, "I cannot do this!", BMP_SIZE_LINE3, path);
    // The pixels lie past the file header (14 bytes) and the whole information header, however
    // long it says it is; 54 bytes of the two are read in any case.
    if (int64_t(pixels_at) < std::max<int64_t>(54, 14 + int64_t(info_size)))
        return fail_with(out, "Bitmap pixels start inside its header!",
                         "The file header gives an offset of its pixels inside the headers.", "", path);

    double scale = 1;
    if (!canvas) {
        scale = level_scale(index, to.tres);
        if (index == TEX_ELEVATION) scale = 1;
        if ((index == TEX_CIRRUS || index == TEX_CUMULUS) && scale < 1) scale *= 2;
        if (index >= TEX_INTERFACE_ATLAS && index <= TEX_INTERFACE_LAST) scale = 1;
        if (scale < 1.0 / width) scale = 1.0 / width;
        if (scale < 1.0 / height) scale = 1.0 / height;
        while (width * scale > max_tex_size || height * scale > max_tex_size) scale /= 2;
    }
    const int packed_width = canvas ? 1024 : int(width * scale);
    const int step = scale >= 1 ? 1 : intmax2(1, int(1 / scale));

    if (!canvas && (index < TEX_LAND + LAND_TEX_SLOTS || index >= TEX_MASK_FIRST)) {
        if (height > 512)
            return fail_with(out, "Wrong size terrain texture!",
                             "Texture must be at most 512 texels high, and 256, 512, or 1024 texels wide!", path, "");
        bool ok = false;
        for (int m = 1; m <= 64; m *= 2) ok = ok || width == height * m;
        if (!ok)
            return fail_with(out, "Wrong size terrain texture!",
                             "Texture must be power of 2 high, and some integer multipe (including 1) of that wide. "
                             "1024 is the maximum dimension in either direction.",
                             path, "");
    }

    // the pixels begin where the file header says (past a longer header, masks or a profile)
    in.skip(long(pixels_at) - 54);
    const int row_bytes = (width * 3 + 3) / 4 * 4;
    bool pow2_scale = false;
    for (int k = 0; k <= 6; ++k) pow2_scale = pow2_scale || scale == 1.0 / (1 << k);
    const bool whole =
        !canvas && pow2_scale && width * scale == int(width * scale) && height * scale == int(height * scale);
    if (whole) {
        // A file cut short inside its pixels is refused below; what it lacks is left black, not
        // stale, all the same (a read ahead then leaves the same texels as the caller's own).
        const size_t block = size_t(row_bytes) * height;
        to.block = true;
        to.touched = std::max(block, size_t(width) * height * bytes);
        if (to.touched > to.cap) return fail_with(out, "OGL_texbmp data out of bounds!", path, "", "");
        if (row_bytes == width * 3) {
            // Rows without padding: read a few at a time into a small buffer and converted from
            // there while they are in the cache, into the same texels the whole block converted
            // in place gives (the block then leaves nothing of its own past them).
            unsigned char chunk[48 * 1024];
            const int rows = std::max(1, int(sizeof chunk) / row_bytes);
            unsigned char* d = texels;
            for (int r0 = 0; r0 < height; r0 += rows) {
                const size_t n = size_t(std::min(rows, height - r0)) * row_bytes;
                const size_t got = size_t(in.read_some(chunk, int(n)));
                memset(chunk + got, 0, n - got);
                d = bgr_to_rgb(chunk, n / 3, d, bytes);
            }
        } else {
            const size_t got = size_t(in.read_some(texels, int(block)));
            memset(texels + got, 0, block - got);
            convert_block(texels, width, height, row_bytes, bytes);
        }
        if (scale < 1) reduce_block(texels, width, height, step, bytes);
    } else {
        unsigned char row[1024 * 3 + 4];
        for (int i = 0; i < height; i += step) {
            for (int k = 0; k < step; ++k) {
                memset(row, 0, size_t(row_bytes));
                // the last group of a reduction may run past the last row: nothing is read there
                if (i + k < height) in.read(row, row_bytes);
            }
            const int dest_row = int(i * scale) + off_y;
            for (int j = 0; j < width; j += step) {
                const unsigned char* s = &row[size_t(j) * 3];
                const unsigned char px[3] = {s[2], s[1], s[0]};
                if (canvas && is_magenta(px)) continue;
                const int dest_col = int(j * scale) + off_x;
                const long long at = (static_cast<long long>(dest_row) * packed_width + dest_col) * bytes;
                if (dest_row < 0 || dest_col < 0 || at < 0 || at + bytes > static_cast<long long>(to.cap))
                    return fail_with(out, "OGL_texbmp data out of bounds!", path,
                                     "This may be a custom cockpit with an instrument too far off the edge... "
                                     "fix the panel in Corlin!",
                                     "");
                unsigned char* d = &texels[at];
                d[0] = px[0], d[1] = px[1], d[2] = px[2];
                if (bytes == 4) d[3] = 255;
                to.touched = std::max(to.touched, size_t(at) + bytes);
            }
        }
    }

    if (in.fail())
        return fail_with(out, "Bitmap ends inside its pixels!",
                         "The file is shorter than its picture: it may have been cut off.", "", path);

    out->dx = int(width * scale);
    out->dy = int(height * scale);
    out->packed_width = packed_width;
    if (out->dx < 1 || out->dx > 1024 || out->dy < 1 || out->dy > 1024)
        return fail_with(out, SIZE_LINE1, "I cannot do this!", BMP_SIZE_LINE3, path);
    texel_passes(texels, index, filter_type, type, out->dx, out->dy, bytes, packed_width);
    return 1;
}

int bmp_read_core(xstream& in, int type, int index, int filter_type, const char* path, int max_tex_size,
                  BmpResult* out) {
    CoreTarget to{scratch_array, SCRATCH, mnw.tres};
    return bmp_read_core(in, type, index, filter_type, path, max_tex_size, to, out);
}
