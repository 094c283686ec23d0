// The BMP reader and texture loader over good and bad files, our own and ImageMagick's.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gfx_fixture.h"
#include "util/random.h"
#include "support/temp_dir.h"

using namespace gfxtest;

namespace {

struct Alerts {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void hook(int, const char* l1, const char*, const char*, const char*, int type) {
        lines().push_back(std::string(l1) + (type == 16 ? "" : " (not fatal)"));
    }
    Alerts() {
        lines().clear();
        util_alert_hook = hook;
    }
    ~Alerts() { util_alert_hook = nullptr; }
};

using Pixel = std::function<void(int x, int y, uint8_t rgb[3])>;

// A BMP file in memory with every header field under the test's control.  `info`: the size of the
// information header (12 writes the old layout of 16-bit sizes); `gap`: bytes between the headers
// and the pixels.  What lies past the 40 bytes read and in the gap is 0xEE, never a texel.
std::vector<uint8_t> make_bmp(int32_t w, int32_t h, const Pixel& pixel, int bits = 24, int compression = 0,
                              const char* sig = "BM", int info = 40, int gap = 0) {
    int aw = w > 0 ? w : 0, ah = h > 0 ? h : 0;
    int row = (aw * 3 + 3) / 4 * 4;
    const int at = 14 + info + gap;
    std::vector<uint8_t> f(size_t(at) + size_t(row) * ah, 0);
    auto put32 = [&](int pos, int32_t v) {
        for (int k = 0; k < 4; ++k) f[pos + k] = uint8_t(uint32_t(v) >> (8 * k));
    };
    f[0] = uint8_t(sig[0]), f[1] = uint8_t(sig[1]);
    put32(2, int32_t(f.size()));
    put32(10, at);
    put32(14, info);
    if (info == 12) {
        f[18] = uint8_t(w), f[19] = uint8_t(w >> 8), f[20] = uint8_t(h), f[21] = uint8_t(h >> 8);
        f[22] = 1, f[24] = uint8_t(bits);
    } else {
        put32(18, w);
        put32(22, h);
        f[26] = 1;
        f[28] = uint8_t(bits);
        put32(30, compression);
    }
    for (int k = 54; k < at; ++k) f[k] = 0xEE;
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
            uint8_t rgb[3];
            pixel(x, y, rgb);
            uint8_t* p = &f[at + size_t(y) * row + x * 3];
            p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
        }
    return f;
}

// The same file with its pixel offset (the file header's bytes 10 to 13) set to `at`.
std::vector<uint8_t> with_pixels_at(std::vector<uint8_t> f, int32_t at) {
    for (int k = 0; k < 4; ++k) f[10 + k] = uint8_t(uint32_t(at) >> (8 * k));
    return f;
}

void pattern(int x, int y, uint8_t rgb[3]) {
    rgb[0] = uint8_t(x * 7), rgb[1] = uint8_t(y * 5), rgb[2] = uint8_t(x + y);
}

struct TempDir {
    std::string path;
    TempDir() : path(make_temp_dir("bmp")) {}
    ~TempDir() { remove_temp_dir(path); }
    std::string write(const std::string& name, const std::vector<uint8_t>& data, size_t keep = size_t(-1)) const {
        FILE* f = fopen((path + name).c_str(), "wb");
        if (!data.empty()) fwrite(data.data(), 1, std::min(keep, data.size()), f);
        fclose(f);
        return path + name;
    }
};

// How a file is read: the loader's mode, the id (or canvas texel) and the filter.
struct Read {
    int type, index, filter;
};

// Loads a file the way the game does; returns the first alert line ("" when none).
std::string load(const std::string& file, int type, int index, int filter, int* dx, int* dy, int* ret = nullptr) {
    Alerts a;
    *dx = *dy = -1;
    int r = OGL_texbmp(type, index, filter, file.c_str(), dx, dy);
    if (ret) *ret = r;
    return Alerts::lines().empty() ? "" : Alerts::lines()[0];
}

std::string imagemagick() {
    for (const char* p : {"/usr/bin/convert", "/usr/bin/convert-im6.q16"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

class BmpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        open_screen();
        // full paths under the program folder are taken as they are
        C_to_C(dir.path.c_str(), app_path);
    }
    void TearDown() override {
        mnw.tres = 5;
        open_screen();
    }
    TempDir dir;
};

const char* const SIZE_LINE =
    "OGL_mini_me: Trying to create a texture either less than 1 or greater than 1024 in dimension!";

}  // namespace

TEST_F(BmpFiles, GoodAndBadFiles) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        size_t keep;
        Read how;
        const char* alert;
        int dx, dy;
    };
    const size_t all = size_t(-1);
    // how most cases are read: as a plain texture of the test's own, or onto the canvas's corner
    const Read texture = {BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN}, canvas = {BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN};
    const Read land = {BMP_TO_TEXTURE, TEX_LAND + 5, BMP_FILTER_PLAIN};
    const Case cases[] = {
        {"good", make_bmp(4, 4, pattern), all, texture, "", 4, 4},
        {"good_canvas", make_bmp(5, 3, pattern), all, canvas, "", 5, 3},
        {"signature", make_bmp(4, 4, pattern, 24, 0, "BX"), all, texture,
         "Trying to read a texture bitmap that is not a bitmap", -1, -1},
        {"wide", make_bmp(1025, 1, pattern), all, texture, "Bitmap too wide! (max is 1024)", -1, -1},
        {"tall", make_bmp(1, 1025, pattern), all, texture, "Bitmap too tall! (max is 1024)", -1, -1},
        {"depth8", make_bmp(4, 4, pattern, 8), all, texture, "Wrong bitmap color depth for texture!", -1, -1},
        {"depth32", make_bmp(4, 4, pattern, 32), all, texture, "Wrong bitmap color depth for texture!", -1, -1},
        {"rle", make_bmp(4, 4, pattern, 24, 1), all, texture, "Bitmap is compressed!", -1, -1},
        {"zero_width", make_bmp(0, 4, pattern), all, texture, SIZE_LINE, -1, -1},
        {"zero_height_canvas", make_bmp(4, 0, pattern), all, canvas, SIZE_LINE, -1, -1},
        {"negative_height", make_bmp(4, -4, pattern), all, texture, SIZE_LINE, -1, -1},
        {"most_negative", make_bmp(INT32_MIN, INT32_MIN, pattern), all, texture, SIZE_LINE, -1, -1},
        {"short_header", make_bmp(4, 4, pattern), 40, texture, "File-scanning error!", -1, -1},
        {"empty", {}, 0, texture, "Trying to read a texture bitmap that is not a bitmap", -1, -1},
        {"short_pixels", make_bmp(4, 4, pattern), 54 + 20, texture, "Bitmap ends inside its pixels!", -1, -1},
        {"short_rows", make_bmp(6, 5, pattern), 54 + 30, canvas, "Bitmap ends inside its pixels!", -1, -1},
        {"short_last_row", make_bmp(6, 5, pattern), 54 + 5 * 20 - 1, texture, "Bitmap ends inside its pixels!", -1, -1},
        {"header_108", make_bmp(4, 4, pattern, 24, 0, "BM", 108), all, texture, "", 4, 4},
        {"header_124_gap", make_bmp(6, 5, pattern, 24, 0, "BM", 124, 7), all, canvas, "", 6, 5},
        {"header_12", make_bmp(4, 4, pattern, 24, 0, "BM", 12), all, texture, "Bitmap has the old 12-byte header!", -1,
         -1},
        {"header_16", make_bmp(4, 4, pattern, 24, 0, "BM", 16), all, texture, "Bitmap header is too short!", -1, -1},
        {"pixels_in_header", with_pixels_at(make_bmp(4, 4, pattern), 40), all, texture,
         "Bitmap pixels start inside its header!", -1, -1},
        // the offset that fits the common 40-byte header lies inside a longer one
        {"pixels_in_header_124", with_pixels_at(make_bmp(4, 4, pattern, 24, 0, "BM", 124), 54), all, texture,
         "Bitmap pixels start inside its header!", -1, -1},
        {"pixels_in_header_108", with_pixels_at(make_bmp(4, 4, pattern, 24, 0, "BM", 108), 14 + 107), all, canvas,
         "Bitmap pixels start inside its header!", -1, -1},
        {"pixels_right_after_124", with_pixels_at(make_bmp(4, 4, pattern, 24, 0, "BM", 124), 14 + 124), all, texture,
         "", 4, 4},
        {"pixels_past_end", with_pixels_at(make_bmp(4, 4, pattern), 1 << 30), all, texture,
         "Bitmap ends inside its pixels!", -1, -1},
        {"terrain_ok", make_bmp(512, 256, pattern), all, land, "", 512, 256},
        {"terrain_tall", make_bmp(256, 512, pattern), all, land, "Wrong size terrain texture!", -1, -1},
        {"terrain_ratio", make_bmp(768, 256, pattern), all, land, "Wrong size terrain texture!", -1, -1},
        {"not_pow2", make_bmp(6, 4, pattern), all, texture,
         "OGL_load_tex: Trying to read a texture that is not a power of 2!", 6, 4},
        {"bad_filter",
         make_bmp(4, 4, pattern),
         all,
         {BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN + 1},
         "Bad filter type!",
         -1,
         -1},
        {"canvas_edge", make_bmp(4, 4, pattern), all, {BMP_TO_CANVAS, 1020 * 10000 + 1020, BMP_FILTER_PLAIN}, "", 4, 4},
        {"canvas_outside",
         make_bmp(4, 4, pattern),
         all,
         {BMP_TO_CANVAS, 1023 * 10000 + 1023, BMP_FILTER_PLAIN},
         "OGL_texbmp data out of bounds!",
         -1,
         -1},
    };
    for (const auto& c : cases) {
        std::string file = dir.write(std::string(c.name) + ".BMP", c.data, c.keep);
        int dx, dy;
        std::string alert = load(file, c.how.type, c.how.index, c.how.filter, &dx, &dy);
        EXPECT_EQ(alert, c.alert) << c.name;
        EXPECT_EQ(dx, c.dx) << c.name;
        EXPECT_EQ(dy, c.dy) << c.name;
    }
}

TEST_F(BmpFiles, PixelsArriveInOrderAndACutFileIsRefused) {
    const char* const cut = "Bitmap ends inside its pixels!";
    auto data = make_bmp(6, 5, pattern);
    std::string file = dir.write("p.bmp", data, 54 + 20 * 2 + 5);  // rows of 20 bytes: two and a bit
    int dx, dy;
    EXPECT_EQ(load(file, BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), cut);
    // what arrived is in place, and nothing stale stands where the rest is missing
    auto canvas = [](int x, int y) { return &scratch_array[4 * (1024 * y + x)]; };
    for (int x = 0; x < 6; ++x) {
        uint8_t want[3];
        pattern(x, 1, want);
        EXPECT_EQ(std::vector<int>(canvas(x, 1), canvas(x, 1) + 4), (std::vector<int>{want[0], want[1], want[2], 255}));
        EXPECT_EQ(std::vector<int>(canvas(x, 3), canvas(x, 3) + 3), (std::vector<int>{0, 0, 0})) << x;
    }
    // texture mode: packed RGB rows at the image's width
    data = make_bmp(4, 2, pattern);
    file = dir.write("t.bmp", data, 54 + 12);  // the second row is missing
    EXPECT_EQ(load(file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN, &dx, &dy), cut);
    for (int x = 0; x < 4; ++x) {
        uint8_t want[3];
        pattern(x, 0, want);
        EXPECT_EQ(std::vector<int>(scratch_array + 3 * x, scratch_array + 3 * x + 3),
                  (std::vector<int>(want, want + 3)));
        EXPECT_EQ(std::vector<int>(scratch_array + 12 + 3 * x, scratch_array + 12 + 3 * x + 3),
                  (std::vector<int>{0, 0, 0}));
    }
    // reduced by half: 8 x 8 in one block, 8 x 5 row by row, whose last group of two rows runs
    // past the picture's last row (not past the file)
    mnw.tres = 3;
    struct Case {
        const char* name;
        int w, h;
        size_t keep;
        const char* alert;
        int dx, dy;
    };
    const Case cases[] = {
        {"block", 8, 8, size_t(-1), "", 4, 4},
        {"block_cut", 8, 8, 54 + 7 * 24 + 23, cut, -1, -1},
        {"rows", 8, 5, size_t(-1), "", 4, 2},
        {"rows_cut", 8, 5, 54 + 4 * 24 + 23, cut, -1, -1},
    };
    for (const Case& c : cases) {
        file = dir.write(std::string(c.name) + ".bmp", make_bmp(c.w, c.h, pattern), c.keep);
        EXPECT_EQ(load(file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN, &dx, &dy), c.alert) << c.name;
        EXPECT_EQ(dx, c.dx) << c.name;
        EXPECT_EQ(dy, c.dy) << c.name;
    }
}

TEST_F(BmpFiles, ImageMagickFilesReadTexelForTexel) {
    std::string im = imagemagick();
    if (im.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    // a picture written as plain PPM, turned into a 24-bit BMP3 by ImageMagick
    const int w = 7, h = 5;  // odd width: rows padded to 24 bytes
    std::string ppm = dir.path + "src.ppm";
    FILE* f = fopen(ppm.c_str(), "wb");
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int row = h - 1; row >= 0; --row)  // PPM rows run top-down
        for (int x = 0; x < w; ++x) {
            uint8_t rgb[3];
            pattern(x * 9, row * 11, rgb);
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
    std::string bmp = dir.path + "im.bmp";
    ASSERT_EQ(std::system((im + " '" + ppm + "' -type TrueColor BMP3:'" + bmp + "'").c_str()), 0);
    memset(scratch_array, 0, 4 * 1024 * 8);
    int dx, dy;
    EXPECT_EQ(load(bmp, BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), "");
    EXPECT_EQ(dx, w);
    EXPECT_EQ(dy, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t want[3];
            pattern(x * 9, y * 11, want);
            const uint8_t* got = &scratch_array[4 * (1024 * y + x)];
            EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(want, want + 3)) << x << "," << y;
        }
    // ImageMagick's own default form (a 124-byte header, the pixels at byte 138) gives the same
    // texels as its plain one, read in rows onto the canvas and in one block as a texture; its
    // oldest form (a 12-byte header) is refused as such
    const std::string wide = dir.path + "wide.ppm";  // 8 x 4, a texture's size
    f = fopen(wide.c_str(), "wb");
    fprintf(f, "P6\n8 4\n255\n");
    for (int row = 3; row >= 0; --row)
        for (int x = 0; x < 8; ++x) {
            uint8_t rgb[3];
            pattern(x * 13, row * 17, rgb);
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
    struct Form {
        const char* prefix;
        const char* name;
    };
    const Form forms[] = {{"BMP3:", "plain.bmp"}, {"", "default.bmp"}};
    std::vector<std::vector<uint8_t>> texels[2];
    for (const Form& form : forms) {
        for (const std::string& src : {ppm, wide}) {
            const std::string out = dir.path + form.name;
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a command a form
            ASSERT_EQ(std::system((im + " '" + src + "' -type TrueColor " + form.prefix + "'" + out + "'").c_str()), 0);
            for (int mode = 0; mode < 2; ++mode) {
                memset(scratch_array, 0x5a, 4 * 1024 * 8);
                if (mode == 0) EXPECT_EQ(load(out, BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), "") << form.name;
                else if (src == wide)
                    EXPECT_EQ(load(out, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN, &dx, &dy), "") << form.name;
                else continue;
                texels[mode].emplace_back(scratch_array, scratch_array + 4 * 1024 * 8);
            }
        }
    }
    ASSERT_EQ(texels[0].size(), 4u);
    ASSERT_EQ(texels[1].size(), 2u);
    EXPECT_TRUE(texels[0][0] == texels[0][2]) << "the 7 x 5 picture on the canvas";
    EXPECT_TRUE(texels[0][1] == texels[0][3]) << "the 8 x 4 picture on the canvas";
    EXPECT_TRUE(texels[1][0] == texels[1][1]) << "the 8 x 4 picture as a texture";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t want[3];
            pattern(x * 13, y * 17, want);
            const uint8_t* got = &texels[1][1][3 * (8 * y + x)];
            EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(want, want + 3)) << x << "," << y;
        }
    {
        FILE* d = fopen((dir.path + "default.bmp").c_str(), "rb");
        uint8_t head[18] = {};
        ASSERT_EQ(fread(head, 1, sizeof head, d), sizeof head);
        fclose(d);
        EXPECT_GE(head[14], 108) << "ImageMagick's default form has a longer header";
        EXPECT_GT(head[10], 54) << "and its pixels start later";
    }
    std::string old_form = dir.path + "old.bmp";
    ASSERT_EQ(std::system((im + " '" + ppm + "' -type TrueColor BMP2:'" + old_form + "'").c_str()), 0);
    EXPECT_EQ(load(old_form, BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), "Bitmap has the old 12-byte header!");
    // ImageMagick's palette and run-length forms are refused with their messages
    std::string pal = dir.path + "pal.bmp", rle = dir.path + "rle.bmp";
    ASSERT_EQ(std::system((im + " '" + ppm + "' -colors 4 -type Palette BMP3:'" + pal + "'").c_str()), 0);
    ASSERT_EQ(std::system((im + " '" + ppm + "' -colors 4 -type Palette -compress RLE BMP3:'" + rle + "'").c_str()), 0);
    EXPECT_EQ(load(pal, BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), "Wrong bitmap color depth for texture!");
    EXPECT_EQ(load(rle, BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), "Wrong bitmap color depth for texture!");
    // a 4 x 4 texture from ImageMagick
    std::string sq = dir.path + "sq.bmp";
    ASSERT_EQ(std::system((im + " -size 4x4 xc:'rgb(10,20,30)' -type TrueColor BMP3:'" + sq + "'").c_str()), 0);
    EXPECT_EQ(load(sq, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN, &dx, &dy), "");
    EXPECT_EQ(std::vector<int>(scratch_array, scratch_array + 3), (std::vector<int>{10, 20, 30}));
}

TEST_F(BmpFiles, MissingFiles) {
    int dx, dy, ret = -1;
    EXPECT_EQ(load(dir.path + "none", BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_KEYED, &dx, &dy, &ret), "");
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(dx, 16);
    EXPECT_EQ(dy, 16);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const uint8_t* p = &scratch_array[4 * (16 * i + j)];
            int grey = (i + j) % 2 == 0 ? 100 : 200;
            EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{grey, grey, grey, 255}));
        }
    EXPECT_EQ(load(dir.path + "none", BMP_TO_CANVAS, 0, BMP_FILTER_PLAIN, &dx, &dy), "Can't open bitmap!");
    // names relative to the bitmaps folder, with ':' separators and the extension added
    C_to_C("/nowhere/", app_path);
    C_plus_C(dir.path.c_str(), "sub:", bmp_path);
    mkdir((dir.path + "sub").c_str(), 0755);
    mkdir((dir.path + "sub/t_water").c_str(), 0755);
    dir.write("sub/t_water/sea01.BMP", make_bmp(4, 4, pattern));
    EXPECT_EQ(load("t_water:sea01", BMP_TO_TEXTURE, TEX_SEA_FIRST, BMP_FILTER_MIPMAPPED, &dx, &dy, &ret), "");
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(load("t_water:sea01.BMP", BMP_TO_TEXTURE, TEX_SEA_FIRST, BMP_FILTER_MIPMAPPED, &dx, &dy, &ret), "");
    EXPECT_EQ(ret, 1);
}

TEST_F(BmpFiles, ReductionFollowsTheTextureLevel) {
    std::string big = dir.write("big.bmp", make_bmp(1024, 1024, pattern));
    std::string land = dir.write("land.bmp", make_bmp(1024, 512, pattern));
    std::string small = dir.write("small.bmp", make_bmp(4, 4, pattern));
    struct Case {
        std::string file;
        int index, tres, dx, dy;
    };
    const Case cases[] = {
        {big, TEX_TEST, 0, 64, 64},
        {land, TEX_LAND, 0, 32, 16},
        {big, TEX_INTERFACE_ATLAS + 5, 0, 1024, 1024},  // an interface sheet: never reduced
        {big, TEX_ELEVATION, 0, 1024, 1024},
        {small, TEX_TEST, 0, 1, 1},
        {big, TEX_TEST, 5, 1024, 1024},
        {big, TEX_TEST, 3, 512, 512},
        {land, TEX_LAND, 4, 512, 256},
        {big, TEX_CIRRUS, 3, 1024, 1024},
        {big, TEX_CUMULUS, 2, 512, 512},
        {big, TEX_LAND_HIGH, 1, 64, 64},
    };
    for (const auto& c : cases) {
        mnw.tres = c.tres;
        int dx, dy;
        EXPECT_EQ(load(c.file, BMP_TO_TEXTURE, c.index, BMP_FILTER_PLAIN, &dx, &dy), "") << c.index << " at " << c.tres;
        EXPECT_EQ(dx, c.dx) << c.index << " at " << c.tres;
        EXPECT_EQ(dy, c.dy) << c.index << " at " << c.tres;
        EXPECT_EQ(ram.vram[c.index], c.dx * c.dy * 3) << c.index;
    }
    mnw.tres = 5;
}

TEST_F(BmpFiles, MagentaBlocksAndTransparentEdges) {
    // 2 x 2 reduced to one texel: two magenta texels average the other two, three stay magenta
    auto two = [](int x, int y, uint8_t rgb[3]) {
        const uint8_t px[4][3] = {{255, 0, 255}, {10, 20, 30}, {255, 0, 255}, {30, 40, 50}};
        memcpy(rgb, px[y * 2 + x], 3);
    };
    auto three = [](int x, int y, uint8_t rgb[3]) {
        const uint8_t px[4][3] = {{255, 0, 255}, {10, 20, 30}, {255, 0, 255}, {255, 0, 255}};
        memcpy(rgb, px[y * 2 + x], 3);
    };
    int dx, dy;
    mnw.tres = 0;
    const std::string two_file = dir.write("two.bmp", make_bmp(2, 2, two));
    EXPECT_EQ(load(two_file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN, &dx, &dy), "");
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(std::vector<int>(scratch_array, scratch_array + 3), (std::vector<int>{20, 30, 40}));
    const std::string three_file = dir.write("three.bmp", make_bmp(2, 2, three));
    EXPECT_EQ(load(three_file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_PLAIN, &dx, &dy), "");
    EXPECT_EQ(std::vector<int>(scratch_array, scratch_array + 3), (std::vector<int>{255, 0, 255}));
    mnw.tres = 5;
    // BMP_FILTER_KEYED: a magenta texel beside a visible one takes its colour with alpha 0
    auto row = [](int x, int, uint8_t rgb[3]) {
        const uint8_t px[4][3] = {{255, 0, 255}, {100, 60, 20}, {255, 0, 255}, {255, 0, 255}};
        memcpy(rgb, px[x], 3);
    };
    const std::string row_file = dir.write("row.bmp", make_bmp(4, 1, row));
    EXPECT_EQ(load(row_file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_KEYED, &dx, &dy), "");
    const std::vector<std::vector<int>> want = {
        {100, 60, 20, 0}, {100, 60, 20, 255}, {100, 60, 20, 0}, {128, 128, 128, 0}};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(std::vector<int>(scratch_array + 4 * x, scratch_array + 4 * x + 4), want[x]) << x;
    // BMP_FILTER_BRIGHTNESS: opacity is the mean of the colour
    const std::string row7_file = dir.write("row7.bmp", make_bmp(4, 1, row));
    EXPECT_EQ(load(row7_file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_BRIGHTNESS, &dx, &dy), "");
    EXPECT_EQ(int(scratch_array[4 + 3]), 60);
}

TEST_F(BmpFiles, MipmapChainAndCanvasKeepsWhatMagentaCovers) {
    int dx, dy;
    auto plain = [](int x, int, uint8_t rgb[3]) { rgb[0] = x % 2 ? 200 : 100, rgb[1] = 0, rgb[2] = 50; };
    const std::string mip_file = dir.write("mip.bmp", make_bmp(256, 128, plain));
    EXPECT_EQ(load(mip_file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_MIPMAPPED, &dx, &dy), "");
    glBindTexture(GL_TEXTURE_2D, TEX_TEST);
    OGL_bindtex_forget(TEX_TEST);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 8, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 1);
    uint8_t last[3] = {0, 0, 0};
    glGetTexImage(GL_TEXTURE_2D, 8, GL_RGB, GL_UNSIGNED_BYTE, last);
    EXPECT_EQ(std::vector<int>(last, last + 3), (std::vector<int>{150, 0, 50}));
    int total = 0;
    for (int lw = 256, lh = 128;; lw = std::max(1, lw / 2), lh = std::max(1, lh / 2)) {
        total += lw * lh * 3;
        if (lw == 1 && lh == 1) break;
    }
    EXPECT_EQ(ram.vram[TEX_TEST], total);

    // canvas: magenta texels of the file leave the canvas texel beneath
    memset(scratch_array, 7, 4 * 1024 * 8);
    auto spot = [](int x, int y, uint8_t rgb[3]) {
        if (x == 0 && y == 0) rgb[0] = 255, rgb[1] = 0, rgb[2] = 255;
        else rgb[0] = 1, rgb[1] = 2, rgb[2] = 3;
    };
    const std::string spot_file = dir.write("spot.bmp", make_bmp(2, 2, spot));
    EXPECT_EQ(load(spot_file, BMP_TO_CANVAS, 5 * 10000 + 3, BMP_FILTER_PLAIN, &dx, &dy), "");
    EXPECT_EQ(std::vector<int>(&scratch_array[4 * (1024 * 3 + 5)], &scratch_array[4 * (1024 * 3 + 5)] + 4),
              (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(std::vector<int>(&scratch_array[4 * (1024 * 3 + 6)], &scratch_array[4 * (1024 * 3 + 6)] + 4),
              (std::vector<int>{1, 2, 3, 255}));
    GLuint id = TEX_TEST;
    glDeleteTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, TEX_INTERFACE_ATLAS);
    OGL_bindtex_forget(TEX_INTERFACE_ATLAS);
}

TEST_F(BmpFiles, MipmapPicksOneOfTheFourSourcesInOrder) {
    // a 4-byte object texture: each smaller texel takes one source texel, chosen by one draw of the
    // drawing's stream (the battle's is left alone) over (row 0, column 0), (row 0, column 1), (row 1, column 0), (row
    // 1, column 1)
    auto four = [](int x, int y, uint8_t rgb[3]) { rgb[0] = uint8_t(10 + 10 * (2 * y + x)), rgb[1] = 1, rgb[2] = 2; };
    std::string file = dir.write("four.bmp", make_bmp(2, 2, four));
    bool middle_seen = false;  // the middle two tell the orders apart
    for (int k = 0; k < 12; ++k) {
        const uint32_t before = look_rand_state(), battle = rand_state();
        int dx, dy;
        EXPECT_EQ(load(file, BMP_TO_TEXTURE, TEX_TEST, BMP_FILTER_KEYED_MIPMAPPED, &dx, &dy), "");
        const uint32_t after = before * 1103515245u + 12345u;
        ASSERT_EQ(look_rand_state(), after) << "one draw per smaller texel";
        ASSERT_EQ(rand_state(), battle);
        const int pick = int(((after >> 16) & 32767u) * 4 / 32768);
        middle_seen = middle_seen || pick == 1 || pick == 2;
        glBindTexture(GL_TEXTURE_2D, TEX_TEST);
        OGL_bindtex_forget(TEX_TEST);
        uint8_t got[4] = {0, 0, 0, 0};
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, got);
        EXPECT_EQ(int(got[0]), 10 + 10 * pick) << "draw " << pick;
        EXPECT_EQ(int(got[3]), 255);
    }
    EXPECT_TRUE(middle_seen);
    GLuint id = TEX_TEST;
    glDeleteTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, TEX_INTERFACE_ATLAS);
    OGL_bindtex_forget(TEX_INTERFACE_ATLAS);
}

TEST_F(BmpFiles, GeneratedWaterAndAtlasLoad) {
    C_to_C("/nowhere/", app_path);
    char app[500];
    plat_app_folder(app, sizeof app);
    C_plus_C(app, "Quarrant Resources:bitmaps:", bmp_path);
    for (int k = 1; k <= TEX_SEA_COUNT; ++k) {
        char name[32];
        snprintf(name, sizeof name, "t_water:sea%02d", k);
        int dx, dy, ret;
        const int id = TEX_SEA_FIRST - 1 + k;
        EXPECT_EQ(load(name, BMP_TO_TEXTURE, id, BMP_FILTER_MIPMAPPED, &dx, &dy, &ret), "") << name;
        EXPECT_EQ(ret, 1) << name;
        EXPECT_EQ(dx, 128);
        const GLuint gl_id = GLuint(id);
        glDeleteTextures(1, &gl_id);
        OGL_bindtex_forget(id);
    }
    C_to_C(app, app_path);
}

namespace {

// What one read leaves: its first alert, its size, the texels it leaves in scratch_array and the
// texture's levels as read back.
struct ReadOutcome {
    std::string alert;
    int ret = 0, dx = 0, dy = 0;
    uint32_t draws = 0;  // the drawing's generator's state after the read
    std::vector<uint8_t> scratch;
    std::vector<std::vector<uint8_t>> levels;
    bool operator==(const ReadOutcome& o) const {
        return alert == o.alert && ret == o.ret && dx == o.dx && dy == o.dy && draws == o.draws &&
               scratch == o.scratch && levels == o.levels;
    }
};

ReadOutcome read_as_the_loader(const std::string& file, int index, int filter, bool texture) {
    ReadOutcome r;
    Alerts a;
    r.dx = r.dy = -1;
    // what the reads before left, which a read of a smaller picture does not cover, and the
    // drawing's generator as it stood (the mipmaps of some textures draw from it)
    memset(scratch_array, 0x5a, 1024 * 1024 * 4);
    look_rand_set_state(12345);
    r.ret = texture ? OGL_texbmp(BMP_TO_TEXTURE, index, filter, file.c_str(), &r.dx, &r.dy)
                    : BMP_read_texels_shown(BMP_TO_TEXTURE, index, filter, file.c_str(), &r.dx, &r.dy);
    r.alert = Alerts::lines().empty() ? "" : Alerts::lines()[0];
    r.draws = look_rand_state();
    r.scratch.assign(scratch_array, scratch_array + 1024 * 1024 * 4);
    if (texture && r.alert.empty()) {
        glBindTexture(GL_TEXTURE_2D, GLuint(index));
        OGL_bindtex_forget(index);
        for (int level = 0; level < 12; ++level) {
            GLint w = 0, h = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
            if (w <= 0 || h <= 0) break;
            r.levels.emplace_back(size_t(w) * h * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, r.levels.back().data());
        }
        GLuint id = GLuint(index);
        glDeleteTextures(1, &id);
    }
    return r;
}

}  // namespace

TEST_F(BmpFiles, AReadAheadLeavesWhatTheCallersOwnReadLeaves) {
    auto keyed = [](int x, int y, uint8_t rgb[3]) {
        if ((x * 3 + y) % 7 == 0) rgb[0] = 255, rgb[1] = 0, rgb[2] = 255;
        else rgb[0] = uint8_t(x * 9), rgb[1] = uint8_t(y * 13), rgb[2] = uint8_t(x ^ y);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        size_t keep;
        int index, filter;
        bool texture;
        int tres;
        int unpack = 1;  // the driver's row alignment for uploads
    };
    const size_t all = size_t(-1);
    const Case cases[] = {
        // RGB, averaged mipmaps
        {"land", make_bmp(512, 256, pattern), all, TEX_LAND + 3, BMP_FILTER_MIPMAPPED, true, 5},
        // rows of the small levels padded to 4 bytes: the uploads read past a level, into what the
        // levels before left
        {"land_padded_rows", make_bmp(64, 64, keyed), all, TEX_LAND + 3, BMP_FILTER_MIPMAPPED, true, 5, 4},
        {"object_padded_rows", make_bmp(32, 16, pattern), all, TEX_TEST, BMP_FILTER_MIPMAPPED, true, 5, 4},
        // magenta blocks reduced
        {"land_reduced", make_bmp(512, 256, keyed), all, TEX_LAND + 3, BMP_FILTER_MIPMAPPED, true, 2},
        // brightness, edge filter
        {"clouds", make_bmp(64, 64, keyed), all, TEX_CUMULUS, BMP_FILTER_BRIGHTNESS_MIPMAPPED, true, 5},
        {"object", make_bmp(32, 16, keyed), all, TEX_TEST, BMP_FILTER_KEYED, true, 5},  // colour key, edge filter
        // read only, not uploaded
        {"sheet", make_bmp(128, 128, keyed), all, TEX_MASK_FIRST, BMP_FILTER_BRIGHTNESS, false, 5},
        {"skin", make_bmp(64, 32, pattern), all, TEX_SKIN_FIRST, BMP_FILTER_PLAIN, false, 5},
        {"cut_short", make_bmp(64, 64, pattern), 54 + 1000, TEX_TEST, BMP_FILTER_PLAIN, true, 5},
        {"long_header", make_bmp(64, 32, keyed, 24, 0, "BM", 124, 6), all, TEX_TEST, BMP_FILTER_KEYED, true, 5},
        {"not_a_bitmap", make_bmp(8, 8, pattern, 24, 0, "BX"), all, TEX_TEST, BMP_FILTER_PLAIN, true, 5},
        {"terrain_tall", make_bmp(256, 512, pattern), all, TEX_LAND + 5, BMP_FILTER_MIPMAPPED, true, 5},
        {"odd_width", make_bmp(6, 4, pattern), all, TEX_TEST, BMP_FILTER_PLAIN, true, 3},  // read row by row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(std::string(c.name) + ".BMP", c.data, c.keep);
        mnw.tres = c.tres;
        glPixelStorei(GL_UNPACK_ALIGNMENT, c.unpack);
        const ReadOutcome own = read_as_the_loader(file, c.index, c.filter, c.texture);
        bmp_read_ahead(c.index, c.filter, file.c_str(), c.texture);
        const ReadOutcome ahead = read_as_the_loader(file, c.index, c.filter, c.texture);
        bmp_read_ahead_end();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        EXPECT_EQ(ahead.alert, own.alert);
        EXPECT_EQ(ahead.dx, own.dx);
        EXPECT_TRUE(ahead == own);
    }
    mnw.tres = 5;
}

TEST_F(BmpFiles, AReadAheadIsTakenOnlyForTheSameAskingAndOnlyOnce) {
    const std::string file = dir.write("a.BMP", make_bmp(64, 64, pattern));
    const ReadOutcome full = read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true);
    mnw.tres = 3;
    const ReadOutcome reduced = read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true);
    ASSERT_EQ(reduced.dx, 32);

    // asked ahead at one texture level and read at another: the read is the caller's own
    mnw.tres = 5;
    bmp_read_ahead(TEX_TEST, BMP_FILTER_PLAIN, file.c_str(), true);
    mnw.tres = 3;
    EXPECT_TRUE(read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true) == reduced);
    bmp_read_ahead_end();

    // another id, filter or way of asking: not taken either
    mnw.tres = 5;
    bmp_read_ahead(TEX_TEST + 1, BMP_FILTER_PLAIN, file.c_str(), true);
    bmp_read_ahead(TEX_TEST, BMP_FILTER_MIPMAPPED, file.c_str(), true);
    bmp_read_ahead(TEX_TEST, BMP_FILTER_PLAIN, file.c_str(), false);
    const ReadOutcome plain = read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true);
    EXPECT_TRUE(plain == full);
    bmp_read_ahead_end();

    // taken once: a second reading is the caller's own, and sees the file as it is by then
    bmp_read_ahead(TEX_TEST, BMP_FILTER_PLAIN, file.c_str(), true);
    EXPECT_TRUE(read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true) == full);
    auto other = [](int x, int y, uint8_t rgb[3]) { rgb[0] = uint8_t(x), rgb[1] = uint8_t(y), rgb[2] = 7; };
    dir.write("a.BMP", make_bmp(32, 32, other));
    const ReadOutcome again = read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true);
    EXPECT_EQ(again.dx, 32);
    EXPECT_EQ(std::vector<int>(again.scratch.begin() + 3, again.scratch.begin() + 6), (std::vector<int>{1, 0, 7}));
    bmp_read_ahead_end();

    // an RGB texture with mipmaps asked for under one unpack alignment and read under another:
    // its levels go up as the alignment at the upload has the driver read them
    const std::string land = dir.write("land.BMP", make_bmp(64, 64, pattern));
    const ReadOutcome land_own = read_as_the_loader(land, TEX_LAND + 3, BMP_FILTER_MIPMAPPED, true);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    bmp_read_ahead(TEX_LAND + 3, BMP_FILTER_MIPMAPPED, land.c_str(), true);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    EXPECT_TRUE(read_as_the_loader(land, TEX_LAND + 3, BMP_FILTER_MIPMAPPED, true) == land_own);
    bmp_read_ahead_end();

    // what was asked for and never read is dropped with the end of the load
    bmp_read_ahead(TEX_TEST, BMP_FILTER_PLAIN, file.c_str(), true);
    bmp_read_ahead_end();
    dir.write("a.BMP", make_bmp(64, 64, pattern));
    EXPECT_TRUE(read_as_the_loader(file, TEX_TEST, BMP_FILTER_PLAIN, true) == full);
}
