// The battle's two slot tables: projectiles in flight (wpn) and visual effects (hit, used as a
// ring).  A record with type 0 is free.  The battle-world loader clears both to zero bytes at
// every load.  Defined once, in battle_records.cpp.
#pragma once
#include <cstdint>

constexpr int WPN_SLOTS = 500;
constexpr int HIT_SLOTS = 2000;
// What a hit strikes (hit_do_damage, the hit tests and the impacts): an ATAW slot or a scenery
// object; an impact on neither (the ground, a burst at the end of the flight) strikes TARG_NONE.
enum { TARG_NONE = -1, TARG_ATAW = 0, TARG_OBJECT = 1 };

struct wpn_struct {
    int32_t type;         // weapon index 1..25; 0 a free record
    int32_t fire_a;       // slot that fired it
    int32_t targ_a;       // shooter's target at launch; fire_a when there was none
    int32_t fire_sel;     // mount that fired it, 0..5
    float time;           // end of life, or end of the motor burn (elapsed-time seconds)
    float vxyz[3];        // world velocity, m/s
    float xyz[3];         // world position, m
    float the, psi, phi;  // flight-path pitch and heading, roll (corkscrew phase), degrees
    float flame_size;     // flame radius, m
    float targ_dis_sqr;   // squared target distance seen by the proximity fuse last step
};
static_assert(sizeof(wpn_struct) == 64, "projectile record: 4 ints and 12 floats");

struct hit_struct {
    int32_t type;          // effect type; 0 in a cleared record
    int32_t a_generator;   // slot the effect belongs to, or -1
    float s1, t1, s2, t2;  // picture in the effects texture
    float size1, size2;    // size at time1 and at time2, m
    float time1, time2;    // start and end of life, elapsed-time seconds
    float vxyz[3];         // velocity, m/s
    float xyz[3];          // world position, m
    float phidot;          // spin rate, degrees per second
    float phi;             // spin angle, degrees
};
static_assert(sizeof(hit_struct) == 72, "effect record: 2 ints and 16 floats");

extern wpn_struct wpn[WPN_SLOTS];
extern hit_struct hit[HIT_SLOTS];
