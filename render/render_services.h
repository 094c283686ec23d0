// What the shell and the set-up screens call in battle rendering, and the frame's colours that
// every drawer reads.
#pragma once

void plot_scn();
// "PAUSED" over the battle frame while the game is paused (the battle screen draws it after the scene).
void plot_paused();
// Draws occupied slot a, each part's vertices and normals carried into the machine's frame here
// so that the mesh goes out in a few array draws; lgt_amb and lgt_dif are light 0's colours of
// the scene (put back after an infra-red draw).
void plot_ataw(int a, float* lgt_amb, float* lgt_dif);
void prep_border_texes();

// Colour filter of self-lit things (the view filter: white, the light-amplification green or the
// cloak tint); white outside the battle frame.
extern float filtered_light_r, filtered_light_g, filtered_light_b;
