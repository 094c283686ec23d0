// The stages of the walker dynamics step update_ataw, shared between the battle files that make
// them.  Stage order: power, throttle, jet fuel and gait rate (full step only); gait phases and the
// leg pose (both modes); ground contact, turret, integration and damage (full step only); the
// closing stage that fades the network corrections, refreshes the attitude sines and cosines and
// clears the force sums (both modes).
#pragma once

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

// Slope ahead, power budget, throttle, jet fuel, gait rate and phase, the pull toward the rest
// phase of a gait that settles there, and the leg phases (full step).
void walker_power_stage(int a, gait_drive& g);
// Whether a class's gait phase is drawn toward its rest phase below half throttle (the Genesis).
bool gait_settles_at_rest(int type);
// Gait phases in place: both legs of slot a posed for g; adjusts ellipse_y; fills the foot
// velocities.
void leg_gait(int a, gait_drive& g);
// Ground contact, turret slew, jets, integration, stabilisation, landing and water damage.
void walker_contact_stage(int a, const gait_drive& g);
// Jump jets inside the contact stage: the automatic cut-off on landing, the thrust of the mode,
// the jet puffs and the fuel warning.
void walker_jets(int a);
// Network corrections fade, attitude sines and cosines refreshed, force and moment sums cleared.
void walker_final_stage(int a);
// The attitude sines and cosines of slot a (sinthe .. cosphi) and its turret heading's
// (sin_psi_tur, cos_psi_tur), from ata1's attitude and psi_tur.
void cache_attitude(int a);
