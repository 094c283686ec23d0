// What the shell and the set-up screens call in battle rendering.
#pragma once

void plot_scn();
void plot_ataw(int a, float* ambient, float* diffuse);
void prep_border_texes();
