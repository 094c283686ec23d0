// BMP reading and texture loading.
#pragma once

// type -100: make texture `index`; -101: copy into scratch_array.  Filter codes -104 to -109.
// 1 when the file opened, 0 when it was missing.  *dx, *dy: the texel size produced.
int OGL_texbmp(int type, int index, int filter_type, const char* hard_path, int* dx, int* dy);
// Uploads one level of texture `index` (rgb_type GL_ALPHA, GL_RGB or GL_RGBA).
void OGL_load_tex(const char* path, int index, int reduction, int rgb_type, int dx, int dy, unsigned char* array);
