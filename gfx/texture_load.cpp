// Texture loading (see texture_load.h).
#include "gfx/texture_load.h"
#include "gfx/bmp_reader.h"

#include <GL/gl.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "util/alert.h"
#include "gfx/display_state.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"
#include "util/helper_threads.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

int32_t le32(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

int max_texture_size() {
    static GLint size = 0;
    if (size <= 0) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        if (size <= 0) size = 1024;
    }
    return size;
}

bool ends_bmp(const char* p) { return ends_with_nocase(p, ".bmp"); }

void fatal(const char* l1, const char* l2, const char* l3, const char* l4) {
    util_alert(0, l1, l2, l3, l4, ALERT_FATAL);
}

}  // namespace

// ---- loader ---------------------------------------------------------------------------------------

namespace {

void filter_texels(unsigned char* texels, std::vector<int>& sums, int index, int filter_type, int w, int h, int bytes,
                   int full_width);
void mip_step(unsigned char* array, int bytes, bool average, int dx, int dy, int ndx, int ndy);
bool power_of_two(int n);
void load_level(const char* path, int index, int reduction, int rgb_type, int dx, int dy, GLenum format,
                const unsigned char* array);

// The full file path of a bitmap named as the loaders name it.
void full_path(const char* hard_path, char* path) {
    const size_t app_len = strlen(app_path);
    if (strncmp(hard_path, app_path, app_len) != 0) C_plus_C(bmp_path, hard_path, path);
    else C_to_C(hard_path, path);
    if (!ends_bmp(path)) app_C(path, ".BMP");
}

// ---- reading ahead ----
// A read asked for ahead: what it was asked with (the texture level setting and the driver's
// largest size as they stood then), and, once a worker has done it, its outcome and texels.  The
// list is the main thread's; a worker touches only the outcome of the read it does.
struct Ahead {
    int type = 0, index = 0, filter_type = 0, max_size = 0, tres = 0;
    int unpack = 4;       // the driver's unpack alignment when it was asked for
    bool filter = false;  // the transparent-edge filter of level 0 too (a texture's read)
    std::string path;
    util_task* task = nullptr;
    int found = 0;  // 1 read, 0 not opened or not read ahead (the caller reads it), -1 a bad file
    BmpResult res;
    std::unique_ptr<unsigned char[]> texels;  // not cleared first: the read writes what is kept
    size_t touched = 0;
    // An RGB texture's levels (the first alone without mipmaps), each kept for its upload; texels
    // then holds what the mipmaps leave in scratch_array.  (Handed to the driver 4 bytes a texel,
    // as it keeps them, the uploads were plain copies, but the rasteriser then filters them
    // otherwise: the pictures differed in the last bit here and there.)
    std::vector<std::unique_ptr<unsigned char[]>> levels;
    // The same levels, each as the driver unpacks it under that alignment, 4 bytes a texel (the
    // layout the driver keeps an RGB texture in: the upload is then a plain copy).
    std::vector<std::unique_ptr<unsigned char[]>> wide;
};

// A level as the driver reads it from `rgb` (rows padded to the unpack alignment), 4 bytes a
// texel, the fourth unused.
std::unique_ptr<unsigned char[]> widen(const unsigned char* rgb, int dx, int dy, int unpack) {
    const size_t row = (size_t(dx) * 3 + unpack - 1) / unpack * unpack;
    std::unique_ptr<unsigned char[]> out(new unsigned char[size_t(dx) * dy * 4]);
    unsigned char* d = out.get();
    for (int r = 0; r < dy; ++r) {
        const unsigned char* p = rgb + r * row;
        for (int c = 0; c < dx; ++c, p += 3, d += 4) d[0] = p[0], d[1] = p[1], d[2] = p[2], d[3] = 255;
    }
    return out;
}

// What the upload of a dx x dy level reads where OGL_mini_me makes it in place: the level and,
// past it, the bytes of the levels before (with an unpack alignment above 1 the driver reads
// padded rows, up to 7 bytes a row beyond the level's own).
std::unique_ptr<unsigned char[]> copy_level(const unsigned char* texels, size_t touched, int dx, int dy) {
    const size_t n = size_t(dy) * (size_t(dx) * 3 + 7), kept = std::min(n, touched);
    std::unique_ptr<unsigned char[]> out(new unsigned char[n]);
    memcpy(out.get(), texels, kept);
    memset(out.get() + kept, 0, n - kept);
    return out;
}

// For an RGB texture of a size the uploads take: its levels as OGL_texbmp and OGL_mini_me make
// them (averaged, an RGB texture draws nothing).
void prepare_levels(Ahead& a) {
    int dx = a.res.dx, dy = a.res.dy;
    if (a.res.bytes != 3 || !power_of_two(dx) || !power_of_two(dy) || dx > 1024 || dy > 1024 || a.index < 0 ||
        a.index >= VRAM_IDS || a.res.packed_width != dx)
        return;
    unsigned char* texels = a.texels.get();
    const bool widened = a.unpack == 1 || a.unpack == 2 || a.unpack == 4 || a.unpack == 8;
    a.levels.push_back(copy_level(texels, a.touched, dx, dy));
    if (widened) a.wide.push_back(widen(a.levels.back().get(), dx, dy, a.unpack));
    if (a.filter_type != BMP_FILTER_MIPMAPPED) {
        a.levels.clear();  // one level: else uploaded from scratch_array as it is
        return;
    }
    while (dx > 1 || dy > 1) {
        const int ndx = std::max(1, dx / 2), ndy = std::max(1, dy / 2);
        mip_step(texels, 3, true, dx, dy, ndx, ndy);
        dx = ndx, dy = ndy;
        a.levels.push_back(copy_level(texels, a.touched, dx, dy));
        if (widened) a.wide.push_back(widen(a.levels.back().get(), dx, dy, a.unpack));
    }
}
std::vector<std::unique_ptr<Ahead>> ahead;  // in the order asked

// The worker's read: the same as the caller's own, into texels of the job's own.  Only reads in
// one block are kept (the row path writes scattered texels, which would leave scratch_array
// other than a read of the caller's own leaves it).
void read_ahead(Ahead& a) {
    FILE* f = plat_fopen(a.path.c_str(), "rb");
    if (!f) return;
    unsigned char h[54];
    const size_t n = fread(h, 1, sizeof h, f);
    rewind(f);
    int w = 1, ht = 1;
    if (n == sizeof h) w = intlim(le32(h + 18), 1, 1024), ht = intlim(le32(h + 22), 1, 1024);
    const size_t bytes = bmp_filter_alpha(a.filter_type) ? 4 : 3;
    const size_t cap = std::max(size_t((w * 3 + 3) / 4 * 4) * ht, size_t(w) * ht * bytes);
    a.texels.reset(new unsigned char[cap]);
    xstream in;
    in.adopt(f);
    CoreTarget to{a.texels.get(), cap, a.tres};
    const int ok = bmp_read_core(in, a.type, a.index, a.filter_type, a.path.c_str(), a.max_size, to, &a.res);
    if (ok && !to.block) return;
    a.found = ok ? 1 : -1;
    a.touched = to.touched;
    if (ok && a.filter) {
        std::vector<int> sums;
        filter_texels(a.texels.get(), sums, a.index, a.filter_type, a.res.dx, a.res.dy, a.res.bytes,
                      a.res.packed_width);
        prepare_levels(a);
    }
}

// The read asked for ahead with these values, done (here, when no worker has begun it) or waited
// for; null when there is none.
Ahead* take_ahead(int type, int index, int filter_type, const char* path, int max_size, bool filter) {
    for (auto& p : ahead) {
        Ahead& a = *p;
        if (!a.task || a.type != type || a.index != index || a.filter_type != filter_type || a.max_size != max_size ||
            a.tres != mnw.tres || a.filter != filter || a.path != path)
            continue;
        util_task_wait(a.task);
        a.task = nullptr;
        return &a;
    }
    return nullptr;
}

// The stand-in of a missing texture: a grey checkerboard of 16 x 16 texels.
void stand_in(int filter_type, BmpResult* res) {
    const int bytes = bmp_filter_alpha(filter_type) ? 4 : 3;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            unsigned char* p = &scratch_array[(size_t(i) * 16 + j) * bytes];
            p[0] = p[1] = p[2] = ((i + j) % 2 == 0) ? 100 : 200;
            if (bytes == 4) p[3] = 255;
        }
    res->dx = res->dy = res->packed_width = 16;
    res->bytes = bytes;
}

// A bad file's report: the fatal alert, or (with a fault to fill) its lines kept there and the
// stand-in read.  The value texbmp_read returns for it.
int bad_file(const char* path, const BmpResult& bad, int filter_type, BmpResult* res, BmpFault* fault) {
    if (!fault) {
        fatal(bad.line[0], bad.line[1], bad.line[2], bad.line[3]);
        return -1;
    }
    snprintf(fault->path, sizeof fault->path, "%s", path);
    for (int k = 0; k < 4; ++k) snprintf(fault->line[k], sizeof fault->line[k], "%s", bad.line[k]);
    stand_in(filter_type, res);
    return 0;
}

// Everything of OGL_texbmp before the upload: the path, the splash line, the reading into
// scratch_array (or the checkerboard of a missing texture).  Returns -1 after a fatal report,
// else whether the file opened; *res the texels' size and layout, path the full file path.
// *filtered: the transparent-edge filter was passed over them already (filter: it is wanted).
// *levels, *wide: an RGB texture's levels made ready for the upload (see Ahead), when they were,
// and the alignment they were widened for.  fault: a bad file is reported there instead, and
// the stand-in read (0 is returned).
int texbmp_read(int type, int index, int filter_type, const char* hard_path, int show, int max_size, BmpResult* res,
                char* path, bool filter = false, bool* filtered = nullptr,
                std::vector<std::unique_ptr<unsigned char[]>>* levels = nullptr,
                std::vector<std::unique_ptr<unsigned char[]>>* wide = nullptr, int* unpack = nullptr,
                BmpFault* fault = nullptr) {
    if (fault) fault->path[0] = fault->line[0][0] = fault->line[1][0] = fault->line[2][0] = fault->line[3][0] = 0;
    const size_t app_len = strlen(app_path);
    full_path(hard_path, path);

    if (type == BMP_TO_TEXTURE && show) {
        char msg[500];
        const char* name = strncmp(hard_path, app_path, app_len) == 0 ? hard_path + app_len : hard_path;
        C_plus_C("Loading bitmap ", name, msg);
        app_C(msg, ".");
        util_progress(msg);
    }
    if (!bmp_filter_ok(filter_type)) {
        fatal("Bad filter type!", "", "", hard_path);
        return -1;
    }
    if (Ahead* a = type == BMP_TO_TEXTURE ? take_ahead(type, index, filter_type, path, max_size, filter) : nullptr) {
        if (a->found != 0) {
            memcpy(scratch_array, a->texels.get(), a->touched);
            a->texels.reset();
            if (a->found < 0) return bad_file(path, a->res, filter_type, res, fault);
            *res = a->res;
            if (filtered) *filtered = a->filter;
            if (levels) *levels = std::move(a->levels);
            if (wide) *wide = std::move(a->wide), *unpack = a->unpack;
            return 1;
        }
    }

    xstream in;
    in.open(path);
    if (!in.is_open()) {
        if (type == BMP_TO_CANVAS) {
            fatal("Can't open bitmap!", path, "", "");
            return -1;
        }
        if (fault && in.found() != PLAT_FILE_MISSING) {
            // There, but not to be read: a FIFO, a device or a folder in its place, or a file its
            // permissions keep closed.
            BmpResult bad;
            bad.line[0] = "Can't open bitmap!";
            bad.line[1] = in.found() == PLAT_FILE_REGULAR ? "The file cannot be read."
                                                          : "It is not a regular file (a FIFO, a device or a folder).";
            return bad_file(path, bad, filter_type, res, fault);
        }
        stand_in(filter_type, res);  // a missing texture
        return 0;
    }
    if (!bmp_read_core(in, type, index, filter_type, path, max_size, res)) {
        const BmpResult bad = *res;
        return bad_file(path, bad, filter_type, res, fault);
    }
    return 1;
}

}  // namespace

int OGL_texbmp(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy) {
    char path[500];
    BmpResult res;
    bool filtered = false;
    std::vector<std::unique_ptr<unsigned char[]>> levels, wide;
    int widened_for = 0;
    const int found = texbmp_read(type, index, filter_type, hard_path, 1, max_texture_size(), &res, path, true,
                                  &filtered, &levels, &wide, &widened_for);
    if (found < 0) return 0;
    *dx = res.dx;
    *dy = res.dy;
    if (type == BMP_TO_CANVAS) return 1;

    const int format = res.bytes == 4 ? GL_RGBA : GL_RGB;
    const bool mipmaps = filter_type == BMP_FILTER_MIPMAPPED || filter_type == BMP_FILTER_KEYED_MIPMAPPED ||
                         filter_type == BMP_FILTER_BRIGHTNESS_MIPMAPPED;
    GLint unpack = 0;
    if (!wide.empty()) glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    if (!wide.empty() && unpack == widened_for) {
        // read ahead with its levels made and widened for this alignment: the same uploads
        int w = *dx, h = *dy;
        for (size_t k = 0; k < wide.size(); ++k) {
            load_level(path, index, int(k), GL_RGB, w, h, GL_RGBA, wide[k].get());
            if (k > 0) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }
            w = std::max(1, w / 2), h = std::max(1, h / 2);
        }
    } else if (!levels.empty()) {
        // read ahead with its mipmaps made: the same uploads
        int w = *dx, h = *dy;
        for (size_t k = 0; k < levels.size(); ++k) {
            OGL_load_tex(path, index, int(k), GL_RGB, w, h, levels[k].get());
            if (k > 0) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }
            w = std::max(1, w / 2), h = std::max(1, h / 2);
        }
    } else {
        if (!filtered) OGL_filter_tex(index, filter_type, dx, dy, res.bytes, res.packed_width);
        OGL_load_tex(path, index, 0, format, *dx, *dy, scratch_array);
        if (mipmaps) OGL_mini_me(path, index, filter_type, format, *dx, *dy, scratch_array);
    }
    if (!mipmaps) {
        GLint f = index == TEX_INTERFACE_ATLAS ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    }
    return found;
}

namespace {

int read_texels(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy, int show) {
    char path[500];
    BmpResult res;
    const int found = texbmp_read(type, index, filter_type, hard_path, show, 1024, &res, path);
    if (found < 0) return 0;
    *dx = res.dx;
    *dy = res.dy;
    return type == BMP_TO_CANVAS ? 1 : found;
}

}  // namespace

void bmp_read_ahead(int index, int filter_type, const char* hard_path, bool texture) {
    if (!bmp_filter_ok(filter_type)) return;  // the read itself reports it
    auto a = std::make_unique<Ahead>();
    a->type = BMP_TO_TEXTURE, a->index = index, a->filter_type = filter_type, a->filter = texture;
    a->max_size = texture ? max_texture_size() : 1024;
    a->tres = mnw.tres;
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    a->unpack = unpack;
    char path[500];
    full_path(hard_path, path);
    a->path = path;
    Ahead* job = a.get();
    ahead.push_back(std::move(a));
    job->task = util_task_start([job] { read_ahead(*job); });
}

void bmp_read_ahead_end() {
    for (auto& a : ahead) util_task_drop(a->task);
    ahead.clear();
}

int BMP_read_texels(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy) {
    return read_texels(type, index, filter_type, hard_path, dx, dy, 0);
}

int BMP_read_texels_shown(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy) {
    return read_texels(type, index, filter_type, hard_path, dx, dy, 1);
}

int BMP_read_texels_or_stand_in(int index, int filter_type, const char* hard_path, int* dx, int* dy, BmpFault* fault) {
    char path[500];
    BmpResult res;
    int found = texbmp_read(BMP_TO_TEXTURE, index, filter_type, hard_path, 1, 1024, &res, path, false, nullptr, nullptr,
                            nullptr, nullptr, fault);
    if (found < 0) return 0;
    if (found == 1 && (!power_of_two(res.dx) || !power_of_two(res.dy))) {
        // Read well, but no texture can be made of it: the uploader takes sides of powers of two only.
        BmpResult bad;
        char sides[200];
        snprintf(sides, sizeof sides, "Its sides are %d x %d texels; each must be a power of two (such as 256 or 512).",
                 res.dx, res.dy);
        bad.line[0] = "OGL_load_tex: Trying to read a texture that is not a power of 2!";
        bad.line[1] = sides;
        found = bad_file(path, bad, filter_type, &res, fault);
        if (found < 0) return 0;
    }
    *dx = res.dx;
    *dy = res.dy;
    return found;
}

namespace {

bool power_of_two(int n) {
    int i = n;
    double f = n;
    while (i >= 2) {
        i /= 2;
        f /= 2.0;
    }
    double d = f - i;
    return d <= 0.0001 && d >= -0.0001;
}

// The range checks shared by the uploader and the mipmap builder; 0 after a fatal alert.
int check_size_and_index(const char* who, const char* path, int index, int dx, int dy) {
    char l1[200];
    if (dx < 1 || dx > 1024 || dy < 1 || dy > 1024) {
        snprintf(l1, sizeof l1, "%s: Trying to create a texture either less than 1 or greater than 1024 in dimension!",
                 who);
        fatal(l1, "I cannot do this!", BMP_SIZE_LINE3, path);
        return 0;
    }
    if (index < 0) {
        snprintf(l1, sizeof l1, "%s: Trying to bind too low  a texture index!", who);
        fatal(l1, path, "", "");
        return 0;
    }
    if (index >= VRAM_IDS) {
        snprintf(l1, sizeof l1, "%s: Trying to bind too high a texture index!", who);
        fatal(l1, path, "", "");
        return 0;
    }
    return 1;
}

int bytes_of(int rgb_type) { return rgb_type == GL_ALPHA ? 1 : rgb_type == GL_RGB ? 3 : rgb_type == GL_RGBA ? 4 : 0; }

}  // namespace

namespace {

// OGL_load_tex with the texels' own layout: `format` GL_RGBA holds RGB texels 4 bytes apart,
// the fourth unused.
void load_level(const char* path, int index, int reduction, int rgb_type, int dx, int dy, GLenum format,
                const unsigned char* array) {
    if (!power_of_two(dx) || !power_of_two(dy)) {
        fatal("OGL_load_tex: Trying to read a texture that is not a power of 2!", path, "", "");
        return;
    }
    if (!check_size_and_index("OGL_load_tex", path, index, dx, dy)) return;
    const int amount = dx * dy * bytes_of(rgb_type);
    if (reduction == 0) {
        ram.vram[index] = amount;
        // the id now names a new image: whatever the bind cache remembers of it is stale
        OGL_bindtex_forget(index);
    } else {
        ram.vram[index] += amount;
    }
    OGL_bindtex(index, 1);
    glTexImage2D(GL_TEXTURE_2D, reduction, rgb_type, dx, dy, 0, format, GL_UNSIGNED_BYTE, array);
    const bool repeat = index < TEX_LAND + LAND_TEX_SLOTS || index == TEX_CIRRUS || index == TEX_SNOW ||
                        (index >= TEX_SEA_FIRST && index <= TEX_SEA_LAST) || index == TEX_STATIC ||
                        (index >= OBJTEX_BASE && index <= TEX_OBJECT_LAST);
    const GLint wrap = repeat ? GL_REPEAT : (tex_clamp_avail ? GL_CLAMP_TO_EDGE : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

void OGL_load_tex(const char* path, int index, int reduction, int rgb_type, int dx, int dy, unsigned char* array) {
    load_level(path, index, reduction, rgb_type, dx, dy, GLenum(rgb_type), array);
}

namespace {

void filter_texels(unsigned char* texels, std::vector<int>& sums, int index, int filter_type, int w, int h, int bytes,
                   int full_width) {
    if (!bmp_filter_alpha(filter_type) || !bmp_filter_ok(filter_type) || index == TEX_DOUBLE_BYTE_FONT || bytes != 4)
        return;
    if (w < 1 || h < 1) return;
    // Every clear texel takes the mean colour of the opaque ones among its eight neighbours and
    // itself.  Only clear texels change, and only their colour, so the sums can be taken from the
    // texels as they were: per row, each column's count and colour sums over the three rows round
    // it, then three columns of them for each clear texel.
    sums.assign(size_t(w) * 4, 0);
    int* cn = sums.data();
    int* c0 = cn + w;
    int* c1 = c0 + w;
    int* c2 = c1 + w;
    auto texel = [&](int r, int c) { return &texels[(size_t(r) * full_width + c) * 4]; };
    for (int r = 0; r < h; ++r) {
        bool clear = false;
        for (int c = 0; c < w && !clear; ++c) clear = texel(r, c)[3] == 0;
        if (!clear) continue;
        const int r_lo = std::max(0, r - 1), r_hi = std::min(h - 1, r + 1);
        for (int c = 0; c < w; ++c) {
            int n = 0, s0 = 0, s1 = 0, s2 = 0;
            for (int rr = r_lo; rr <= r_hi; ++rr) {
                const unsigned char* q = texel(rr, c);
                if (q[3] == 0) continue;
                ++n, s0 += q[0], s1 += q[1], s2 += q[2];
            }
            cn[c] = n, c0[c] = s0, c1[c] = s1, c2[c] = s2;
        }
        for (int c = 0; c < w; ++c) {
            unsigned char* p = texel(r, c);
            if (p[3] != 0) continue;
            const int c_lo = std::max(0, c - 1), c_hi = std::min(w - 1, c + 1);
            int n = 0, sum[3] = {0, 0, 0};
            for (int cc = c_lo; cc <= c_hi; ++cc) n += cn[cc], sum[0] += c0[cc], sum[1] += c1[cc], sum[2] += c2[cc];
            if (n)
                p[0] = (unsigned char)(sum[0] / n), p[1] = (unsigned char)(sum[1] / n),
                p[2] = (unsigned char)(sum[2] / n);
        }
    }
}

}  // namespace

void OGL_filter_tex(int index, int filter_type, const int* dx, const int* dy, int bytes, int full_width) {
    static std::vector<int> sums;
    filter_texels(scratch_array, sums, index, filter_type, *dx, *dy, bytes, full_width);
}

namespace {

// One mipmap step in place for texels of B bytes: texel (i, j) of the ndx x ndy result becomes
// the mean of the 2 x 2 block at (2i, 2j) of the rows dx texels wide.  Each result texel lies at
// or before the block it comes from, so the block is read whole before the texel is written.
template <int B>
void halve_block(unsigned char* array, int dx, int ndx, int ndy) {
    const size_t row = size_t(dx) * B;
    for (int i = 0; i < ndy; ++i) {
        const unsigned char* a = &array[2 * size_t(i) * row];
        const unsigned char* b = a + row;
        unsigned char* out = &array[size_t(i) * ndx * B];
        for (int j = 0; j < ndx; ++j, a += 2 * B, b += 2 * B, out += B) {
            unsigned char texel[B];
            for (int k = 0; k < B; ++k) texel[k] = (unsigned char)((a[k] + a[B + k] + b[k] + b[B + k]) >> 2);
            for (int k = 0; k < B; ++k) out[k] = texel[k];
        }
    }
}

}  // namespace

namespace {

// One mipmap level from the one before, in place: the dx x dy texels of `bytes` bytes become
// ndx x ndy.  Not averaged, each texel is one of its four sources, chosen by a draw of the
// drawing's own stream (never the battle's).
void mip_step(unsigned char* array, int bytes, bool average, int dx, int dy, int ndx, int ndy) {
    if (average && dx >= 2 && dy >= 2) {
        // the common case, each texel the mean of a whole 2 x 2 block (the sum of four bytes
        // times a quarter, cut to a whole number, is the sum shifted right by two)
        if (bytes == 4) halve_block<4>(array, dx, ndx, ndy);
        else if (bytes == 3) halve_block<3>(array, dx, ndx, ndy);
        else halve_block<1>(array, dx, ndx, ndy);
    } else {
        for (int i = 0; i < ndy; ++i) {
            const int r0 = std::min(2 * i, dy - 1), r1 = std::min(2 * i + 1, dy - 1);
            for (int j = 0; j < ndx; ++j) {
                const int c0 = std::min(2 * j, dx - 1), c1 = std::min(2 * j + 1, dx - 1);
                // texel (row, column): (2i, 2j), (2i, 2j + 1), (2i + 1, 2j), (2i + 1, 2j + 1)
                const unsigned char* src[4] = {
                    &array[(size_t(r0) * dx + c0) * bytes], &array[(size_t(r0) * dx + c1) * bytes],
                    &array[(size_t(r1) * dx + c0) * bytes], &array[(size_t(r1) * dx + c1) * bytes]};
                unsigned char texel[4];
                if (average) {
                    for (int k = 0; k < bytes; ++k)
                        texel[k] = (unsigned char)(float(src[0][k] + src[1][k] + src[2][k] + src[3][k]) * 0.25f);
                } else {
                    memcpy(texel, src[look_intrand(0, 3)], size_t(bytes));
                }
                memcpy(&array[(size_t(i) * ndx + j) * bytes], texel, size_t(bytes));
            }
        }
    }
}

}  // namespace

void OGL_mini_me(const char* path, int index, int filter_type, int rgb_type, int dx, int dy, unsigned char* array) {
    if (!check_size_and_index("OGL_mini_me", path, index, dx, dy)) return;
    const int bytes = bytes_of(rgb_type);
    if (bytes == 0) return;
    // the land's textures (the ids below the elevation's) and the masks are averaged
    const bool average = bytes != 4 || index < TEX_ELEVATION || index >= TEX_MASK_FIRST;
    int level = 0;
    while (dx > 1 || dy > 1) {
        ++level;
        const int ndx = std::max(1, dx / 2), ndy = std::max(1, dy / 2);
        mip_step(array, bytes, average, dx, dy, ndx, ndy);
        dx = ndx, dy = ndy;
        OGL_filter_tex(index, filter_type, &dx, &dy, bytes, dx);
        OGL_load_tex(path, index, level, rgb_type, dx, dy, array);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}
