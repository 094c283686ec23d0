// The frame's colour filter of self-lit things; the battle frame sets it every frame.
#include "render/render_services.h"

float filtered_light_r = 1, filtered_light_g = 1, filtered_light_b = 1;
