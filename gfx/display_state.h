// What start-up learns of the display and the driver and keeps for the whole run, read by the
// drawing code: the palette's lighting factors, the interface background colour, the driver's
// texture abilities and its multitexture entry points.
#pragma once

extern float r_manual_lighting, g_manual_lighting, b_manual_lighting;  // palette lighting, 1.0
extern float r_back, g_back, b_back;  // interface background colour 0..255 (atlas texel 270, 370)
extern int tex_clamp_avail;           // the driver offers edge-clamped textures
extern int is_3dfx;                   // renderer name begins "3Dfx", "3dfx" or "Mesa": own pointer
extern int num_tex_units;             // texture units reported by the driver (0 when not answered)

// Multitexture entry points fetched by name from the driver; each may be null.  They live in a
// namespace because the system GL header declares functions of the same names.
namespace arb {
using MultiTexCoord2f = void (*)(unsigned target, float s, float t);
using MultiTexCoord2fv = void (*)(unsigned target, const float* v);
using ActiveTexture = void (*)(unsigned texture);
extern MultiTexCoord2f glMultiTexCoord2fARB;
extern MultiTexCoord2fv glMultiTexCoord2fvARB;
extern ActiveTexture glActiveTextureARB;
}  // namespace arb
