// Group firing: one pull of the trigger fires every ready mount that carries the selected weapon or
// one of its group, takes the energy and ammunition, starts the reload, shakes the aim, kicks the
// machine back, plays the player's weapon sounds and launches the projectiles.  A network game
// repeats the shot on the other machine through the "FIRE" record.
#include "battle/group_fire.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/net_records.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/battle_records.h"
#include "sound/sound_buffers.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

enum Muzzle { M_NONE, M_Z, M_PAIR, M_TUBES, M_GRID };
enum Flash { F_NONE, F_VULC, F_LASR, F_LIGT };
// The weapons of one group fire together when one of them is selected: the guns, the two Pulse
// Lasers and the two Hi-Cap Lasers.
enum Group { G_NONE, G_GUNS, G_PULSE, G_HICAP };

struct fire_row {
    int shots, ammo, sound;  // sound buffer, -1 none
    Flash flash;
    float flash_len;
    float jitter;
    float kick_lo, kick_hi;  // k, or a fresh draw in lo..hi when lo < hi
    Muzzle muzzle;
    float dz;  // z offset of M_Z
    Group group;
};

// How each weapon type fires, by weapon code.
const fire_row fire_table[] = {
    {0, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},                      // 0 none
    {1, 1, SOUND_FIRE_GUN, F_VULC, 0.05f, 0.05f, 1, 1, M_Z, -5, G_GUNS},    // 1 Vulcan Autocannon
    {4, 4, SOUND_FIRE_MISSILE, F_NONE, 0, 0, 3, 6, M_TUBES, 0, G_NONE},     // 2 Stinger 300-pack
    {1, 1, SOUND_FIRE_FLAME, F_NONE, 0, 0, 0, 0, M_Z, -5, G_NONE},          // 3 Flame Thrower
    {1, 0, SOUND_FIRE_PULSE, F_LASR, 0.15f, 0, 0, 0, M_NONE, 0, G_PULSE},   // 4 Pulse Laser
    {2, 0, SOUND_FIRE_PULSE, F_LASR, 0.15f, 0, 0, 0, M_PAIR, 0, G_PULSE},   // 5 Pulse Laser 2-pack
    {1, 1, SOUND_FIRE_GUN, F_VULC, 0.05f, 0.1f, 2, 2, M_Z, -5, G_GUNS},     // 6 Quad-Vulcan Cannon
    {1, 1, SOUND_FIRE_ION, F_NONE, 0, 0, 6, 12, M_Z, -6, G_NONE},           // 7 Ion Mortar
    {4, 4, SOUND_FIRE_MISSILE, F_NONE, 0, 0, 3, 6, M_TUBES, 0, G_NONE},     // 8 Seeker 80-pack
    {0, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},                      // 9 Shield Generator
    {1, 0, SOUND_FIRE_GATLING, F_LASR, 0.05f, 0, 0, 0, M_NONE, 0, G_NONE},  // 10 Gatling Laser
    {1, 0, SOUND_FIRE_HICAP, F_LASR, 0.15f, 0, 0, 0, M_NONE, 0, G_HICAP},   // 11 Hi-Cap Laser
    {2, 0, SOUND_FIRE_HICAP, F_LASR, 0.15f, 0, 0, 0, M_PAIR, 0, G_HICAP},   // 12 Hi-Cap 2-pack
    {1, 0, SOUND_FIRE_ION, F_NONE, 0, 0, 3, 6, M_Z, -3, G_NONE},            // 13 Guided Ion Cannon
    {1, 1, SOUND_FIRE_GUN, F_VULC, 0.05f, 0.3f, 3, 3, M_Z, -7, G_GUNS},     // 14 Guided Machine Gun
    {0, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},                      // 15 Cloaking Pod
    {1, 0, SOUND_FIRE_LIGHTNING, F_LIGT, 0, 0, 0, 0, M_Z, -5, G_NONE},      // 16 Lightning Gun
    {1, 1, SOUND_FIRE_TORPEDO, F_NONE, 0, 0, 3, 6, M_GRID, 0, G_NONE},      // 17 Torpedo 9-pack
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},                      // 18-25 alien weapons
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
    {1, 0, -1, F_NONE, 0, 0, 0, 0, M_NONE, 0, G_NONE},
};
QR_ROWS(fire_table, NUM_WPN_TYPES);

// The guns fire tracers.
bool is_gun(int typ) { return fire_table[typ].group == G_GUNS; }

int wpn_cursor = 0;  // the projectile record taken last; never reset

int take_projectile_slot() {
    const int start = wpn_cursor;
    for (;;) {
        wpn_cursor = intwrap(wpn_cursor + 1, 0, WPN_SLOTS - 1);
        if (wpn[wpn_cursor].type == WPN_NONE) return wpn_cursor;
        if (wpn_cursor == start) {
            wpn_cursor = intwrap(start + 1, 0, WPN_SLOTS - 1);
            return wpn_cursor;
        }
    }
}

// The player's looping fire sounds, one a row: a held trigger keeps the loop going, 0.2 s past the
// last shot, and then it stops (and plays its tail, -1 none).  Whether each plays and when it
// stops are kept in msc, the four pairs msc.vulc_*, flam_*, glas_* and lite_*; msc is a saved
// game's record, so a new looping sound keeps its pair here beside the table, not there.  Every
// other fire sound of fire_table plays once a shot.
struct fire_loop {
    int buffer;
    int32_t* playing;
    float* endtime;
    int tail;
};
const fire_loop kFireLoops[] = {
    {SOUND_FIRE_GUN, &msc.vulc_playing, &msc.vulc_endtime, -1},  // the guns
    {SOUND_FIRE_FLAME, &msc.flam_playing, &msc.flam_endtime, -1},
    {SOUND_FIRE_GATLING, &msc.glas_playing, &msc.glas_endtime, -1},
    {SOUND_FIRE_LIGHTNING, &msc.lite_playing, &msc.lite_endtime, SOUND_LIGHTNING_END},
};

void fire_sound(int buffer, float now) {
    for (const fire_loop& l : kFireLoops) {
        if (l.buffer != buffer) continue;
        if (!*l.playing) play_buffer(buffer, 1, 1.0f, 1.0f);
        *l.playing = 1;
        *l.endtime = now + 0.2f;
        return;
    }
    play_buffer(buffer, 0, 1.0f, 1.0f);
}

void fire_mount(int a, int a_targ, int w) {
    ata1_struct& s1 = ata1[a];
    ata2_struct& s = ata2[a];
    const int typ = s.wpn_opt[w];
    const fire_row& r = fire_table[typ];
    const float now = mnw.elapsed_time;

    // 4. energy, reload, seen
    s.bat_stor -= wpn_enr[typ];
    s.wpn_ready_time[w] = now + wpn_rel[typ];
    s.visible_time = now + 10;

    // 5. ammunition and the scene flash
    s.wpn_ammo[w] -= r.ammo;
    if (r.flash == F_LIGT) scn.ligt_flash_time = now + wpn_dur[WPN_LIGHTNING];
    else if (a == sta1.a && r.flash == F_VULC) scn.vulc_flash_time = now + r.flash_len;
    else if (a == sta1.a && r.flash == F_LASR) scn.lasr_flash_time = now + r.flash_len;

    // 6. kick, drawn once per firing mount
    const float k = r.kick_lo < r.kick_hi ? fltrand(r.kick_lo, r.kick_hi) : r.kick_lo;

    // 7.-8. aim jitter of the guns, then every angle back into its range
    if (r.jitter > 0) {
        const float j = r.jitter;
        s1.the += fltrand(0, j) * s.cos_psi_tur;
        s1.psi += fltrand(-j, j);
        s1.phi -= fltrand(0, j) * s.sin_psi_tur;
    }
    s1.psi = fltwrap(s1.psi, 0, 360);
    s1.the = fltwrap(s1.the, -180, 180);
    s1.phi = fltwrap(s1.phi, -180, 180);

    // 9. the player's sounds
    if (a == sta1.a && r.sound >= 0) fire_sound(r.sound, now);

    // 10. recoil
    const float F = k * 2500;
    const float mx = s.xyzwpn_mount[w][0], my = s.xyzwpn_mount[w][1];
    s.faxil += F * s.cos_psi_tur;
    s.fside -= F * s.sin_psi_tur;
    s.M += F * my * s.cos_psi_tur;
    s.L -= F * my * s.sin_psi_tur;
    s.N += F * mx;

    // 11. the projectiles
    for (int shot = 0; shot < r.shots; shot++) {
        const int slot = take_projectile_slot();
        wpn_struct& p = wpn[slot];
        float m[3] = {s.xyzwpn_mount[w][0], s.xyzwpn_mount[w][1], s.xyzwpn_mount[w][2]};
        switch (r.muzzle) {
        case M_Z: m[2] += r.dz; break;
        case M_PAIR: m[0] += shot == 0 ? -0.2f : 0.2f; break;
        case M_TUBES:
            m[0] += (shot % 2 == 0) ? -0.3f : 0.3f;
            m[1] += shot < 2 ? -0.3f : 0.3f;
            m[2] += fltrand(-2, 6);
            break;
        case M_GRID: {
            // nine tubes on a 0.5 m grid, emptied row by row from the upper right
            const int n = intlim(s.wpn_ammo[w], 0, 8);
            m[0] += float(n % 3) * 0.5f - 0.5f;
            m[1] += float(n / 3) * 0.5f - 0.5f;
            break;
        }
        case M_NONE: break;
        }
        wpn_lcl_to_wrl(m[0], m[1], m[2], &p.xyz[0], &p.xyz[1], &p.xyz[2], a);
        const float v = wpn_vin[typ] + s.V;
        p.time = now + fltrand(0.9f, 1.1f) * wpn_dur[typ];
        p.flame_size = 0.2f;
        if (is_gun(typ)) hit_start_draw(a, slot, p.xyz[0], p.xyz[1], p.xyz[2], FX_TRACER);
        const float sgn = (w % 2 == 0) ? 1.0f : -1.0f;
        p.the = fltwrap(s1.the * s.cos_psi_tur - s1.phi * s.sin_psi_tur + s.the_tur + s.conv_the, -180, 180);
        p.psi = fltwrap(s1.psi + s.psi_tur + sgn * s.conv_psi, -180, 180);
        p.phi = fltrand(-180, 180);
        const float d = con.degtorad;
        p.vxyz[0] = v * std::sin(p.psi * d) * std::cos(p.the * d);
        p.vxyz[1] = v * std::sin(p.the * d);
        p.vxyz[2] = -v * std::cos(p.psi * d) * std::cos(p.the * d);
        p.type = typ;
        p.fire_a = a;
        p.fire_sel = w;
        p.targ_a = a_targ;
        p.targ_dis_sqr = 9.9e9f;
    }
}

}  // namespace

int equiv_wpn(int a, int w, int typ_selected) {
    if (!is_slot(a) || w < 0 || w >= ATAW_MOUNTS) return 0;
    const int o = ata2[a].wpn_opt[w];
    if (o == typ_selected) return 1;
    auto group = [](int t) { return wpn_ok(t) ? fire_table[t].group : G_NONE; };
    return (group(o) != G_NONE && group(o) == group(typ_selected)) ? 1 : 0;
}

void group_fire(int a_fire, int a_targ, int fire_code_in) {
    // 1. slots
    if (!is_slot(a_fire)) {
        util_alert(0, "Firing ATAW out of range!", "", "", "", ALERT_FATAL);
        return;
    }
    if (!is_slot(a_targ)) {
        util_alert(0, "Target ATAW out of range!", "", "", "", ALERT_FATAL);
        return;
    }
    ata2_struct& s = ata2[a_fire];

    // 2. the fire code into one flag per mount; -1 (a trigger pull) sets none
    int flag[ATAW_MOUNTS] = {};
    int rest = fire_code_in;
    for (int w = ATAW_MOUNTS - 1; w >= 0; w--)
        if (rest >= (1 << w)) {
            flag[w] = 1;
            rest -= 1 << w;
        }

    // 3.-11. every mount that fires
    int code_out = 0;
    const int mounts = intlim(s.wpnDIM, 0, ATAW_MOUNTS);
    const int sel = (s.wpn_sel >= 0 && s.wpn_sel < ATAW_MOUNTS) ? s.wpn_opt[s.wpn_sel] : -1;
    for (int w = 0; w < mounts; w++) {
        const int typ = s.wpn_opt[w];
        // A replayed code names mounts without any check, except that a mount that holds nothing
        // that fires (none, shield, cloak) launches nothing.
        if (!mount_fires(typ)) continue;
        bool fires;
        if (rest == 0 && flag[w]) {
            fires = true;
        } else {
            fires = fire_code_in == -1 && sel >= 0 && equiv_wpn(a_fire, w, sel) && ata1[a_fire].integrity > 0 &&
                    s.integrity_wpn[w] > 0 && s.wpn_ammo[w] > 0 && battle_due(s.wpn_ready_time[w], mnw.elapsed_time) &&
                    wpn_enr[typ] <= s.bat_stor;
        }
        if (!fires) continue;
        code_out += 1 << w;
        fire_mount(a_fire, a_targ, w);
    }

    // 12. the other machine repeats the shot of an ATAW this machine drives
    const int g = sta2.game_type;
    if (network_game(g) && drives_slot(g, a_fire)) {
        std::memset(&net_fire_snd, 0, sizeof net_fire_snd);
        if (g == GAME_TWO_MACHINE) {
            char t[12];
            int_to_str(a_fire, t, 1);
            std::snprintf(net_fire_snd.ip_add_fire, sizeof net_fire_snd.ip_add_fire, "%s", t);
            int_to_str(a_targ, t, 1);
            std::snprintf(net_fire_snd.ip_add_targ, sizeof net_fire_snd.ip_add_targ, "%s", t);
        } else {
            std::memcpy(net_fire_snd.ip_add_fire, net.str_ipad_us, sizeof net_fire_snd.ip_add_fire);
            std::memcpy(net_fire_snd.ip_add_targ, ata1[a_targ].ip_add, sizeof net_fire_snd.ip_add_targ);
            net_fire_snd.ip_add_fire[15] = 0;
            net_fire_snd.ip_add_targ[15] = 0;
        }
        net_fire_snd.fire_code = code_out;
        link_send("FIRE", 0, &net_fire_snd, int(sizeof net_fire_snd), 1);
    }
}

void fire_sound_tails() {
    const float t = mnw.elapsed_time;
    for (const fire_loop& l : kFireLoops) {
        if (!*l.playing || !(*l.endtime < t)) continue;
        stop_buffer(l.buffer);
        if (l.tail >= 0) play_buffer(l.tail, 0, 1, 1);
        *l.playing = 0;
    }
}

void group_fire_reset_run_state() { wpn_cursor = 0; }
