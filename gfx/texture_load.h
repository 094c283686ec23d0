// Texture loading: 24-bit uncompressed BMP files become OpenGL textures under fixed ids
// (BMP_TO_TEXTURE, the ids in gfx/texture_ids.h), or are copied into the work canvas scratch_array
// (BMP_TO_CANVAS).  The modes and filters are the reader's (gfx/bmp_reader.h).
#pragma once
#include "gfx/bmp_reader.h"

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
void OGL_filter_tex(int index, int filter_type, const int* dx, const int* dy, int bytes, int full_width);
// Builds and uploads mipmap levels 1, 2, ... of texture `index` down to 1 x 1.
void OGL_mini_me(const char* path, int index, int filter_type, int rgb_type, int dx, int dy, unsigned char* array);
