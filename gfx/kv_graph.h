// OpenGL drawing layer, palette, primitives and bitmap-font text.
#pragma once

void OGL_setstate(int fog, int tex, int lit, int alT, int alB, int deR, int deW);
void OGL_line(int color, float alpha, float x1, float y1, float x2, float y2);
void OGL_fillrect(int color, float alpha, float x, float y, float dx, float dy);
void OGL_2dquad(int tex, int col, float alp, float x1, float y1, float s1, float t1, float x2, float y2,
                float s2, float t2, float x3, float y3, float s3, float t3, float x4, float y4, float s4,
                float t4, int num_tex, int alT, int alB);
void OGL_sbuf();
void OGL_string(int color, float x, float y, const char* input, float dx, int charset);
void OGL_number(int color, float x, float y, float input, int dig, int dec, int sign, int charset);
