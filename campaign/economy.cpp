// Economy and research of both sides: planet incomes, the side totals, the six spending
// fractions, and the accounting at the end of a turn.
#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "util/numeric.h"

namespace {

constexpr int NUM_FRACTIONS = 6;

// Energy production turns GC_PER_EU of income into one EU, mining GC_PER_MU into one MU.  A
// turn's new energy and metal are what is spent on them over these factors (settle_side), and the
// caps on their fractions are what the planets hold times the same factors, over the income
// (side_totals): with the one factor both ways, a fraction at its cap yields what the planets hold.
constexpr float GC_PER_EU = 10;
constexpr float GC_PER_MU = 2;

bool owned_by(int p, int s) { return pla[p].owner == s; }

// The planets of the galaxy in use.
int planets() { return intlim(sta2.num_pla, 0, PLA_MAX); }

// The six fractions of a side in the order of the slider codes (BAR_TER .. BAR_ENR).
void fractions(ast_struct& a, float* f[NUM_FRACTIONS]) {
    f[0] = &a.spenrat_ter;
    f[1] = &a.spenrat_col;
    f[2] = &a.spenrat_wpn;
    f[3] = &a.spenrat_cre;
    f[4] = &a.spenrat_met;
    f[5] = &a.spenrat_enr;
}

// The caps on energy production and mining (income not 0): a turn's new energy and new metal
// come to no more than the side's planets hold.
float energy_spend_cap(const ast_struct& a) { return a.enr_in_pla * GC_PER_EU / a.inc; }
float metal_spend_cap(const ast_struct& a) { return a.met_in_pla * GC_PER_MU / a.inc; }

void side_totals(int s, int held) {
    ast_struct& a = ast[s];
    const float ideal = ideal_env(s);
    float met = 0, enr = 0, inc = 0, del_sum = 0, inc_sum = 0;
    int colonies = 0;
    bool colonizing = false;
    for (int p = 0; p < planets(); ++p) {
        if (!owned_by(p, s)) continue;
        met += pla[p].met;
        enr += pla[p].enr;
        inc += pla[p].inc;
        if (pla[p].type != PLA_TERRAFORM) continue;
        ++colonies;
        del_sum += std::fabs(pla[p].env - ideal);
        inc_sum += pla[p].inc;
        if (pla[p].pop < pla[p].maxpop) colonizing = true;
    }
    a.met_in_pla = met;
    a.enr_in_pla = enr;
    // A side without colonies has no average to show: both read 0.
    a.avrg_del = colonies > 0 ? del_sum / float(colonies) : 0;
    a.avrg_inc = colonies > 0 ? inc_sum / float(colonies) : 0;
    a.inc = inc;

    float* f[NUM_FRACTIONS];
    fractions(a, f);
    for (float* r : f) *r = fltlim(*r, 1e-6f, 1);

    // The moved slider keeps its value; the others share what is left in their old proportions.
    const float held_value = held >= 0 ? *f[held] : 0;
    float used = 0;
    for (int k = 0; k < NUM_FRACTIONS; ++k)
        if (k != held) used += *f[k];
    const float scale = (1 - held_value) / used;  // used is at least 5e-6 after the clamp
    for (int k = 0; k < NUM_FRACTIONS; ++k)
        if (k != held) *f[k] *= scale;

    if (a.avrg_del < 0.001f) a.spenrat_ter = 0;
    if (!colonizing) a.spenrat_col = 0;
    if (a.tech_wpn >= TOP_RESEARCH_LEVEL) a.spenrat_wpn = 0;
    // With no income there is nothing to divide by, and nothing to cap.
    if (inc != 0) {
        const float max_enr = energy_spend_cap(a);
        const float max_met = metal_spend_cap(a);
        if (a.spenrat_enr > max_enr) a.spenrat_enr = max_enr;
        if (a.spenrat_met > max_met) a.spenrat_met = max_met;
    }
    if (inc < 0) {
        a.spenrat_ter = a.spenrat_col = a.spenrat_wpn = a.spenrat_met = a.spenrat_enr = 0;
        a.spenrat_cre = 1;
    }
}

// The side's colony furthest from its ideal; -1 when every colony is at the ideal or it has none.
int terraform_target(int s) {
    const float ideal = ideal_env(s);
    int best = -1;
    float worst = 0;
    for (int p = 0; p < planets(); ++p) {
        if (!owned_by(p, s) || pla[p].type != PLA_TERRAFORM) continue;
        const float del = std::fabs(pla[p].env - ideal);
        if (del > worst) {
            worst = del;
            best = p;
        }
    }
    return best;
}

// The side's least populated colony that still has room; -1 when all are full or it has none.
int colonise_target(int s) {
    int best = -1;
    for (int p = 0; p < planets(); ++p) {
        if (!owned_by(p, s) || pla[p].type != PLA_TERRAFORM || !(pla[p].pop < pla[p].maxpop)) continue;
        if (best < 0 || pla[p].pop < pla[best].pop) best = p;
    }
    return best;
}

void settle_side(int s) {
    ast_struct& a = ast[s];
    const float inc = a.inc;
    a.cre_in_wpn += inc * a.spenrat_wpn;
    a.cre += inc * a.spenrat_cre;
    a.enr += inc * a.spenrat_enr * (1 / GC_PER_EU);
    a.met += inc * a.spenrat_met * (1 / GC_PER_MU);

    if (a.cre_in_wpn > research_cost(s)) {
        a.numkills = 0;
        a.cre_in_wpn = 0;
        a.tech_wpn = intmin2(a.tech_wpn + 1, TOP_RESEARCH_LEVEL);
    }

    const float ideal = ideal_env(s);
    const int ter = terraform_target(s);
    if (ter >= 0) {
        pla_struct& t = pla[ter];
        float del_ter = fltlim(inc * a.spenrat_ter * 0.0125f, 0, 100);
        const float del = std::fabs(t.env - ideal);
        if (t.env > ideal) del_ter = -del_ter;
        del_ter = fltlim(del_ter, -del, del);  // never past the ideal
        t.env = fltlim(t.env + del_ter, 25, 200);
    }

    const int col = colonise_target(s);
    if (col >= 0) {
        pla_struct& c = pla[col];
        c.pop = fltlim(c.pop + fltlim(inc * a.spenrat_col * 0.01f, 0, 100), 0, c.maxpop);
    }

    for (int p = 0; p < planets(); ++p)
        if (owned_by(p, s)) pla[p].time_col += 0.1f;
}

}  // namespace

float planet_income(int p) {
    const pla_struct& q = pla[p];
    float inc = 0;
    if (q.owner == SIDE_HUMAN || q.owner == SIDE_ALIEN) {
        const float poprat = std::pow(q.pop * 0.0001f, 0.333f);
        inc = (25 - std::fabs(q.env - ideal_env(q.owner))) * poprat * 0.04f * 1050 - 50;
    }
    if (q.type == PLA_TERRAFORM && q.time_col < 1) inc -= (1 - q.time_col) * 200;  // a new colony's start-up
    if (q.type != PLA_TERRAFORM) inc = 0;
    return inc;
}

void economy_update(int bar_sel) {
    for (int p = 0; p < planets(); ++p) pla[p].inc = planet_income(p);
    const int held = (bar_sel >= BAR_TER && bar_sel <= BAR_ENR) ? bar_sel - BAR_TER : -1;
    for (int s = SIDE_HUMAN; s <= SIDE_ALIEN; ++s) side_totals(s, held);
}

float research_cost(int s) {
    const ast_struct& a = ast[s];
    float cost = std::pow(float(intlim(a.tech_wpn, 0, TOP_RESEARCH_LEVEL)), 1.5f) * 400 + 600;
    const float own = s == SIDE_HUMAN ? sta2.vic_human : sta2.vic_alien;
    const float other = s == SIDE_HUMAN ? sta2.vic_alien : sta2.vic_human;
    cost *= std::sqrt((own + 4) / (other + 4));  // a side that has been winning pays more
    static const float by_kills[5] = {4, 2, 1, 0.5f, 0.25f};
    cost *= by_kills[intlim(a.numkills, 0, 4)];
    return cost;
}

void economy_settle_turn() {
    sta2.date += 0.1f;
    msc.game_dirty = 1;
    for (int s = SIDE_HUMAN; s <= SIDE_ALIEN; ++s) settle_side(s);
    sta2.turn_in_progress = 1;
}

int economy_slider_refusal(int bar, float wanted, char* out, size_t size) {
    if (bar < BAR_TER || bar > BAR_ENR || !out || size == 0) return 0;
    ast_struct& a = ast[SIDE_HUMAN];
    float* f[NUM_FRACTIONS];
    fractions(a, f);
    const int k = bar - BAR_TER;
    if (std::fabs(*f[k] - wanted) < 0.005f) return 0;  // where it was dragged, within half a percent
    static const char* const names[NUM_FRACTIONS] = {"TERRAFORMING",      "COLONIZATION",     "TECH RESEARCH",
                                                     "SAVINGS FOR FLEET", "MINING FOR FLEET", "ENERGY PRODUCTION"};
    const char* const name = names[k];
    const int percent = int(std::lround(*f[k] * 100));
    bool colony = false;
    for (int p = 0; p < planets(); ++p) colony |= owned_by(p, SIDE_HUMAN) && pla[p].type == PLA_TERRAFORM;

    // the limits as the frame applied them, the deficit last and over all the others
    if (a.inc < 0) {
        snprintf(out, size,
                 "%s stays at %d%%: with a net income of %.0f GC a turn, all of it goes to savings for the fleet. "
                 "New colonies cost less as they settle in (ten turns); abandoning a planet that loses money "
                 "raises the income at once.",
                 name, percent, double(a.inc));
    } else if (bar == BAR_TER && a.avrg_del < 0.001f) {
        snprintf(out, size,
                 colony ? "%s stays at 0%%: every colony of yours is at its ideal environment. A colony away from "
                          "it (a planet newly taken, as a rule) would give it work."
                        : "%s stays at 0%%: you hold no terraformable planet. Taking one would give it work.",
                 name);
    } else if (bar == BAR_COL) {
        snprintf(out, size,
                 colony ? "%s stays at 0%%: every colony of yours is at its full population. Taking another "
                          "terraformable planet would give it room."
                        : "%s stays at 0%%: you hold no terraformable planet. Taking one would give it room.",
                 name);
    } else if (bar == BAR_WPN) {
        snprintf(out, size, "%s stays at 0%%: weapons technology is at its top level, %d, and can go no higher.", name,
                 TOP_RESEARCH_LEVEL);
    } else if (bar == BAR_ENR) {
        snprintf(out, size,
                 "%s is capped at %d%%: a turn's new energy may come to no more than the energy of all your "
                 "planets, %.0f EU. Owning energy-rich planets would raise the cap.",
                 name, percent, double(a.enr_in_pla));
    } else if (bar == BAR_MET) {
        snprintf(out, size,
                 "%s is capped at %d%%: a turn's new metal may come to no more than the metal of all your "
                 "planets, %.0f MU. Owning metal-rich planets would raise the cap.",
                 name, percent, double(a.met_in_pla));
    } else {
        return 0;
    }
    return 1;
}
