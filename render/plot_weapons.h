// Weapons and effect sprites: missile bodies, camera-facing shot sprites, laser ribbons, flame
// clouds, lightning bolts and the effect ring's impacts, blasts, fires, smokes and trails.  The
// pieces of arithmetic are exposed for the tests.
#pragma once

// Draws every projectile and effect of the frame (three passes).
void plot_weapons();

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
