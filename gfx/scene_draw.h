// The 3-D scene helpers of the drawing layer: the sky band with the scene's light and fog, billboard
// trees, range-mapped 3-D quads, line lists and the specular setting.
#pragma once

// Rotations saved by the battle view set-up, read by the sky band.
extern float view_phi_pre_cockpit_rot, view_the_pre_cockpit_rot, view_psi_pre_cockpit_rot;

// ---- 3-D helpers ---------------------------------------------------------------------------------
void OGL_3dquad_range(const float* xyz1, const float* xyz2, const float* xyz3, const float* xyz4, float xmin,
                      float zmin, float xrange, float zrange, float s1, float t1, float s2, float t2);
// One line list (GL_LINES) through n points (n / 2 segments), xyz holding 3 floats a point, in the
// caller's render state and colour.
void OGL_3dlines(const float* xyz, int n);
void OGL_setspec(float spec);
// The corner pairs of the sky's sheet as OGL_dome draws it (a quad strip, the eye at the origin,
// before the camera's move), bottom row first.
void OGL_dome_sheet(float dome_rad, float v[15][2][3]);
// The sky band in three steps: OGL_dome_turn turns the view from the cockpit; OGL_dome_sky draws the
// sheet, the eye at the origin (over everything, or when behind_drawn only where nothing drawn
// before stands nearer, leaving ties to what is there); OGL_dome_light moves the view to the eye's
// place and sets the sun and the fog.  OGL_dome does all three in that order.
void OGL_dome_turn();
void OGL_dome_sky(float dome_rad, int use_under_ocast_col, float under_ocast_r, float under_ocast_g,
                  float under_ocast_b, bool behind_drawn);
void OGL_dome_light(const float* lgt_amb, const float* lgt_dif, float lgt_azi, float lgt_dec, float fog_near,
                    float fog_far);
void OGL_dome(float dome_rad, int use_under_ocast_col, float under_ocast_r, float under_ocast_g, float under_ocast_b,
              const float* lgt_amb, const float* lgt_dif, float lgt_azi, float lgt_dec, float fog_near, float fog_far);
// Where the linear fog leaves colours as they are: its factor is 1 short of its start, so what lies
// wholly nearer may be drawn with the fog off for the same pixels, sparing the renderer the fog's
// work.  The fog goes by the eye's depth, whose row of the modelview current when it is taken is
// kept here; `on` is false unless the fog is linear, by depth, and starts ahead of the eye.  near()
// says whether a point lies a little short of the start.
struct FogClearDepth {
    bool on = false;
    float row[4] = {};  // depth in the eye = row . (x, y, z, 1)
    float reach = 0;
    bool near(const float* p) const {
        const float z = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3];
        return z < reach && -z < reach;
    }
};
FogClearDepth OGL_fog_clear_depth();
void OGL_tree(float x, float y, float z, int t);
// The eight corners of OGL_tree's two quads (x, y, z, s, t), for callers that keep trees in arrays.
void OGL_tree_quads(float x, float y, float z, int t, float out[8][5]);
