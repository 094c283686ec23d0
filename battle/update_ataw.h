// The walker dynamics step of one ATAW slot, update_ataw, and its closing stage (update_ataw.cpp).
// Stage order: power, throttle, jet fuel and gait rate (full step only, walker_power.h); gait
// phases and the leg pose (both modes, leg_gait.h); ground contact, turret, integration and damage
// (full step only, walker_contact.h); the closing stage that fades the network corrections,
// refreshes the attitude sines and cosines and clears the force sums (both modes).
#pragma once

void update_ataw(int a, int fullmotion);  // 0: leg pose only

// What the power stage hands the leg pose, and what the leg pose hands the ground contact.
// Everything starts at zero on every call; in pose-only mode it stays zero.
struct gait_drive {
    float amp_thro;       // throttle amplitude, 0..1
    float terr_slope;     // slope ahead along the heading, negated in reverse
    float leg_cycle[2];   // gait phase of each leg, radians
    float omega_leg[2];   // gait rate of each leg, rad/s
    float vx_leg_ata[2];  // foot velocity relative to the body, m/s (x always 0)
    float vy_leg_ata[2];
    float vz_leg_ata[2];
};

constexpr float WALK_PI = 3.1415927f;

// Network corrections fade, attitude sines and cosines refreshed, force and moment sums cleared.
void walker_final_stage(int a);
// The attitude sines and cosines of slot a (sinthe .. cosphi) and its turret heading's
// (sin_psi_tur, cos_psi_tur), from ata1's attitude and psi_tur.
void cache_attitude(int a);
