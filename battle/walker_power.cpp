// First stage of the walker dynamics step: the slope ahead, the throttle slew, the power budget
// with its one-item-per-frame shedding, the battery, the jet fuel, the gait rate and phase, the
// class-0 rest pull and the leg phases.  Also the jump jets' automatic cut-off and thrust, which
// run inside the contact stage.
#include "battle/walker_power.h"

#include <cmath>

#include "battle/battle_services.h"
#include "battle/walker.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "sound/sound_upkeep.h"
#include "util/numeric.h"

namespace {

// Arming of the automatic jet cut-off: set once the jets lifted the slot above 5 m.
int jet_shutoff_armed[ATAW_SLOTS];

bool is_player(int a) { return a == sta1.a; }

}  // namespace

void walker_reset_run_state() {
    for (int& f : jet_shutoff_armed) f = 0;
}

void walker_power_stage(int a, gait_drive& g) {
    ata1_struct& d = ata1[a];
    ata2_struct& s = ata2[a];
    const float prd = mnw.prd;

    // Slope ahead, measured before anything of this step moves.
    const float h0 = find_local_y(a, d.x, d.z, "terrain slope 2");
    const float h1 = find_local_y(a, d.x + 10 * s.sinpsi, d.z - 10 * s.cospsi, "terrain slope 1");
    g.terr_slope = (h1 - h0) * 0.1f;
    if (s.reverse) g.terr_slope = -g.terr_slope;

    // Throttle target and slew: a turning machine keeps stepping.
    float target = d.thrott_cha_req_RAT;
    if (s.reverse) target *= 0.75f;
    if (target < std::fabs(s.Rrad) * 0.15f) target = std::fabs(s.Rrad) * 0.15f;
    if (s.reverse) target = -target;
    s.thro_act += fltlim(target - s.thro_act, -prd, prd);

    // Drains, MW.
    const float cloak = s.cloak_on ? wpn_enr[WPN_CLOAK] : 0;
    const float shield = s.shield_on ? wpn_enr[WPN_SHIELD] * emp_mass[s.type] * 0.00001f : 0;
    float engine = std::fabs(s.thro_act) * eng_rate[s.eng_rate_i];
    if (s.thro_act > 1) engine *= 1.5f;

    // The battery pays for one tick or one item is dropped.
    if ((cloak + shield + engine) * prd > s.bat_stor) {
        if (s.cloak_on) {
            s.cloak_on = 0;
            if (is_player(a)) {
                msc.time_clo_warn = mnw.elapsed_time + 5;
                speakstring("Power low. Decloaking!");
            }
        } else if (s.shield_on) {
            s.shield_on = 0;
            if (is_player(a)) {
                msc.time_shi_warn = mnw.elapsed_time + 5;
                speakstring("Power low. Shields down!");
            }
        } else {
            s.thro_act *= 1 - prd;
            if (is_player(a)) msc.time_eng_warn = mnw.elapsed_time + 5;
        }
    }
    if (d.integrity < 0) s.cloak_on = s.shield_on = 0;

    s.bat_rate = rac_rate[s.rac_rate_i] * (s.fail_rac_50 ? 0.5f : 1.0f) - cloak - shield - engine;
    s.bat_stor = fltlim(s.bat_stor + prd * s.bat_rate, 0, bat_stor[s.bat_stor_i] * (s.fail_bat_50 ? 0.5f : 1.0f));

    // Jet fuel.
    const float pack = jet_time[s.jet_time_i];
    if (!s.fail_jet_rec) s.jetsec = fltlim(s.jetsec + 0.2f * prd, 0, pack);
    if (s.jet_mode != JETS_OFF) s.jetsec = fltlim(s.jetsec - prd, 0, pack);
    if (s.fail_jet) {
        s.jet_mode = JETS_OFF;
        s.jetsec = 0;
    }
    if (s.jetsec < prd) s.jet_mode = JETS_OFF;

    // Gait rate and phase.
    g.amp_thro = fltlim(std::fabs(s.thro_act), 0, 1);
    s.omega = std::pow(g.amp_thro, 0.33f) * std::sqrt(eng_rate[s.eng_rate_i] * 10000 / s.config_mass) * 3.5f;
    s.omega += s.omega_netcor;
    if (s.thro_act > 1) s.omega *= s.thro_act;
    if (s.thro_act < 0) s.omega = -s.omega;
    const float two_pi = 2 * WALK_PI;
    d.cycle = fltwrap(d.cycle + prd * s.omega, 0, two_pi);

    // Below half throttle the phase of a gait that settles is drawn toward its rest phase.
    if (gait_settles_at_rest(s.type)) {
        const float carry_through = fltlim(std::fabs(s.thro_act) * 2, 0, 1);
        const float cycle_rest = fltrange(d.cycle, 0, WALK_PI) ? WALK_PI / 2 : 3 * WALK_PI / 2;
        d.cycle = fltwrap(d.cycle - (1 - carry_through) * (d.cycle - cycle_rest), 0, two_pi);
    }

    const float offset = (s.fail_leg_syn[0] || s.fail_leg_syn[1]) ? 3 * WALK_PI / 2 : WALK_PI;
    g.leg_cycle[0] = d.cycle;
    g.leg_cycle[1] = fltwrap(d.cycle + offset, 0, two_pi);
    g.omega_leg[0] = g.omega_leg[1] = s.omega;
}

void walker_jets(int a) {
    ata1_struct& d = ata1[a];
    ata2_struct& s = ata2[a];

    const float sole_y = (s.xyz_leg[0][7][1] + s.xyz_leg[1][7][1]) / 2;
    const float alt_agl = (sole_y + d.y - s.len_leg[7]) - find_local_y(a, d.x, d.z, "y agl");

    if (msc.init_time < 1) walker_reset_run_state();
    if (alt_agl > 5) jet_shutoff_armed[a] = 1;
    if (alt_agl < 1) {
        if (jet_shutoff_armed[a]) s.jet_mode = JETS_OFF;
        jet_shutoff_armed[a] = 0;
    }

    if (d.integrity > 0 && s.jet_mode != JETS_OFF) {
        const float m = max_mass[s.type];
        switch (s.jet_mode) {
        case JETS_UP: s.fnrml += 16 * m; break;
        case JETS_FORWARD:
            s.fnrml += 12 * m;
            s.faxil -= 8 * m;
            break;
        case JETS_BACK:
            s.fnrml += 12 * m;
            s.faxil += 8 * m;
            break;
        case JETS_LEFT:
            s.fnrml += 12 * m;
            s.fside -= 8 * m;
            break;
        case JETS_RIGHT:
            s.fnrml += 12 * m;
            s.fside += 8 * m;
            break;
        default: break;
        }
    }
    if (s.jet_mode != JETS_OFF && mnw.puff20) hit_start_draw(a, -1, d.x, d.y, d.z, FX_JET_PUFF);
    // Every two seconds while the fuel is low, burning or not; a machine without a jet pack
    // (no fuel ever) is never told.
    if (mnw.puff05 && is_player(a) && s.jetsec < 2.5f && jet_time[intlim(s.jet_time_i, 0, NUM_JETS - 1)] > 0)
        speakstring("Jets low!");
}
