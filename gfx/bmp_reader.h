// Reading BMP files without OpenGL: the binary file layer and the reading core that checks a
// 24-bit uncompressed BMP file and converts it into scratch_array.
#pragma once
#include <cstddef>
#include <cstdio>

// The third line of the alerts on a texture size no driver takes (the reader's and the loader's).
constexpr const char* BMP_SIZE_LINE3 =
    "ZERO-dim textures are invalid for OpenGL, and textures greater than 1024 are invalid for Orvida!";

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
int bmp_read_core(xstream& in, int type, int index, int filter_type, const char* path, int max_tex_size,
                  CoreTarget& to, BmpResult* out);
