// Placement of both sides on the battle world: the drop point, the enemy point, the player's fleet
// abreast with its landers, the computer's fleet, the ground heights, attitudes and the camera.
#include <cfloat>
#include <cmath>

#include "battle/battle_services.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

int world_address_checksum(const char* text) {
    int sum = 0;
    for (int k = 0; k < 16 && text[k]; ++k) sum += char_to_int(text[k]) * k;
    return sum;
}

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

int grid_i(float x) { return int(interp(ret_xm(0), 0, ret_xm(GRID_LAST), GRID_LAST, x, 1)); }
int grid_j(float z) { return int(interp(ret_zm(0), 0, ret_zm(GRID_LAST), GRID_LAST, z, 1)); }
bool on_grid(int i, int j) { return i >= 0 && i < GRID_N && j >= 0 && j < GRID_N; }

float drop_score(int fi, int fj) {
    float lo = FLT_MAX, hi = -FLT_MAX;
    int water = 0;
    for (int i = fi - 5; i <= fi + 5; ++i)
        for (int j = fj - 5; j <= fj + 5; ++j) {
            const int ci = intlim(i, 0, GRID_N - 1), cj = intlim(j, 0, GRID_N - 1);
            lo = fltmin2(lo, planexyz[ci][cj][1]);
            hi = fltmax2(hi, planexyz[ci][cj][1]);
            if (landuse[ci][cj] == LU_WATER) ++water;
        }
    float score = hi - lo;
    const float x = 50.0f * fi, z = -50.0f * fj;
    for (int o = 0; o < obj_max_use; ++o) {
        const float ox = obj_xyzpa[o][0], oz = obj_xyzpa[o][2];
        if (fltbox(x, z, ox + obj_dxyz[o][0] - 1000, oz + obj_dxyz[o][4] - 1000, ox + obj_dxyz[o][1] + 1000,
                   oz + obj_dxyz[o][5] + 1000))
            score += 1000;
    }
    return score + 1000.0f * water;
}

// A machine standing on the start point of a crowded city would be inside a building, and the
// collisions and the ground contact would wreck it in the first seconds.  Such a machine is moved
// to the nearest clear, dry spot on rings around its point: its footprint (either box, the shield's
// included, and a few metres to spare) off every standing building and clear of the machines already
// standing.  Machines that stand clear keep their point, as they would without the city.
constexpr float kClearMargin = 5.0f;
constexpr float kRingStep = 10.0f;
constexpr int kRings = 60;
constexpr int kBearings = 24;

int near_buildings[OBJ_MAX];

float footprint_radius(int a) {
    float r = 0;
    for (int b = 0; b < 2; ++b)
        for (int k : {0, 1, 4, 5}) r = fltmax2(r, fastfabs(ata2[a].bnd_box[b][k]));
    return r + kClearMargin;
}

bool spot_clear(int a, float x, float z, float r, int n_near, const bool* standing, bool dry) {
    const int i = grid_i(x), j = grid_j(z);
    if (dry && (!on_grid(i, j) || landuse[i][j] == LU_WATER)) return false;
    for (int k = 0; k < n_near; ++k) {
        const int o = near_buildings[k];
        const float ox = obj_xyzpa[o][0], oz = obj_xyzpa[o][2];
        const float* d = obj_dxyz[o];
        if (x + r > ox + d[0] && x - r < ox + d[1] && z + r > oz + d[4] && z - r < oz + d[5]) return false;
    }
    for (int t = 0; t < ATAW_SLOTS; ++t)
        if (t != a && standing[t] && pythag(ata1[t].x - x, ata1[t].z - z) < r + footprint_radius(t)) return false;
    return true;
}

void move_off_buildings(int a, const bool* standing) {
    const float r = footprint_radius(a);
    const float reach = kRings * kRingStep + r;
    const float x0 = ata1[a].x, z0 = ata1[a].z;
    int n = 0;
    for (int o = 0; o < intlim(obj_max_use, 0, OBJ_MAX); ++o) {
        if (obj_xyzpa[o][4] <= 1.1f) continue;  // rubble and trees do not stop a machine
        const float ox = obj_xyzpa[o][0], oz = obj_xyzpa[o][2];
        const float* d = obj_dxyz[o];
        if (x0 + reach > ox + d[0] && x0 - reach < ox + d[1] && z0 + reach > oz + d[4] && z0 - reach < oz + d[5])
            near_buildings[n++] = o;
    }
    if (spot_clear(a, x0, z0, r, n, standing, false)) return;  // its own point, wet or dry, is kept
    for (int ring = 1; ring <= kRings; ++ring)
        for (int b = 0; b < kBearings; ++b) {
            const float ang = 360.0f * b / kBearings * kDeg;
            const float x = x0 + ring * kRingStep * sinf(ang), z = z0 - ring * kRingStep * cosf(ang);
            if (spot_clear(a, x, z, r, n, standing, true)) {
                ata1[a].x = x;
                ata1[a].z = z;
                return;
            }
        }
}

void set_on_ground(int a, const char* label) {
    ata1[a].y = find_local_y(-1, ata1[a].x, ata1[a].z, label) - ata2[a].bnd_box[0][2];
}

}  // namespace

void world_place_sides() {
    float ilo = 0.25f, ihi = 0.75f, jlo = 0.25f, jhi = 0.75f;
    const char* team_notice = nullptr;  // the online world's notice of the team, once it is placed
    // Between two machines the other side is set down by the other machine, in the other half: the
    // enemy point lies in the middle of that half (a point drawn around our own drop point would
    // lead nowhere), until the other machine's records tell where it stands (battle frame).
    bool peer_half = false;
    float peer_i = 0.5f;
    if (mnw.win_mode == SCR_BATTLE && network_game(sta2.game_type)) {
        // The other players' ATAWs come into the battle with their records of it.  What records
        // brought before (another machine already in battle while this one is still arming, whose
        // screen rebuilds every slot and so clears its place) stands nowhere: at the origin, where
        // the first step would drop it underground at the corner of the battle area and wreck it,
        // and the record of that wreck would tell the other machine its own ATAW was destroyed.
        for (int a = 0; a < ATAW_SLOTS; ++a)
            if (peer_slot(sta2.game_type, a) && slot_occupied(a)) set_ataw_geo(a, NO_CLASS);
    }
    if (mnw.win_mode == SCR_BATTLE) {
        if (sta2.game_type == GAME_TWO_MACHINE) {
            jlo = 0.4f;
            jhi = 0.6f;
            const int us = world_address_checksum(net.str_ipad_us);
            const int them = world_address_checksum(net.str_ipad_them[1]);
            if (us < them) {
                ilo = 0.4f;
                ihi = 0.475f;
                peer_half = true;
                peer_i = 0.5625f;
            } else if (us > them) {
                ilo = 0.525f;
                ihi = 0.6f;
                peer_half = true;
                peer_i = 0.4375f;
            }
        } else if (sta2.game_type == GAME_ONLINE) {
            if (ata2[0].team == 0) {
                ilo = 0.4f;
                ihi = 0.45f;
                team_notice = "You are team Jade, based in the West.";
            } else if (ata2[0].team == 1) {
                ilo = 0.55f;
                ihi = 0.6f;
                team_notice = "You are team Wolf, based in the East.";
            }
        }
    }

    // Drop point: the lowest-scoring of ten candidates, even when every one of them has buildings
    // or water near it (as on a city planet).
    float best = FLT_MAX;
    for (int c = 0; c < 10; ++c) {
        const int fi = intrand(int(GRID_N * ilo), int(GRID_N * ihi));
        const int fj = intrand(int(GRID_N * jlo), int(GRID_N * jhi));
        const float score = drop_score(fi, fj);
        if (score < best) {
            best = score;
            sta2.fix_xyz[0][0] = 50.0f * fi;
            sta2.fix_xyz[0][2] = -50.0f * fj;
        }
    }
    const float x0 = sta2.fix_xyz[0][0], z0 = sta2.fix_xyz[0][2];

    // Enemy point: a bearing whose point is dry and on the grid.
    for (int t = 0; t < 100 && !peer_half; ++t) {
        const float b = fltrand(0, 360);
        sta2.fix_xyz[1][0] = x0 + sta2.drop_dis * sinf(b * kDeg);
        sta2.fix_xyz[1][2] = z0 - sta2.drop_dis * cosf(b * kDeg);
        const int i = grid_i(sta2.fix_xyz[1][0]), j = grid_j(sta2.fix_xyz[1][2]);
        if (on_grid(i, j) && landuse[i][j] != LU_WATER) break;
    }
    if (peer_half) {
        sta2.fix_xyz[1][0] = ret_xm(GRID_LAST * peer_i);
        sta2.fix_xyz[1][2] = ret_zm(GRID_LAST * 0.5f);
    }
    sta2.fix_xyz[1][0] = fltlim(sta2.fix_xyz[1][0], ret_xm(0), ret_xm(GRID_LAST));
    sta2.fix_xyz[1][2] = fltlim(sta2.fix_xyz[1][2], ret_zm(GRID_LAST), ret_zm(0));
    const float x1 = sta2.fix_xyz[1][0], z1 = sta2.fix_xyz[1][2];

    const float psi = fltwrap(atan2f(x1 - x0, z0 - z1) / kDeg, 0, 360);

    for (int a = 0; a < FLEET_USED; ++a) {
        if (!slot_occupied(a)) continue;
        const float k = 50.0f * float(a - sta1.a);
        ata1[a].x = x0 + sinf((psi + 90) * kDeg) * k;
        ata1[a].z = z0 - cosf((psi + 90) * kDeg) * k;
        set_on_ground(a, "ATAW placement");
        ata1[a].psi = psi;
        msc.lan_x[a] = ata1[a].x;
        msc.lan_z[a] = ata1[a].z;
        msc.lan_y[a] = find_local_y(-1, ata1[a].x, ata1[a].z, "lander placement");
        msc.lan_psi[a] = psi + 180;
    }

    if (game_against_computer(sta2.game_type)) {
        for (int a = SIDE_SLOTS; a < ATAW_SLOTS; ++a)
            if (slot_occupied(a)) {
                ata1[a].x = x1;
                ata1[a].z = z1;
            }
        for (int a = SIDE_SLOTS; a < ATAW_SLOTS; ++a)
            for (int t = SIDE_SLOTS; t < ATAW_SLOTS; ++t) {
                if (a == t || !slot_occupied(a) || !slot_occupied(t)) continue;
                if (pythag(ata1[a].x - ata1[t].x, ata1[a].z - ata1[t].z) < 150) {
                    ata1[a].x += 150 * lookup_sin[(a - SIDE_SLOTS) * 36];
                    ata1[a].z += 150 * lookup_cos[(a - SIDE_SLOTS) * 36];
                }
            }
    }

    bool standing[ATAW_SLOTS] = {};
    const int last = game_against_computer(sta2.game_type) ? ATAW_SLOTS - 1 : FLEET_USED - 1;
    for (int a = 0; a <= last; ++a) {
        if (!slot_occupied(a) || (a >= FLEET_USED && a < SIDE_SLOTS)) continue;
        move_off_buildings(a, standing);
        standing[a] = true;
        if (a < FLEET_USED) {
            msc.lan_x[a] = ata1[a].x;
            msc.lan_z[a] = ata1[a].z;
            msc.lan_y[a] = find_local_y(-1, ata1[a].x, ata1[a].z, "lander placement");
        }
    }

    for (int f = 0; f < 2; ++f)
        sta2.fix_xyz[f][1] = find_local_y(-1, sta2.fix_xyz[f][0], sta2.fix_xyz[f][2], "fix height");
    sta2.combat_cntrX = (ata1[0].x + ata1[SIDE_SLOTS].x) / 2;
    sta2.combat_cntrZ = (ata1[0].z + ata1[SIDE_SLOTS].z) / 2;

    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!slot_occupied(a)) continue;
        set_on_ground(a, "ataw y-set");
        init_quaternion(ata1[a].the, ata1[a].psi, ata1[a].phi, ata2[a].q);
    }

    const int p = is_slot(sta1.a) ? sta1.a : 0;
    con.view_type = VIEW_FORWARD;
    con.circ_psi_rad = ata1[p].psi * kDeg + 3.14159265358979f;
    con.circ_the_rad = -0.2f * 3.14159265358979f;
    con.circ_dist = 40;
    con.view_xyz[0] = ata1[p].x - 200 * sinf(con.circ_psi_rad);
    con.view_xyz[1] = ata1[p].y;
    con.view_xyz[2] = ata1[p].z + 200 * cosf(con.circ_psi_rad);

    scn.vulc_flash_time = scn.lasr_flash_time = scn.ligt_flash_time = scn.torp_flash_time = 0;
    sta2.strike_stop_time = 0;

    // The team's notice comes once the ATAW stands at its drop point: while the player reads it,
    // the record the game sends once a second tells the server where the ATAW is in the battle,
    // and a player in battle keeps its place on a full server.
    if (team_notice)
        util_alert(0, team_notice,
                   "Your team-mates IFF will keep them from being TARGETED by your TARGETING RETICLE, but they are "
                   "still not immune to you unguided weapons!",
                   "Be sure to only fire at ATAWS you can TARGET! ('/' key).",
                   "This will keep you from destroying your own team-mates.", ALERT_NOTICE);
}

void world_place_past_fleet() {
    const float x0 = sta2.fix_xyz[0][0], z0 = sta2.fix_xyz[0][2];
    const float psi = fltwrap(atan2f(sta2.fix_xyz[1][0] - x0, z0 - sta2.fix_xyz[1][2]) / kDeg, 0, 360);
    bool standing[ATAW_SLOTS] = {};
    for (int a = 0; a < ATAW_SLOTS; ++a) standing[a] = slot_occupied(a) && !(a >= FLEET_USED && a < SIDE_SLOTS);
    for (int a = FLEET_USED; a < SIDE_SLOTS; ++a) {
        if (!slot_occupied(a)) continue;
        const float k = 50.0f * float(a - sta1.a);
        ata1[a].x = x0 + sinf((psi + 90) * kDeg) * k;
        ata1[a].z = z0 - cosf((psi + 90) * kDeg) * k;
        ata1[a].psi = psi;
        move_off_buildings(a, standing);
        standing[a] = true;
        set_on_ground(a, "ATAW placement");
        init_quaternion(ata1[a].the, ata1[a].psi, ata1[a].phi, ata2[a].q);
    }
}
