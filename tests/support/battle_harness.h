// Headless battle harness: runs the simulation half of the battle frame on a battle world without a
// window or OpenGL, deterministically.  Frames a fixed real time apart on a simulated clock, which
// drives mnw.elapsed_time and the pulse flags through the event pass's own clock code; each frame
// runs the game's own battle frame (battle_frame_ticks: the fixed ticks due in it, with the
// battle's clock, pulses and mission clock); the shared random generator started from a given
// state; sound and speech captured; alerts recorded; invariants checked after every frame; a hash
// of ata1/ata2.
//
// Typical use:
//     bh::options o;
//     o.frame = 0.05f;                     // frames at 20 a second: three ticks each
//     bh::begin(o);
//     // slot 0: an Atlantic of team 0 with two autocannons
//     bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
//     bh::build(10, CLASS_NIGHTMARE2, 1, {WPN_ALIEN_LASER1, WPN_ALIEN_LASER1});
//     bh::load_planet("ter_h_highland");   // or bh::flat_ground(100) and bh::place(...)
//     bh::step(600);                       // 30 s; with o.pilots the computer flies them
//     EXPECT_EQ(bh::violations(), "");
//     bh::end();
//
// The battle issues that follow grow this one harness (more recorders, more invariants, more
// set-ups); keep it the single place for running battles in tests and benchmarks.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/game_records.h"
#include "records/shell_records.h"

namespace bh {

struct options {
    float frame = 0.05f;         // real time from one frame to the next, s
    uint32_t seed = 12345;       // state of the shared random generator at the start
    int game_type = GAME_QUICK;  // sta2.game_type
    int win_mode = SCR_BATTLE;   // mnw.win_mode: 0 the battle screen, 10 the title screen's battle
    int player = 0;              // sta1.a
    bool check = true;           // check the invariants after every step
    bool pilots = false;         // the computer pilots fly; otherwise every slot keeps the demands set
    bool draw = false;           // each frame is the battle screen's whole frame (handle_mission: the
                                 // ticks, then the drawing), with the world's textures; the caller
                                 // makes the GL context and the screen's drawing state
    bool title_camera = false;   // each frame first runs the title screen's camera, as its frame does
};

struct sound_event {
    int kind;  // 0 play, 1 stop, 2 speak
    int en;    // buffer number (-1 for speech)
    int loop;
    float frq, vol;
    std::string text;
    float time;  // mnw.elapsed_time of the request
};

struct alert_event {
    std::string l1, l2, l3, l4;
    int type;
};

// Resets every game record, the battle's run-long module state, the clock and the generator, sets
// the constants and paths start-up sets, and installs the recorders.  Every slot starts empty.
void begin(const options& o = options());
// Removes the recorders, a tick hook the test set and the clock (the game's own clock and alerts
// come back).
void end();

// Slot a's loadout: the weapons on its first mounts (the mounts past them as they are) and the
// engine, reactor, battery, armour and jet indices; set_ataw_geo builds the machine from it.
void fit_out(int a, std::initializer_list<int> weapons, int eng = 0, int rac = 0, int bat = 0, int arm = 0,
             int jet = 0);
// Builds slot a as class type of the given team with weapons per mount (the other mounts empty)
// and fit-out indices.
void build(int a, int type, int team, std::initializer_list<int> weapons = {WPN_VULCAN, WPN_VULCAN}, int eng = 0,
           int rac = 0, int bat = 0, int arm = 0, int jet = 0);
// Loads a generated planet's world data (no textures) and places the slots already built, as the
// battle screen's entry does.  Returns false when an alert came up.
bool load_planet(const char* name);
// A synthetic world instead: the whole grid flat at height y with one land use.
void flat_ground(float y, int land_use = LU_FLAT);
// A tilted plane: height y0 + sx * x + sz * z at every vertex.
void plane_ground(float y0, float sx, float sz, int land_use = LU_FLAT);
// Stands slot a at (x, z) with heading psi on the ground (lowest point of its box on the terrain,
// raised by lift), at rest, with its quaternion set; re-poses the legs.
void place(int a, float x, float z, float psi, float lift = 0);

// Fights the battle the records already hold (the slots built, sta1.pla_name chosen, as a
// campaign turn leaves them) the way the battle screen's entry starts it: loads that world,
// clears the result, and steps with every slot flown by its pilot (the player's too) until the
// battle's end asks for another screen or max_seconds of battle time have passed; the simulated
// clock and the battle's start again from 0 for it, so a battle goes the same whatever ran before.  Returns 1
// when the battle ended by itself.  The records are not reset, so campaign tests call it from
// inside a turn.
int fight(float max_seconds);

// A standing scenery object o (a building) at (x, z) on the ground, its box x0..x1, 0..height,
// z0..z1 about its position, with hit points; obj_max_use grows to take it in.
void building(int o, float x, float z, float x0, float x1, float z0, float z1, float height, float hp = 1000);

// Both fleets as the title screen sets them up (intro_fleets): per_side human machines of random
// classes fitted out by the title screen's rule in slots 0.., as many aliens in slots 10.. of
// rising class, every rank drawn; the planet loaded, with every machine in the field (the human
// slots past the fleet too, world_place_past_fleet); the player's slot on the autopilot and the
// camera feed's view.
// Returns false when the planet did not load.
bool title_fleets(int per_side, const char* planet);
// Steps until the end of the battle asks for a screen, or until max_s seconds have passed in all;
// returns the time of the first request, or -1.
float run_until_switch(float max_s);

// n frames: each the event pass's clock and the battle frame's simulation half (the ticks due),
// or with o.draw the battle screen's whole frame.
void step(int n = 1);
// The battle's clock (battle_now()): seconds of battle since begin.
float time();

// FNV-1a over ata1[20] and ata2[20]; with_shots, the projectiles and the objects' hit points too:
// the whole battle as it plays.
uint64_t state_hash(bool with_shots = false);
// The invariant failures seen since begin (empty when all held); the first few are kept.
std::string violations();
// The invariants of the current state alone ("" when they hold); integrity is compared with the
// previous step's.
std::string check_now();

std::vector<sound_event>& sounds();
std::vector<alert_event>& alerts();
// The screens the end of the battle asked the shell to switch to, in order (the harness switches
// none, so a battle that has ended asks again in every tick).
std::vector<int>& screen_switches();
// The battle as it stood when the first switch was asked for: its time (battle_now()) and hash
// (state_hash(true)); time -1 while none was asked for.
struct ended_battle {
    float time = -1;
    uint64_t hash = 0;
};
const ended_battle& first_switch();
// How many times a text was spoken, or buffer en played, since begin (or the last clear).
int spoken(const std::string& text);
int played(int en);
void clear_records();

// Joystick: a fake stick with these raw axis positions (0..65535, centre 32768) takes the place
// of the real controllers; axis 0 drives role 1 (pitch) and axis 1 role 2 (turn) unless set
// otherwise in mnw.joy_AXIS_use.  joy_off puts the real controllers back.
void joy_fake(std::initializer_list<float> axes, uint32_t buttons = 0);
void joy_off();

}  // namespace bh
