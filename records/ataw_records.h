// The 20 ATAW slots.  ata1 is the compact 84-byte state that travels as the "ATA1" record and is
// stored in the saved strategic game (layout fixed, little-endian, no padding); ata2 is the full
// working record: configuration, built geometry, masses, integrity, failures, dynamics and timers.
// ata2[i].type -1 marks an empty slot.  Both arrays are defined once, in ataw_records.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int ATAW_SLOTS = 20;
constexpr int ATAW_MOUNTS = 6;
constexpr int ATAW_LEG_SEGS = 8;
constexpr int ATAW_PARTS = 27;      // 0 whole, 1 shield, 2 body, 3 turret, 4..19 legs, 20..25 mounts, 26 pods
constexpr int ATAW_GEO_MAX = 2000;  // quad store per slot; at most 1999 are ever used

// A slot number that names a slot of the table (-1 and the like name none).
constexpr bool is_slot(int a) { return a >= 0 && a < ATAW_SLOTS; }
// The class code (ata2.type) of a slot that holds no ATAW, and of an empty fleet slot.
constexpr int NO_CLASS = -1;
// The table's two halves, one a side: slots 0..9 hold the player's side (the human fleet in the
// campaign, this machine's fleet between two machines), 10..19 the other side.  The builder's teams
// follow them, except online, where the server gives the teams.
constexpr int SIDE_SLOTS = 10;
// Between two machines each keeps its own fleet in 0..9 and the other's in 10..19: slot a of one
// machine's table is mirror_slot(a) of the other's.
constexpr int mirror_slot(int a) { return a < SIDE_SLOTS ? a + SIDE_SLOTS : a - SIDE_SLOTS; }
// A fleet is at most five ATAWs: in battle each side's in the first five slots of its half, in the
// campaign a planet's in the first five of its fleet slots.
constexpr int FLEET_USED = 5;
// An ATAW's rank (ata2.rank, and fleet_ran in the campaign) runs from 0 to TOP_RANK.
constexpr int TOP_RANK = 15;

// The orders a computer-piloted ATAW follows (ata2.attack_mode), given by the wingman keys: attack
// at will, attack the player's target, form on the player.
enum { ATTACK_AT_WILL = 5, ATTACK_MY_TARGET = 6, ATTACK_FORMATION = 7 };

// How the jump jets burn (ata2.jet_mode), as the jet keys and the computer pilots light them and the
// link carries them (three bits): off, straight up, and up with a push forward, back, to the left or
// to the right.
enum { JETS_OFF = 0, JETS_UP = 1, JETS_FORWARD = 2, JETS_BACK = 3, JETS_LEFT = 4, JETS_RIGHT = 5, NUM_JET_MODES };

// The integrity (ata1.integrity) a destroyed machine is given, and what the link sends for it.
constexpr float DESTROYED_INTEGRITY = -999.9f;

// Part index of the mesh, boxes and hit tests.
constexpr int PART_WHOLE = 0;
constexpr int PART_SHIELD = 1;
constexpr int PART_BODY = 2;
constexpr int PART_TURRET = 3;
constexpr int PART_LEG0 = 4;  // 4 + 2 x segment + leg
constexpr int PART_MOUNT0 = 20;
constexpr int PART_PODS = 26;
constexpr int leg_part(int seg, int leg) { return PART_LEG0 + 2 * seg + leg; }

struct ata1_struct {
    char ip_add[16];           // address text of the machine that owns the slot
    int32_t ATA1_ints;         // packed configuration (network)
    int32_t ATA2_ints;         // packed weapon types (network)
    int32_t FLIT_ints;         // packed failure, pull and mode flags (network)
    float thrott_cha_req_RAT;  // throttle demand
    float psidot_cha_req_RAT;  // turn-rate demand
    float thepos_tur_req_DEG;  // turret pitch demand
    float psipos_tur_req_DEG;  // turret heading demand, relative to the body
    float x, y, z;             // position, m (x east, y up, z south)
    float the, psi, phi;       // pitch, heading, roll, degrees
    float cycle;               // gait phase, radians
    float shield_left;         // shield strength remaining
    float integrity;           // body integrity remaining; DESTROYED_INTEGRITY a destroyed machine
    int32_t convpsi_convthe;   // packed weapon convergence angles (network)
};
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the ATA1 record is sent as it lies in memory");
static_assert(sizeof(ata1_struct) == 84, "ATA1 record is 84 bytes");
static_assert(offsetof(ata1_struct, ATA1_ints) == 16, "ATA1 layout");
static_assert(offsetof(ata1_struct, ATA2_ints) == 20, "ATA1 layout");
static_assert(offsetof(ata1_struct, FLIT_ints) == 24, "ATA1 layout");
static_assert(offsetof(ata1_struct, thrott_cha_req_RAT) == 28, "ATA1 layout");
static_assert(offsetof(ata1_struct, psidot_cha_req_RAT) == 32, "ATA1 layout");
static_assert(offsetof(ata1_struct, thepos_tur_req_DEG) == 36, "ATA1 layout");
static_assert(offsetof(ata1_struct, psipos_tur_req_DEG) == 40, "ATA1 layout");
static_assert(offsetof(ata1_struct, x) == 44, "ATA1 layout");
static_assert(offsetof(ata1_struct, y) == 48, "ATA1 layout");
static_assert(offsetof(ata1_struct, z) == 52, "ATA1 layout");
static_assert(offsetof(ata1_struct, the) == 56, "ATA1 layout");
static_assert(offsetof(ata1_struct, psi) == 60, "ATA1 layout");
static_assert(offsetof(ata1_struct, phi) == 64, "ATA1 layout");
static_assert(offsetof(ata1_struct, cycle) == 68, "ATA1 layout");
static_assert(offsetof(ata1_struct, shield_left) == 72, "ATA1 layout");
static_assert(offsetof(ata1_struct, integrity) == 76, "ATA1 layout");
static_assert(offsetof(ata1_struct, convpsi_convthe) == 80, "ATA1 layout");

struct ata2_struct {
    // configuration, kept across every rebuild
    int32_t team;                  // side 0 or 1
    int32_t type;                  // class 0..15, -1 empty slot
    int32_t rank;                  // 0..TOP_RANK
    int32_t wpn_opt[ATAW_MOUNTS];  // weapon type per mount 0..25
    int32_t rac_rate_i, bat_stor_i, eng_rate_i, arm_mass_i, jet_time_i;

    // derived shape and mass values (builder only)
    int32_t wpnDIM;   // mounts of the class: 2, 4 or 6
    float xyzvew[3];  // pilot's eye in the turret frame
    float len_leg[ATAW_LEG_SEGS];
    float xyzwpn_mount[ATAW_MOUNTS][3];  // mount positions relative to the turret pivot
    float integrity_max;
    float integrity_max_leg[2];
    float integrity_max_wpn[ATAW_MOUNTS];
    float integrity_leg[2];
    float integrity_wpn[ATAW_MOUNTS];
    float config_mass;
    float shield_rad;
    float tur_dy;  // turret pivot above the body origin
    float leg_dx;  // x of each hip
    float camera_y_os;
    float ellipse_y;  // ride height of the ankles below the hips
    float shield_y;
    float jet_y;

    // geometry: the quad store
    int32_t geo_max;
    int32_t is_bod_start[ATAW_GEO_MAX];
    int32_t is_str_start[ATAW_GEO_MAX];
    int32_t is_str_finis[ATAW_GEO_MAX];
    int32_t body[ATAW_GEO_MAX];
    int32_t has_rank[ATAW_GEO_MAX];
    float st[ATAW_GEO_MAX][4][2];
    float xyzG[ATAW_GEO_MAX][4][3];
    float xyzN[ATAW_GEO_MAX][3];
    float bnd_box[ATAW_PARTS][6];  // xmin, xmax, ymin, ymax, zmin, zmax in the part's frame

    // failures and pull flags
    int32_t pull_left, pull_right, pull_up, pull_down;
    int32_t fail_turret, fail_jet_rec, fail_jet, fail_lit_en;
    int32_t fail_hud_ter, fail_hud_shake, fail_hud_radar, fail_hud_tapes, fail_hud_flick;
    int32_t fail_cameras, fail_gyro1, fail_gyro2, fail_rac_50, fail_bat_50;
    int32_t fail_leg_syn[2], fail_leg_50[2], fail_leg_tot[2];

    // dynamics
    float faxil, L, fside, M, fnrml, N;
    float vx_wrl, vy_wrl, vz_wrl;
    float vx_wrl_ave, vy_wrl_ave, vz_wrl_ave;
    float V;
    float q[4];
    float Pdot, Qdot, Rdot;
    float Prad, Qrad, Rrad;
    float sinthe, sinpsi, sinphi, costhe, cospsi, cosphi;
    float sin_psi_tur, cos_psi_tur;
    float xyz_leg[2][ATAW_LEG_SEGS][3];
    float ang_leg_rad[2][ATAW_LEG_SEGS];
    float shock_def[2];
    float foot_rot[2];

    // modes and weapons
    int32_t cloak_on, shield_on, in_water;
    int32_t targ_a;
    int32_t wpn_sel;
    int32_t attack_mode;  // ATTACK_*
    int32_t reverse;
    int32_t jet_mode;  // JETS_*
    int32_t wpn_ammo[ATAW_MOUNTS];

    // network correction terms
    float vx_netcor, vy_netcor, vz_netcor;
    float Prad_netcor, Qrad_netcor, Rrad_netcor;
    float omega_netcor;

    // state and timers
    float thro_act, omega;
    float psi_tur, the_tur;
    float conv_psi, conv_the;
    float jetsec;
    float bat_rate, bat_stor;
    float cloak_rat, shield_rat, shield_spike;
    float wpn_ready_time[ATAW_MOUNTS];
    float visible_time;
    float net_receive_time;
    float jet_timeout;
};
static_assert(sizeof(int32_t) == 4 && sizeof(float) == 4, "fixed-width fields");
static_assert(sizeof(ata2_struct::wpn_opt) == 24, "six weapon mounts");
static_assert(sizeof(ata2_struct::len_leg) == 32, "eight leg segments");
static_assert(sizeof(ata2_struct::xyzwpn_mount) == 72, "six mount positions");
static_assert(sizeof(ata2_struct::is_bod_start) == 8000, "2000-quad store");
static_assert(sizeof(ata2_struct::st) == 64000, "2000 x 4 x 2 texture coordinates");
static_assert(sizeof(ata2_struct::xyzG) == 96000, "2000 x 4 x 3 corners");
static_assert(sizeof(ata2_struct::xyzN) == 24000, "2000 normals");
static_assert(sizeof(ata2_struct::bnd_box) == 27 * 6 * 4, "27 part boxes");
static_assert(sizeof(ata2_struct::xyz_leg) == 2 * 8 * 3 * 4, "two legs of eight joints");
static_assert(sizeof(ata2_struct::ang_leg_rad) == 2 * 8 * 4, "two legs of eight angles");
static_assert(sizeof(ata2_struct) % 4 == 0, "no padding beyond 4-byte fields");

extern ata1_struct ata1[ATAW_SLOTS];
extern ata2_struct ata2[ATAW_SLOTS];

// A slot of the table that holds an ATAW.
inline bool slot_occupied(int a) { return is_slot(a) && ata2[a].type != NO_CLASS; }

// Clearing a slot (the builder's first and last steps, and the online world's silent player).
// The slot's configuration (team, rank, mounts, engine, reactor, battery, armour, jets) and the
// type are checked: every index within the catalogue.
bool ataw_config_in_range(int a, int type);
// Zeroes both records of slot a except the configuration group, which survives every build, and
// sets the type.  The quad store is the bulk of the record and every quad below the new count is
// written whole by a build, so it is left alone here: ataw_clear_quads(s, s.geo_max, returned)
// clears what lies beyond the new count once the build is done, and the store stays all zero
// above geo_max, as after a full clear.  Returns the count of quads the slot held before.
int ataw_keep_config_and_clear(int a, int type);
// Zeroes the quads from..to-1 of the slot's store.
void ataw_clear_quads(ata2_struct& s, int from, int to);
// Empties slot a (type -1) as a build of type -1 does; false (and nothing done) when the slot's
// configuration is out of range.
bool ataw_empty_slot(int a);

// What a machine needs to go into battle: a weapon that fires on one of its mounts (mount_fires),
// and a configured mass within its class's limit.  The change into the battle refuses a fleet
// with a machine short of either; a campaign battle refits such a machine instead.
bool ataw_armed(int a);
bool ataw_over_mass(int a);

// The compact record's packing (ataw_codec.cpp): stuff 1 packs the configuration, weapons, flags
// and convergence angles of *a2 into *a1; 0 unpacks them (leaving only the jet mode in
// a1->FLIT_ints).
void ata1_ata2(ata1_struct* a1, ata2_struct* a2, int stuff);
// The fit-out alone (mounts, reactor, battery, engine, armour, jets) in the record's two
// configuration integers, as the saved campaign keeps each place of the player's fleet: packed
// the same way, with the team, class and rank digits 0 (the campaign's fleets hold those).  A
// fit-out the digits cannot carry (an alien weapon) is packed as the empty one.
void ata1_pack_fit_out(ata1_struct* a1, const ata2_struct* a2);
// Takes a fit-out packed so into *a2.  Integers that hold anything else (a damaged file) give
// the empty fit-out, no weapon on any mount, and false.
bool ata1_unpack_fit_out(const ata1_struct* a1, ata2_struct* a2);
