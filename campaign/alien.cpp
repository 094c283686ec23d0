// The alien strategist: once per turn it weighs the human threat at every planet, steers the
// alien spending, picks a planet to attack every third turn, sends ready ATAWs at it (or builds
// more and waits), and builds defenders where its planets are short of them.
#include <cmath>
#include <initializer_list>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "util/numeric.h"
#include "util/random.h"

float ton_this_pla_human[PLA_MAX];

namespace {

// What held the strategist back, remembered from one run to the next (for the whole program run).
int cre_limited = 0;  // a build was refused for lack of credits
int met_limited = 0;  // for lack of metal
int enr_limited = 0;  // paying an offensive drove the energy below zero
int wpn_limited = 0;  // research is wanted
int ata_limited = 0;  // a planet is short of defenders and builds are blocked
int ctr = 0;          // runs so far

float ton_ave_pla_human = 0;  // the human's typical force, this run

int planets() { return intlim(sta2.num_pla, 0, PLA_MAX); }
bool planet_ok(int p) { return p >= 0 && p < planets(); }

// The alien's best class at its research level: 10 at level 2, 15 at level 17.
int best_alien_class() { return top_alien_class(ast[SIDE_ALIEN].tech_wpn); }

float env_rat(int p) { return 1 - 0.5f * std::fabs((pla[p].env - 110) * 0.01f); }

struct situation {
    bool have_met = false, have_enr = false, need_pop = false;
    float vic_rat_human = 1;
};

situation survey() {
    situation s;
    for (int p = 0; p < planets(); ++p) {
        if (pla[p].owner != SIDE_ALIEN) continue;
        if (pla[p].type == PLA_METAL) s.have_met = true;
        if (pla[p].type == PLA_ENERGY) s.have_enr = true;
        if (pla[p].type == PLA_TERRAFORM && pla[p].inc < 0) s.need_pop = true;
    }
    s.vic_rat_human = fltlim((sta2.vic_human + 4) / (sta2.vic_alien + 4), 0.25f, 4);
    return s;
}

void threat_map(const situation& s) {
    for (float& t : ton_this_pla_human) t = 1;
    float count = 0.01f, total = 0, maximum = 0;
    for (int p = 0; p < planets(); ++p) {
        if (pla[p].owner != SIDE_HUMAN) continue;
        count += 1;
        bool held = false;
        for (int a = 0; a < FLEET_USED; ++a) {
            const int t = pla[p].fleet_typ[a];
            if (!class_ok(t)) continue;
            const float ton = s.vic_rat_human * emp_mass[t];
            ton_this_pla_human[p] += ton;
            total += ton;
            held = true;
        }
        if (held) maximum = fltmax2(maximum, ton_this_pla_human[p]);
    }
    ton_ave_pla_human = (total / count + maximum) / 2;
}

void nudge_spending(const situation& s) {
    ast_struct& a = ast[SIDE_ALIEN];
    if (a.avrg_del > 0.001f) a.spenrat_ter += 0.2f;
    if (s.need_pop || cre_limited) {
        if (a.avrg_del > 0.001f) a.spenrat_ter += 0.2f;
        if (a.avrg_del < 0.001f) a.spenrat_col += 0.2f;
    }
    if (cre_limited) a.spenrat_cre += 0.2f;
    if (met_limited) a.spenrat_met += 0.2f;
    if (enr_limited) a.spenrat_enr += 0.2f;
    if (wpn_limited) a.spenrat_wpn += 0.2f;
    // The scarcest stocks are fed.
    const float cre_fac = a.cre, met_fac = 2 * a.met, enr_fac = 10 * a.enr;
    const float S = (cre_fac + met_fac + enr_fac) / 3 * 0.8f;
    if (cre_fac < S) a.spenrat_cre += 0.05f;
    if (met_fac < S) a.spenrat_met += 0.05f;
    if (enr_fac < S) a.spenrat_enr += 0.05f;
    // Everything drifts toward an even split.
    for (float* r : {&a.spenrat_ter, &a.spenrat_col, &a.spenrat_wpn, &a.spenrat_cre, &a.spenrat_met, &a.spenrat_enr})
        *r = fltlim(*r * 0.8f + 1.0f / 30, 0, 1);
}

void choose_target(const situation& s) {
    sta2.pla_best = -1;
    sta2.pla_launch = 0;
    float best = 0;
    const ast_struct& a = ast[SIDE_ALIEN];
    if (!(a.avrg_del < 0.01f && a.inc > 500 && !s.need_pop)) return;
    const float D = sta2.gal_maxDIM;
    for (int p = 0; p < planets(); ++p) {
        const pla_struct& q = pla[p];
        if (q.type == PLA_BLACKHOLE || q.owner == SIDE_ALIEN) continue;
        const int launch = closest_p(p);
        if (launch < 0) continue;
        const float dis = planet_dis(p, launch);
        const float dis_rat = enr_limited ? interp(0, 10, 2 * D, 0, dis, 0) : interp(0, 1, 2 * D, 0.5f, dis, 0);
        float score = -1;
        if (!s.have_met && q.type == PLA_METAL) score = 200;
        if (!s.have_enr && q.type == PLA_ENERGY) score = 200;
        if (!ata_limited) {
            if (q.type == PLA_TERRAFORM) score = env_rat(p) * 100;
            if (q.owner == SIDE_HUMAN && q.type == PLA_METAL) score = 300;
            if (q.owner == SIDE_HUMAN && q.type == PLA_ENERGY) score = 300;
            if (q.owner == SIDE_HUMAN && q.type == PLA_TERRAFORM) score = env_rat(p) * 150;
        }
        score *= fltrand(0.25f, 4) * dis_rat;
        if (fltrand(0, 1) < 0.5f) score /= ton_this_pla_human[p];
        if (score > best) {
            sta2.pla_best = p;
            sta2.pla_launch = launch;
            best = score;
        }
    }
}

void offensive() {
    const int best = sta2.pla_best, launch = sta2.pla_launch;
    if (best < 0) return;
    // A target or launch planet that is not in the galaxy (a damaged saved game) is no target;
    // nor is a launch planet the humans have taken since the target was chosen: its ATAWs are
    // not the alien's to send, nor its energy to pay.
    if (!planet_ok(best) || !planet_ok(launch) || pla[launch].owner != SIDE_ALIEN) {
        sta2.pla_best = -1;
        return;
    }
    if (pla[best].owner == SIDE_ALIEN) return;

    pla_struct& l = pla[launch];
    const float ton_reqd = ton_this_pla_human[best];
    const float dis = planet_dis(launch, best);
    const float enr_before = ast[SIDE_ALIEN].enr;
    float ton_ready = 0;
    for (int a = 0; a < FLEET_USED; ++a) {
        const int t = l.fleet_typ[a];
        if (!class_ok(t) || l.fleet_red[a] != 1) continue;
        if (ton_ready < ton_reqd) {
            ast[SIDE_ALIEN].enr -= find_enr(t, dis);  // may go below zero: then the attack is called off
            l.fleet_des[a] = best;
            l.fleet_sel[a] = 1;
        }
        ton_ready += emp_mass[t];
    }

    const bool room = find_slot(launch) != 0;
    bool needtobuild = ton_reqd + ton_ave_pla_human > ton_ready;
    enr_limited = ast[SIDE_ALIEN].enr < 0;
    wpn_limited = (sta2.vic_human + 1) / (sta2.vic_alien + 1) > 2 || !room;
    if (!room) needtobuild = false;

    if (enr_limited || needtobuild) {
        // Called off: every ATAW bound for the target stays, and its energy comes back whole
        // (the stock is put back as it stood, so no rounding of the refunds is left over).
        for (int a = 0; a < FLEET_USED; ++a) {
            if (l.fleet_typ[a] == NO_CLASS || l.fleet_des[a] != best) continue;
            l.fleet_des[a] = launch;
            l.fleet_sel[a] = 0;
        }
        ast[SIDE_ALIEN].enr = enr_before;
    }
    if (needtobuild)
        build_ataws_to_tonnage(launch, ton_reqd + ton_ave_pla_human - ton_ready, &cre_limited, &met_limited);
}

void defence() {
    for (int p = 0; p < planets(); ++p) {
        if (pla[p].owner != SIDE_ALIEN) continue;
        float ton_here = 0;
        for (int a = 0; a < FLEET_USED; ++a)
            if (class_ok(pla[p].fleet_typ[a])) ton_here += emp_mass[pla[p].fleet_typ[a]];

        float closest = 9.9e9f;
        for (int q = 0; q < planets(); ++q)
            if (q != p) closest = fltmin2(closest, planet_dis(p, q));
        float ton_closest_human = 0;
        for (int q = 0; q < planets(); ++q)
            if (pla[q].owner == SIDE_HUMAN && planet_dis(p, q) < 2 * closest)
                ton_closest_human = fltmax2(ton_closest_human, ton_this_pla_human[q]);

        float ton_reqd = fltmax3(1, ton_ave_pla_human, ton_closest_human);
        if (p == 0) ton_reqd *= 4;  // the home world
        if (pla[p].type == PLA_METAL) ton_reqd *= 4;
        if (pla[p].type == PLA_ENERGY) ton_reqd *= 2;

        if (ton_here < ton_reqd) build_ataws_to_tonnage(p, ton_reqd - ton_here, &cre_limited, &met_limited);
        ata_limited = (cre_limited || met_limited) && ton_here < ton_reqd * 0.5f;
    }
}

}  // namespace

int closest_p(int p) {
    int best = NO_PLANET;
    float dis_min = 9.9e9f;
    for (int q = 0; q < planets(); ++q) {
        if (pla[q].owner != SIDE_ALIEN) continue;
        const float dis = planet_dis(q, p);
        if (dis < dis_min && !found_blackhole(pla[q].xyz, pla[p].xyz)) {
            dis_min = dis;
            best = q;
        }
    }
    return best;
}

int send_old_ATAW_out(int p_launch, int a) {
    if (!planet_ok(p_launch) || a < 0 || a >= FLEET_USED) return 0;
    const int t = pla[p_launch].fleet_typ[a];
    if (!class_ok(t)) return 0;
    const float D = sta2.gal_maxDIM;
    int winner = -1;
    float best = 0;
    for (int p = 0; p < planets(); ++p) {
        const pla_struct& q = pla[p];
        if (q.type == PLA_BLACKHOLE || q.owner == SIDE_ALIEN) continue;
        const float dis = planet_dis(p_launch, p);
        const float dis_rat = interp(0, 1, 2 * D, 0.5f, dis, 0);
        const float base = q.type != PLA_TERRAFORM ? -1.0f : q.owner == SIDE_HUMAN ? 150.0f : 100.0f;
        const float score = base * (dis_rat * env_rat(p) / ton_this_pla_human[p]) * fltrand(0.25f, 4);
        if (score > best) {
            best = score;
            winner = p;
        }
    }
    if (winner < 0) return 0;
    const float enr_req = find_enr(t, planet_dis(p_launch, winner));
    if (!(ast[SIDE_ALIEN].enr > enr_req)) return 0;
    ast[SIDE_ALIEN].enr -= enr_req;
    pla[p_launch].fleet_des[a] = winner;
    pla[p_launch].fleet_sel[a] = 1;
    return 1;
}

void build_ataws_to_tonnage(int p, float ton_to_build, int* cre_lim, int* met_lim) {
    for (int k = 0; k < FLEET_USED; ++k) {
        if (!(ton_to_build > 0)) continue;
        const int t = best_alien_class();
        if (ast[SIDE_ALIEN].cre < ataw_cre(t)) *cre_lim = 1;
        if (ast[SIDE_ALIEN].met < ataw_met(t)) *met_lim = 1;
        if (*cre_lim || *met_lim) continue;
        build_ataw(1, p, t);  // on a full planet this makes room for a later build instead
        ton_to_build -= emp_mass[t];
    }
}

void alien_strategist() {
    const situation s = survey();
    threat_map(s);
    nudge_spending(s);
    if (++ctr % 3 == 0) choose_target(s);
    cre_limited = met_limited = enr_limited = 0;
    offensive();
    defence();
}

void alien_reset_run_state() {
    cre_limited = met_limited = enr_limited = wpn_limited = ata_limited = 0;
    ctr = 0;
    ton_ave_pla_human = 0;
}
