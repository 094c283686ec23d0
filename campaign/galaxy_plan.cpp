// The rules of the galactic planning screen apart from its widgets: the start of a turn, fleet
// order, selecting ATAWs, move orders by dragging, the build box's figures and the end of the
// campaign.
#include "campaign/campaign.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "util/alert.h"
#include "util/numeric.h"

int pla_sel = 0;
int ataw_displayed = 0;
// A negative value means the help period has not started; handle_galaxy then sets the end time
// once.
float showtime = -1;
char slider_notice[CAT_STR_LEN] = "";
float slider_notice_until = -1;
int warned = 0;
int done_ai = 0;

namespace {

// Limits the planet count to 0..PLA_MAX, so a bad count in the record cannot take the loops here
// past that range.
int num_planets() { return intlim(sta2.num_pla, 0, PLA_MAX); }

void empty_slot(int p, int a) {
    pla[p].fleet_typ[a] = NO_CLASS;
    pla[p].fleet_sel[a] = 0;
    pla[p].fleet_des[a] = p;
}

// Lower keys sort first. A mass of 500 gives 5 for an ATAW staying here and 500 for one ordered
// away, while an empty slot gets a huge key and drifts to the end.
float sort_key(int p, int a) {
    const int t = pla[p].fleet_typ[a];
    float key = t < 0 || t >= NUM_CLASSES ? 9.9e9f : emp_mass[t];
    if (pla[p].fleet_des[a] == p) key *= 0.01f;
    return key;
}

// The five arrays describe one slot between them, so they must move together; otherwise a rank,
// selection or destination would pass to another ATAW.
void swap_slots(int p, int a, int b) {
    pla_struct& pl = pla[p];
    int_switch(&pl.fleet_typ[a], &pl.fleet_typ[b]);
    int_switch(&pl.fleet_ran[a], &pl.fleet_ran[b]);
    int_switch(&pl.fleet_red[a], &pl.fleet_red[b]);
    int_switch(&pl.fleet_sel[a], &pl.fleet_sel[b]);
    int_switch(&pl.fleet_des[a], &pl.fleet_des[b]);
}

}  // namespace

// Clearing done_ai lets handle_galaxy run the alien's move once more. Orders are dropped directly
// here, without the energy refund that toggle_fleet_select gives.
void start_galaxy() {
    done_ai = 0;
    slider_notice[0] = 0;
    slider_notice_until = -1;
    for (int p = 0; p < num_planets(); ++p)
        for (int a = 0; a < FLEET_USED; ++a) {
            pla[p].fleet_sel[a] = 0;
            pla[p].fleet_des[a] = p;
        }
}

int human_max_class() { return top_human_class(ast[SIDE_HUMAN].tech_wpn); }

void sort_planet_fleets() {
    for (int p = 0; p < num_planets(); ++p)
        for (int pass = 0; pass < 6; ++pass)
            for (int a = 0; a + 1 < FLEET_USED; ++a) {
                const int t = pla[p].fleet_typ[a];
                // An ATAW of the other side has no place on an owned planet.  The emptied slot is
                // left unselected and bound for home like every empty slot.
                if ((pla[p].owner == SIDE_HUMAN && t >= FIRST_ALIEN_CLASS) ||
                    (pla[p].owner == SIDE_ALIEN && t >= 0 && t < FIRST_ALIEN_CLASS))
                    empty_slot(p, a);
                // Equal keys are not swapped, so identical ATAWs keep their places although the
                // sort runs on every frame.
                if (sort_key(p, a) > sort_key(p, a + 1)) swap_slots(p, a, a + 1);
            }
}

void toggle_fleet_select(int p, int a) {
    pla_struct& pl = pla[p];
    if (pl.fleet_typ[a] == NO_CLASS) return;
    if (!pl.fleet_sel[a]) {
        pl.fleet_sel[a] = 1;
        return;
    }
    pl.fleet_sel[a] = 0;
    // Deselecting also cancels a move order, and the energy comes back by the same distance
    // formula that drag_energy charged.
    const int des = pl.fleet_des[a];
    if (des != p && des >= 0 && des < num_planets())
        ast[SIDE_HUMAN].enr += find_enr(pl.fleet_typ[a], planet_dis(p, des));
    pl.fleet_des[a] = p;
}

float drag_energy(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= num_planets() || to >= num_planets()) return 0;
    float sum = 0;
    const float dis = planet_dis(from, to);
    for (int a = 0; a < FLEET_USED; ++a) {
        const pla_struct& pl = pla[from];
        // The fleet_des test leaves out ATAWs already under orders, so a second drag does not
        // charge them again.
        if (pl.fleet_typ[a] != NO_CLASS && pl.fleet_sel[a] && pl.fleet_red[a] == 1 && pl.fleet_des[a] == from)
            sum += find_enr(pl.fleet_typ[a], dis);
    }
    return sum;
}

int order_drag_move(int from, int to) {
    const float cost = drag_energy(from, to);
    // Out-of-range planets cost 0 in drag_energy, so this test also stops them before pla is
    // indexed below. The order covers the whole selection or nothing.
    if (from == to || cost <= 0) return 0;
    if (ast[SIDE_HUMAN].enr - cost < 0) return 0;
    ast[SIDE_HUMAN].enr -= cost;
    for (int a = 0; a < FLEET_USED; ++a) {
        pla_struct& pl = pla[from];
        if (pl.fleet_typ[a] != NO_CLASS && pl.fleet_sel[a] && pl.fleet_red[a] == 1 && pl.fleet_des[a] == from)
            pl.fleet_des[a] = to;
    }
    return 1;
}

int check_campaign_end() {
    bool alien_left = false, human_left = false;
    for (int p = 0; p < num_planets(); ++p) {
        if (pla[p].owner == SIDE_ALIEN) alien_left = true;
        if (pla[p].owner == SIDE_HUMAN) human_left = true;
    }
    // The human's loss is tested first, so if neither side owns a planet the result is 2.
    const int end = !human_left ? 2 : !alien_left ? 1 : 0;
    if (!warned && end == 2) {
        warned = 1;
        util_alert(0, "Well, that certainly sucked.", "", "", "", ALERT_NOTICE);
    } else if (!warned && end == 1) {
        warned = 1;
        util_alert(0, "Well, that certainly sucked.", "For THEM!", "", "", ALERT_NOTICE);
    }
    return end;
}

float cost_ratio(float cost, float stock) {
    // A negative stock would turn the ratio negative and make the cost look affordable. Adding
    // 0.001 below avoids division by zero.
    if (stock < 0) return 999;
    return cost / (stock + 0.001f) * 100;
}
