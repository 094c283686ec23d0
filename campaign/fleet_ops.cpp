// What ATAWs cost to build and to move, whether a path between two planets runs through a black
// hole, and the two fleet operations outside the turn resolution: scrapping and building.
#include <cmath>

#include "campaign/campaign.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "util/alert.h"
#include "util/numeric.h"
#include "campaign/campaign_turn.h"

float ataw_cre(int t) { return class_ok(t) ? 0.01f * emp_mass[t] + 200 : 0; }

float ataw_met(int t) { return class_ok(t) ? 0.005f * emp_mass[t] : 0; }

float find_enr(int t, float dis) { return class_ok(t) ? sqr(dis) * emp_mass[t] * 5e-7f : 0; }

float planet_dis(int p1, int p2) {
    return pythag(pla[p2].xyz[0] - pla[p1].xyz[0], pla[p2].xyz[1] - pla[p1].xyz[1], pla[p2].xyz[2] - pla[p1].xyz[2]);
}

int found_blackhole(const float* from, const float* to) {
    const int n = sta2.num_pla < PLA_MAX ? sta2.num_pla : PLA_MAX;
    // The step is accumulated in single precision, so the last of the 101 samples falls just
    // short of the far end.
    for (float t = 0; t <= 1; t += 0.01f) {
        float pt[3];
        for (int k = 0; k < 3; ++k) pt[k] = from[k] + t * (to[k] - from[k]);
        for (int i = 0; i < n; ++i) {
            if (pla[i].type != PLA_BLACKHOLE) continue;
            if (pythag(pt[0] - pla[i].xyz[0], pt[1] - pla[i].xyz[1], pt[2] - pla[i].xyz[2]) < pla[i].size) return 1;
        }
    }
    return 0;
}

int find_slot(int p) {
    for (int a = 0; a < FLEET_USED; ++a)
        if (pla[p].fleet_typ[a] == NO_CLASS) return 1;
    return 0;
}

void scrap_ataw(int player, int p, int a) {
    const int t = pla[p].fleet_typ[a];
    if (class_ok(t)) {
        if (pla[p].fleet_red[a] == 0) {  // built this turn: everything back
            ast[player].cre += ataw_cre(t);
            ast[player].met += ataw_met(t);
        } else {
            ast[player].cre += 0.1f * ataw_cre(t);
            ast[player].met += 0.95f * ataw_met(t);
        }
    }
    pla[p].fleet_typ[a] = NO_CLASS;
    pla[p].fleet_des[a] = p;
    pla[p].fleet_sel[a] = 0;
}

int build_ataw(int player, int p, int ata_type) {
    if (!class_ok(ata_type)) return -1;
    if (ataw_cre(ata_type) > ast[player].cre) {
        util_alert(0, "Sir, we do not have the money for that kind of firepower right now!", "", "", "", ALERT_NOTICE);
        return -1;
    }
    if (ataw_met(ata_type) > ast[player].met) {
        util_alert(0, "Sir, we do not have the metal for that kind of firepower right now!",
                   "You can scrap existing ATAWs to recover most of their metal...", "", "", ALERT_NOTICE);
        return -1;
    }
    for (int a = 0; a < FLEET_USED; ++a) {
        if (pla[p].fleet_typ[a] != NO_CLASS) continue;
        ast[player].cre -= ataw_cre(ata_type);
        ast[player].met -= ataw_met(ata_type);
        pla[p].fleet_typ[a] = ata_type;
        pla[p].fleet_ran[a] = START_RANK;
        pla[p].fleet_red[a] = 0;
        return a;
    }
    if (player == SIDE_ALIEN) {
        // A full alien planet makes room: weaker ATAWs are sent off to fight, and the first one
        // that cannot be sent is scrapped.  Nothing is built now; a later build finds the slot.
        const int max_ata = top_alien_class(ast[SIDE_ALIEN].tech_wpn);
        for (int a = 0; a < FLEET_USED; ++a) {
            if (pla[p].fleet_typ[a] >= max_ata) continue;
            if (send_old_ATAW_out(p, a)) continue;
            scrap_ataw(SIDE_ALIEN, p, a);
            break;
        }
    } else {
        util_alert(0, "Sir, we already have 500 units in this fleet, that is our maximum!",
                   "You will already be leading 5 ATAWs into combat in your squadron!",
                   "For more firepower I recomend you scrap the weaker ATAWs and bring in the big boys.", "",
                   ALERT_NOTICE);
    }
    return -1;
}
