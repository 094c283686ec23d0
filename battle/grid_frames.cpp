// Terrain-grid coordinates and the attitude quaternion set-up.
#include <cmath>

#include "battle/battle_services.h"
#include "shell/kv_types.h"

float ret_xm(float i) { return i * (1.0f / 512.0f) * 25600.0f; }

float ret_zm(float j) { return -(j * (1.0f / 512.0f)) * 25600.0f; }

void init_quaternion(float the, float psi, float phi, float* q) {
    const float h = con.degtorad * 0.5f;
    const float sphi = std::sin(phi * h), cphi = std::cos(phi * h);
    const float sthe = std::sin(the * h), cthe = std::cos(the * h);
    const float spsi = std::sin(psi * h), cpsi = std::cos(psi * h);
    q[0] = cphi * cthe * cpsi + sphi * sthe * spsi;
    q[1] = sphi * cthe * cpsi - cphi * sthe * spsi;
    q[2] = cphi * sthe * cpsi + sphi * cthe * spsi;
    q[3] = cphi * cthe * spsi - sphi * sthe * cpsi;
}
