// What the shell and the set-up screens call in battle rendering, and the frame's colours that
// every drawer reads.
#pragma once

void plot_scn();
void plot_ataw(int a, float* ambient, float* diffuse);
void prep_border_texes();

// Colour filter of self-lit things (the view filter: white, the light-amplification green or the
// cloak tint); white outside the battle frame.
extern float filtered_light_r, filtered_light_g, filtered_light_b;
