// BMP reading and texture loading.
#pragma once

int OGL_texbmp(int type, int index, int filter_type, char* hard_path, int* dx, int* dy);
