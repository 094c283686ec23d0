// Reading BMP files without OpenGL: the binary file layer and the reading core that checks a
// 24-bit uncompressed BMP file and converts it into scratch_array.
#pragma once
#include <cstddef>
#include <cstdio>

// The third line of the alerts on a texture size no driver takes (the reader's and the loader's).
constexpr const char* BMP_SIZE_LINE3 =
    "ZERO-dim textures are invalid for OpenGL, and textures greater than 1024 are invalid for Orvida!";

// ---- the loader's modes and filters ------------------------------------------------------------
// Where a read puts the picture (the `type` of the reader's and the loader's calls).
constexpr int BMP_TO_TEXTURE = -100;  // into texture `index` (its texels left in scratch_array)
constexpr int BMP_TO_CANVAS = -101;   // onto the 1024-texel-wide canvas in scratch_array, RGBA
// What the texel passes make of a texture's picture and how it goes up (the `filter_type`).  The
// filters with alpha also pass the transparent-edge filter over it: each clear texel takes the
// mean colour of the opaque ones round it (that of the double-byte font sheet excepted).
constexpr int BMP_FILTER_PLAIN = -104;                 // RGB, one level
constexpr int BMP_FILTER_MIPMAPPED = -105;             // RGB with mipmaps, each texel the mean of four
constexpr int BMP_FILTER_KEYED = -106;                 // RGBA: magenta texels clear, the rest opaque; one level
constexpr int BMP_FILTER_BRIGHTNESS = -107;            // RGBA: each texel as opaque as it is bright; one level
constexpr int BMP_FILTER_KEYED_MIPMAPPED = -108;       // BMP_FILTER_KEYED with mipmaps
constexpr int BMP_FILTER_BRIGHTNESS_MIPMAPPED = -109;  // BMP_FILTER_BRIGHTNESS with mipmaps
// The codes run down from BMP_FILTER_PLAIN; any other is refused ("Bad filter type!").
constexpr int BMP_FILTER_COUNT = BMP_FILTER_PLAIN - BMP_FILTER_BRIGHTNESS_MIPMAPPED + 1;
inline bool bmp_filter_ok(int filter_type) {
    return filter_type <= BMP_FILTER_PLAIN && filter_type >= BMP_FILTER_BRIGHTNESS_MIPMAPPED;
}
// RGBA texels (4 bytes) rather than RGB: the keyed and brightness filters.
inline bool bmp_filter_alpha(int filter_type) { return filter_type <= BMP_FILTER_KEYED; }

// ---- binary file layer ----------------------------------------------------------------------
// 1 when it opened ("rb"; a regular file only, never waited for); *found: what plat_fopen found.
int FILE_open(const char* full_path, FILE** file, int* found = nullptr);
int FILE_readbytes(FILE* file, int count, void* buffer);  // count when all arrived, else 0
void FILE_close(FILE* file);

class xstream {
public:
    xstream() = default;
    ~xstream();
    xstream(const xstream&) = delete;
    xstream& operator=(const xstream&) = delete;
    void open(const char* path);
    // Reads from a stream the caller opened (the stream then belongs to the xstream).
    void adopt(FILE* file);
    void read(void* buffer, int size);
    // Reads what there is of `size` bytes and returns the count (fewer sets the failure, as read does).
    int read_some(void* buffer, int size);
    // Reads past `count` bytes (fewer there sets the failure, as read does).
    void skip(long count);
    int fail() const { return fail_; }
    int is_open() const { return file_ != nullptr; }
    // What the last open found at the path (PLAT_FILE_*): a file that did not open may be missing,
    // or be something that is no regular file.
    int found() const { return found_; }

private:
    FILE* file_ = nullptr;
    int fail_ = 0;
    int found_ = 0;
};

// ---- the reading core (no OpenGL) -------------------------------------------------------------------
// Everything OGL_texbmp does between opening the file and the texel passes: header checks, the
// reduction for the texture level, reading and converting into scratch_array.  On a bad file it
// fills the four alert lines and returns 0; on success 1, with the size produced, the texel size
// in bytes and the packed row width.  max_tex_size is the driver's GL_MAX_TEXTURE_SIZE.
struct BmpResult {
    int dx = 0, dy = 0, bytes = 3, packed_width = 0;
    const char* line[4] = {"", "", "", ""};
};
int bmp_read_core(xstream& in, int type, int index, int filter_type, const char* path, int max_tex_size,
                  BmpResult* out);
// Where the core leaves the texels: `cap` bytes at `texels`.  It notes how far into them it wrote
// (*touched) and whether it read the pixels as one block (the whole-block path writes everything
// up to *touched; the row path only the texels it places).
struct CoreTarget {
    unsigned char* texels;
    size_t cap;
    int tres;
    size_t touched = 0;
    bool block = false;
};
// The same into a target of the caller's own (the reading ahead's own buffers).
int bmp_read_core(xstream& in, int type, int index, int filter_type, const char* path, int max_tex_size, CoreTarget& to,
                  BmpResult* out);
