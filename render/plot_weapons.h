// Weapons and effect sprites: missile bodies, camera-facing shot sprites, laser ribbons, flame
// clouds, lightning bolts and the effect ring's impacts, blasts, fires, smokes and trails.  The
// pieces of arithmetic are exposed for the tests.
#pragma once

// Draws every projectile and effect of the frame (three passes).
void plot_weapons();

// The two drawing routines of the passes.  Each puts its piece into the pass's batch, which the
// pass sends in one go at its end with the render state and texture it set; the frame of a piece
// is: translate to xyz, turn by -psi about +y, by the about +x, by -phi about +z.
// A missile body of radius rad and signed length len (negative: it reaches forward of xyz, and its
// nose cone tapers over a further 0.5 m); t1 and t2 the texture rows of the side and of the nose.
void plot_wpn_physical(float t1, float t2, float len, float rad, float* xyz, float the, float psi, float phi);
// One textured quad of the cell (s1, t1)-(s2, t2) centred on xyz, its corners at (-dx, -dy, -dz),
// (-dx, dy, -dz), (dx, dy, dz) and (dx, -dy, dz) of its frame, in the batch's colour: with dz 0 a
// square facing the frame's +z (a large one is cut to the ink of its cell), with dx 0 a ribbon
// along the frame's z.
void plot_sprite(float dx, float dy, float dz, float s1, float t1, float s2, float t2, float* xyz, float the, float psi,
                 float phi);

// Segments of a lightning bolt spanning dist metres: one per 25 m, 1..999.
int bolt_steps(float dist);
// Joint `step` of a bolt of `stepmax` segments from the muzzle m to the projectile p, before the
// random walk: the joints crowd toward the muzzle.
void bolt_joint(const float* m, const float* p, int step, int stepmax, float* out);

// One frame of effect record k's motion: velocity (with the generator for tracers, else easing
// toward the wind), then position and spin.
void effect_move(int k);
// The ground clamp of effect k at half-size `size`; true when it lifted the effect.
bool effect_ground(int k, float size);
// Colour and opacity of effect type `type` at time `now` of its life time1..time2.
void effect_colour(int type, float time1, float time2, float now, float* rgba);
