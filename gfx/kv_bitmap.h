// BMP reading and texture loading: 24-bit uncompressed BMP files become OpenGL textures under
// fixed ids (BMP_TO_TEXTURE, the ids in gfx/texture_ids.h), or are copied into the work canvas
// scratch_array (BMP_TO_CANVAS).
#pragma once
#include <cstdio>

// ---- the loader's modes and filters ------------------------------------------------------------
// Where a read puts the picture (the `type` of the calls below).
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
int FILE_readbytes(FILE* file, int count, void* buffer);     // count when all arrived, else 0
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

// ---- loader ------------------------------------------------------------------------------------
// BMP_TO_TEXTURE: make texture `index`; BMP_TO_CANVAS: copy into scratch_array at canvas texel
// (index / 10000, index % 10000).  filter_type: a BMP_FILTER_ code.  Returns 1 when the file opened,
// 0 when it was missing (texture mode then loads a grey checkerboard).  *dx, *dy: the texel size
// produced.  Bad files end the run with a fatal alert.
int OGL_texbmp(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy);
// The same reading as OGL_texbmp without any OpenGL: the texels stay in scratch_array (as OGL_texbmp
// leaves them before its texel passes and upload), no splash line is shown.  For loading a world's
// data where no window exists.
int BMP_read_texels(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy);
// The same with OGL_texbmp's splash line: for a bitmap read only to be cut into other textures.
int BMP_read_texels_shown(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy);
// A bitmap that is there and cannot be read, as a read that puts the stand-in in its place saw it:
// its full path and the four lines the fatal alert would have shown.
struct BmpFault {
    char path[500];
    char line[4][500];
};
// The same as BMP_read_texels_shown (BMP_TO_TEXTURE), for a bitmap that no load has to stop for: a file
// that is there and cannot be used raises no alert (one that cannot be opened or read, or whose
// sides are no powers of two, which no texture can have); its report goes to *fault and the
// stand-in of a missing bitmap (the grey checkerboard) is read in its place.  Returns 1 when the
// file was read, 0 when the stand-in was (fault->line[0] is empty when the file is missing).
int BMP_read_texels_or_stand_in(int index, int filter_type, const char* hard_path, int* dx, int* dy, BmpFault* fault);
// Reading ahead: a texture bitmap (BMP_TO_TEXTURE) that a load is about to ask for can be read on a
// worker thread meanwhile.  texture: it is asked for through OGL_texbmp (else BMP_read_texels or
// BMP_read_texels_shown).  The read itself is taken when it is asked for with the same id, filter,
// path and texture level setting, with what it left in scratch_array; the splash line, the
// upload and every report stay with the caller, in its order.  bmp_read_ahead_end waits for the
// workers and drops what was not asked for.
void bmp_read_ahead(int index, int filter_type, const char* hard_path, bool texture);
void bmp_read_ahead_end();
// Uploads one level of texture `index` (rgb_type GL_ALPHA, GL_RGB or GL_RGBA).
void OGL_load_tex(const char* path, int index, int reduction, int rgb_type, int dx, int dy, unsigned char* array);
// The transparent-edge filter over a *dx x *dy image in scratch_array.
void OGL_filter_tex(int index, int filter_type, int* dx, int* dy, int bytes, int full_width);
// Builds and uploads mipmap levels 1, 2, ... of texture `index` down to 1 x 1.
void OGL_mini_me(const char* path, int index, int filter_type, int rgb_type, int dx, int dy, unsigned char* array);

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
